#pragma once

#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/scene/Prefab.h"

// The templates of the card table and the shared pieces they are drawn with.

// A card: an image for its face or cover with a drop shadow, and a CardController. While the face
// images are missing, a label with the card's name stands in for the face and a patterned panel
// for the cover.
tessel::Prefab MakeCardTemplate();
// The gap between two suits in the human's hand, tagged "Separator".
tessel::Prefab MakeSeparatorTemplate();
// The coin that flies from a balance to the bank.
tessel::Prefab MakeCoinTemplate();
// The bank label's controller: "Idle", and "Money Scale", a short swell of the label.
std::shared_ptr<tessel::AnimatorController> MakeMoneyScaleController();
// Registers the money icon "IconMoney" that balance texts show inline, from the table's art (the
// coin's own file, not the table's sheet), unless there is one.
void RegisterTableImages();
