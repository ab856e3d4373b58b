/*
 * Maps a rewarded-video status to the text used for it in log lines.
 */
#include "ads/RewardVideoStatus.h"

std::string RewardVideoStatusName(RewardVideoStatus status) {
    // There is no default case, so a compiler can warn when a new enumerator lacks a name.
    switch (status) {
        case RewardVideoStatus::NoStatus:
            return "NoStatus";
        case RewardVideoStatus::Loaded:
            return "Loaded";
        case RewardVideoStatus::FailedToLoad:
            return "FailedToLoad";
        case RewardVideoStatus::ShowFailed:
            return "ShowFailed";
        case RewardVideoStatus::Shown:
            return "Shown";
        case RewardVideoStatus::Clicked:
            return "Clicked";
        case RewardVideoStatus::Closed:
            return "Closed";
        case RewardVideoStatus::Finished:
            return "Finished";
        case RewardVideoStatus::Expired:
            return "Expired";
    }
    // Reached only by a number cast to the type from outside the list: 9 gives "9".
    return std::to_string(static_cast<int32_t>(status));
}
