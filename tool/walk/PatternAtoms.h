#pragma once
// The strings a line must hold, in some case, for a pattern to match it: what lets the sieve
// pass over the lines that no pattern can match.

#include <string>
#include <vector>

namespace re2 {
class RE2;
}

// Adds strings whose ASCII letters may stand in either case, one of which stands in every line
// that the pattern matches; false, adding nothing, when the pattern can match a line that holds
// none.
bool AddStringsEveryMatchHolds(const re2::RE2& pattern, std::vector<std::string>& anyCase);
