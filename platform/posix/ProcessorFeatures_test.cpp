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

TEST(ProcessorFeatures, BitScanForwardFindsTheLowestSetBit) {
    const struct {
        unsigned long mask;
        unsigned long index;
    } cases[] = {{1, 0}, {0x8, 3}, {0x80000000UL, 31}, {0x50, 4}, {~0UL, 0}};
    for (const auto& c : cases) {
        unsigned long index = 99;
        EXPECT_EQ(_BitScanForward(&index, c.mask), 1) << c.mask;
        EXPECT_EQ(index, c.index) << c.mask;
    }
    unsigned long untouched = 99;
    EXPECT_EQ(_BitScanForward(&untouched, 0), 0);
}

TEST(ProcessorFeatures, BitScanReverseFindsTheHighestSetBit) {
    const struct {
        unsigned long mask;
        unsigned long index;
    } cases[] = {{1, 0}, {0x8, 3}, {0x80000000UL, 31}, {0x50, 6}, {0xFFFFFFFFUL, 31}};
    for (const auto& c : cases) {
        unsigned long index = 99;
        EXPECT_EQ(_BitScanReverse(&index, c.mask), 1) << c.mask;
        EXPECT_EQ(index, c.index) << c.mask;
    }
    unsigned long untouched = 99;
    EXPECT_EQ(_BitScanReverse(&untouched, 0), 0);
    EXPECT_EQ(untouched, 99UL);
}
