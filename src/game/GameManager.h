#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frame/VareBehavior.h"
#include "game/BotLevel.h"
#include "game/PassLog.h"
#include "game/PlayerGameData.h"
#include "game/TableModel.h"

class CardController;
class CellController;
class KeyboardNavigator;

// The table controller of the game scene: sets up the match, makes and deals the cards, runs the
// turns and the bots, collects fees and penalties into the bank and settles every round and the
// match. The rules themselves are TableModel's, asked over the cards in table order; this class
// owns the timing and the look. Seats are 1 to totalPlayersInGame; per-seat arrays are indexed by
// seat - 1. Timed operations are coroutines: start them on this controller (StartCoroutine), so
// that they outlive a window that asks for them.
class GameManager : public VareBehavior {
public:
    // The board and the deck.
    std::vector<tessel::Ref<CellController>> cellControllers;  // collected when created
    std::vector<tessel::Ref<CardController>> cardControllers;  // the table order, fixed for the scene
    tessel::Prefab cardPrefab;
    tessel::Prefab separator;  // the gap between suits in the human's hand; tagged "Separator"

    // Seats and turns.
    int32_t totalPlayersInGame = 3;
    int32_t whatPlayerIsMakingTurn = 1;  // 0 while no seat is active
    int32_t requiredTurnSuit = 0;        // the card that must be laid first; 0 once any card lies
    int32_t requiredTurnValue = 0;
    int32_t botsID = 0;  // the bot-name row of the running match
    int32_t gameID = 1;
    int32_t startMoney = 400;
    // The strength of each seat, index seat - 1 (the player's seat is asked only by the autoplay):
    // from bot_level for a new match, from save_bot_level for a resumed one.
    std::vector<BotLevel> seatLevels;
    // What the passes of the running round revealed; the hard bot's knowledge of the others.
    PassLog passLog;
    tessel::Ref<tessel::Text> botLevelLabel;  // shows the bots' strength on the table

    // Per seat.
    std::vector<int32_t> playerBanks;
    std::vector<tessel::Ref<tessel::Text>> playerNicks;
    std::vector<tessel::Ref<tessel::Text>> playerBalances;
    std::vector<tessel::Ref<tessel::CanvasGroup>> players;
    std::vector<tessel::Ref<tessel::Transform>> playerCardGroups;

    // The four fixed seat places of the table.
    tessel::Ref<tessel::CanvasGroup> player1, player2, player3, player4;
    tessel::Ref<tessel::Transform> player1CardGroup, player2CardGroup, player3CardGroup, player4CardGroup;
    tessel::Ref<tessel::Text> player1Nickname, player2Nickname, player3Nickname, player4Nickname;
    tessel::Ref<tessel::Text> player1Balance, player2Balance, player3Balance, player4Balance;
    tessel::Ref<tessel::Object> yourTurn;  // shown while the human is to play
    // In yourTurn's place while a bot is to play: "NAME's turn" (the text bot_turn).
    tessel::Ref<tessel::Text> botTurn;
    // "Pass" by each seat place, shown for a moment after the seat passes.
    tessel::Ref<tessel::Object> player1Pass, player2Pass, player3Pass, player4Pass;
    std::vector<tessel::Ref<tessel::Object>> passMarks;  // per seat, as playerNicks

    // Bank and settlement.
    int32_t bank = 0;
    tessel::Ref<tessel::Text> bankValue;          // its animator has the state "Money Scale"
    tessel::Prefab moneyPrefab;                   // the coin that flies to the bank
    int32_t startRoundTime = 0;                   // Unix seconds of the round's deal
    std::vector<PlayerGameData> playerGameDatas;  // the final ranking; empty until the match ends
    // Why the match ended: the seats below zero after its last round, before the bank was paid
    // out, in seat order with those balances.
    std::vector<PlayerGameData> belowZero;

    // Card handling.
    tessel::Ref<CardController> draggedCard;  // the card the human holds
    bool isAnimated = false;                  // a card of the human is flying
    // A turn sequence is moving the turn on (its waits and passes): no seat has been shown the turn
    // yet, so the human may not lay a card, even while seat 1 is already the active seat.
    bool isHandingOverTurn = false;
    tessel::Ref<tessel::Transform> draggedCardsLayer;
    tessel::Ref<tessel::Transform> cardsOnTableLayer;
    tessel::Ref<tessel::RectTransform> dropZone;

    // How many times faster than normal the table's waits and flights run (GameSpeeds::Factor); read
    // from the settings when the scene starts.
    float speed = 1.0f;
    // A wait or flight of the table at the current speed: `seconds` at normal speed.
    float TableTime(float seconds) const { return seconds / speed; }

    // Round of the running match, from 1 (for the trace).
    int32_t roundNumber = 0;

    // Keyboard play: Left and Right move a highlight over the cards the human may lay, Enter or Space
    // lays the highlighted one as a drop on its cell would, Escape opens the exit window. The first
    // of those keys only shows the highlight; keys go to an open window or advert instead. While Tab
    // has the focus on a control of the table, Enter and Space press that control and no card is
    // highlighted, until Left or Right.
    tessel::Prefab highlightPrefab;               // the outline put into the highlighted card
    tessel::Ref<CardController> highlightedCard;  // none while no highlight is shown
    // A layer over the hands: when set, the highlighted card is drawn again there inside its
    // outline, so that no neighbour in the hand covers either.
    tessel::Ref<tessel::Transform> highlightLayer;

    // Collects the cells and sets up the match.
    void Awake() override;
    // Makes the deck and deals the first round.
    void Start() override;
    // Reads the keyboard; hides yourTurn while a window or an advert covers the table.
    void Update() override;

    // Set-up and deal.
    void InitVars();
    void InitGameCards();
    void ShuffleAndDrawCards();
    // Lays the human's hand out suit by suit, values ascending, a separator between suits.
    void SortCards();
    // The move rule for the card.
    bool CheckIfTurnPossible(const CardController& card) const;
    // Whether the active seat holds a card it may lay.
    bool DoesPlayerHaveTurns() const;
    // Marks each of the human's cards in hand playable or not.
    void ShowCardsSuitableForTurn();

    // Turns.
    void CheckForFirstTurnPlayer();
    void SetActivePlayer();
    void SetNextPlayer();
    // The active seat's choice at its strength; nullptr when it has no playable card.
    CardController* GetCardForNextTurn() const;
    // Starts NextPlayerTurnIE.
    void NextPlayerTurn();
    tessel::Routine NextPlayerTurnIE();
    // True when the seat holds no card in hand.
    bool CheckForNoCards(int32_t seat) const;
    // What follows a laid card once its flight has ended: the end of the round, or the next turn.
    void AfterMove(CardController& card);

    // Bank.
    // Adds value to seat i + 1 at once and takes it from the bank (a payment flies there as a coin).
    tessel::Routine UpdatePlayerBalanceAnimation(int32_t value, int32_t i);
    void UpdatePlayerBalance(int32_t value, int32_t i);
    void UpdatePlayerBalancePublic(int32_t value, int32_t i);
    // The fees of the round; ends with the first turn.
    tessel::Routine SendMoneyToBank();
    // Pays the bank to the seat (1 to N), then changes over to the next round.
    tessel::Routine SendMoneyFromBank(int32_t seat);
    // Starts SendMoneyFromBank for the active seat.
    void GameEnded();
    tessel::Routine InitVarsBetweenRounds();
    // The round's end: log, save, and either the round-over window or the match's settlement.
    void CheckForEndGame();
    void LogRoundResults(bool isFinalRound);

    // The human's cards it may lay now, in the hand's order; empty while it may not lay any (another
    // seat's turn, a turn being handed over, a card held or flying).
    std::vector<CardController*> KeyboardPlayableCards() const;

    // The table as the rules see it, from the cards in table order, the cells and the balances.
    TableModel Model() const;
    // The table's label of the bots' strength in the game's language: "Bots: hard", or one name per
    // bot when they differ ("Bots: easy, hard").
    std::string BotLevelsText() const;
    // The balance label's text after a change: the number and the money icon.
    static std::string BalanceText(int32_t balance);

private:
    void Highlight(CardController* card);
    bool keyboardUsed_ = false;  // the highlight shows once the player has used the keyboard
    // The outline, or with a highlight layer the copy of the card that holds it.
    tessel::Ref<tessel::Object> highlightFrame_;
    tessel::Ref<KeyboardNavigator> navigator_;  // the screen's focus, which the card keys share
    // Set by SetActivePlayer: yourTurn is wanted, and shown while no window or advert covers the table.
    bool yourTurnWanted_ = false;
    // Set by SetActivePlayer for a bot; botTurn shows while no window or advert covers the table.
    bool botTurnWanted_ = false;
    // Shows the seat's pass mark for a moment.
    tessel::Routine ShowPass(std::size_t seatIndex);

    CardController* CardAt(std::optional<std::size_t> index) const;
    void LayForBot(CardController& card);
    void ColourBalance(int32_t seatIndex);
    void ShowBank();
};
