#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerScript.h"
#include "game/BotLevel.h"

namespace tessel {
class HouseAdsScreen;
class Object;
}  // namespace tessel
class CardController;
class GameManager;
class GameOverController;
class MainMenuController;
class RoundOverController;

// Plays whole matches as a player at the screen would, only through the pointer: presses Play in
// the menu, drags the card the bots' policy picks for the human seat from the hand onto its cell,
// presses continue on the round-over window and, after a match, the menu control of the game-over
// window. Call BeforeFrame before every frame (the engine's input hook).
class AutoPlayer {
public:
    // One finished match as the table ended it.
    struct MatchResult {
        int32_t seats = 0;
        int32_t rounds = 0;
        std::vector<int32_t> balances;  // final balances by seat, the last payout included
        int32_t winner = 0;             // the first-ranked seat
        std::vector<BotLevel> levels;   // each seat's strength
    };

    // Plays `matches` matches, then is finished; stops with an error when the game makes no progress
    // for `stallSeconds` of game time.
    explicit AutoPlayer(int matches, double stallSeconds = 600.0);

    // Looks at the screens, queues the next gesture when one is due and hands the pointer its next
    // sample.
    void BeforeFrame();

    // Every match played, or stopped by an error.
    bool finished() const { return finished_; }
    // Why it stopped early; empty when it did not.
    const std::string& error() const { return error_; }
    const std::vector<MatchResult>& results() const { return results_; }
    // Strengths of the seats, the player's first; before each match the menu's settings are set to
    // them (bot_level, and players_number to their count). Empty: the settings stay as they are.
    std::vector<BotLevel> seatLevels;
    // Called as each match ends, with its number from 1.
    std::function<void(int number, const MatchResult&)> onMatch;

    // "match M seats N rounds R balances B1 B2 B3[ B4] winner S"
    static std::string MatchLine(int number, const MatchResult& result);
    // Per seat "summary seat S won W of M mean balance X.XX level L win share P.PP % ± Q.QQ %
    // balance ± Y.YY" (M the matches it sat in; the ± are the 95 % confidence intervals of a normal
    // approximation), then "summary mean rounds R.RR".
    static std::vector<std::string> SummaryLines(const std::vector<MatchResult>& results);

private:
    // Closes an advert that covers the screen; true while one does.
    bool LookAtAdvert();
    void LookAtMenu();
    void LookAtTable();
    bool PlayHumanTurn();
    // A point of the card's rectangle where the card itself, not a neighbour over it, is hit.
    static bool VisiblePoint(const CardController& card, tessel::Vector2& point);
    // Presses the named control after a moment's thought.
    void TapOn(const std::string& objectName);
    // Presses the control asked for once its time has come; false when none is waiting.
    bool TapWhenDue();
    void Progress();
    void Fail(const std::string& why);
    // Frames of the clock that make up the seconds, at least one.
    static int Frames(double seconds);

    int matches_;
    double stallSeconds_;
    tessel::PointerScript pointer_;
    std::vector<MatchResult> results_;
    bool finished_ = false;
    std::string error_;
    double lastProgress_ = 0.0;
    int failedDrops_ = 0;
    std::string tapTarget_;
    double tapAt_ = 0.0;
    tessel::Ref<GameManager> table_;
    tessel::Ref<tessel::HouseAdsScreen> adverts_;
    tessel::Ref<tessel::Object> closedAdvert_;
    double closeRetryAt_ = 0.0;
    bool retryingMenu_ = false;  // the next press on the menu repeats one an advert may have taken
    // An advert opened after the table's window was pressed: its press may have gone to the advert.
    bool windowPressLost_ = false;
    bool retryingWindow_ = false;  // the next press on a window repeats one; gone, it counted
    tessel::Ref<MainMenuController> pressedMenu_;
    tessel::Ref<RoundOverController> continuedRound_;
    tessel::Ref<GameOverController> endedMatch_;
    tessel::Ref<CardController> draggedCard_;
};
