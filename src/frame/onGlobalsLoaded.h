#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "frame/SceneIndex.h"

// Leaves the globals scene for the first real scene, through the scene loader.
class onGlobalsLoaded : public tessel::Behaviour {
public:
    // Scene0 loads nothing and leaves the globals scene the only one.
    SceneIndex nextSceneIndex = SceneIndex::Scene0;
    std::vector<std::string> scenesIndexes = std::vector<std::string>(11);

    // Asks G::O->SceneLoader for scenesIndexes[nextSceneIndex]; an index outside the list is logged.
    void Start() override;
};
