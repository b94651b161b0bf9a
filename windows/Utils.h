#pragma once

#include <string>

// Replaces every occurrence of pattern, left to right, never searching inserted
// text again; returns the number of replacements. The pattern must not be empty.
int ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
