#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Scene glue: loads another scene in single mode on its first frame.
class LoadSceneOnStart : public tessel::Behaviour {
public:
    std::string sceneName;

    void Start() override;
};
