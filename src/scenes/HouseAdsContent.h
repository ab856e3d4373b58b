#pragma once

#include "engine/ads/HouseAds.h"

// What the house ads show: a random localized tip about the rules or tactics over a card of the
// game's own deck, and the rewarded video's localized countdown.
tessel::HouseAds::Content HouseAdsContent();
