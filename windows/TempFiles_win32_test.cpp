// On Windows the user's profile directory comes after TMP and TEMP, as the
// system's own search for a temporary directory goes.

#include <gtest/gtest.h>

#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"
#include "windows/Files.h"

TEST(TempDirectory, TheUserProfileComesAfterTmpAndTemp) {
    TempDir profile;
    ScopedEnv noTmp("TMP", profile.Path() + "\\not-a-directory");
    ScopedEnv noTemp("TEMP", std::nullopt);
    ScopedEnv userProfile("USERPROFILE", profile.Path());
    EXPECT_EQ(GetTempDirectory(), profile.Path() + "\\");
}
