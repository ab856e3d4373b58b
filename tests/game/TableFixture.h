#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/SimpleAudioManager.h"
#include "data/DataManager.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Screen.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "game/CardController.h"
#include "game/CellController.h"
#include "game/GameManager.h"
#include "game/TableModel.h"
#include "scenes/Scenes.h"
#include "support/TempFolder.h"

namespace table_test {

// The game as it starts: the globals scene on a fresh data folder with the built data, the menu,
// then the "Game" scene on a 1920 × 1080 screen, with the null audio backend recording and the log
// captured. Variables set before StartGame are what the table reads.
class TableFixture : public ::testing::Test {
protected:
    TableFixture() {
        tessel::Application::ResetToDefaults();
        tessel::Application::SetPersistentDataPath(folder.path());
        tessel::Application::SetDataPath(CARDROW_BINARY_DIR "/data");
        tessel::SceneManager::ForgetRegistrations();
        tessel::Debug::AddSink(log);
        tessel::Audio::SetBackend(backend);
        engine = std::make_unique<tessel::Engine>();
        tessel::Screen::SetSize(1920, 1080);
        RegisterScenes();
        tessel::SceneManager::LoadScene("Globals");
        RunUntil([] {
            const tessel::Scene* active = tessel::SceneManager::GetActiveScene();
            return active != nullptr && active->name() == "Menu";
        });
    }
    ~TableFixture() override {
        engine.reset();
        tessel::Audio::SetBackend(nullptr);
        tessel::Debug::RemoveSink(log);
        tessel::SceneManager::ForgetRegistrations();
        tessel::Application::ResetToDefaults();
    }

    DataManager& Metrics() { return *G::O->Metrics; }
    void Set(const std::string& name, float number) { Metrics().SetVariable(name, number); }
    int32_t Get(const std::string& name) { return static_cast<int32_t>(Metrics().GetVariable(name).number); }

    // Loads "Game" with the generator seeded; the table is set up, its first frame not yet run.
    GameManager& LoadGame(uint32_t seed = 1) {
        tessel::Random::InitState(seed);
        tessel::SceneManager::LoadScene("Game");
        RunUntil([] { return tessel::Object::FindObjectOfType<GameManager>() != nullptr; });
        manager = tessel::Object::FindObjectOfType<GameManager>();
        return *manager;
    }
    // Loads "Game" and runs its first frame: the deal; the fees are collected from here on.
    GameManager& StartGame(uint32_t seed = 1) {
        LoadGame(seed);
        Frames(1);
        dealtAt = tessel::Time::timeAsDouble();
        return *manager;
    }

    void Frames(int n) { engine->RunFrames(n); }
    void Seconds(double seconds) {
        const double until = tessel::Time::timeAsDouble() + seconds - 1e-6;
        while (tessel::Time::timeAsDouble() < until) {
            engine->Step();
        }
    }
    // Runs to the game time `at` seconds after the deal.
    void RunToAfterDeal(double at) { Seconds(dealtAt + at - tessel::Time::timeAsDouble()); }
    template <typename Condition>
    void RunUntil(Condition condition, double limit = 10.0) {
        const double until = tessel::Time::timeAsDouble() + limit;
        while (!condition() && tessel::Time::timeAsDouble() < until) {
            engine->Step();
        }
        ASSERT_TRUE(condition()) << "not reached within " << limit << " s";
    }

    CardController& Card(const std::string& name) {
        for (const auto& card : manager->cardControllers) {
            if (TableModel::CardName(card->suit, card->value) == name) {
                return *card;
            }
        }
        throw std::out_of_range("no card " + name);
    }
    CellController& Cell(const CardController& card) { return *card.FindCellForCard(); }

    // Hands the card to the seat in exchange for one of the seat's own cards, before the first turn.
    void Give(const std::string& name, int32_t seat) {
        CardController& card = Card(name);
        if (card.player == seat) {
            return;
        }
        for (const auto& other : manager->cardControllers) {
            if (other->player == seat && other->status == Status::onHands) {
                const int32_t from = card.player;
                MoveToHand(*other, from);
                MoveToHand(card, seat);
                manager->SortCards();
                return;
            }
        }
    }

    // A position made by hand: the listed cards in their seats' hands, every other card on the
    // board, no first card required and the turn at `turn`. Nothing of the table is running.
    void Arrange(const std::map<std::string, int32_t>& hands, int32_t turn) {
        manager->StopAllCoroutines();
        for (const auto& card : manager->cardControllers) {
            card->StopAllCoroutines();
            if (auto seat = hands.find(TableModel::CardName(card->suit, card->value)); seat != hands.end()) {
                MoveToHand(*card, seat->second);
                Cell(*card).isOccupied = false;
            } else {
                card->status = Status::onTable;
                card->transform().SetParent(manager->cardsOnTableLayer.get());
                card->transform().SetPosition(Cell(*card).transform().position());
                Cell(*card).SetOccupied(*card);
            }
        }
        manager->requiredTurnSuit = 0;
        manager->requiredTurnValue = 0;
        manager->whatPlayerIsMakingTurn = turn;
        manager->isAnimated = false;
        manager->draggedCard = nullptr;
        manager->SortCards();
        Frames(1);
    }

    // The screen point of the card's visible part: its left end, where no later card covers it.
    tessel::Vector2 GripOf(const CardController& card) {
        const auto corners = tessel::RectTransformUtility::ScreenCorners(
            static_cast<const tessel::RectTransform&>(card.transform()), nullptr);
        return {corners[0].x + 12, (corners[0].y + corners[1].y) / 2};
    }
    tessel::Vector2 ScreenOf(const tessel::Component& component) {
        return tessel::RectTransformUtility::WorldToScreenPoint(nullptr, component.transform().position());
    }
    void Pointer(tessel::Vector2 at, tessel::PointerButtonState state) {
        tessel::EventSystem::InjectPointer(at, state);
        engine->Step();
    }
    // Presses at `from`, drags in a few moves to `to` and releases there.
    void DragAndRelease(tessel::Vector2 from, tessel::Vector2 to) {
        Pointer(from, tessel::PointerButtonState::Pressed);
        for (int step = 1; step <= 4; ++step) {
            Pointer(from + (to - from) * (static_cast<float>(step) / 4.0f),
                    tessel::PointerButtonState::Pressed);
        }
        Pointer(to, tessel::PointerButtonState::Released);
    }

    int Played(const std::string& clip) const {
        int n = 0;
        for (const auto& p : backend->played()) {
            n += p.clip == clip ? 1 : 0;
        }
        return n;
    }
    int32_t Balance(int32_t seat) const { return manager->playerBanks[static_cast<std::size_t>(seat - 1)]; }

    testing_support::TempFolder folder;
    std::shared_ptr<tessel::CaptureSink> log = std::make_shared<tessel::CaptureSink>();
    std::shared_ptr<tessel::NullAudioBackend> backend = std::make_shared<tessel::NullAudioBackend>();
    std::unique_ptr<tessel::Engine> engine;
    GameManager* manager = nullptr;
    double dealtAt = 0.0;

private:
    void MoveToHand(CardController& card, int32_t seat) {
        card.player = seat;
        card.status = Status::onHands;
        card.transform().SetParent(manager->playerCardGroups[static_cast<std::size_t>(seat - 1)].get(),
                                   tessel::ParentPlacement::KeepLocal);
        card.transform().SetLocalScale(tessel::Vector3::one());
        card.transform().SetLocalEulerAngles(tessel::Vector3::zero());
        card.SetCardType(seat == 1);
        card.SetFrontBack(seat == 1);
        card.SetCardSuitability(true);
    }
};

}  // namespace table_test
