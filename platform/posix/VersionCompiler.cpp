// Compiles a version definition into the version block that the build puts
// into a program's own file: this platform's counterpart of the resource compiler.
//
//   quillory_version_compiler DEFINITION BLOCK
//
// A definition has one statement a line; blank lines and lines starting with
// '#' are skipped. Numbers are decimal or hexadecimal with "0x".
//
//   FILEVERSION 3, 0, 0, 17           PRODUCTVERSION 3, 0, 0, 17
//   FILEFLAGSMASK 0x1F                FILEFLAGS 0x0
//   FILEOS 0x4                        FILETYPE 0x1        FILESUBTYPE 0x0
//   TRANSLATION 0x0409, 1200          (language, code page; required)
//   VALUE "FileVersion", "3, 0, 0, 17"  (UTF-8 text without '"')

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/Utf8.h"
#include "platform/posix/VersionBlock.h"

namespace {

using namespace Platform::VersionBlock;

// Thrown by parsing and compiling; main catches it and names the definition's line while lines are
// being read, and only the file after that.
struct Failure {
    std::string message;
};

// One node of the block: Emit writes a header, then key, padding, value and children. The key is
// already UTF-16LE with its terminator, so it takes two bytes per unit.
struct Tree {
    std::string key; // UTF-16LE with its terminator
    std::uint16_t type;
    // Counted in the node's own unit: UTF-16 units with the terminator for VALUE text, bytes for
    // binary values (52 for the fixed info, 4 for Translation).
    std::uint16_t valueLength;
    std::string value;
    std::vector<Tree> children;
};

// Writes the low 16 bits little-endian and drops the rest: 0x1234 gives the bytes 0x34, 0x12.
void PutWord(std::string& out, std::uint32_t word) {
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8 & 0xFF);
}

// Low word first, so 0x00010000 becomes 00 00 01 00.
void PutDword(std::string& out, std::uint32_t dword) {
    PutWord(out, dword & 0xFFFF);
    PutWord(out, dword >> 16);
}

// The UTF-8 text as UTF-16LE with a terminator; `units` counts them all.
std::string Utf16(const std::string& text, std::size_t& units) {
    // Checking first means Utf16Length and DecodeUtf8 only ever see well-formed input.
    if (!Platform::IsWellFormedUtf8(text.data(), text.size()))
        throw Failure{"text that is not UTF-8"};
    std::u16string wide(Platform::Utf16Length(text.data(), text.size()), u'\0');
    Platform::DecodeUtf8(text.data(), text.size(), wide.data(), wide.size());
    std::string out;
    for (const char16_t unit : wide)
        PutWord(out, unit);
    PutWord(out, 0);
    // The count includes the terminator: "ab" gives 3 units and 6 bytes.
    units = wide.size() + 1;
    return out;
}

// For keys, whose unit count is not needed.
std::string Utf16(const std::string& text) {
    std::size_t units = 0;
    return Utf16(text, units);
}

// Statements that are left out leave zeros. A repeated statement overwrites the earlier one, but
// VALUE appends, so duplicate names are kept in file order.
struct Definition {
    // Each version is packed into two dwords, the first pair in [0]: "3, 0, 0, 17" gives [0] =
    // 0x00030000 and [1] = 0x00000011.
    std::uint32_t fileVersion[2] = {};
    std::uint32_t productVersion[2] = {};
    std::uint32_t flagsMask = 0;
    std::uint32_t flags = 0;
    std::uint32_t os = 0;
    std::uint32_t type = 0;
    std::uint32_t subtype = 0;
    bool hasTranslation = false;
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    std::vector<Tree> values;
};

// Reads the parts of one statement, left to right.
class Scanner {
  public:
    // Keeps only a reference, so the line must outlive the scanner; each reader moves `at` past
    // what it consumed.
    explicit Scanner(const std::string& line) : line(line) {}

    // Letters only, so it returns "" when no letter comes first, which ReadStatement then reports
    // as an unknown statement.
    std::string Word() {
        SkipBlanks();
        const std::size_t start = at;
        while (at < line.size() && std::isalpha(static_cast<unsigned char>(line[at])))
            ++at;
        return line.substr(start, at - start);
    }
    // Checks each digit against `maximum` in 64 bits, where even 0xFFFFFFFF * 16 + 15 cannot wrap.
    // For example, Number(0xFFFF) on "65536" fails at the last digit.
    std::uint32_t Number(std::uint32_t maximum) {
        SkipBlanks();
        // A lone "0x" with no digit after it is rejected below as "number expected".
        const bool hex = line.compare(at, 2, "0x") == 0 || line.compare(at, 2, "0X") == 0;
        const std::size_t start = hex ? at + 2 : at;
        std::size_t end = start;
        std::uint64_t value = 0;
        for (; end < line.size() && std::isxdigit(static_cast<unsigned char>(line[end])); ++end) {
            const int digit = std::isdigit(static_cast<unsigned char>(line[end]))
                                  ? line[end] - '0'
                                  : std::tolower(static_cast<unsigned char>(line[end])) - 'a' + 10;
            // isxdigit also accepts a to f, so "12ab" reads as 12 in decimal and leaves "ab" for
            // Comma or End to reject.
            if (!hex && digit > 9)
                break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
            if (value > maximum)
                throw Failure{"number larger than " + std::to_string(maximum)};
        }
        if (end == start)
            throw Failure{"number expected"};
        at = end;
        return static_cast<std::uint32_t>(value);
    }
    void Comma() {
        SkipBlanks();
        if (at >= line.size() || line[at] != ',')
            throw Failure{"',' expected"};
        ++at;
    }
    // There are no escapes: the text ends at the next '"', and "" is allowed.
    std::string Quoted() {
        SkipBlanks();
        if (at >= line.size() || line[at] != '"')
            throw Failure{"'\"' expected"};
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string::npos)
            throw Failure{"text without its closing '\"'"};
        std::string text = line.substr(at + 1, close - at - 1);
        at = close + 1;
        return text;
    }
    // Only blanks may follow, so a '#' after a statement is an error, not a comment.
    void End() {
        SkipBlanks();
        if (at != line.size())
            throw Failure{"unexpected text at the end of the statement"};
    }

  private:
    void SkipBlanks() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    }
    const std::string& line;
    std::size_t at = 0;
};

// Four parts separated by commas, each at most 0xFFFF, packed as shown for Definition.
void ReadVersion(Scanner& scanner, std::uint32_t (&version)[2]) {
    std::uint32_t parts[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            scanner.Comma();
        parts[i] = scanner.Number(0xFFFF);
    }
    version[0] = parts[0] << 16 | parts[1];
    version[1] = parts[2] << 16 | parts[3];
}

void ReadStatement(const std::string& line, Definition& definition) {
    Scanner scanner(line);
    const std::string word = scanner.Word();
    if (word == "FILEVERSION") {
        ReadVersion(scanner, definition.fileVersion);
    } else if (word == "PRODUCTVERSION") {
        ReadVersion(scanner, definition.productVersion);
    } else if (word == "FILEFLAGSMASK") {
        definition.flagsMask = scanner.Number(0xFFFFFFFF);
    } else if (word == "FILEFLAGS") {
        definition.flags = scanner.Number(0xFFFFFFFF);
    } else if (word == "FILEOS") {
        definition.os = scanner.Number(0xFFFFFFFF);
    } else if (word == "FILETYPE") {
        definition.type = scanner.Number(0xFFFFFFFF);
    } else if (word == "FILESUBTYPE") {
        definition.subtype = scanner.Number(0xFFFFFFFF);
    } else if (word == "TRANSLATION") {
        // Number already caps these at 0xFFFF, so the casts keep the value.
        definition.language = static_cast<std::uint16_t>(scanner.Number(0xFFFF));
        scanner.Comma();
        definition.codePage = static_cast<std::uint16_t>(scanner.Number(0xFFFF));
        definition.hasTranslation = true;
    } else if (word == "VALUE") {
        const std::string name = Utf16(scanner.Quoted());
        scanner.Comma();
        std::size_t units = 0;
        std::string text = Utf16(scanner.Quoted(), units);
        // valueLength is a 16-bit field, and the cast below relies on this bound; the name is not
        // bounded here.
        if (units > kMaxSize)
            throw Failure{"text too long"};
        definition.values.push_back({name, kText, static_cast<std::uint16_t>(units), text, {}});
    } else {
        throw Failure{"unknown statement \"" + word + "\""};
    }
    scanner.End();
}

void Pad(std::string& out) {
    out.resize(Align4(out.size()), '\0');
}

// Writes a placeholder header, then the body, then fills in the header once the length, including
// all children, is known.
void Emit(const Tree& node, std::string& out) {
    const std::size_t start = out.size();
    out.append(kHeaderSize, '\0');
    out += node.key;
    // The root starts at offset 0, so this padding aligns values to the block itself.
    Pad(out);
    out += node.value;
    for (const Tree& child : node.children) {
        // Padding comes before each child, never after the last one, so a node's length ends at
        // its last byte.
        Pad(out);
        Emit(child, out);
    }
    const std::size_t length = out.size() - start;
    // Checks the whole block; since length never exceeds out.size(), it also stays within kMaxSize
    // before being cut to a word.
    if (out.size() > kMaxSize)
        throw Failure{"the version block is larger than 65535 bytes"};
    std::string header;
    PutWord(header, static_cast<std::uint32_t>(length));
    PutWord(header, node.valueLength);
    PutWord(header, node.type);
    out.replace(start, kHeaderSize, header);
}

std::string Compile(const Definition& definition) {
    std::string fixed;
    // Thirteen dwords, 52 bytes: signature, 0x00010000, both versions, mask, flags, OS, type,
    // subtype, then two zeros.
    for (std::uint32_t field :
         {kFixedSignature, 0x00010000U, definition.fileVersion[0], definition.fileVersion[1],
          definition.productVersion[0], definition.productVersion[1], definition.flagsMask,
          definition.flags, definition.os, definition.type, definition.subtype, 0U, 0U})
        PutDword(fixed, field);

    // Eight hex digits and a terminator: language 0x0409 with code page 1200 (0x04b0) gives
    // "040904b0".
    char tableKey[9];
    std::snprintf(tableKey, sizeof tableKey, "%04x%04x", definition.language, definition.codePage);
    const Tree table{Utf16(tableKey), kText, 0, {}, definition.values};
    std::string translation;
    PutWord(translation, definition.language);
    PutWord(translation, definition.codePage);

    // The root holds the fixed info, with StringFileInfo holding the table of VALUE nodes and
    // VarFileInfo holding Translation.
    const Tree root{Utf16(kRootKey),
                    kBinary,
                    static_cast<std::uint16_t>(fixed.size()),
                    fixed,
                    {{Utf16("StringFileInfo"), kText, 0, {}, {table}},
                     {Utf16("VarFileInfo"),
                      kText,
                      0,
                      {},
                      {{Utf16("Translation"), kBinary, 4, translation, {}}}}}};
    std::string block;
    Emit(root, block);
    return block;
}

} // namespace

// Exits with 2 on wrong usage, 1 on any failure and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DEFINITION BLOCK\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    Definition definition;
    std::string line;
    // Counts every line read, skipped ones too, so that messages name the real line.
    int number = 0;
    try {
        while (std::getline(in, line)) {
            ++number;
            // Drops the '\r' of CRLF line ends before parsing.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] != '#')
                ReadStatement(line, definition);
        }
        // Failures after this point concern the whole definition and are reported without a line.
        number = 0;
        if (!definition.hasTranslation)
            throw Failure{"no TRANSLATION statement"};
        const std::string block = Compile(definition);
        // The output is opened only after compiling succeeds, so a bad definition leaves any
        // existing block untouched.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        // Closing before the check lets a failed flush show up as a write error.
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
            return 1;
        }
    } catch (const Failure& failure) {
        if (number > 0)
            std::fprintf(stderr, "%s:%d: %s\n", argv[1], number, failure.message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", argv[1], failure.message.c_str());
        return 1;
    }
    return 0;
}
