/*
 * Saves LC_ALL, LC_CTYPE and LANG as they stand, sets the three given values, and at destruction
 * restores each saved value or unsets a variable that was unset.
 */
#include "tests/support/LocaleEnvironment.h"

#include <cstdlib>

#include "tests/support/Environment.h"

namespace {

const char* const kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

void Set(int i, const char* value) {
    SetEnvironment(kNames[i], value);
}

} // namespace

LocaleEnvironment::LocaleEnvironment(const char* all, const char* type, const char* lang) {
    for (int i = 0; i < 3; ++i) {
        // Copied, since the string getenv returns may not outlive the setting of variables that
        // follows.
        const char* old = std::getenv(kNames[i]);
        if (old != nullptr)
            saved[i] = std::make_unique<std::string>(old);
    }
    Set(0, all);
    Set(1, type);
    Set(2, lang);
}

LocaleEnvironment::~LocaleEnvironment() {
    for (int i = 0; i < 3; ++i)
        Set(i, saved[i] != nullptr ? saved[i]->c_str() : nullptr);
}
