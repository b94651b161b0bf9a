#pragma once
// Whether the programs can convert text in the character set of the user's locale.

#include <string>

// Why this build cannot, as a sentence without its full stop; empty when it can. Only a static
// build on Linux, which converts single-byte sets from tables of its own, ever refuses one.
std::string LocaleCharsetRefusal();
