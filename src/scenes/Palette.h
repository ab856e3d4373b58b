#pragma once

#include "engine/core/Color.h"

// The colours of all of the game's art, generated or drawn: a felt green and a gold, with the shades
// panels, frames, shadows and text are painted in. The screens and the art generators share it.
namespace Palette {

using tessel::Color;

// The table's felt and its shades.
inline constexpr Color kFelt = Color::FromBytes(22, 48, 36);
inline constexpr Color kFeltLight = Color::FromBytes(36, 74, 55);
inline constexpr Color kFeltDark = Color::FromBytes(13, 30, 22);

// Gold: rims, primary buttons, highlights.
inline constexpr Color kGold = Color::FromBytes(232, 190, 72);
inline constexpr Color kGoldLight = Color::FromBytes(250, 224, 140);
inline constexpr Color kGoldDark = Color::FromBytes(170, 128, 38);
inline constexpr Color kGoldDeep = Color::FromBytes(112, 80, 20);

// Panels of windows and their frames.
inline constexpr Color kPanel = Color::FromBytes(16, 34, 26);
inline constexpr Color kPanelLight = Color::FromBytes(28, 56, 43);
inline constexpr Color kPanelDark = Color::FromBytes(9, 20, 15);
// Secondary controls and switched-off states.
inline constexpr Color kQuiet = Color::FromBytes(58, 84, 70);
inline constexpr Color kQuietLight = Color::FromBytes(84, 114, 97);
inline constexpr Color kQuietDark = Color::FromBytes(38, 58, 48);

// Shadows, drawn with their own alpha.
inline constexpr Color kShadow = Color::FromBytes(3, 8, 5, 150);

// Text: dark on gold, light on panels, muted for secondary lines.
inline constexpr Color kInk = Color::FromBytes(20, 24, 22);
inline constexpr Color kText = Color::FromBytes(244, 238, 220);
inline constexpr Color kTextMuted = Color::FromBytes(170, 190, 178);

// Outcomes.
inline constexpr Color kWin = Color::FromBytes(92, 190, 104);
inline constexpr Color kLoss = Color::FromBytes(208, 78, 64);
inline constexpr Color kNeutral = Color::FromBytes(150, 160, 154);

}  // namespace Palette
