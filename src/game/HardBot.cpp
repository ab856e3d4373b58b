#include "game/HardBot.h"

#include <array>

namespace {

constexpr int kMostOthers = 3;
constexpr std::size_t kTypes = std::size_t{1} << kMostOthers;

// Whether the cards, counted by the set of seats each may go to, fit the seats' free places: for
// every set of seats, the cards that may only go to those seats must not outnumber their places.
bool Fits(const std::array<int, kTypes>& cardsOfType, const std::array<int, kMostOthers>& places,
          int others) {
    const unsigned all = (1u << others) - 1;
    for (unsigned group = 1; group <= all; ++group) {
        int room = 0;
        for (int k = 0; k < others; ++k) {
            if (group & (1u << k)) {
                room += places[static_cast<std::size_t>(k)];
            }
        }
        int need = 0;
        for (unsigned type = 1; type <= all; ++type) {
            if ((type & ~group) == 0) {
                need += cardsOfType[type];
            }
        }
        if (need > room) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<int32_t> HardBot::DealHidden(const TableView& view, const TableModel::RandomRange& random) {
    std::vector<int32_t> owners(view.cardCount(), 0);
    std::vector<int32_t> others;
    std::array<int, kMostOthers> places{};
    for (int32_t s = 1; s <= view.seats(); ++s) {
        if (s != view.seat() && others.size() < kMostOthers) {
            places[others.size()] = view.HandSize(s);
            others.push_back(s);
        }
    }
    const int count = static_cast<int>(others.size());
    const unsigned all = (1u << count) - 1;

    std::vector<std::size_t> hidden;
    for (std::size_t i = 0; i < view.cardCount(); ++i) {
        if (view.PlaceOf(i) == TableView::Place::hidden) {
            hidden.push_back(i);
        }
    }
    // The seats each hidden card may go to, as bits over others.
    std::vector<unsigned> allowed(view.cardCount(), all);
    auto countTypes = [&] {
        std::array<int, kTypes> types{};
        for (std::size_t i : hidden) {
            ++types[allowed[i]];
        }
        return types;
    };
    for (std::size_t i : hidden) {
        unsigned mask = 0;
        for (int k = 0; k < count; ++k) {
            const bool ruledOut = i < 64 && (view.CannotHold(others[static_cast<std::size_t>(k)]) >> i & 1u);
            if (!ruledOut && places[static_cast<std::size_t>(k)] > 0) {
                mask |= 1u << k;
            }
        }
        allowed[i] = mask;
    }
    int placesTotal = 0;
    for (int k = 0; k < count; ++k) {
        placesTotal += places[static_cast<std::size_t>(k)];
    }
    // Counts that do not add up (a table caught between two states) share the cards out freely.
    const bool balanced = placesTotal == static_cast<int>(hidden.size());
    std::array<int, kTypes> types = countTypes();
    if (!balanced || types[0] > 0 || !Fits(types, places, count)) {
        for (std::size_t i : hidden) {
            allowed[i] = all;
        }
        types = countTypes();
    }

    // Random order, then each card to a seat drawn by its free places, as a dealer would; a seat
    // that would leave the rest without a fit is drawn again without it.
    for (std::size_t n = hidden.size(); n > 1; --n) {
        std::swap(hidden[n - 1], hidden[static_cast<std::size_t>(random(0, static_cast<int>(n)))]);
    }
    for (std::size_t i : hidden) {
        --types[allowed[i]];
        unsigned candidates = allowed[i];
        for (;;) {
            int weight = 0;
            for (int k = 0; k < count; ++k) {
                if (candidates & (1u << k)) {
                    weight += places[static_cast<std::size_t>(k)];
                }
            }
            if (weight <= 0) {
                break;  // more cards than places: the card stays unowned
            }
            int pick = random(0, weight);
            int k = 0;
            for (; k < count; ++k) {
                if (candidates & (1u << k)) {
                    pick -= places[static_cast<std::size_t>(k)];
                    if (pick < 0) {
                        break;
                    }
                }
            }
            --places[static_cast<std::size_t>(k)];
            if (!balanced || Fits(types, places, count)) {
                owners[i] = others[static_cast<std::size_t>(k)];
                break;
            }
            ++places[static_cast<std::size_t>(k)];
            candidates &= ~(1u << k);
        }
    }
    return owners;
}

int32_t HardBot::Rollout(TableModel table, int32_t seat, std::size_t card) {
    table.Lay(card);
    int32_t bank = table.bank;
    if (table.HasNoCards(seat)) {
        return bank;
    }
    int32_t paid = 0;
    int32_t active = table.NextSeat(seat);
    // Every seat passing in turn means the deal was inconsistent; the round cannot go on then.
    int passesInRow = 0;
    while (passesInRow < table.seats) {
        if (auto next = table.BotChoice(active)) {
            passesInRow = 0;
            table.Lay(*next);
            if (table.HasNoCards(active)) {
                return active == seat ? bank - paid : -paid;
            }
        } else {
            ++passesInRow;
            bank += TableModel::kPenalty;
            if (active == seat) {
                paid += TableModel::kPenalty;
            }
        }
        active = table.NextSeat(active);
    }
    return -paid;
}

std::optional<std::size_t> HardBot::Choose(const TableView& view, const TableModel::RandomRange& random,
                                           int samples) {
    const std::vector<std::size_t> playable = view.Playable();
    if (playable.size() <= 1) {
        return playable.empty() ? std::nullopt : std::optional<std::size_t>(playable.front());
    }
    std::vector<int64_t> money(playable.size(), 0);
    std::optional<std::size_t> usual;
    for (int sample = 0; sample < samples; ++sample) {
        const TableModel table = view.Determinise(DealHidden(view, random));
        if (!usual) {
            usual = table.BotChoice(view.seat());
        }
        for (std::size_t c = 0; c < playable.size(); ++c) {
            money[c] += Rollout(table, view.seat(), playable[c]);
        }
    }
    // The six steps' card unless another earns strictly more; then the first of the best.
    std::size_t best = 0;
    for (std::size_t c = 0; c < playable.size(); ++c) {
        if (usual && playable[c] == *usual) {
            best = c;
        }
    }
    for (std::size_t c = 0; c < playable.size(); ++c) {
        if (money[c] > money[best]) {
            best = c;
        }
    }
    return playable[best];
}
