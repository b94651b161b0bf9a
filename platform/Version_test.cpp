/*
 * Exercises the version functions on the test program's own image, reached through /proc/self/exe,
 * which carries a version block. Helpers locate a node by searching for its UTF-16 key and patch
 * 16-bit little-endian words in it. Tests can therefore damage a length or rewrite a text and then
 * check what the lookups answer. Each patching case works on a freshly filled block or on a copy
 * of the image in a temporary directory, so cases do not affect one another.
 */
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Afx.h"
#include "platform/LastError.h"
#include "tests/support/TempDir.h"

// The unit tests carry Quillory's own version block (tool/Quillory.version).

namespace {

// The running test program, whose image holds the version block that the tests read and patch.
const char kSelf[] = "/proc/self/exe";

// Asks for the size, then fills a block of that size; an empty vector stands for a failure at
// either step, and callers assert against it.
std::vector<unsigned char> FilledBlock(const char* path) {
    const DWORD size = GetFileVersionInfoSizeA(path, nullptr);
    std::vector<unsigned char> block(size);
    if (size == 0 || !GetFileVersionInfoA(path, 0, size, block.data()))
        block.clear();
    return block;
}

// The UTF-16LE form of an ASCII key with its terminator, as the tree stores it.
std::string Utf16Key(const std::string& key) {
    std::string units;
    // Each character is followed by a zero byte, terminator included: "Ab" gives the six bytes A,
    // 0, b, 0, 0, 0.
    for (char c : key + '\0')
        units += std::string{c, '\0'};
    return units;
}

// Offset of the node with this key in a block or file image.
template <typename Bytes> std::size_t NodeOffset(const Bytes& bytes, const std::string& key) {
    const std::string pattern = Utf16Key(key);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    // A node starts with three 16-bit words (wLength, wValueLength and a type) before its key,
    // hence the 6. A missing key gives 0, which a root at offset 0 also gives; the damaged-tree
    // test allows for this.
    return found == bytes.end() ? 0 : static_cast<std::size_t>(found - bytes.begin()) - 6;
}

// Writes a word low byte first, as the tree stores its lengths: 0x1234 gives 0x34, then 0x12.
template <typename Bytes> void PutWord(Bytes& bytes, std::size_t at, unsigned word) {
    bytes[at] = static_cast<typename Bytes::value_type>(word & 0xFF);
    bytes[at + 1] = static_cast<typename Bytes::value_type>(word >> 8);
}

// The value at the path as bytes, or "<none>".
std::string Query(std::vector<unsigned char>& block, const char* path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length))
        return "<none>";
    // The length counts a text's terminator, so expected texts end in '\0'.
    return std::string(static_cast<const char*>(value), length);
}

TEST(GetFileVersionInfoSizeA, FileWithoutVersionBlockAnswersZeroWithReason) {
    TempDir dir;
    const std::string text = dir.WriteFile("notes.txt", "3, 0, 0, 17\n");
    const struct {
        std::string path;
        DWORD error;
    } cases[] = {
        {"/bin/true", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {text, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {dir.Path(), ERROR_ACCESS_DENIED},
        {dir.Path() + "/missing", ERROR_FILE_NOT_FOUND},
        {text + "/below", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // The handle is preset to nonzero and the last error is cleared, so the test sees that the
        // call itself zeroes the handle and sets the reason.
        DWORD handle = 1;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetFileVersionInfoSizeA(c.path.c_str(), &handle), 0U) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(handle, 0U);
    }
}

TEST(GetFileVersionInfoSizeA, SectionShorterThanItsTreeIsRefused) {
    std::ifstream in(kSelf, std::ios::binary);
    std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t root = NodeOffset(image, "VS_VERSION_INFO");
    ASSERT_NE(root, 0U);
    // Makes the root claim more bytes than its section holds, so the size query must refuse the
    // image instead of reporting a tree that runs past it.
    PutWord(image, root, 0xFFFF);
    TempDir dir;
    const std::string copy = dir.WriteFile("program", image);
    EXPECT_EQ(GetFileVersionInfoSizeA(copy.c_str(), nullptr), 0U);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
}

TEST(GetFileVersionInfoA, RefusesABlockSmallerThanAsked) {
    const DWORD size = GetFileVersionInfoSizeA(kSelf, nullptr);
    ASSERT_NE(size, 0U);
    std::vector<unsigned char> block(size);
    EXPECT_FALSE(GetFileVersionInfoA(kSelf, 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(VerQueryValueA, FindsValuesByPath) {
    std::vector<unsigned char> block = FilledBlock(kSelf);
    ASSERT_FALSE(block.empty());
    const struct {
        const char* path;
        std::string value;
    } cases[] = {
        {"\\VarFileInfo\\Translation", std::string("\x09\x04\xb0\x04", 4)},
        {"\\StringFileInfo\\040904b0\\FileVersion", std::string("3, 0, 0, 17\0", 12)},
        {"\\STRINGFILEINFO\\040904B0\\fileversion", std::string("3, 0, 0, 17\0", 12)},
        {"StringFileInfo\\040904b0\\ProductName", std::string("Tolvarin / Halvenor\0", 20)},
        {"\\StringFileInfo\\040904b0", "<none>"},
        {"\\StringFileInfo\\040904b0\\FileVersio", "<none>"},
        {"\\StringFileInfo\\040904b0\\FileVersion\\More", "<none>"},
        {"\\VarFileInfo\\Translation\\", std::string("\x09\x04\xb0\x04", 4)},
    };
    // Keys match whatever their case, and a leading backslash may be left out while a trailing one
    // is ignored. A path ending at a string table, a prefix of a key and a path below a leaf find
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Query(block, c.path), c.value) << c.path;
    // The fixed part is 13 fields of 4 bytes each, 52 bytes in all.
    EXPECT_EQ(Query(block, "\\").size(), sizeof(VS_FIXEDFILEINFO));
}

TEST(VerQueryValueA, GivesTextsAsUtf8) {
    const struct {
        unsigned first;
        unsigned second;
        const char* text;
    } cases[] = {
        {0x00E9, 'u', "\xC3\xA9uillory"},           {0x20AC, 'u', "\xE2\x82\xACuillory"},
        {0xD83D, 0xDE00, "\xF0\x9F\x98\x80illory"}, {0xD83D, 'u', "\xEF\xBF\xBDuillory"},
        {0xDE00, 'u', "\xEF\xBF\xBDuillory"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = FilledBlock(kSelf);
        const std::size_t node = NodeOffset(block, "InternalName");
        ASSERT_NE(node, 0U);
        // The value follows the header and key, rounded up to a multiple of 4: for a node at 4k, 6
        // header bytes plus 26 key bytes give 4k + 32.
        const std::size_t value = (node + 6 + Utf16Key("InternalName").size() + 3) & ~3U;
        // Only the first two UTF-16 units change and the rest of the text stays. A surrogate pair
        // becomes one 4-byte sequence, while a lone surrogate of either kind becomes U+FFFD and
        // the unit after it is kept.
        PutWord(block, value, c.first);
        PutWord(block, value + 2, c.second);
        EXPECT_EQ(Query(block, "\\StringFileInfo\\040904b0\\InternalName"),
                  std::string(c.text) + '\0')
            << std::hex << c.first;
    }
}

TEST(VerQueryValueA, DamagedTreeFindsNothingAndStaysInside) {
    const struct {
        const char* key;
        std::size_t field; // 0: wLength, 2: wValueLength
        unsigned value;
        const char* path;
    } cases[] = {
        {"StringFileInfo", 0, 0, "\\StringFileInfo\\040904b0\\FileVersion"},
        {"StringFileInfo", 0, 0, "\\VarFileInfo\\Translation"},
        {"FileVersion", 0, 0xFFFF, "\\StringFileInfo\\040904b0\\FileVersion"},
        {"FileVersion", 0, 8, "\\StringFileInfo\\040904b0\\ProductName"},
        {"FileVersion", 2, 0x7FFF, "\\StringFileInfo\\040904b0\\FileVersion"},
        {"Translation", 2, 0xFFFF, "\\VarFileInfo\\Translation"},
        {"VS_VERSION_INFO", 2, 0xFFFF, "\\"},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> block = FilledBlock(kSelf);
        const std::size_t node = NodeOffset(block, c.key);
        ASSERT_TRUE(node != 0 || std::string(c.key) == "VS_VERSION_INFO");
        // Field 0 is the node's wLength and field 2 its wValueLength. A zero or undersized length
        // also hides the siblings after the node, and an oversized one reaches past its parent; in
        // every case the lookup must answer nothing.
        PutWord(block, node + c.field, c.value);
        EXPECT_EQ(Query(block, c.path), "<none>") << c.key << " " << c.field;
    }
}

TEST(GetModuleFileNameA, GivesTheProgramPathOrCutsIt) {
    const std::string path = std::filesystem::read_symlink(kSelf).string();
    char buffer[4096];
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer), path.size());
    EXPECT_EQ(buffer, path);
    // A buffer of 5 takes 4 characters and the terminator, and the answer is the buffer size, not
    // the length of the path.
    EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, 5), 5U);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(buffer, path.substr(0, 4));
    // The address of a local is not a module handle, so the call must fail.
    int notAModule = 0;
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&notAModule), buffer, sizeof buffer),
              0U);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

} // namespace
