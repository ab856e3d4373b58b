/*
 * Ties the card pictures' resource paths to their files, with failures logged as errors.
 */
#include "scenes/CardImages.h"

#include "scenes/ArtFiles.h"

void RegisterCardImages() {
    ArtFiles::RegisterSheet("Cards/1", "Cards/1.json", "Card faces", tessel::LogLevel::Error);
    ArtFiles::RegisterSprite("Cards/Cover", "Cards/Cover.png", "Card back", tessel::LogLevel::Error);
}
