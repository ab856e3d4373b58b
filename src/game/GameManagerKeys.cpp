// Keyboard play on the table: the highlight over the human's playable cards, laying it, the exit key.
#include <algorithm>

#include "engine/input/Input.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/CardController.h"
#include "game/GameManager.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupGUI.h"

using tessel::Input;
using tessel::KeyCode;

std::vector<CardController*> GameManager::KeyboardPlayableCards() const {
    std::vector<CardController*> cards;
    if (whatPlayerIsMakingTurn != 1 || isHandingOverTurn || isAnimated || draggedCard ||
        playerCardGroups.empty() || !playerCardGroups[0]) {
        return cards;
    }
    const tessel::Transform& hand = *playerCardGroups[0];
    for (int i = 0; i < hand.childCount(); ++i) {
        CardController* card = hand.GetChild(i).gameObject().GetComponent<CardController>();
        if (card != nullptr && card->player == 1 && card->status == Status::onHands &&
            CheckIfTurnPossible(*card)) {
            cards.push_back(card);
        }
    }
    return cards;
}

void GameManager::Update() {
    if (!navigator_) {
        navigator_ = tessel::Object::FindObjectOfType<KeyboardNavigator>();
    }
    int steps = 0;
    bool lay = false;
    if (!KeyboardNavigator::Covered()) {
        if (Input::TakeKeyDown(KeyCode::Escape)) {
            PopupGUI* windows = G::O ? G::O->popupGUI.get() : nullptr;
            if (windows != nullptr && windows->exitConfirmationWindow) {
                windows->ShowExitConfirmationPopup();
            }
        }
        while (Input::TakeKeyDown(KeyCode::LeftArrow)) {
            --steps;
            keyboardUsed_ = true;
        }
        while (Input::TakeKeyDown(KeyCode::RightArrow)) {
            ++steps;
            keyboardUsed_ = true;
        }
        // The card keys take over from a control that Tab focused; Enter and Space press that control
        // until then.
        if (steps != 0 && navigator_) {
            navigator_->LeaveScreenFocus();
        }
        if (!navigator_ || navigator_->focused() == nullptr) {
            const bool enter = Input::TakeKeyDown(KeyCode::Return);
            const bool space = Input::TakeKeyDown(KeyCode::Space);
            lay = enter || space;
            keyboardUsed_ = keyboardUsed_ || lay;
        }
    }
    if (navigator_ && navigator_->focused() != nullptr && !KeyboardNavigator::Covered()) {
        Highlight(nullptr);
        return;
    }
    const std::vector<CardController*> playable = KeyboardPlayableCards();
    if (playable.empty() || !keyboardUsed_) {
        Highlight(nullptr);
        return;
    }
    auto at = std::find(playable.begin(), playable.end(), highlightedCard.get());
    if (at == playable.end()) {
        // A fresh highlight: the key that brought it only shows it.
        Highlight(playable.front());
        return;
    }
    const auto last = static_cast<long>(playable.size()) - 1;
    const long index = std::clamp(static_cast<long>(at - playable.begin()) + steps, 0L, last);
    CardController* card = playable[static_cast<std::size_t>(index)];
    Highlight(card);
    if (lay && card->LayFromHand()) {
        Highlight(nullptr);
    }
}

void GameManager::Highlight(CardController* card) {
    highlightedCard = card;
    if (card == nullptr) {
        if (highlightFrame_) {
            highlightFrame_->SetActive(false);
        }
        return;
    }
    if (!highlightFrame_) {
        if (!highlightPrefab) {
            return;
        }
        highlightFrame_ = tessel::Instantiate(highlightPrefab, &card->transform());
    } else if (highlightFrame_->transform().parent() != &card->transform()) {
        highlightFrame_->transform().SetParent(&card->transform(), tessel::ParentPlacement::KeepLocal);
    }
    highlightFrame_->SetActive(true);
}
