/*
 * Checks that Clear returns every value to its default, and that Error keeps Object's description:
 * ": [" then the object's address in lowercase hex.
 */
#include "base/Error.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>

TEST(Error, ClearResetsEverything) {
    Brix::Error error("text", true, -5, 9);
    error.Clear();
    EXPECT_EQ(error.GetText(), "");
    EXPECT_FALSE(error.Flag());
    EXPECT_EQ(error.Code(), 0);
    EXPECT_EQ(error.Detail(), 0);
}

TEST(Error, ToStringDescribesTheAddress) {
    const Brix::Error error("x", false, 0, 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, ": [0x%llx]",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&error)));
    std::string described = "old content";
    // Describe replaces the string rather than appending to it, so "old content" must be gone.
    error.Describe(described);
    EXPECT_EQ(described, expected);
    EXPECT_EQ(error.ToString(), expected);
}
