// Included first on purpose: the header must compile on its own.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CoreEvent, HeaderStandsAloneAndRemovedListenersStayQuiet) {
    tessel::Event<const std::string&> event;
    std::string heard;
    tessel::ListenerId first = event.AddListener([&](const std::string& s) { heard += "a" + s; });
    event.AddListener([&](const std::string& s) { heard += "b" + s; });
    event.Invoke("1");
    event.RemoveListener(first);
    event.Invoke("2");
    EXPECT_EQ(heard, "a1b1b2");
    EXPECT_EQ(event.listenerCount(), 1u);
}

}  // namespace
