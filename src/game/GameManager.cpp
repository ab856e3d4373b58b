// Set-up of the match, the deck, the shuffle and deal, the human's sorted hand and the move rule.
#include "game/GameManager.h"
#include "game/GameSpeed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>

#include "data/DataManager.h"
#include "data/DataManagerException.h"
#include "data/L10nTypes/Bot_groups.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SpriteSheet.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/UNIXTime.h"
#include "game/CardController.h"
#include "game/CellController.h"
#include "game/TableServices.h"
#include "game/TableTrace.h"
#include "localization/LocalizationManager.h"

using tessel::Object;
using tessel::Ref;

namespace {

DataManager* Metrics() {
    return G::O && G::O->Metrics ? G::O->Metrics.get() : nullptr;
}

// The fallback serves only when there is no data store at all. With a store, the result is
// whatever the variable's Integer() gives.
int32_t ReadInt(const std::string& name, int32_t fallback) {
    DataManager* metrics = Metrics();
    return metrics != nullptr ? metrics->GetVariable(name).Integer() : fallback;
}

std::string ReadText(const std::string& name) {
    DataManager* metrics = Metrics();
    return metrics != nullptr ? metrics->GetVariable(name).text.value_or("") : "";
}

std::string SavedBalanceName(int32_t seat) {
    return "save_p" + std::to_string(seat) + "_points";
}

void SetText(const Ref<tessel::Text>& label, const std::string& text) {
    if (label) {
        label->text = text;
    }
}

// The three names of a bot-name row; nullopt when the row is not there.
std::optional<std::vector<std::string>> BotGroup(int32_t row) {
    if (!G::O || !G::O->L10n) {
        return std::nullopt;
    }
    std::string text;
    try {
        text = G::O->L10n->GetText<L10nTypes::Bot_groups>(row);
    } catch (const DataManagerException&) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // With exceptions switched off, malformed text yields a value that is not an array. The row
    // then counts as present but nameless, and the bots' labels stay blank; nullopt is kept for a
    // row that could not be read.
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_array()) {
        for (const auto& element : parsed) {
            // An element that is not a string is shown as its JSON text, so the number 7 becomes
            // "7".
            names.push_back(element.is_string() ? element.get<std::string>() : element.dump());
        }
    }
    return names;
}

// Adding 1 keeps the row above 0, the value of save_last_bot_id that InitVars takes to mean there
// is no match to resume.
int32_t RandomBotGroup() {
    const int32_t rows = G::O && G::O->L10n ? G::O->L10n->GetRowsNumber<L10nTypes::Bot_groups>() : 0;
    return tessel::Random::Range(0, rows) + 1;
}

std::shared_ptr<tessel::Sprite> FaceImage(const std::string& faceName) {
    auto sheet = tessel::Resources::Load<tessel::SpriteSheet>("Cards/1");
    return sheet ? sheet->Get(faceName) : nullptr;
}

// The cover may be stored as a single sprite or as a sheet under the same path; from a sheet the
// first sprite is used. With neither, the result is null and SetFrontBack shows the cover panel
// instead.
std::shared_ptr<tessel::Sprite> CoverImage() {
    if (auto sprite = tessel::Resources::Load<tessel::Sprite>("Cards/Cover")) {
        return sprite;
    }
    auto sheet = tessel::Resources::Load<tessel::SpriteSheet>("Cards/Cover");
    return sheet && !sheet->sprites.empty() ? sheet->sprites.front() : nullptr;
}

}  // namespace

void GameManager::Awake() {
    cellControllers.clear();
    for (CellController* cell : Object::FindObjectsOfType<CellController>(tessel::FindInactive::Include)) {
        cellControllers.emplace_back(cell);
    }
    speed = GameSpeeds::Factor(GameSpeeds::Read());
    InitVars();
}

// Relies on Awake having run InitVars: creating and dealing the cards needs the seat count and the
// card groups set there.
void GameManager::Start() {
    InitGameCards();
}

void GameManager::InitVars() {
    TableTrace::BeginMatch();
    roundNumber = 0;

    // 1. Seats and the first card.
    whatPlayerIsMakingTurn = 0;
    totalPlayersInGame = ReadInt("players_number", totalPlayersInGame);
    if (totalPlayersInGame != 3 && totalPlayersInGame != 4) {
        tessel::Debug::LogWarning("players_number " + std::to_string(totalPlayersInGame) +
                                  " is not 3 or 4; the table is set for 3 players");
        totalPlayersInGame = 3;
    }
    requiredTurnSuit = TableModel::kFirstSuit;
    requiredTurnValue = TableModel::kFirstValue;

    // 2. A saved bot row means the saved match is resumed, with the seats it was started with
    // (the menu may have chosen another number since).
    botsID = ReadInt("save_last_bot_id", 0);
    const bool resumed = botsID != 0;
    if (resumed) {
        // The seat count must be settled before the seat lists, balances and strengths below are
        // built from it. A saved number other than 3 or 4 leaves the one chosen above.
        const int32_t savedSeats = ReadInt("save_players_number", 0);
        if (savedSeats == 3 || savedSeats == 4) {
            totalPlayersInGame = savedSeats;
        }
    }

    // 3. Names: the human's, and the bots' from their row.
    SetText(player1Nickname, ReadText("username"));
    int32_t row = resumed ? botsID : RandomBotGroup();
    auto names = BotGroup(row);
    bool newGroup = !resumed;
    // Only a resumed match draws a second time. newGroup makes the new row replace the saved one
    // in botsID, while resumed stays true, so balances and strengths still come from the save.
    if (!names && resumed) {
        tessel::Debug::LogWarning("Bot_groups has no row " + std::to_string(row) +
                                  "; the resumed match gets a new group of bots");
        row = RandomBotGroup();
        names = BotGroup(row);
        newGroup = true;
    }
    const std::vector<std::string> botNames = names.value_or(std::vector<std::string>{});
    const Ref<tessel::Text> botLabels[] = {player2Nickname, player3Nickname, player4Nickname};
    // Names go to the places on the screen, not to seats. At a table of three, seat 3 uses
    // player4Nickname and so bears the third name of the row, not the second.
    for (std::size_t i = 0; i < 3; ++i) {
        SetText(botLabels[i], i < botNames.size() ? botNames[i] : "");
    }

    // 4. Seat places; with three seats the third place stays empty and seat 3 sits in the fourth.
    const bool four = totalPlayersInGame == 4;
    // These five lists are all indexed by seat - 1 and must keep the same length and order. At a
    // table of three, index 2 holds the fourth place in each of them.
    playerNicks = {player1Nickname, player2Nickname, four ? player3Nickname : player4Nickname};
    playerBalances = {player1Balance, player2Balance, four ? player3Balance : player4Balance};
    players = {player1, player2, four ? player3 : player4};
    passMarks = {player1Pass, player2Pass, four ? player3Pass : player4Pass};
    playerCardGroups = {player1CardGroup, player2CardGroup, four ? player3CardGroup : player4CardGroup};
    if (four) {
        playerNicks.push_back(player4Nickname);
        playerBalances.push_back(player4Balance);
        players.push_back(player4);
        passMarks.push_back(player4Pass);
        playerCardGroups.push_back(player4CardGroup);
    }
    // Set in both directions, so the third place also comes back when four play.
    if (player3) {
        player3->gameObject().SetActive(four);
    }
    if (player3CardGroup) {
        player3CardGroup->gameObject().SetActive(four);
    }

    // 5. Balances.
    playerBanks.assign(static_cast<std::size_t>(totalPlayersInGame), startMoney);
    for (int32_t seat = 1; seat <= totalPlayersInGame; ++seat) {
        const auto i = static_cast<std::size_t>(seat - 1);
        if (resumed) {
            playerBanks[i] = ReadInt(SavedBalanceName(seat), startMoney);
        }
        SetText(playerBalances[i], std::to_string(playerBanks[i]));
        // Takes the index from 0, whereas SavedBalanceName above takes the seat number from 1.
        ColourBalance(seat - 1);
    }

    // 6. A new match keeps the row it was named from.
    if (newGroup) {
        botsID = row;
    }

    // The strengths: a resumed match keeps those it was started with.
    std::string levels = ReadText("bot_level");
    // A save that holds no strengths falls back to the current setting.
    if (resumed && !ReadText("save_bot_level").empty()) {
        levels = ReadText("save_bot_level");
    }
    seatLevels = SeatLevels(levels, totalPlayersInGame);
    if (botLevelLabel) {
        botLevelLabel->text = BotLevelsText();
    }
}

void GameManager::InitGameCards() {
    // 1. The deck, each card first in the hand of the seat numbered like its suit (the last seat for
    // suit 4 at a table of three).
    cardControllers.clear();
    const auto cover = CoverImage();
    for (const TableCard& model : TableModel::NewDeck()) {
        const auto seatIndex = static_cast<std::size_t>(std::min(model.suit, totalPlayersInGame) - 1);
        tessel::Transform* hand = playerCardGroups[seatIndex].get();
        Object& object = tessel::Instantiate(cardPrefab, hand);
        object.transform().SetLocalScale(tessel::Vector3::one());
        auto* card = object.GetComponent<CardController>();
        if (card == nullptr) {
            // A card cannot simply be skipped: indexes from TableModel are used directly on
            // cardControllers, so both must hold the same cards in the same order.
            throw std::logic_error("the card template of '" + name() + "' has no CardController");
        }
        card->suit = model.suit;
        card->value = model.value;
        // Provisional. At a table of three, suit 4 names a seat that does not exist; the deal
        // below assigns the real one.
        card->player = model.suit;
        card->status = Status::onHands;
        object.name = std::to_string(model.suit) + std::to_string(model.value);
        card->front = FaceImage(TableModel::CardName(model.suit, model.value));
        card->back = cover;
        card->SetFrontBack(true);
        object.transform().SetLocalEulerAngles(tessel::Vector3::zero());
        card->SetCardType(model.suit == 1);
        // 2. The table order is the order in which the cards were made.
        cardControllers.emplace_back(card);
    }
    std::vector<TableCard> order;
    for (const auto& card : cardControllers) {
        order.push_back(card->Model());
    }
    TableTrace::Order(order);

    // 3. to 5. The first deal, its fees, and the match number its rounds are logged under.
    ShuffleAndDrawCards();
    StartCoroutine(SendMoneyToBank());
    gameID = ReadInt("current_game_id", gameID);
}

// Deals the existing card objects anew for a round instead of creating them. It changes only the
// cards and the round's own records: occupied cells and the required first card keep their state,
// so they have to be reset before another deal.
void GameManager::ShuffleAndDrawCards() {
    startRoundTime = Vare::UNIXTime::GameNow();
    ++roundNumber;
    passLog.Clear();

    const auto order = TableModel::ShuffleOrder(cardControllers.size(),
                                                [](int lo, int hi) { return tessel::Random::Range(lo, hi); });
    for (std::size_t position = 0; position < order.size(); ++position) {
        // The shuffle is a list of indexes, and cardControllers itself keeps its order. If
        // order[0] is 17, card 17 goes to the seat that DealSeat gives for position 0.
        CardController& card = *cardControllers[order[position]];
        const int32_t seat = TableModel::DealSeat(position, totalPlayersInGame);
        card.transform().SetParent(playerCardGroups[static_cast<std::size_t>(seat - 1)].get(),
                                   tessel::ParentPlacement::KeepLocal);
        card.transform().SetLocalEulerAngles(tessel::Vector3::zero());
        card.transform().SetLocalScale(tessel::Vector3::one());
        card.SetCardSuitability(true);
        // A card laid last round is still onTable, and HumanMayHandle would refuse it without
        // this.
        card.status = Status::onHands;
        card.player = seat;
        card.SetCardType(seat == 1);
        card.SetFrontBack(seat == 1);
    }
    if (TableTrace::enabled) {
        for (int32_t seat = 1; seat <= totalPlayersInGame; ++seat) {
            std::vector<TableCard> hand;
            for (const auto& card : cardControllers) {
                // The seat alone identifies the hand here, because the cards have just been dealt
                // and none is laid yet.
                if (card->player == seat) {
                    hand.push_back(card->Model());
                }
            }
            TableTrace::Deal(roundNumber, seat, hand);
        }
    }
    // Comes last because the sorted layout is worked out from the seats and statuses just
    // assigned.
    SortCards();
}

void GameManager::SortCards() {
    // Each entry is either an index into cardControllers or empty, and an empty one stands for a
    // gap between groups of cards.
    const auto layout = Model().SortedHand(1);
    if (layout.empty()) {
        return;
    }
    // The gaps are made afresh on every sort, so the old ones have to go or they would pile up in
    // the hand.
    for (Object* old : Object::FindGameObjectsWithTag("Separator")) {
        tessel::Destroy(*old);
    }
    tessel::Transform* hand = playerCardGroups[0].get();
    // Each entry in turn becomes the last child of the hand, so after the loop the children stand
    // in layout order. For the entries 4, empty, 9 that is card 4, a separator, card 9.
    for (const auto& entry : layout) {
        if (!entry) {
            tessel::Instantiate(separator, hand);
            continue;
        }
        tessel::Transform& card = cardControllers[*entry]->transform();
        // A card coming from elsewhere is placed by joining the hand; one already there has to be
        // moved to the end explicitly.
        if (card.parent() != hand) {
            card.SetParent(hand, tessel::ParentPlacement::KeepLocal);
        } else {
            card.SetAsLastSibling();
        }
    }
}

bool GameManager::CheckIfTurnPossible(const CardController& card) const {
    return Model().IsLegal(card.Model());
}

bool GameManager::DoesPlayerHaveTurns() const {
    return Model().HasTurns(whatPlayerIsMakingTurn);
}

void GameManager::ShowCardsSuitableForTurn() {
    // One snapshot serves the whole loop. Calling CheckIfTurnPossible for each card would rebuild
    // the model every time.
    const TableModel table = Model();
    for (std::size_t i : table.Hand(1)) {
        cardControllers[i]->SetCardSuitability(table.IsLegal(table.cards[i]));
    }
}

std::string GameManager::BotLevelsText() const {
    // One name when every bot plays alike, else the bots' names in seat order.
    const auto levelName = [](BotLevel level) {
        const std::string name = BotLevelName(level);
        return TableServices::Text("bot_level_" + name, name);
    };
    std::string names;
    bool alike = true;
    // Starts at 1 to leave out the human's seat. Levels normal, hard, hard give one name, "hard";
    // normal, easy, hard give "easy, hard".
    for (std::size_t i = 1; i < seatLevels.size(); ++i) {
        alike = alike && seatLevels[i] == seatLevels[1];
        names += (i > 1 ? ", " : "") + levelName(seatLevels[i]);
    }
    if (alike && seatLevels.size() > 1) {
        names = levelName(seatLevels[1]);
    }
    std::string text = TableServices::Text("bot_levels", "Bots: {0}");
    // A translated text without the placeholder is shown as it is, without the names.
    if (const auto at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, names);
    }
    return text;
}

// Builds a fresh copy of the table for the rules on each call. Changing the copy does not affect
// the game, and a copy kept across a move goes out of date.
TableModel GameManager::Model() const {
    TableModel table;
    table.seats = totalPlayersInGame;
    table.requiredTurnSuit = requiredTurnSuit;
    table.requiredTurnValue = requiredTurnValue;
    table.playerBanks = playerBanks;
    table.bank = bank;
    table.cards.reserve(cardControllers.size());
    for (const auto& card : cardControllers) {
        // A missing card still takes up a slot with default values; dropping it would shift the
        // later indexes away from cardControllers.
        table.cards.push_back(card ? card->Model() : TableCard{});
    }
    for (const auto& cell : cellControllers) {
        if (cell && cell->isOccupied) {
            table.SetOccupied(cell->suit, cell->value, true);
        }
    }
    return table;
}

// Turns a choice made on the model, which may be empty, back into the card object. No choice or an
// index past the end gives nullptr, so callers must test the result.
CardController* GameManager::CardAt(std::optional<std::size_t> index) const {
    return index && *index < cardControllers.size() ? cardControllers[*index].get() : nullptr;
}
