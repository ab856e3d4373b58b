#pragma once

#include <string>

// Why the player's progress is not being saved, for the menu to tell the player: reported by
// whoever finds out (a store whose file cannot be written or created, the start-up when the data
// folder cannot be used). The log has the details. Main thread only.
class SaveProblem {
public:
    // Keeps the first report; later ones are in the log already.
    static void Report(const std::string& what);
    // Empty while saving works.
    static const std::string& text();
    static void Clear();
};
