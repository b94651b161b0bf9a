#include "platform/Version.h"

#include <cstring>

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

void PutUtf8(char32_t code, unsigned char*& out) {
    if (code < 0x80) {
        *out++ = static_cast<unsigned char>(code);
    } else if (code < 0x800) {
        *out++ = static_cast<unsigned char>(0xC0 | code >> 6);
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = static_cast<unsigned char>(0xE0 | code >> 12);
        *out++ = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    } else {
        *out++ = static_cast<unsigned char>(0xF0 | code >> 18);
        *out++ = static_cast<unsigned char>(0x80 | (code >> 12 & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code >> 6 & 0x3F));
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
}

// Writes the text as 8-bit text, up to its first zero, and returns the bytes
// written with the terminator. The room is four bytes a unit, so a
// UTF-8 copy always fits. A lone surrogate becomes U+FFFD.
std::size_t CopyText(const unsigned char* units, std::size_t count, unsigned char* out) {
    unsigned char* const begin = out;
    for (std::size_t i = 0; i < count; ++i) {
        char32_t code = ReadWord(units + 2 * i);
        if (code == 0)
            break;
        if (code >= 0xD800 && code < 0xE000) {
            const char32_t next = i + 1 < count ? ReadWord(units + 2 * i + 2) : 0;
            if (code < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                code = 0xFFFD;
            }
        }
        PutUtf8(code, out);
    }
    *out++ = '\0';
    return static_cast<std::size_t>(out - begin);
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
