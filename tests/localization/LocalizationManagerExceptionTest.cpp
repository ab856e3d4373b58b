/*
 * Checks that the exception keeps its message and its inner failure: without one the pointer is
 * null, and a given one can be rethrown with its own type, here std::out_of_range.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "localization/LocalizationManagerException.h"

namespace {

TEST(LocalizationManagerException, CarriesItsMessageAndTheFailureItWasRaisedFor) {
    EXPECT_STREQ(LocalizationManagerException().what(), "");
    EXPECT_EQ(LocalizationManagerException("No Generic row with key 'x'!").InnerException(), nullptr);

    const auto inner = std::make_exception_ptr(std::out_of_range("cause"));
    const LocalizationManagerException error("Failed to generate an array of strings.", inner);
    EXPECT_STREQ(error.what(), "Failed to generate an array of strings.");
    EXPECT_THROW(std::rethrow_exception(error.InnerException()), std::out_of_range);
}

}  // namespace
