/*
 * Replaces each match of a pattern in place and resumes the search after the inserted text.
 */
#include "windows/Utils.h"

#include "base/Diagnostics.h"

int ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement) {
    ASSERT(!pattern.empty());
    if (pattern.empty())
        return 0;
    int count = 0;
    for (std::size_t position = text.find(pattern); position != std::string::npos;
         position = text.find(pattern, position)) {
        text.replace(position, pattern.size(), replacement);
        // Skipping the replacement stops its own text from matching again: for "aXa" with "a" →
        // "aa", the next search starts at 'X'.
        position += replacement.size();
        ++count;
    }
    return count;
}
