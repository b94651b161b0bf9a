#include "platform/LastError.h"
#include "platform/posix/CharsetNames.h"
#include "platform/posix/CharsetTables.h"
#include "platform/posix/Charsets.h"

// A static program has no iconv modules that it could load safely: a host's belong to its own
// glibc, and an empty image has none. It converts single-byte sets from its tables, and refuses
// the rest rather than read them as UTF-8.

namespace Platform {

// The locale's set is never taken for UTF-8 when it names another.
std::string CharsetOfCodePage(UINT codePage) {
    return CharsetNamedBy(codePage);
}

DWORD EncodeCharset(const std::string& charset, const char16_t* text, std::size_t units, char* out,
                    std::size_t capacity, char defaultChar, bool& usedDefault,
                    std::size_t& written) {
    const CharsetTable* table = FindCharsetTable(charset);
    if (table == nullptr)
        return ERROR_INVALID_PARAMETER;
    return EncodeWithTable(*table, text, units, out, capacity, defaultChar, usedDefault, written);
}

DWORD DecodeCharset(const std::string& charset, const char* text, std::size_t bytes, char16_t* out,
                    std::size_t capacity, std::size_t& written) {
    const CharsetTable* table = FindCharsetTable(charset);
    if (table == nullptr)
        return ERROR_INVALID_PARAMETER;
    return DecodeWithTable(*table, text, bytes, out, capacity, written);
}

} // namespace Platform
