#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/GameTimer.h"
#include "game/SeatPanelLook.h"
#include "game/TableModel.h"
#include "scenes/Controls.h"
#include "scenes/FocusFrame.h"
#include "scenes/GameWindows.h"
#include "scenes/Scenes.h"
#include "scenes/TableArt.h"
#include "scenes/TableTemplates.h"
#include "screens/SaveNotice.h"
#include "ui/PopupGUI.h"

using tessel::Color;
using tessel::Object;
using tessel::RectTransform;
using tessel::Vector2;

namespace {

// The table is laid out in units of half a reference pixel, so that cards at their own sizes (a
// human's card is 255 × 400) fit a 1920 × 1080 screen with the board and four seats.
constexpr float kTableScale = 0.5f;
constexpr Vector2 kTableSize{3840, 2160};

// The board: four rows, one per suit from the top, of nine cells from the "6" to the "a".
constexpr Vector2 kBoardCentre{0, 150};
constexpr Vector2 kCellStep{175, 262};
constexpr Vector2 kCellSize{153, 240};
constexpr float kBoardOffset = kCellStep.x;  // from the column of "9"s to the middle of the rows

constexpr float kBotHandScale = 0.45f;
const Color kBalanceOrange{0.9254902f, 0.57254905f, 0.0f, 1.0f};

RectTransform& Rect(Object& object) {
    return static_cast<RectTransform&>(object.transform());
}

Object& Area(tessel::Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
    Object& object = Object::CreateUI(name, &parent);
    Rect(object).Place({0.5f, 0.5f}, size, position);
    return object;
}

// A picture of the table's art stretched over the object, or the plain colour without it.
tessel::Image& Picture(Object& object, const std::string& name, Color plain) {
    auto& image = object.AddComponent<tessel::Image>();
    image.sprite = TableArt(name);
    image.color = image.sprite ? Color::white() : plain;
    image.raycastTarget = false;
    return image;
}

// A seat's place: a panel with the name and the balance; the panel's group shows whether the
// seat is active, and its picture follows.
struct SeatPlace {
    tessel::CanvasGroup* panel = nullptr;
    tessel::Text* nickname = nullptr;
    tessel::Text* balance = nullptr;
};

// The panel's picture leaves room around it for its shadow and glow.
constexpr Vector2 kSeatSize{520, 180};
constexpr float kArtMargin = 20;

SeatPlace MakeSeatPlace(tessel::Transform& table, GameManager& manager, int seat, Vector2 position) {
    Object& place = Area(table, "Player" + std::to_string(seat),
                         {kSeatSize.x + 2 * kArtMargin, kSeatSize.y + 2 * kArtMargin}, position);
    tessel::Image& picture = Picture(place, "Seat", Controls::kPanel);
    auto& group = place.AddComponent<tessel::CanvasGroup>();
    group.blocksRaycasts = false;
    group.alpha = 0.4f;
    auto& look = place.AddComponent<SeatPanelLook>();
    look.manager = manager;
    look.panel = group;
    look.image = picture;
    look.normal = picture.sprite;
    look.active = TableArt("SeatActive");
    look.dimmed = TableArt("SeatDimmed");
    // Room for a name of the longest the profile allows (16 letters) in either language.
    tessel::Text& nickname = Controls::Label(place.transform(), "Nickname", "", 46, {490, 70}, {0, 40});
    nickname.color = Controls::kText;
    tessel::Text& balance = Controls::Label(place.transform(), "Balance", "", 60, {490, 80}, {0, -36});
    balance.fontStyle = tessel::FontStyle::Bold;
    balance.color = kBalanceOrange;
    return {&group, &nickname, &balance};
}

// "Pass" just off the side of a seat's panel that faces the table's middle, outside the panel's group so
// that it shows at full strength by a seat that is not at turn. Hidden until the seat passes.
Object& MakePassMark(tessel::Transform& table, int seat, Vector2 seatPosition) {
    const float towardsMiddle = seatPosition.y > 0 ? -1.0f : 1.0f;
    Object& mark = Area(table, "Player" + std::to_string(seat) + "Pass", {240, 84},
                        {seatPosition.x, seatPosition.y + towardsMiddle * (kSeatSize.y / 2 + 50)});
    Controls::Inset(mark.transform(), "Badge", {240, 84}, {0, 0}, Controls::kPanel);
    tessel::Text& text = Controls::Label(mark.transform(), "Text", "Pass", 52, {230, 80}, {0, 0}, "pass");
    text.fontStyle = tessel::FontStyle::Bold;
    text.color = Controls::kGold;
    mark.SetActive(false);
    return mark;
}

// A hand: a row that overlaps its cards when they do not fit.
tessel::Transform& MakeHand(tessel::Transform& table, int seat, Vector2 size, Vector2 position, float scale,
                            float angle) {
    Object& hand = Area(table, "Player" + std::to_string(seat) + "Cards", size, position);
    hand.transform().SetLocalScale({scale, scale, 1});
    hand.transform().SetLocalEulerAngles({0, 0, angle});
    auto& row = hand.AddComponent<tessel::HorizontalLayoutGroup>();
    row.childAlignment = tessel::TextAnchor::MiddleCenter;
    row.spacing = seat == 1 ? 14.0f : -120.0f;
    row.overflow = tessel::LayoutOverflow::Overlap;
    return hand.transform();
}

// The board is centred on its column of "9"s, three cells to the left of it and five to the right.
void MakeBoard(tessel::Transform& table) {
    Object& board = Area(table, "Board", {kCellStep.x * 9, kCellStep.y * 4}, kBoardCentre);
    Object& runner =
        Area(board.transform(), "Felt", {kCellStep.x * 9 + 60, kCellStep.y * 4 + 40}, {kBoardOffset, 0});
    Picture(runner, "Board", Color::FromBytes(16, 40, 29));
    for (int32_t suit = 1; suit <= TableModel::kSuits; ++suit) {
        for (int32_t value = 1; value <= TableModel::kValues; ++value) {
            const Vector2 at{static_cast<float>(value - TableModel::kCentreValue) * kCellStep.x,
                             (2.5f - static_cast<float>(suit)) * kCellStep.y};
            Object& cell =
                Area(board.transform(), "Cell" + std::to_string(suit) + std::to_string(value), kCellSize, at);
            const bool nine = value == TableModel::kCentreValue;
            Picture(cell, (nine ? "Nine" : "Slot") + std::to_string(suit),
                    nine ? Color::FromBytes(44, 82, 62) : Color::FromBytes(30, 64, 47));
            auto& controller = cell.AddComponent<CellController>();
            controller.suit = suit;
            controller.value = value;
        }
    }
}

}  // namespace

void BuildGameScene(tessel::Scene&) {
    RegisterTableImages();

    Object& root = Object::CreateUI("Game");
    root.AddComponent<tessel::Canvas>();
    root.AddComponent<tessel::EventSystem>();
    auto& popups = root.AddComponent<PopupGUI>();

    Object& background = Object::CreateUI("Background", &root.transform());
    Rect(background).Stretch();
    auto& felt = background.AddComponent<tessel::Image>();
    felt.sprite = tessel::Resources::Load<tessel::Sprite>("Table/Felt");
    felt.color = felt.sprite ? Color::white() : Controls::kFelt;
    felt.raycastTarget = false;

    Object& tableObject = Area(root.transform(), "Table", kTableSize, {0, 0});
    tableObject.transform().SetLocalScale({kTableScale, kTableScale, 1});
    tessel::Transform& table = tableObject.transform();

    MakeBoard(table);
    Object& dropZone = Area(table, "DropZone", {kCellStep.x * 9 + 200, kCellStep.y * 4 + 140},
                            {kBoardCentre.x + kBoardOffset, kBoardCentre.y});

    Object& managerObject = Object::CreateUI("GameManager", &table);
    Rect(managerObject).Stretch();
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.dropZone = Rect(dropZone);
    manager.cardPrefab = MakeCardTemplate();
    manager.separator = MakeSeparatorTemplate();
    manager.moneyPrefab = MakeCoinTemplate();
    manager.highlightPrefab = MakeFocusFrameTemplate(14, 10, Controls::kGold);

    // Seats: the human at the bottom, the bots to the left, at the top and to the right.
    const Vector2 seatPositions[] = {{-1610, -800}, {-1560, -470}, {-780, 890}, {1560, -470}};
    const SeatPlace places[] = {MakeSeatPlace(table, manager, 1, seatPositions[0]),
                                MakeSeatPlace(table, manager, 2, seatPositions[1]),
                                MakeSeatPlace(table, manager, 3, seatPositions[2]),
                                MakeSeatPlace(table, manager, 4, seatPositions[3])};
    manager.player1 = places[0].panel;
    manager.player2 = places[1].panel;
    manager.player3 = places[2].panel;
    manager.player4 = places[3].panel;
    manager.player1Nickname = places[0].nickname;
    manager.player2Nickname = places[1].nickname;
    manager.player3Nickname = places[2].nickname;
    manager.player4Nickname = places[3].nickname;
    manager.player1Balance = places[0].balance;
    manager.player2Balance = places[1].balance;
    manager.player3Balance = places[2].balance;
    manager.player4Balance = places[3].balance;
    manager.player1CardGroup = MakeHand(table, 1, {2660, 420}, {120, -800}, 1.0f, 0);
    manager.player2CardGroup = MakeHand(table, 2, {1900, 400}, {-1560, 150}, kBotHandScale, 90);
    manager.player3CardGroup = MakeHand(table, 3, {2200, 400}, {150, 890}, kBotHandScale, 0);
    manager.player4CardGroup = MakeHand(table, 4, {1900, 400}, {1560, 150}, kBotHandScale, 90);
    manager.player1Pass = MakePassMark(table, 1, seatPositions[0]);
    manager.player2Pass = MakePassMark(table, 2, seatPositions[1]);
    manager.player3Pass = MakePassMark(table, 3, seatPositions[2]);
    manager.player4Pass = MakePassMark(table, 4, seatPositions[3]);

    // The bank between the board and the human's hand.
    Object& bank = Area(table, "Bank", {460 + 2 * kArtMargin, 150 + 2 * kArtMargin}, {0, -485});
    Picture(bank, "Bank", Controls::kPanel);
    tessel::Text& bankTitle =
        Controls::Label(bank.transform(), "Title", "Bank", 44, {200, 80}, {-110, 0}, "bank");
    bankTitle.color = Controls::kTextMuted;
    tessel::Text& bankValue = Controls::Label(bank.transform(), "Value", "0", 64, {220, 100}, {100, 0});
    bankValue.fontStyle = tessel::FontStyle::Bold;
    bankValue.color = Controls::kGold;
    bankValue.gameObject().AddComponent<tessel::Animator>().runtimeAnimatorController =
        MakeMoneyScaleController();
    manager.bankValue = bankValue;

    tessel::Text& yourTurn =
        Controls::Label(table, "YourTurn", "Your turn", 76, {700, 120}, {900, -485}, "your_turn");
    yourTurn.fontStyle = tessel::FontStyle::Bold;
    yourTurn.color = Controls::kGold;
    yourTurn.gameObject().SetActive(false);
    manager.yourTurn = yourTurn.gameObject();
    // A bot's turn in the same place, as clearly.
    tessel::Text& botTurn = Controls::Label(table, "BotTurn", "", 64, {700, 120}, {900, -485});
    botTurn.fontStyle = tessel::FontStyle::Bold;
    botTurn.color = Controls::kText;
    botTurn.gameObject().SetActive(false);
    manager.botTurn = botTurn;

    // The clock in the top-left corner and the bots' strength under it.
    tessel::Text& clock = Controls::Label(table, "Clock", "00:00", 64, {400, 100}, {-1660, 1010});
    clock.alignment = tessel::TextAnchor::MiddleLeft;
    managerObject.AddComponent<GameTimer>().timer = clock;
    tessel::Text& botLevel = Controls::Label(table, "BotLevel", "", 40, {700, 110}, {-1510, 915});
    botLevel.alignment = tessel::TextAnchor::UpperLeft;
    botLevel.color = tessel::Color{1.0f, 1.0f, 1.0f, 0.85f};
    manager.botLevelLabel = botLevel;

    // Told at the table too, from the round on which the disk filled or the store stopped taking writes.
    tessel::Text& saveNotice = Controls::Label(table, "SaveNotice", "Progress is not being saved", 44,
                                               {840, 110}, {1140, 1010}, "table_not_saving");
    saveNotice.alignment = tessel::TextAnchor::MiddleRight;
    saveNotice.color = Controls::kGold;
    saveNotice.gameObject().SetActive(false);
    managerObject.AddComponent<SaveNotice>().notice = saveNotice.gameObject();

    Controls::Button(table, "ExitButton", "Exit", "exit", {260, 110}, {1720, 1010}, Controls::kQuiet, [] {
        PopupGUI* windows = G::O ? G::O->popupGUI.get() : nullptr;
        if (windows != nullptr && windows->exitConfirmationWindow) {
            windows->ShowExitConfirmationPopup();
        }
    });

    // The card layers, over everything else of the table: the keyboard's highlighted card, laid
    // cards, then held and flying ones.
    Object& highlight = Object::CreateUI("HighlightedCards", &table);
    Rect(highlight).Stretch();
    manager.highlightLayer = highlight.transform();
    Object& onTable = Object::CreateUI("CardsOnTable", &table);
    Rect(onTable).Stretch();
    manager.cardsOnTableLayer = onTable.transform();
    Object& dragged = Object::CreateUI("DraggedCards", &table);
    Rect(dragged).Stretch();
    manager.draggedCardsLayer = dragged.transform();

    // Windows and the record banner over the table.
    Object& windows = Object::CreateUI("Windows", &root.transform());
    Rect(windows).Stretch();
    popups.container = windows.transform();
    popups.roundOverWindow = MakeRoundOverWindow();
    popups.gameOverWindow = MakeGameOverWindow();
    popups.exitConfirmationWindow = MakeExitConfirmationWindow();
    MakeAchievementBanner(root, popups);
}
