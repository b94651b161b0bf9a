/*
 * Turns code page numbers and the locale environment into iconv character set names.
 * CharsetNamedBy picks the source: UTF-8 for CP_UTF8, the locale's set for CP_ACP (UTF-8 when the
 * locale names none), and CodePageName's number-based name otherwise. FoldedCharsetName gives the
 * form in which names are compared.
 */
#include "platform/posix/CharsetNames.h"

#include <cctype>
#include <cstdlib>

#include "platform/CodePages.h"

namespace Platform {

std::string CodePageName(UINT codePage) {
    switch (codePage) {
    case CP_UTF7:
        return "UTF-7";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 51932:
        return "EUC-JP";
    case 54936:
        return "GB18030";
    default:
        break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    // 1252 gives CP1252 and 932 gives CP932.
    return "CP" + std::to_string(codePage);
}

std::string LocaleCharset() {
    // The first variable that is set and non-empty decides, in this order. A value without a dot,
    // such as "C", yields no set instead of falling through to the next variable.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string locale(value);
        const std::size_t dot = locale.find('.');
        if (dot == std::string::npos)
            return std::string();
        const std::size_t modifier = locale.find('@', dot);
        // For "de_DE.iso885915@euro" the dot is at 5 and '@' at 15, which gives the 9 characters
        // "iso885915"; with no modifier, npos takes the rest of the name.
        return locale.substr(dot + 1,
                             modifier == std::string::npos ? modifier : modifier - dot - 1);
    }
    return std::string();
}

std::string FoldedCharsetName(const std::string& name) {
    std::string folded;
    for (const char c : name)
        if (c != '-' && c != '_')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool NamesUtf8(const std::string& charset) {
    return FoldedCharsetName(charset) == "utf8";
}

std::string CharsetNamedBy(UINT codePage) {
    if (codePage == CP_UTF8)
        return "UTF-8";
    if (codePage != CP_ACP)
        return CodePageName(codePage);
    const std::string charset = LocaleCharset();
    return charset.empty() || NamesUtf8(charset) ? "UTF-8" : charset;
}

} // namespace Platform
