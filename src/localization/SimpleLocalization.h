#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Shows prefix + the Generic text of GenericKey + postfix on the text label of its object, on its
// first frame, in capitals when doCaps is set. A failed lookup is left to the engine to log; the
// label then keeps its scene text.
class SimpleLocalization : public tessel::Behaviour {
public:
    std::string GenericKey;  // empty: the component does nothing
    std::string prefix;
    std::string postfix;
    bool doCaps = false;

    void Start() override;
};
