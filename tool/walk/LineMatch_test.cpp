/*
 * Checks that error strings decide before ok strings, that zero bytes neither join nor split a
 * match, that empty strings match every line, and the wording of verbose output for strings and
 * patterns.
 */
#include "tool/walk/LineMatch.h"

#include <gtest/gtest.h>

namespace {
const std::vector<std::string> kErrors{"Fatal", "crash"};
const std::vector<std::string> kOks{"Started"};
} // namespace

TEST(MatchLine, ErrorStringsWinThenOkStrings) {
    const struct {
        std::string line;
        int expected;
    } cases[] = {
        {"x Fatal y", 1},
        {"Started after crash", 1},
        {"Started", 2},
        {"fatal in lower case", 0},
        {"FATAL", 0},
        {"", 0},
        // Zero bytes are no part of a string, and hide none.
        {std::string("ok\0Fatal", 8), 1},
        {std::string("\0\0Fatal", 7), 1},
        {std::string("\0Started\0Fatal", 15), 1},
        {std::string("Started\0\0", 9), 2},
        {std::string("Fa\0tal", 6), 0},
        {std::string("\0\0\0", 3), 0},
        {"Fata", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchLine(&c.line, 1, kErrors, kOks, false), c.expected) << c.line;
}

TEST(MatchLine, EmptyStringsMatchEveryLineEmptyListsNone) {
    const std::string line = "anything";
    EXPECT_TRUE(ContainsAnyOf(line, {""}));
    EXPECT_TRUE(ContainsAnyOf("", {""}));
    EXPECT_TRUE(ContainsAnyOf(std::string("\0\0", 2), {""}));
    EXPECT_FALSE(ContainsAnyOf(line, {}));
    // No error string is found, and the empty ok string matches any line, so the result is 2.
    EXPECT_EQ(MatchLine(&line, 1, {"nope"}, {""}, false), 2);
}

TEST(MatchLine, VerbosePrintsTheLineWithoutItsZeroBytes) {
    // These are 15 bytes; the printed text drops the three zero bytes but keeps the CR.
    const std::string error = std::string("\0\0a Fatal\r\0tail", 15);
    const std::string ok = "Started";
    testing::internal::CaptureStdout();
    // A line number beyond 32 bits is printed whole through %lld.
    EXPECT_EQ(MatchLine(&error, 3000000000LL, kErrors, kOks, true), 1);
    EXPECT_EQ(MatchLine(&ok, 2, kErrors, kOks, true), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Matched an error string 3000000000 line(s) from the bottom of the file: [a Fatal\rtail]\n"
              "Matched an ok string 2 line(s) from the bottom of the file: [Started]\n");
}

TEST(ReportLine, SaysWhetherAPatternDecided) {
    const std::string line = "disk full";
    const std::string term = "full$";
    testing::internal::CaptureStdout();
    // ReportLine does not search the line: it prints the verdict it is given, so the term need not
    // be checked against the text.
    EXPECT_EQ(ReportLine({1, &term}, line, 4, true, true), 1);
    EXPECT_EQ(ReportLine({2, &term}, line, 5, true, true), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Matched an error pattern 4 line(s) from the bottom of the file: [disk full]\n"
              "Matched an ok pattern 5 line(s) from the bottom of the file: [disk full]\n");
}
