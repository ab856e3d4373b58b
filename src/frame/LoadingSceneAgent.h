#pragma once

#include "frame/VareBehavior.h"

// Marks the loading scene.
class LoadingSceneAgent : public VareBehavior {};
