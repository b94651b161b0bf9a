#include "base/Error.h"

#include <gtest/gtest.h>

TEST(Error, CopyKeepsAllValues) {
    Brix::Error original("Unable to access the file", true, 13, 7);
    Brix::Error copy = original;
    EXPECT_EQ(copy.GetText(), "Unable to access the file");
    EXPECT_TRUE(copy.Flag());
    EXPECT_EQ(copy.Code(), 13);
    EXPECT_EQ(copy.Detail(), 7);
}
