/*
 * Converts presentation modes to their setting words and back; parsing compares with the names
 * PresentationName returns, so both directions share one spelling, and the match is exact, case
 * included.
 */
#include "engine/render/Presentation.h"

namespace tessel {

std::optional<Presentation> ParsePresentation(std::string_view text) {
    for (Presentation p : {Presentation::Auto, Presentation::Gpu, Presentation::Software}) {
        if (text == PresentationName(p)) {
            return p;
        }
    }
    return std::nullopt;
}

const char* PresentationName(Presentation presentation) {
    switch (presentation) {
        case Presentation::Gpu:
            return "gpu";
        case Presentation::Software:
            return "software";
        case Presentation::Auto:
            break;
    }
    return "auto";
}

}  // namespace tessel
