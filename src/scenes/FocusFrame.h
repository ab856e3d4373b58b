#pragma once

#include "engine/core/Color.h"
#include "engine/scene/Prefab.h"

// The outline that shows which card or control the keyboard is on: four edges around whatever it
// is put into, `gap` layout units outside its rectangle, `thickness` units wide. It takes no hits.
tessel::Prefab MakeFocusFrameTemplate(float thickness, float gap, tessel::Color color);

// The outline for the controls: the interface art's rounded "FocusRing", sliced to any size, `gap`
// units outside the control; without the art, the edges of MakeFocusFrameTemplate. It takes no hits.
tessel::Prefab MakeFocusRingTemplate(float thickness, float gap, tessel::Color color);
