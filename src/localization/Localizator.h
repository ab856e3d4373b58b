#pragma once

#include <optional>
#include <string>

#include "frame/VareObject.h"

// Shows the Generic text of a key on the object's text label, on its first frame. A key the
// localization lacks is a warning; the label then keeps its scene text.
class Localizator : public VareObject {
public:
    // Key of the Generic row to show; absent means nothing is shown.
    std::optional<std::string> genericTextID;

    void Start() override;
    // Sets the label's text from genericTextID (again, for instance after the key changed).
    void Localize();
};
