/*
 * Looks up genericTextID in the global L10n manager and writes the text to the label, at start and
 * whenever Localize is called again.
 */
#include "localization/Localizator.h"

#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"

void Localizator::Start() {
    Localize();
}

void Localizator::Localize() {
    tessel::Text* label = textMesh();
    Global* registry = G::O.get();
    // These cases return without a warning, which is kept for a failed lookup.
    if (!genericTextID || label == nullptr || registry == nullptr || !registry->L10n) {
        return;
    }
    try {
        label->text = registry->L10n->GetText(*genericTextID);
    } catch (const LocalizationManagerException&) {
        tessel::Debug::LogWarning("SceneItem '" + name() + "': No localized text for key '" + *genericTextID +
                                  "'");
    }
}
