/*
 * Checks IsProcessorFeaturePresent against the flags line of /proc/cpuinfo on x86, and that it
 * reports no feature on other machines.
 */
#include "platform/ProcessorFeatures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

const struct {
    DWORD feature;
    const char* flag; // as /proc/cpuinfo lists it
} kFeatures[] = {
    {PF_SSSE3_INSTRUCTIONS_AVAILABLE, "ssse3"},
    {PF_AVX2_INSTRUCTIONS_AVAILABLE, "avx2"},
};

} // namespace

#if defined(__x86_64__) || defined(__i386__)
TEST(ProcessorFeatures, AsTheKernelSeesThem) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    // Stops at the first line starting with "flags"; a file that ends first leaves line empty.
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    if (line.empty())
        GTEST_SKIP() << "no flags line in /proc/cpuinfo";
    for (const auto& f : kFeatures) {
        const bool listed =
            std::regex_search(line, std::regex(std::string("\\b") + f.flag + "\\b"));
        EXPECT_EQ(IsProcessorFeaturePresent(f.feature) != FALSE, listed) << f.flag;
    }
    // 0 is none of the table's features, so it reaches the default case.
    EXPECT_EQ(IsProcessorFeaturePresent(0), FALSE);
}
#else
// Whatever the /proc/cpuinfo of an emulator's host lists.
TEST(ProcessorFeatures, NoX86FeatureElsewhere) {
    for (const auto& f : kFeatures)
        EXPECT_EQ(IsProcessorFeaturePresent(f.feature), FALSE) << f.flag;
}
#endif
