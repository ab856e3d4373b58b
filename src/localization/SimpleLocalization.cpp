/*
 * Composes the label's text once at start; the lookup comes before the assignment, so a throw
 * leaves the label untouched, and capitals are applied last, covering prefix and postfix too.
 */
#include "localization/SimpleLocalization.h"

#include <stdexcept>

#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "localization/LocalizationManager.h"
#include "localization/TextCase.h"

void SimpleLocalization::Start() {
    if (GenericKey.empty() || !G::O) {
        return;
    }
    tessel::Text* label = GetComponent<tessel::Text>();
    if (label == nullptr) {
        throw std::logic_error("SimpleLocalization on '" + name() + "' needs a Text on its object");
    }
    const std::string text = prefix + G::O->L10n->GetText(GenericKey) + postfix;
    label->text = doCaps ? TextCase::ToUpper(text) : text;
}
