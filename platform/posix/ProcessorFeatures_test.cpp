#include "platform/ProcessorFeatures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
TEST(ProcessorFeatures, Avx2AsTheKernelSeesIt) {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line) && line.rfind("flags", 0) != 0) {
    }
    if (line.empty())
        GTEST_SKIP() << "no flags line in /proc/cpuinfo";
    const bool listed = std::regex_search(line, std::regex("\\bavx2\\b"));
    EXPECT_EQ(IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE) != FALSE, listed);
    EXPECT_EQ(IsProcessorFeaturePresent(0), FALSE);
}
#else
// Whatever the /proc/cpuinfo of an emulator's host lists.
TEST(ProcessorFeatures, NoX86FeatureElsewhere) {
    EXPECT_EQ(IsProcessorFeaturePresent(PF_AVX2_INSTRUCTIONS_AVAILABLE), FALSE);
}
#endif
