#include "tool/walk/PatternAtoms.h"

#include <algorithm>
#include <numeric>
#include <re2/filtered_re2.h>
#include <re2/re2.h>

namespace {

// The Kelvin sign and the long s fold to 'k' and 's', the only ASCII letters that a character
// beyond ASCII folds to; a string in any case must also stand with them in those places.
const char* FormBeyondAscii(char c) {
    return c == 'k' ? "\xE2\x84\xAA" : c == 's' ? "\xC5\xBF" : nullptr;
}

// The longest stretch of the atom of ASCII bytes but the line end, with at most `folding` of the
// letters that have a form beyond ASCII. Other bytes beyond ASCII are left out: their other
// cases differ in more than one bit.
std::string LongestStretch(const std::string& atom, std::size_t folding) {
    std::size_t best = 0, bestFrom = 0, from = 0, count = 0;
    for (std::size_t to = 0; to < atom.size(); ++to) {
        const char c = atom[to];
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\n') {
            from = to + 1;
            count = 0;
            continue;
        }
        if (FormBeyondAscii(c) != nullptr)
            ++count;
        for (; count > folding; ++from)
            count -= FormBeyondAscii(atom[from]) != nullptr ? 1 : 0;
        if (to + 1 - from > best) {
            best = to + 1 - from;
            bestFrom = from;
        }
    }
    return atom.substr(bestFrom, best);
}

// What the sieve looks for in place of the atom: a stretch long enough to be rare, with as few
// forms as will do. The scans look first for its first and last bytes, so spaces, the commonest
// bytes of a log, are dropped from its ends.
std::string StretchOf(const std::string& atom) {
    const std::string plain = LongestStretch(atom, 0);
    const std::string folding = LongestStretch(atom, 2);
    std::string stretch = plain.size() >= 4 || plain.size() == folding.size() ? plain : folding;
    const std::size_t first = stretch.find_first_not_of(' ');
    if (first == std::string::npos)
        return stretch;
    return stretch.substr(first, stretch.find_last_not_of(' ') + 1 - first);
}

// The stretch in every mix of its letters and their forms beyond ASCII, the letters before
// their forms, from the first letter on; a stretch has at most two such letters.
void AddForms(const std::string& stretch, std::vector<std::string>& forms) {
    std::size_t folding = 0;
    for (const char c : stretch)
        folding += FormBeyondAscii(c) != nullptr ? 1 : 0;
    for (std::size_t mix = 0; mix < std::size_t{1} << folding; ++mix) {
        std::string form;
        std::size_t letter = folding;
        for (const char c : stretch) {
            const char* beyond = FormBeyondAscii(c);
            if (beyond != nullptr && (mix >> --letter & 1) != 0)
                form += beyond;
            else
                form += c;
        }
        forms.push_back(form);
    }
}

// The number of bytes that all the stretches start with.
std::size_t CommonStart(const std::vector<std::string>& stretches) {
    std::size_t common = stretches[0].size();
    for (const std::string& stretch : stretches) {
        std::size_t same = 0;
        while (same < common && same < stretch.size() && stretch[same] == stretches[0][same])
            ++same;
        common = same;
    }
    return common;
}

} // namespace

bool AddStringsEveryMatchHolds(const re2::RE2& pattern, std::vector<std::string>& anyCase) {
    // The prefilter's time grows with the square of a long literal's length (a{1000}, a string
    // of 100,000 letters with -i), well past what sieving the lines could ever save.
    constexpr int kLargestSievedProgram = 4096;
    if (pattern.ProgramSize() > kLargestSievedProgram)
        return false;
    // The prefilter's atoms are in lower case, and it holds or not for a set of atoms found.
    re2::FilteredRE2 filter(1);
    int id = 0;
    if (filter.Add(pattern.pattern(), pattern.options(), &id) != re2::RE2::NoError)
        return false;
    std::vector<std::string> atoms;
    filter.Compile(&atoms);
    // Whether a line without any of the kept atoms cannot match: the prefilter fails when
    // every other atom is found.
    std::vector<bool> kept(atoms.size(), true);
    const auto oneKeptIsNeeded = [&] {
        std::vector<int> found, passed;
        for (std::size_t i = 0; i < atoms.size(); ++i)
            if (!kept[i])
                found.push_back(static_cast<int>(i));
        filter.AllPotentials(found, &passed);
        return passed.empty();
    };
    if (!oneKeptIsNeeded())
        return false;
    std::vector<std::string> stretches;
    for (const std::string& atom : atoms)
        stretches.push_back(StretchOf(atom));
    // Keep as few atoms as are needed, dropping those with the shortest stretches first. Each
    // try walks the prefilter once, so a pattern of very many atoms keeps them all.
    constexpr std::size_t kMostTried = 1000;
    if (atoms.size() <= kMostTried) {
        std::vector<std::size_t> order(atoms.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return stretches[a].size() < stretches[b].size();
        });
        for (const std::size_t i : order) {
            kept[i] = false;
            if (!oneKeptIsNeeded())
                kept[i] = true;
        }
    }
    std::vector<std::string> needed;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (!kept[i])
            continue;
        if (stretches[i].empty())
            return false;
        needed.push_back(stretches[i]);
    }
    // Many atoms that differ only at their ends (code=5\d\d needs one of code=50 to code=59)
    // are looked for by what they start with, in one scan rather than several.
    constexpr std::size_t kManyAtoms = 8, kRareEnough = 4;
    if (needed.size() > kManyAtoms) {
        const std::size_t common = CommonStart(needed);
        if (common >= kRareEnough)
            needed = {needed[0].substr(0, common)};
    }
    std::vector<std::string> forms;
    for (const std::string& stretch : needed)
        AddForms(stretch, forms);
    anyCase.insert(anyCase.end(), forms.begin(), forms.end());
    return true;
}
