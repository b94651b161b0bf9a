#pragma once
// The version block as this platform keeps it: the published VS_VERSIONINFO
// tree, little-endian, in a section of its own in the executable file.
//
// Every node is wLength, wValueLength, wType (16 bits each), a zero-terminated
// UTF-16 key, the value and the child nodes; the value and each child start
// on a 32-bit boundary of the block, and wLength leaves out the padding after
// the node. wValueLength counts characters for a text (wType 1) and
// bytes for binary data (wType 0).

#include <cstddef>
#include <cstdint>

// A macro, so that it can be spliced into assembler text.
#define QUILLORY_VERSION_SECTION ".vs_version_info"

namespace Platform::VersionBlock {

constexpr char kRootKey[] = "VS_VERSION_INFO";
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kMaxSize = 0xFFFF;

// A filled block is the tree followed by room for the 8-bit copies of its
// texts, which VerQueryValueA makes on demand: the text at offset v of the
// tree goes to offset treeSize + 2 v, four bytes for each of its characters.
constexpr std::size_t kFilledSizeFactor = 3;

struct Node {
    std::size_t start;
    std::size_t end; // start + wLength
    std::uint16_t valueLength;
    std::uint16_t type;
    std::size_t keyUnits; // without the terminator
    std::size_t value;
    std::size_t children;
};

inline std::size_t Align4(std::size_t offset) {
    return (offset + 3) & ~std::size_t{3};
}

inline std::uint16_t ReadWord(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Reads the node at `offset`, which must lie wholly before `limit`.
bool ReadNode(const unsigned char* block, std::size_t offset, std::size_t limit, Node& node);

// Whether the node's key is `name` (ASCII letters in either case).
bool KeyIs(const unsigned char* block, const Node& node, const char* name, std::size_t length);

// The size of the tree at the start of `data` when it is a valid version block, else 0.
std::size_t TreeSize(const unsigned char* data, std::size_t size);

} // namespace Platform::VersionBlock
