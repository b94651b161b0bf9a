#pragma once
// How code pages and the locale name character sets, whichever converter then serves them.

#include <string>

#include "platform/Types.h"

namespace Platform {

// The iconv name of a numbered code page, such as "CP1252" or "ISO-8859-15".
std::string CodePageName(UINT codePage);

// The character set part of the locale name in force for character types; empty for none.
std::string LocaleCharset();

// A name folded as iconv compares names: case, '-' and '_' aside.
std::string FoldedCharsetName(const std::string& name);

bool NamesUtf8(const std::string& charset);

// The set a code page stands for: "UTF-8" for CP_UTF8 and for a locale that names UTF-8 or no
// set at all, else its name (CodePageName, LocaleCharset), which a converter may not know.
std::string CharsetNamedBy(UINT codePage);

} // namespace Platform
