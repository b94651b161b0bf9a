#include "base/Error.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>

TEST(Error, CopyAndAssignmentKeepAllValues) {
    const Brix::Error original("Unable to access the file", true, 13, 7);
    const Brix::Error copy = original;
    Brix::Error assigned("a much longer text than the one assigned over it", false, 1, 2);
    assigned = original;
    for (const Brix::Error* error : std::initializer_list<const Brix::Error*>{&copy, &assigned}) {
        EXPECT_EQ(error->GetText(), "Unable to access the file");
        EXPECT_TRUE(error->Flag());
        EXPECT_EQ(error->Code(), 13);
        EXPECT_EQ(error->Detail(), 7);
    }
}

TEST(Error, ClearResetsEverything) {
    Brix::Error error("text", true, -5, 9);
    error.Clear();
    EXPECT_EQ(error.GetText(), "");
    EXPECT_FALSE(error.Flag());
    EXPECT_EQ(error.Code(), 0);
    EXPECT_EQ(error.Detail(), 0);
}

TEST(Error, MarkerKindsAreCaughtAsError) {
    try {
        throw Brix::TimeoutError("Timeout", false, 0, 0);
    } catch (const Brix::Error& error) {
        EXPECT_EQ(error.GetText(), "Timeout");
    }
    try {
        throw Brix::InterruptedError("Interrupted", false, 0, 0);
    } catch (const Brix::Object&) {
        SUCCEED();
    }
}

TEST(Error, ToStringDescribesTheAddress) {
    const Brix::Error error("x", false, 0, 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, ": [0x%llx]",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&error)));
    std::string described = "old content";
    error.Describe(described);
    EXPECT_EQ(described, expected);
    EXPECT_EQ(error.ToString(), expected);
}
