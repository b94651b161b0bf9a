/*
 * Checks that table texts win when asked, and that a code outside the table gets an empty built-in
 * text.
 */
#include "windows/WindowsUtils2.h"

#include <gtest/gtest.h>

TEST(SystemErrorText, BuiltInTextsComeFirst) {
    EXPECT_EQ(Windows::GetSystemErrorText(193, true), "Not a valid Win32 application");
    EXPECT_EQ(Windows::GetSystemErrorText(0x80030002U, true), "The file could not be found");
    EXPECT_EQ(Windows::GetBuiltInErrorText(189), "The operating system cannot run the application");
    EXPECT_EQ(Windows::GetBuiltInErrorText(5), "");
}
