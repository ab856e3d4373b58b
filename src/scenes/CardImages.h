#pragma once

// Registers the card faces "Cards/1" (a sheet; a face is found by its name, "1-6" ... "4-a") and the
// card back "Cards/Cover" (a sprite). They are read from the data folder's Cards/ on their first
// load; a missing file is logged then, and the cards show no picture.
void RegisterCardImages();
