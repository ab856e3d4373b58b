/*
 * Keeps a single shared text in which empty means no problem; after Clear the next report is kept
 * again.
 */
#include "data/SaveProblem.h"

namespace {

std::string& Stored() {
    static std::string text;
    return text;
}

}  // namespace

void SaveProblem::Report(const std::string& what) {
    if (Stored().empty()) {
        Stored() = what;
    }
}

const std::string& SaveProblem::text() {
    return Stored();
}

void SaveProblem::Clear() {
    Stored().clear();
}
