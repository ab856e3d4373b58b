// Keyboard play on the table: the highlight over the human's playable cards, laying it, the exit key.
#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/CardController.h"
#include "game/GameManager.h"
#include "ui/KeyboardNavigator.h"
#include "ui/PopupGUI.h"

using tessel::Input;
using tessel::KeyCode;

namespace {

// Puts the copy where the card is on the screen, at its size, with its picture.
void CopyOver(const CardController& card, tessel::Object& copy) {
    const auto& from = static_cast<const tessel::RectTransform&>(card.transform());
    auto& to = static_cast<tessel::RectTransform&>(copy.transform());
    // With both anchors on one point the size delta is the full size, so the card's rect size can
    // be passed on unchanged whatever the layer's size.
    to.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    to.SetPivot(from.pivot());
    to.SetSizeDelta(from.rect().size());
    to.SetPosition(from.position());
    to.SetRotation(from.rotation());
    // Dividing by the layer's scale cancels what the copy inherits: a card at 1.5 on screen under
    // a layer at 0.5 gets a local scale of 3, and 3 * 0.5 is 1.5 again.
    const tessel::Vector3 scale = from.lossyScale();
    const tessel::Vector3 layer = to.parent() != nullptr ? to.parent()->lossyScale() : tessel::Vector3::one();
    to.SetLocalScale({scale.x / layer.x, scale.y / layer.y, 1});
    auto* image = copy.GetComponent<tessel::Image>();
    if (image != nullptr && card.image) {
        image->sprite = card.image->sprite;
        image->color = card.image->color;
    }
}

}  // namespace

std::vector<CardController*> GameManager::KeyboardPlayableCards() const {
    std::vector<CardController*> cards;
    if (whatPlayerIsMakingTurn != 1 || isHandingOverTurn || isAnimated || draggedCard ||
        playerCardGroups.empty() || !playerCardGroups[0]) {
        return cards;
    }
    const tessel::Transform& hand = *playerCardGroups[0];
    for (int i = 0; i < hand.childCount(); ++i) {
        // Children without a CardController, such as separators, are skipped; child order becomes
        // the order the arrows step through.
        CardController* card = hand.GetChild(i).gameObject().GetComponent<CardController>();
        if (card != nullptr && card->player == 1 && card->status == Status::onHands &&
            CheckIfTurnPossible(*card)) {
            cards.push_back(card);
        }
    }
    return cards;
}

// Every path ends in Highlight, so the outline is refreshed or hidden each frame, even while a
// window covers the table and no key is taken.
void GameManager::Update() {
    if (!navigator_) {
        navigator_ = tessel::Object::FindObjectOfType<KeyboardNavigator>();
    }
    const bool covered = KeyboardNavigator::Covered();
    // SetActivePlayer shows the label without asking about windows; this corrects it on the next
    // frame and calls SetActive only on a change.
    if (yourTurn && yourTurn->activeSelf() != (yourTurnWanted_ && !covered)) {
        yourTurn->SetActive(yourTurnWanted_ && !covered);
    }
    if (botTurn && botTurn->gameObject().activeSelf() != (botTurnWanted_ && !covered)) {
        botTurn->gameObject().SetActive(botTurnWanted_ && !covered);
    }
    int steps = 0;
    bool lay = false;
    if (!covered) {
        if (Input::TakeKeyDown(KeyCode::Escape)) {
            PopupGUI* windows = G::O ? G::O->popupGUI.get() : nullptr;
            if (windows != nullptr && windows->exitConfirmationWindow) {
                windows->ShowExitConfirmationPopup();
            }
        }
        // Presses are counted, so two Rights and one Left within a frame give steps = 1.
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
            // Both keys are taken before they are combined; a short-circuited || would leave Space
            // pending for a later frame.
            const bool enter = Input::TakeKeyDown(KeyCode::Return);
            const bool space = Input::TakeKeyDown(KeyCode::Space);
            lay = enter || space;
            keyboardUsed_ = keyboardUsed_ || lay;
        }
    }
    // Covered is asked again because Escape may just have opened a window, which makes the earlier
    // answer stale.
    if (navigator_ && navigator_->focused() != nullptr && !KeyboardNavigator::Covered()) {
        Highlight(nullptr);
        return;
    }
    const std::vector<CardController*> playable = KeyboardPlayableCards();
    // keyboardUsed_ stays set, so on the human's next turn the highlight returns without a key
    // press.
    if (playable.empty() || !keyboardUsed_) {
        Highlight(nullptr);
        return;
    }
    // No highlight, or a card that is no longer playable, is not found here and leads to a fresh
    // start at the first card.
    auto at = std::find(playable.begin(), playable.end(), highlightedCard.get());
    if (at == playable.end()) {
        // A fresh highlight: the key that brought it only shows it.
        Highlight(playable.front());
        return;
    }
    const auto last = static_cast<long>(playable.size()) - 1;
    // The ends stop the movement, with no wrap: from index 1 of 3 cards, 4 steps give 5, clamped
    // to 2. Steps count before laying, so Right and Enter in one frame lay the new card.
    const long index = std::clamp(static_cast<long>(at - playable.begin()) + steps, 0L, last);
    CardController* card = playable[static_cast<std::size_t>(index)];
    Highlight(card);
    if (lay && card->LayFromHand()) {
        Highlight(nullptr);
    }
}

void GameManager::Highlight(CardController* card) {
    // Stored before the outline is made, so the keys work even without a highlightPrefab.
    highlightedCard = card;
    if (card == nullptr) {
        if (highlightFrame_) {
            highlightFrame_->SetActive(false);
        }
        return;
    }
    // The frame is made once, then hidden and reused.
    if (!highlightFrame_) {
        if (!highlightPrefab) {
            return;
        }
        if (highlightLayer) {
            tessel::Object& copy = tessel::Object::CreateUI("HighlightedCard", highlightLayer.get());
            // The copy lies over the real card and must let the pointer through to it.
            copy.AddComponent<tessel::Image>().raycastTarget = false;
            tessel::Instantiate(highlightPrefab, &copy.transform());
            highlightFrame_ = copy;
        } else {
            highlightFrame_ = tessel::Instantiate(highlightPrefab, &card->transform());
        }
    }
    if (highlightLayer) {
        // Copied anew on each call, so the copy follows a card that moves in the hand.
        CopyOver(*card, *highlightFrame_);
    } else if (highlightFrame_->transform().parent() != &card->transform()) {
        // KeepLocal keeps the outline's placement relative to its card when it changes parent.
        highlightFrame_->transform().SetParent(&card->transform(), tessel::ParentPlacement::KeepLocal);
    }
    highlightFrame_->SetActive(true);
}
