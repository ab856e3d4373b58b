#pragma once

#include <memory>

#include "engine/render/Font.h"
#include "paint/Canvas.h"

namespace tablegen {

// Paints the card table's pictures, each at the size the table lays it out in its own units (half a
// reference pixel), so that they are drawn one to one on a 3840 × 2160 screen. The felt is painted
// at the reference size and stretched.
class TablePainter {
public:
    // The seat panel and the bank plate leave this much room on each side for their shadow and glow.
    static constexpr int kMargin = 20;
    static constexpr int kSeatWidth = 520;
    static constexpr int kSeatHeight = 180;
    static constexpr int kBankWidth = 460;
    static constexpr int kBankHeight = 150;
    static constexpr int kBoardWidth = 1635;
    static constexpr int kBoardHeight = 1088;
    static constexpr int kSlotWidth = 153;
    static constexpr int kSlotHeight = 240;
    static constexpr int kCoinSide = 96;

    enum class SeatState { normal, active, dimmed };

    explicit TablePainter(std::shared_ptr<tessel::Font> font);

    // The green cloth: a fine weave, soft blotches and grain, lighter under the board, darker to the
    // corners.
    static paint::Canvas Felt(int width, int height);
    // The darker runner the cells lie on, with a gold inlay line.
    static paint::Canvas Board();
    // An empty cell: a sunken slot with a faint pip of its suit; the cell of the suit's "9" brighter,
    // rimmed in gold and marked with a 9.
    paint::Canvas Slot(int suit, bool nine) const;
    // A seat's panel: normal, the seat at turn (a gold rim that glows), or waiting (quiet).
    static paint::Canvas Seat(SeatState state);
    // The bank's plate: dark, rimmed in gold with an inlay.
    static paint::Canvas Bank();
    // The money icon: a gold coin with a rim, a ring and a diamond in the middle.
    static paint::Canvas Coin();

private:
    std::shared_ptr<tessel::Font> font_;
};

}  // namespace tablegen
