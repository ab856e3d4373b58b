/*
 * Carries a card from the hand to the board and back: a press, drag and release, a keyboard choice
 * or a bot's move all end in one of two flights. PickUp records where the card came from and makes
 * it the table's draggedCard; the release clears that, raises isAnimated and starts DropCard or
 * DropCardBack. Both flights run on Fly over many frames and lower isAnimated when they end. A
 * landed card is handed to the table through AfterMove, which carries the turn on. The remaining
 * methods change only the card's looks or look up its cell.
 */
#include "game/CardController.h"

#include <algorithm>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/TableModel.h"
#include "game/TableServices.h"
#include "game/TableTrace.h"

using tessel::Vector2;
using tessel::Vector3;

namespace {

constexpr float kFlight = 0.3f;
constexpr float kBoardScale = 0.61f;
constexpr float kBelowCell = 1.105f;  // screen pixels
constexpr tessel::Color kRedSuit{0.75f, 0.1f, 0.1f, 1.0f};
constexpr tessel::Color kNotPlayable{0.40392157f, 0.40392157f, 0.40392157f, 1.0f};

// The camera that shows the card's canvas; nullptr for an overlay canvas, whose world is the screen.
const tessel::Camera* ViewOf(const tessel::Component& component) {
    auto* canvas = component.GetComponentInParent<tessel::Canvas>();
    return canvas != nullptr ? canvas->rootCanvas().eventCamera() : nullptr;
}

Vector2 ToScreen(const tessel::Camera* camera, Vector3 world) {
    return tessel::RectTransformUtility::WorldToScreenPoint(camera, world);
}

// Only x and y come from the screen; z is the caller's, so a moved card keeps its depth. Without a
// camera, screen (300, 200) with z 5 is simply world (300, 200, 5).
Vector3 ToWorld(const tessel::Camera* camera, Vector2 screen, float z) {
    if (camera == nullptr) {
        return {screen.x, screen.y, z};
    }
    const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, camera->nearClipPlane});
    return {world.x, world.y, z};
}

}  // namespace

// The methods below test these references before use, so a card without an Image or a Shadow still
// plays.
void CardController::Awake() {
    gameManager = tessel::Object::FindObjectOfType<GameManager>(tessel::FindInactive::Include);
    image = GetComponent<tessel::Image>();
    shadow = GetComponent<tessel::Shadow>();
}

void CardController::SetFrontBack(bool isFront) {
    if (image) {
        image->sprite = isFront ? front : back;
    }
    if (faceLabel) {
        const bool standIn = isFront && !front;
        faceLabel->gameObject().SetActive(standIn);
        if (standIn) {
            static const char* const kValues[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A"};
            static const char* const kSuits[] = {"\u2660", "\u2665", "\u2663", "\u2666"};
            // Guards the two lookups below, whose tables start at 0 while suits and values start
            // at 1. Suit 2, value 6 reads kSuits[1] and kValues[5], a red jack of hearts; a number
            // out of range leaves the label blank.
            const bool known = suit >= 1 && suit <= 4 && value >= 1 && value <= 9;
            faceLabel->text = known ? std::string(kValues[value - 1]) + "\n" + kSuits[suit - 1] : "";
            // Suits alternate black and red.
            faceLabel->color = suit % 2 == 0 ? kRedSuit : tessel::Color::FromBytes(24, 24, 24);
        }
    }
    if (coverPanel) {
        coverPanel->SetActive(!isFront && !back);
    }
}

void CardController::SetCardType(bool isPlayer) {
    auto& rect = static_cast<tessel::RectTransform&>(transform());
    rect.SetSizeDelta(isPlayer ? Vector2{255.25f, 400.25f} : Vector2{250.0f, 393.0f});
    if (!shadow) {
        return;
    }
    if (isPlayer) {
        shadow->size = 32.0f;
        shadow->offsetAngle = 160.0f;
        shadow->offsetDistance = 23.2f;
        shadow->color = {0.0f, 0.0f, 0.0f, 0.85882354f};
    } else {
        shadow->size = 15.0f;
        shadow->offsetAngle = 90.0f;
        shadow->offsetDistance = 0.0f;
        shadow->color = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    // DropCard switches the shadow off once the card lies on the board, so a card dealt again
    // needs it back.
    shadow->SetEnabled(true);
}

void CardController::SetCardSuitability(bool isActive) {
    if (image) {
        image->color = isActive ? tessel::Color::white() : kNotPlayable;
    }
}

CellController* CardController::FindCellForCard() const {
    if (!gameManager) {
        return nullptr;
    }
    for (const auto& cell : gameManager->cellControllers) {
        if (cell && cell->suit == suit && cell->value == value) {
            return cell.get();
        }
    }
    return nullptr;
}

CellController* CardController::CheckForDrop() const {
    if (!gameManager || !gameManager->dropZone) {
        return nullptr;
    }
    const auto corners = gameManager->dropZone->GetWorldCorners();
    const Vector3 bottomLeft = corners[0];
    const Vector3 topRight = corners[2];
    const Vector3 at = transform().position();
    // Tests the card's own position, not the pointer's. Two opposite corners are enough because
    // the zone is taken as upright, and a card exactly on the edge counts as outside.
    const bool inside = at.x > bottomLeft.x && at.x < topRight.x && at.y > bottomLeft.y && at.y < topRight.y;
    if (!inside) {
        return nullptr;
    }
    CellController* cell = FindCellForCard();
    // The drop need not be near the cell itself: anywhere in the zone will do, as long as the card
    // has a cell and the rules allow the move.
    return cell != nullptr && gameManager->CheckIfTurnPossible(*this) ? cell : nullptr;
}

// A laid card keeps its player number, so the status test is what keeps cards on the board from
// being handled again.
bool CardController::HumanMayHandle() const {
    return gameManager && player == gameManager->whatPlayerIsMakingTurn && status != Status::onTable &&
           player == 1;
}

void CardController::OnPointerDown(tessel::PointerEventData& eventData) {
    PickUp(eventData.position);
}

bool CardController::PickUp(Vector2 pointer) {
    // While a turn sequence waits, seat 1 may already be the active seat; a card laid then would start
    // a second sequence beside the first.
    if (!HumanMayHandle() || gameManager->draggedCard || gameManager->isAnimated ||
        gameManager->isHandingOverTurn) {
        return false;
    }
    status = Status::isDragged;
    // Saved before the card changes its parent, because DropCardBack flies to this position and
    // angle and then restores this parent.
    oldPosition = transform().position();
    oldParent = transform().parent();
    oldAngle = transform().localEulerAngles().z;
    transform().SetLocalScale(Vector3::one());
    gameManager->draggedCard = this;
    transform().SetParent(gameManager->draggedCardsLayer.get(), tessel::ParentPlacement::KeepWorld);
    // Keeps the card from jumping its centre to the pointer. A card at (400, 100) pressed at (410,
    // 130) gives (-10, -30), so a pointer moved to (500, 300) puts it at (490, 270).
    offset = ToScreen(ViewOf(*this), transform().position()) - pointer;
    return true;
}

bool CardController::LayFromHand() {
    // Cell and legality are checked before PickUp, because a card once picked up would have to be
    // flown back.
    CellController* cell = FindCellForCard();
    if (cell == nullptr || !gameManager || !gameManager->CheckIfTurnPossible(*this)) {
        return false;
    }
    if (!PickUp(ToScreen(ViewOf(*this), transform().position()))) {
        return false;
    }
    // The release over its own cell.
    gameManager->isAnimated = true;
    gameManager->draggedCard = nullptr;
    StartCoroutine(DropCard(*cell));
    return true;
}

void CardController::OnDrag(tessel::PointerEventData& eventData) {
    // After the release draggedCard is empty, so late drag events cannot pull on a card in flight.
    if (!HumanMayHandle() || gameManager->draggedCard != this) {
        return;
    }
    transform().SetPosition(ToWorld(ViewOf(*this), eventData.position + offset, transform().position().z));
}

void CardController::OnPointerUp(tessel::PointerEventData&) {
    if (!HumanMayHandle() || gameManager->isAnimated || gameManager->draggedCard != this) {
        return;
    }
    // PickUp refuses while either isAnimated or draggedCard is set, so the table stays locked from
    // the press to the landing.
    gameManager->isAnimated = true;
    gameManager->draggedCard = nullptr;
    if (CellController* cell = CheckForDrop()) {
        StartCoroutine(DropCard(*cell));
    } else {
        StartCoroutine(DropCardBack());
    }
}

tessel::Routine CardController::DropCard(CellController& target) {
    tessel::Ref<CellController> cell = target;
    // 1. The card counts as laid at once.
    SetFrontBack(true);
    cell->SetOccupied(*this);
    StartCoroutine(PlayCardSound());
    status = Status::onTable;
    if (gameManager) {
        // The demand for one particular first card, set in InitVars, ends with the first lay.
        gameManager->requiredTurnSuit = 0;
        gameManager->requiredTurnValue = 0;
        TableTrace::Lay(gameManager->roundNumber, player, Model());
    }
    // 2. and 3. The flight, to just below the cell's centre on the screen.
    const tessel::Camera* camera = ViewOf(*this);
    // The shift is taken on the screen and converted back, so it stays the same number of pixels
    // whatever the camera shows.
    const Vector2 cellScreen = ToScreen(camera, cell->transform().position()) - Vector2{0.0f, kBelowCell};
    const Vector3 end = ToWorld(camera, cellScreen, transform().position().z);
    const float endAngle = cell->transform().localEulerAngles().z;
    co_await Fly(end, kBoardScale, endAngle);
    // 4. It stays on the board.
    if (shadow) {
        shadow->SetEnabled(false);
    }
    if (gameManager) {
        transform().SetParent(gameManager->cardsOnTableLayer.get(), tessel::ParentPlacement::KeepWorld);
        // Lowered before AfterMove, which therefore runs with this flight already over.
        gameManager->isAnimated = false;
        gameManager->AfterMove(*this);
    }
}

tessel::Routine CardController::DropCardBack() {
    // 1. Back in hand for the rules at once, while it still flies.
    status = Status::onHands;
    // 2. The flight back to where it was picked up.
    co_await Fly(oldPosition, 1.0f, oldAngle);
    // 3. Into the hand again, in its sorted place.
    transform().SetParent(oldParent.get(), tessel::ParentPlacement::KeepWorld);
    if (gameManager) {
        gameManager->SortCards();
        gameManager->isAnimated = false;
    }
}

// Checks neither turn nor legality and does not raise isAnimated, unlike the human's paths; the
// caller must have settled the move first.
void CardController::DropCardPublic(CellController& cell) {
    if (gameManager) {
        transform().SetParent(gameManager->draggedCardsLayer.get(), tessel::ParentPlacement::KeepWorld);
    }
    StartCoroutine(DropCard(cell));
}

tessel::Routine CardController::PlayCardSound() {
    co_await tessel::WaitForSeconds{gameManager ? gameManager->TableTime(0.2f) : 0.2f};
    TableServices::PlaySound("domino_click");
}

tessel::Routine CardController::Fly(Vector3 endPosition, float endScale, float endAngle) {
    const float startScale = transform().localScale().x;
    const Vector3 startPosition = transform().position();
    const Vector3 angles = transform().localEulerAngles();
    const float startAngle = angles.z;
    const float flight = gameManager ? gameManager->TableTime(kFlight) : kFlight;
    float timer = 0.0f;
    while (timer <= flight) {
        // The timer as it was before this frame: the first frame draws the start.
        const float t = std::clamp(timer / flight, 0.0f, 1.0f);
        timer += tessel::Time::deltaTime();
        // Eases scale and angle only; the position below follows t at an even speed. A quarter of
        // the way through, t is 0.25 and e about 0.16.
        const float e = 3.0f * t * t - 2.0f * t * t * t;
        const float scale = (1.0f - e) * startScale + e * endScale;
        transform().SetLocalScale({scale, scale, scale});
        transform().SetPosition(startPosition + (endPosition - startPosition) * t);
        transform().SetLocalEulerAngles({angles.x, angles.y, (1.0f - e) * startAngle + e * endAngle});
        co_await tessel::NextFrame{};
    }
    // The loop usually stops short of the end: with frames of 0.08 s and a flight of 0.3 s, the
    // last step drawn has t = 0.8.
    transform().SetLocalScale({endScale, endScale, endScale});
    transform().SetPosition(endPosition);
    transform().SetLocalEulerAngles({angles.x, angles.y, endAngle});
}
