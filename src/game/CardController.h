#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"
#include "game/Status.h"
#include "game/TableCard.h"

class CellController;
class GameManager;

// One card of the table. The human plays by pressing a card of the hand, dragging it over the board
// and releasing it: a legal card flies to its cell, any other back into the hand. Bots lay their
// cards through the same flight (DropCardPublic).
class CardController : public VareBehavior,
                       public tessel::IPointerDownHandler,
                       public tessel::IPointerUpHandler,
                       public tessel::IBeginDragHandler,
                       public tessel::IDragHandler,
                       public tessel::IEndDragHandler {
public:
    int32_t suit = 0;
    int32_t value = 0;
    std::shared_ptr<tessel::Sprite> front;  // the face; empty when the face image is missing
    std::shared_ptr<tessel::Sprite> back;   // the cover
    int32_t player = 0;                     // the seat it was dealt to; kept once it is laid
    Status status = Status::inDeck;
    tessel::Ref<GameManager> gameManager;  // the scene's table controller, found when created

    // What a press remembers for the drag and for the way back.
    tessel::Vector2 offset;  // card's screen position minus the pointer's at the press
    tessel::Vector3 oldPosition;
    tessel::Ref<tessel::Transform> oldParent;
    float oldAngle = 0.0f;

    // The card's look, taken from the object when created.
    tessel::Ref<tessel::Image> image;
    tessel::Ref<tessel::Shadow> shadow;
    // Stand-ins drawn while the face or the cover has no image: the card's name on a plain face,
    // and a patterned panel over the cover.
    tessel::Ref<tessel::Text> faceLabel;
    tessel::Ref<tessel::Object> coverPanel;

    // Finds the table controller and the card's image and shadow.
    void Awake() override;

    // The card as the rules see it.
    TableCard Model() const { return {suit, value, player, status}; }

    // Shows the face (true) or the cover (false).
    void SetFrontBack(bool isFront);
    // The look of a card in the human's hand (true) or in a bot's hand (false); switches the shadow on.
    void SetCardType(bool isPlayer);
    // Shown as playable (white tint) or not (grey).
    void SetCardSuitability(bool isActive);
    // The board cell of the card's suit and value, or nullptr.
    CellController* FindCellForCard() const;
    // The cell the card is dropped on: its own cell when the card lies strictly inside the drop
    // zone and the move is legal; nullptr otherwise.
    CellController* CheckForDrop() const;

    // Picks the card up (the human's, on its turn, when nothing else is held or flying).
    void OnPointerDown(tessel::PointerEventData& eventData) override;
    // Follows the pointer while held.
    void OnDrag(tessel::PointerEventData& eventData) override;
    // Lays the held card or sends it back.
    void OnPointerUp(tessel::PointerEventData& eventData) override;
    void OnBeginDrag(tessel::PointerEventData&) override {}
    void OnEndDrag(tessel::PointerEventData&) override {}

    // The 0.3 s flight onto the cell; the card counts as laid from its first step.
    tessel::Routine DropCard(CellController& cell);
    // The 0.3 s flight back to where the card was picked up.
    tessel::Routine DropCardBack();
    // Lays the human's card from the hand with the keyboard: picked up as a press would, then flown
    // to its cell as a drop there would, under the same guards and rules. False, and nothing done,
    // when the card may not be laid now.
    bool LayFromHand();
    // Lays the card for a bot: moves it into the top layer and starts DropCard.
    void DropCardPublic(CellController& cell);
    // Plays "domino_click" 0.2 s after it starts.
    tessel::Routine PlayCardSound();

private:
    // Whether the pointer may act on this card at all: the human's card, on its turn, not laid.
    bool HumanMayHandle() const;
    // The press: takes the card into the top layer, pointer being where it was pressed; false when
    // the card may not be picked up now.
    bool PickUp(tessel::Vector2 pointer);
    // The smoothstep flight shared by both ways; ends with the end values set exactly.
    tessel::Routine Fly(tessel::Vector3 endPosition, float endScale, float endAngle);
};
