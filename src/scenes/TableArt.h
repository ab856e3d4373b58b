#pragma once

#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

// The card table's generated art: "Table/Felt", the cloth behind the table (a sprite), "Table/Art",
// one sheet of named pictures: "Board", "Slot1" to "Slot4" and "Nine1" to "Nine4" (the empty cells,
// the 9s' apart), "Seat", "SeatActive", "SeatDimmed" and "Bank", and "Table/IconMoney", the coin on
// its own (a sprite), so that windows away from the table need not decode the sheet. They are
// read from the data folder's Table/ on their first load; a missing file is logged then, and the table
// draws its plain colours instead.
void RegisterTableArt();

// The picture of that name from the "Table/Art" sheet; nullptr when the sheet or the picture is
// missing.
std::shared_ptr<tessel::Sprite> TableArt(const std::string& name);
