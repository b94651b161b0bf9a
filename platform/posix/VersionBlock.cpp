/*
 * Reads nodes of the version tree, refusing any whose parts would reach past the limit, and finds
 * the tree's size from its root node.
 */
#include "platform/posix/VersionBlock.h"

#include <cstring>

namespace Platform::VersionBlock {

bool ReadNode(const unsigned char* block, std::size_t offset, std::size_t limit, Node& node) {
    // Testing offset first keeps limit - offset from wrapping.
    if (offset > limit || limit - offset < kHeaderSize)
        return false;
    const std::size_t length = ReadWord(block + offset);
    if (length < kHeaderSize || length > limit - offset)
        return false;
    node.start = offset;
    node.end = offset + length;
    node.valueLength = ReadWord(block + offset + 2);
    node.type = ReadWord(block + offset + 4);

    const std::size_t key = offset + kHeaderSize;
    std::size_t at = key;
    // The key ends at the first zero unit, which must lie inside the node.
    while (at + 2 <= node.end && ReadWord(block + at) != 0)
        at += 2;
    if (at + 2 > node.end)
        return false;
    node.keyUnits = (at - key) / 2;

    node.value = Align4(at + 2);
    const std::size_t valueBytes =
        node.type == kText ? 2 * std::size_t{node.valueLength} : std::size_t{node.valueLength};
    // An empty value is not checked, as its aligned offset may fall past the node's end.
    if (valueBytes > 0 && (node.value > node.end || valueBytes > node.end - node.value))
        return false;
    node.children = Align4(node.value + valueBytes);
    return true;
}

bool KeyIs(const unsigned char* block, const Node& node, const char* name, std::size_t length) {
    if (node.keyUnits != length)
        return false;
    auto fold = [](unsigned unit) {
        // Only ASCII letters fold, and name is 8-bit, so a key unit above 0xFF never matches.
        return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
    };
    const unsigned char* key = block + node.start + kHeaderSize;
    for (std::size_t i = 0; i < length; ++i)
        if (fold(ReadWord(key + 2 * i)) != fold(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::size_t TreeSize(const unsigned char* data, std::size_t size) {
    Node root{};
    if (!ReadNode(data, 0, size, root) || !KeyIs(data, root, kRootKey, std::strlen(kRootKey)))
        return 0;
    // This is the root's wLength, without the padding after it.
    return root.end;
}

} // namespace Platform::VersionBlock
