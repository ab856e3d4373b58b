/*
 * Plays matches by itself through scripted pointer input and gathers their results. On each frame
 * BeforeFrame picks the next action when the pointer script is idle, then feeds the script.
 * Presses on named controls are planned by TapOn and made later by TapWhenDue, while cards are
 * dragged straight away. References to the last menu, window, advert and card keep the same one
 * from being handled again by mistake, and the retry flags allow a second press when an advert may
 * have taken the first. The run ends after the wanted number of matches or through Fail.
 */
#include "screens/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "data/DataManager.h"
#include "engine/ads/HouseAdsScreen.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/CardController.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "screens/GameOverController.h"
#include "screens/MainMenuController.h"
#include "screens/RoundOverController.h"
#include "ui/PopupGUI.h"

using tessel::Object;
using tessel::PointerScript;
using tessel::RectTransform;
using tessel::Vector2;

namespace {

constexpr double kThinkSeconds = 0.4;  // before a press on a window's control
constexpr double kDragSeconds = 0.3;
constexpr int kMostFailedDrops = 5;

RectTransform& Rect(const Object& object) {
    return static_cast<RectTransform&>(object.transform());
}

// The window of that controller open in the scene's popup factory, or nullptr. Looking there, not
// through the whole scene, keeps the autoplay cheap enough to run every frame.
template <typename T>
T* OpenWindow() {
    PopupGUI* factory = G::O && G::O->popupGUI ? G::O->popupGUI.get() : nullptr;
    if (factory == nullptr || !factory->container) {
        return nullptr;
    }
    tessel::Transform& windows = *factory->container;
    // Looks only at the container's direct children, so the controller has to sit on the window's
    // root object.
    for (int i = 0; i < windows.childCount(); ++i) {
        if (T* window = windows.GetChild(i).gameObject().GetComponent<T>()) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(int matches, double stallSeconds) : matches_(matches), stallSeconds_(stallSeconds) {}

// Turns seconds into a count of frames, rounded to the nearest and at least 1. At 1/60 s a frame,
// 0.3 s gives 18. A delta of zero would divide by zero, so 1/60 s stands in for it.
int AutoPlayer::Frames(double seconds) {
    const double step =
        tessel::Time::unscaledDeltaTime() > 0 ? tessel::Time::unscaledDeltaTime() : 1.0 / 60.0;
    return std::max(1, static_cast<int>(seconds / step + 0.5));
}

// Restarts the stall clock. It runs on unscaled time, so the game's time scale does not affect it.
void AutoPlayer::Progress() {
    lastProgress_ = tessel::Time::unscaledTimeAsDouble();
}

// Ends the run: once finished_ is set, BeforeFrame returns at once and feeds no more input.
void AutoPlayer::Fail(const std::string& why) {
    error_ = why;
    finished_ = true;
}

void AutoPlayer::BeforeFrame() {
    if (finished_) {
        return;
    }
    // Nothing new is decided while a tap or drag is under way, so a gesture is not cut short.
    if (!pointer_.busy()) {
        // The order matters. A planned press comes before everything else, an open advert keeps
        // the menu and the table from being looked at, and neither of those is touched while the
        // loading scene is present.
        if (!TapWhenDue() && !LookAtAdvert() &&
            tessel::SceneManager::GetSceneByName("LoadingScene") == nullptr) {
            LookAtMenu();
            LookAtTable();
        }
        // Skipped when the steps above have just ended the run, so a completed run is not turned
        // into a failure.
        if (!finished_ && tessel::Time::unscaledTimeAsDouble() - lastProgress_ > stallSeconds_) {
            Fail("the game made no progress for " + std::to_string(static_cast<int>(stallSeconds_)) +
                 " s of game time");
        }
    }
    // Runs on busy frames too, which is how a drag moves on.
    pointer_.Feed();
}

// Holds a single planned press: a new call replaces the target and starts the wait again.
void AutoPlayer::TapOn(const std::string& objectName) {
    // Aimed when the time comes, once the window has settled where it shows its controls.
    tapTarget_ = objectName;
    tapAt_ = tessel::Time::unscaledTimeAsDouble() + kThinkSeconds;
}

// Returns true when the press has used this frame, whether it is still waiting, made, dropped or
// failed; false means that nothing is planned.
bool AutoPlayer::TapWhenDue() {
    if (tapTarget_.empty()) {
        return false;
    }
    if (tessel::Time::unscaledTimeAsDouble() < tapAt_) {
        return true;
    }
    Object* object = Object::Find(tapTarget_);
    // A repeated press whose first one counted finds nothing left to press.
    if (object == nullptr &&
        (tapTarget_ == "Close" || (retryingMenu_ && tapTarget_ == "PlayButton") || retryingWindow_)) {
        tapTarget_.clear();
        retryingMenu_ = false;
        retryingWindow_ = false;
        return true;
    }
    if (object == nullptr) {
        Fail("no control '" + tapTarget_ + "' to press");
        return true;
    }
    tapTarget_.clear();
    retryingWindow_ = false;
    if (object->name == "PlayButton") {
        retryingMenu_ = false;
    }
    pointer_.Tap(PointerScript::ScreenCentre(Rect(*object)));
    return true;
}

bool AutoPlayer::LookAtAdvert() {
    // Searched for again only while no advert screen is held, then reused.
    if (!adverts_) {
        adverts_ = Object::FindObjectOfType<tessel::HouseAdsScreen>();
    }
    tessel::Object* card = adverts_ ? adverts_->card() : nullptr;
    if (card == nullptr) {
        return false;
    }
    // An advert covers the screen until it is closed, as a player closes it. A press that nothing
    // took (no event system while the scenes change) is made again a second later.
    const double now = tessel::Time::unscaledTimeAsDouble();
    // True for a new card, or for the same one a second after the last try. A card first seen at
    // 10.0 s is pressed at about 10.4 s and tried again from 11.0 s if it is still open.
    if (closedAdvert_.get() != card || now >= closeRetryAt_) {
        closedAdvert_ = card;
        closeRetryAt_ = now + 1.0;
        Progress();
        // The advert comes from the service's thread in real time, so it may open over a window
        // whose control is about to be pressed, and take that press (or replace it with this one).
        windowPressLost_ = true;
        TapOn("Close");
        // A press on the menu that the card may have taken is made again; the menu ignores it
        // when the first one counted.
        if (MainMenuController* menu = Object::FindObjectOfType<MainMenuController>();
            menu != nullptr && !menu->leaving()) {
            // Forgetting the menu makes LookAtMenu treat it as new and plan "PlayButton" again
            // once the advert is gone.
            pressedMenu_ = nullptr;
            retryingMenu_ = true;
        }
    }
    // True for as long as the card is open, also between tries, so the game underneath is left
    // alone.
    return true;
}

void AutoPlayer::LookAtMenu() {
    const tessel::Scene* scene = tessel::SceneManager::GetActiveScene();
    if (scene == nullptr || scene->name() != "Menu") {
        return;
    }
    MainMenuController* menu = Object::FindObjectOfType<MainMenuController>();
    if (menu == nullptr || pressedMenu_.get() == menu) {
        return;
    }
    // Remembered before the check below, so a menu that is already leaving is not examined on
    // every frame.
    pressedMenu_ = menu;
    // A leaving menu shows that the earlier press counted, so the retry is dropped.
    if (menu->leaving()) {
        retryingMenu_ = false;
        return;
    }
    Progress();
    // Written just before the match is started from the menu. The number of players is the length
    // of the list: three levels mean three seats.
    if (!seatLevels.empty() && G::O && G::O->Metrics) {
        G::O->Metrics->SetVariable("players_number", static_cast<int32_t>(seatLevels.size()));
        G::O->Metrics->SetVariable("bot_level", SeatLevelsSetting(seatLevels));
    }
    TapOn("PlayButton");
}

void AutoPlayer::LookAtTable() {
    // The scene check and the object search run only while no table is held.
    if (!table_) {
        const tessel::Scene* scene = tessel::SceneManager::GetActiveScene();
        if (scene == nullptr || scene->name() != "Game") {
            return;
        }
        table_ = Object::FindObjectOfType<GameManager>();
    }
    GameManager* table = table_.get();
    if (table == nullptr) {
        return;
    }
    // The end of the match is looked for before the end of a round, and the human's turn comes
    // last. endedMatch_ makes each window count as one match, though it stays open for several
    // frames.
    if (GameOverController* over = OpenWindow<GameOverController>();
        over != nullptr && endedMatch_.get() != over) {
        endedMatch_ = over;
        Progress();
        MatchResult result;
        result.seats = table->totalPlayersInGame;
        result.rounds = table->roundNumber;
        result.balances = table->playerBanks;
        // Ids count from 0 and winners from 1, so a first entry with id 2 gives winner 3; 0 means
        // that there was no player data.
        result.winner = table->playerGameDatas.empty() ? 0 : table->playerGameDatas.front().id + 1;
        result.levels = table->seatLevels;
        // Stored before the callback, so the number passed to it already includes this match.
        results_.push_back(result);
        if (onMatch) {
            onMatch(static_cast<int>(results_.size()), result);
        }
        // After the last match the window is left open and nothing more is pressed.
        if (static_cast<int>(results_.size()) >= matches_) {
            finished_ = true;
            return;
        }
        // The press planned here is a new one, so an earlier loss no longer matters.
        windowPressLost_ = false;
        TapOn("MenuButton");
        return;
    }
    if (RoundOverController* round = OpenWindow<RoundOverController>();
        round != nullptr && continuedRound_.get() != round) {
        continuedRound_ = round;
        Progress();
        windowPressLost_ = false;
        TapOn("ContinueButton");
        return;
    }
    // Pressed again once the advert is closed; a window whose first press counted ignores the
    // second, or is already gone.
    if (windowPressLost_) {
        // Cleared first, so one advert leads to one repeat. The windows below were already
        // handled, hence the check by type alone, and retryingWindow_ lets TapWhenDue accept that
        // the button has gone.
        windowPressLost_ = false;
        if (OpenWindow<GameOverController>() != nullptr) {
            retryingWindow_ = true;
            TapOn("MenuButton");
            return;
        }
        if (OpenWindow<RoundOverController>() != nullptr) {
            retryingWindow_ = true;
            TapOn("ContinueButton");
            return;
        }
    }
    PlayHumanTurn();
}

bool AutoPlayer::PlayHumanTurn() {
    GameManager& table = *table_;
    // All of these must hold before a card is touched: it is player 1's turn and the sign for it
    // is showing, nothing is moving or being dragged, no round window is open, and a move exists.
    // The search for a move stands last, so it runs only when the rest is true.
    const bool waiting = table.whatPlayerIsMakingTurn == 1 && table.yourTurn &&
                         table.yourTurn->activeSelf() && !table.isAnimated && !table.draggedCard &&
                         OpenWindow<RoundOverController>() == nullptr && table.DoesPlayerHaveTurns();
    if (!waiting) {
        return false;
    }
    // The table picks the card and the card finds its cell, so the autoplay holds no rules of its
    // own.
    CardController* card = table.GetCardForNextTurn();
    CellController* cell = card != nullptr ? card->FindCellForCard() : nullptr;
    if (card == nullptr || cell == nullptr) {
        return false;
    }
    // The same card again: the last drop flew back.
    if (draggedCard_.get() == card && card->status == Status::onHands) {
        // The first drop leaves the count at 0 and each repeat adds one, so with a limit of 5 the
        // card is dropped five times and the run fails when a sixth drop is due.
        if (++failedDrops_ >= kMostFailedDrops) {
            Fail("the card " + card->gameObject().name + " flew back " + std::to_string(failedDrops_) +
                 " times");
            return false;
        }
    } else {
        failedDrops_ = 0;
    }
    Vector2 press;
    if (!VisiblePoint(*card, press)) {
        Fail("the card " + card->gameObject().name + " is nowhere to be pressed");
        return false;
    }
    draggedCard_ = card;
    Progress();
    // The card keeps its offset from the pointer, so the pointer aims that far from the cell's centre.
    const Vector2 cardCentre = PointerScript::ScreenCentre(Rect(card->gameObject()));
    // With the card's centre at (300, 200), a press at (280, 200) and the cell's centre at (600,
    // 500), the pointer goes to (580, 500), and the card's centre lands on the cell's.
    const Vector2 target = PointerScript::ScreenCentre(Rect(cell->gameObject())) + (press - cardCentre);
    pointer_.Press(press);
    // At least three steps, even when frames are slow: at 0.25 s a frame, Frames(0.3) gives only
    // 1.
    pointer_.DragTo(target, std::max(3, Frames(kDragSeconds)));
    pointer_.Release();
    return true;
}

// Tries a grid of points on the card and takes the first where the front hit belongs to it. When
// it returns false, point is left unchanged.
bool AutoPlayer::VisiblePoint(const CardController& card, Vector2& point) {
    const auto& rect = Rect(card.gameObject());
    // From the middle outwards to either side, as a player aims at the visible strip of a card that
    // its neighbour partly covers.
    const float across[] = {0.5f, 0.4f, 0.6f, 0.3f, 0.7f, 0.2f, 0.8f, 0.12f, 0.88f, 0.05f, 0.95f};
    for (float v : {0.5f, 0.75f, 0.25f}) {
        for (float u : across) {
            const Vector2 p = PointerScript::ScreenPoint(rect, {u, v});
            const auto hits = tessel::EventSystem::RaycastAll(p);
            if (hits.empty()) {
                continue;
            }
            // The hit may be on a child of the card, so the search climbs through the parents
            // until it meets the card or runs out.
            for (const Object* o = hits.front().gameObject.get(); o != nullptr; o = o->parentObject()) {
                if (o == &card.gameObject()) {
                    point = p;
                    return true;
                }
            }
        }
    }
    return false;
}

// Gives, for example, "match 1 seats 3 rounds 4 balances 10 20 30 winner 3", with the balances in
// seat order.
std::string AutoPlayer::MatchLine(int number, const MatchResult& result) {
    std::string line = "match " + std::to_string(number) + " seats " + std::to_string(result.seats) +
                       " rounds " + std::to_string(result.rounds) + " balances";
    for (int32_t balance : result.balances) {
        line += " " + std::to_string(balance);
    }
    return line + " winner " + std::to_string(result.winner);
}

// Adds up the results for each seat first, then formats one line a seat and a last line for the
// rounds. Each seat counts its own matches, because matches may differ in their number of seats.
std::vector<std::string> AutoPlayer::SummaryLines(const std::vector<MatchResult>& results) {
    struct Seat {
        int matches = 0;
        int won = 0;
        double balances = 0;
        // With the sum and the count, the sum of squares is enough for the variance, so single
        // balances need not be kept.
        double squares = 0;
        std::string level;
    };
    // An ordered map, so the lines come out by rising seat number, starting from 1.
    std::map<int, Seat> seats;
    double rounds = 0;
    for (const MatchResult& r : results) {
        rounds += r.rounds;
        for (std::size_t i = 0; i < r.balances.size(); ++i) {
            Seat& s = seats[static_cast<int>(i) + 1];
            ++s.matches;
            s.balances += r.balances[i];
            // Widened to double before multiplying, since the square of a large 32-bit balance
            // would overflow.
            s.squares += static_cast<double>(r.balances[i]) * r.balances[i];
            if (i < r.levels.size()) {
                const std::string level = BotLevelName(r.levels[i]);
                // Keeps the name while every match agrees; the first different one turns it into
                // "mixed", which then stays.
                s.level = s.level.empty() || s.level == level ? level : "mixed";
            }
            s.won += r.winner == static_cast<int32_t>(i) + 1 ? 1 : 0;
        }
    }
    auto fixed = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", v);
        return std::string(text);
    };
    std::vector<std::string> lines;
    for (const auto& [seat, s] : seats) {
        // At least 1, since a seat enters the map only together with a match. As a double it also
        // keeps the divisions below from truncating.
        const double n = s.matches;
        const double share = s.won / n;
        const double mean = s.balances / n;
        // Sample variance from the sums: balances 10 and 20 give squares 500 and mean 15, so (500
        // - 2 * 225) / 1 = 50. A single match gives 0, and max() stops a tiny negative rounding
        // error from reaching the square root.
        const double variance = n > 1 ? std::max(0.0, (s.squares - n * mean * mean) / (n - 1)) : 0.0;
        // The normal distribution's factor for a 95 % interval, used for both ± values. With 5
        // wins in 10 matches the share is 50.00 % ± 30.99 %.
        constexpr double z = 1.96;
        lines.push_back("summary seat " + std::to_string(seat) + " won " + std::to_string(s.won) + " of " +
                        std::to_string(s.matches) + " mean balance " + fixed(mean) + " level " +
                        (s.level.empty() ? "normal" : s.level) + " win share " + fixed(100 * share) +
                        " % ± " + fixed(100 * z * std::sqrt(share * (1 - share) / n)) + " % balance ± " +
                        fixed(z * std::sqrt(variance / n)));
    }
    // Without results the mean is given as 0.00 instead of dividing by zero.
    lines.push_back("summary mean rounds " + fixed(results.empty() ? 0.0 : rounds / results.size()));
    return lines;
}
