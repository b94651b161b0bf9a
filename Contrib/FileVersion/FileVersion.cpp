/*
 * Loads a file's version resource into a buffer the object owns and answers every query from it
 * through VerQueryValueA. Open fills the buffer and takes the first translation, which QueryValue
 * uses unless it is given another. Close frees both, and the destructor calls it. While the object
 * is closed, the queries ASSERT and give empty results. The static helpers only parse, compare and
 * reformat version text and need no open object.
 */
#include "Contrib/FileVersion/FileVersion.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/Diagnostics.h"
#include "platform/Afx.h"
#include "platform/FileSystem.h"

namespace {

// High and Low split a 32-bit field into its 16-bit halves: 0x00030000 gives 3 and 0.
WORD High(DWORD value) {
    return static_cast<WORD>(value >> 16);
}
WORD Low(DWORD value) {
    return static_cast<WORD>(value & 0xFFFF);
}

// The most significant field's halves come first: 0x00030000 and 0x00000011 give "3,0,0,17". Four
// five-digit numbers and three commas fit in the 32 bytes.
std::string FormatFixedVersion(DWORD high, DWORD low) {
    char text[32];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", unsigned{High(high)}, unsigned{Low(high)},
                  unsigned{High(low)}, unsigned{Low(low)});
    return text;
}

// Numbers are scanned as int and then cast, so each output keeps the low 16 bits: 65536 gives 0,
// -1 gives 65535 and 70000 gives 4464. The outputs are written only after all four numbers are
// read.
bool ScanFour(LPCSTR text, const char* format, WORD& first, WORD& second, WORD& third,
              WORD& fourth) {
    int numbers[4];
    if (std::sscanf(text, format, &numbers[0], &numbers[1], &numbers[2], &numbers[3]) != 4)
        return false;
    first = static_cast<WORD>(numbers[0]);
    second = static_cast<WORD>(numbers[1]);
    third = static_cast<WORD>(numbers[2]);
    fourth = static_cast<WORD>(numbers[3]);
    return true;
}

} // namespace

CFileVersion::CFileVersion() : m_dwTranslation(0) {}

CFileVersion::~CFileVersion() {
    Close();
}

BOOL CFileVersion::Open(LPCSTR path) {
    char fileName[MAX_PATH];
    // The path is copied before anything is closed, so a path that does not fit returns FALSE with
    // the old data still open.
    if (path != nullptr && *path != '\0') {
        const std::size_t length = std::strlen(path);
        if (length >= sizeof fileName)
            return FALSE;
        std::memcpy(fileName, path, length + 1);
    } else {
        // A cut path (MAX_PATH) would name another file.
        const DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), fileName, MAX_PATH);
        if (length == 0 || length >= MAX_PATH || fileName[0] == '\0')
            return FALSE;
    }
    // From here on, a FALSE result leaves the object closed.
    if (IsOpen())
        Close();

    DWORD handle = 0;
    // 0 means the file has no version block or cannot be read; the object is already closed by
    // this point.
    const DWORD size = GetFileVersionInfoSizeA(fileName, &handle);
    if (size == 0)
        return FALSE;
    m_lpVersionData.reset(new unsigned char[size]);
    if (!GetFileVersionInfoA(fileName, handle, size, m_lpVersionData.get())) {
        Close();
        return FALSE;
    }
    LPVOID table = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_lpVersionData.get(), "\\VarFileInfo\\Translation", &table, &length) ||
        length < sizeof(DWORD)) {
        Close();
        return FALSE;
    }
    // The table holds the language, then the code page; we keep the language high.
    DWORD entry = 0;
    std::memcpy(&entry, table, sizeof entry);
    // Language 0x0409 and code page 0x04b0, read as a little-endian DWORD, give 0x04b00409.
    // Swapping the halves yields 0x040904b0, the form of the table names that QueryValue builds.
    m_dwTranslation = entry << 16 | entry >> 16;
    return TRUE;
}

BOOL CFileVersion::OpenModule(HMODULE module) {
    char fileName[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, fileName, MAX_PATH);
    // A path cut at MAX_PATH is refused, and a handle that is not a module gives length 0.
    if (length == 0 || length >= MAX_PATH)
        return FALSE;
    return Open(fileName);
}

void CFileVersion::Close() {
    m_lpVersionData.reset();
    m_dwTranslation = 0;
}

bool CFileVersion::IsOpen() const {
    return m_lpVersionData != nullptr;
}

std::string CFileVersion::QueryValue(LPCSTR valueName, DWORD translation) const {
    ASSERT(m_lpVersionData != NULL);
    if (m_lpVersionData == nullptr)
        return {};
    // 0 takes the translation found by Open.
    if (translation == 0)
        translation = m_dwTranslation;
    char table[32];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%08x\\",
                  static_cast<unsigned>(translation));
    // For translation 0x040904b0 and "FileVersion" the sub-block is
    // "\StringFileInfo\040904b0\FileVersion".
    const std::string subBlock = table + std::string(valueName);
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(m_lpVersionData.get(), subBlock.c_str(), &value, &length))
        return {};
    // The value points into the version buffer and is copied into the result.
    return static_cast<const char*>(value);
}

std::string CFileVersion::GetFileVersion() const {
    return QueryValue("FileVersion");
}

std::string CFileVersion::GetProductName() const {
    return QueryValue("ProductName");
}

std::string CFileVersion::GetProductVersion() const {
    return QueryValue("ProductVersion");
}

BOOL CFileVersion::GetFixedInfo(VS_FIXEDFILEINFO& info) const {
    ASSERT(m_lpVersionData != NULL);
    if (m_lpVersionData == nullptr)
        return FALSE;
    LPVOID fixed = nullptr;
    UINT length = 0;
    // The root block "\" holds the fixed information. It is copied out, and a block shorter than
    // the structure counts as missing.
    if (!VerQueryValueA(m_lpVersionData.get(), "\\", &fixed, &length) || length < sizeof info)
        return FALSE;
    std::memcpy(&info, fixed, sizeof info);
    return TRUE;
}

std::string CFileVersion::GetFixedFileVersion() const {
    VS_FIXEDFILEINFO info{};
    if (!GetFixedInfo(info))
        return {};
    return FormatFixedVersion(info.dwFileVersionMS, info.dwFileVersionLS);
}

std::string CFileVersion::GetFixedProductVersion() const {
    VS_FIXEDFILEINFO info{};
    if (!GetFixedInfo(info))
        return {};
    return FormatFixedVersion(info.dwProductVersionMS, info.dwProductVersionLS);
}

void CFileVersion::GetFixedProductVersionParts(DWORD& high, DWORD& low) const {
    VS_FIXEDFILEINFO info{};
    const bool found = GetFixedInfo(info);
    high = found ? info.dwProductVersionMS : 0;
    low = found ? info.dwProductVersionLS : 0;
}

bool CFileVersion::GetVersionNumbers(LPCSTR text, WORD& first, WORD& second, WORD& third,
                                     WORD& fourth) {
    // In the format a blank matches any run of white space, or none, but each comma must follow
    // its number directly: "3,0,0,17" parses and "3 , 0, 0, 17" does not.
    return ScanFour(text, "%d, %d, %d, %d", first, second, third, fourth);
}

bool CFileVersion::ParseDottedVersion(LPCSTR text, WORD& first, WORD& second, WORD& third,
                                      WORD& fourth) {
    if (text == nullptr || *text == '\0')
        return false;
    return ScanFour(text, "%d.%d.%d.%d", first, second, third, fourth);
}

int CFileVersion::CompareDottedVersions(LPCSTR first, LPCSTR second) {
    if (first == nullptr || *first == '\0' || second == nullptr || *second == '\0')
        return 0;
    int left[4];
    int right[4];
    if (std::sscanf(first, "%d.%d.%d.%d", &left[0], &left[1], &left[2], &left[3]) != 4 ||
        std::sscanf(second, "%d.%d.%d.%d", &right[0], &right[1], &right[2], &right[3]) != 4)
        return -2;
    for (int i = 0; i < 4; ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

std::string CFileVersion::CommasToDots(LPCSTR text) {
    std::string dotted;
    for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
        // Only spaces are removed; tabs and other characters stay, so "3,\t0 ,a b" becomes
        // "3.\t0.ab".
        if (*at != ' ')
            dotted += *at == ',' ? '.' : *at;
    }
    return dotted;
}

std::string CFileVersion::FormatBuildVersion(LPCSTR text) {
    WORD numbers[4];
    if (text == nullptr || *text == '\0' ||
        !GetVersionNumbers(text, numbers[0], numbers[1], numbers[2], numbers[3]))
        return {};
    char formatted[48];
    std::snprintf(formatted, sizeof formatted, "%d.%d.%d (Build %d)", numbers[0], numbers[1],
                  numbers[2], numbers[3]);
    return formatted;
}
