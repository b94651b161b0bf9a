#include "platform/Version.h"

#include <cstring>
#include <string>

#include "platform/posix/Utf8.h"
#include "platform/posix/VersionBlock.h"

namespace {

using namespace Platform::VersionBlock;

// Finds the child of `parent` with the given key.
bool FindChild(const unsigned char* block, const Node& parent, const char* key,
               std::size_t keyLength, Node& child) {
    for (std::size_t at = parent.children; at < parent.end; at = Align4(child.end)) {
        if (!ReadNode(block, at, parent.end, child))
            return false;
        if (KeyIs(block, child, key, keyLength))
            return true;
    }
    return false;
}

// Writes the text as UTF-8, up to its first zero, and returns the bytes
// written with the terminator. The room is four bytes a unit, more than UTF-8
// ever takes for one. A lone surrogate becomes U+FFFD.
std::size_t CopyText(const unsigned char* units, std::size_t count, unsigned char* out) {
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = ReadWord(units + 2 * i);
        if (unit == 0)
            break;
        text += unit;
    }
    char* const begin = reinterpret_cast<char*>(out);
    const std::size_t written = Platform::EncodeUtf8(text.data(), text.size(), begin, 4 * count);
    begin[written] = '\0';
    return written + 1;
}

} // namespace

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr)
        return FALSE;
    const auto* bytes = static_cast<const unsigned char*>(block);
    Node node{};
    if (!ReadNode(bytes, 0, ReadWord(bytes), node))
        return FALSE;
    const std::size_t treeSize = node.end;

    for (const char* part = subBlock; *part != '\0';) {
        if (*part == '\\') {
            ++part;
            continue;
        }
        const std::size_t partLength = std::strcspn(part, "\\");
        Node child{};
        if (!FindChild(bytes, node, part, partLength, child))
            return FALSE;
        node = child;
        part += partLength;
    }
    if (node.valueLength == 0)
        return FALSE;
    if (node.type != kText) {
        *buffer = const_cast<unsigned char*>(bytes + node.value);
        *length = node.valueLength;
        return TRUE;
    }
    // The caller's block has room for this copy behind the tree.
    auto* text = const_cast<unsigned char*>(bytes + treeSize + 2 * node.value);
    *length = static_cast<UINT>(CopyText(bytes + node.value, node.valueLength, text));
    *buffer = text;
    return TRUE;
}
