#include "tool/read/Predecessors.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "platform/FileSystem.h"

namespace {

constexpr const char* kGzip = ".gz";

// A name as the file system compares it: where it ignores case, APP.LOG.1.GZ is app.log.1.gz.
std::string Folded(std::string name) {
    if (Platform::NamesIgnoreCase)
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
    return name;
}
constexpr const char* kOtherCompressions[] = {".bz2", ".xz", ".zst", ".lz4", ".lzma", ".Z"};

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsSeparator(char c) {
    return c == '.' || c == '-' || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, perhaps in groups joined by one separator each: 1, 20261213, 2026-12-13, 20261213-1702.
bool IsNumberOrDate(std::string_view text) {
    if (text.empty() || !IsDigit(text.front()) || !IsDigit(text.back()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!IsDigit(text[i]) && !(IsSeparator(text[i]) && IsDigit(text[i + 1])))
            return false;
    return true;
}

// The name without its compression's extension, if it has one.
std::string_view Uncompressed(std::string_view name) {
    if (EndsWith(name, kGzip))
        return name.substr(0, name.size() - 3);
    for (std::string_view extension : kOtherCompressions)
        if (EndsWith(name, extension))
            return name.substr(0, name.size() - extension.size());
    return name;
}

// Whether `name` is `stem`, a separator, a number or date, then `extension`.
bool IsNumbered(std::string_view name, std::string_view stem, std::string_view extension) {
    if (name.size() < stem.size() + 2 + extension.size() || name.substr(0, stem.size()) != stem ||
        !EndsWith(name, extension) || !IsSeparator(name[stem.size()]))
        return false;
    return IsNumberOrDate(
        name.substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size()));
}

struct Candidate {
    std::string path;
    std::uint64_t written; // the file time of its last write
    std::string digits;    // of its number or date, to order files written at the same moment
};

std::uint64_t Steps(const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::string DigitsOf(std::string_view name, std::size_t from) {
    std::string digits;
    for (std::size_t i = from; i < name.size(); ++i)
        if (IsDigit(name[i]))
            digits += name[i];
    return digits;
}

// Newer first. Within one moment, a date (six digits or more) is newer the later it is, and a
// number newer the smaller it is: app.log.1 before app.log.2.
bool Newer(const Candidate& left, const Candidate& right) {
    if (left.written != right.written)
        return left.written > right.written;
    const bool dates = left.digits.size() >= 6 && right.digits.size() >= 6;
    if (left.digits.size() != right.digits.size())
        return dates ? left.digits.size() > right.digits.size()
                     : left.digits.size() < right.digits.size();
    return dates ? left.digits > right.digits : left.digits < right.digits;
}

std::size_t LastSeparator(const std::string& path) {
    const std::size_t last = path.find_last_of(Platform::PathSeparator);
    const std::size_t alternative = path.find_last_of(Platform::AltPathSeparator);
    if (last == std::string::npos)
        return alternative;
    return alternative == std::string::npos ? last : std::max(last, alternative);
}

void AddFolder(const std::string& folder, const std::string& log, std::vector<Candidate>& found) {
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    const struct SearchSentry {
        HANDLE search;
        ~SearchSentry() { FindClose(search); }
    } closeSearch{search};
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            IsPredecessorName(log, name))
            found.push_back({folder + name, Steps(entry.ftLastWriteTime),
                             DigitsOf(name, std::min(name.size(), log.size()))});
    } while (FindNextFileA(search, &entry));
}

} // namespace

bool IsGzipName(const std::string& name) {
    return EndsWith(Folded(name), kGzip);
}

bool IsOtherCompressedName(const std::string& name) {
    const std::string folded = Folded(name);
    return !IsGzipName(name) && Uncompressed(folded).size() != folded.size();
}

bool IsPredecessorName(const std::string& logName, const std::string& name) {
    const std::string log = Folded(logName);
    const std::string folded = Folded(name);
    const std::string_view plain = Uncompressed(folded);
    if (IsNumbered(plain, log, ""))
        return true;
    const std::size_t dot = log.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    const std::string_view whole(log);
    return IsNumbered(plain, whole.substr(0, dot), whole.substr(dot));
}

std::vector<std::string> FindPredecessors(const std::string& log,
                                          const std::vector<std::string>& earlierNames,
                                          std::size_t count) {
    std::vector<Candidate> found;
    const std::size_t separator = LastSeparator(log);
    const std::string folder = separator == std::string::npos ? "" : log.substr(0, separator + 1);
    AddFolder(folder, log.substr(folder.size()), found);
    std::set<std::string> listed;
    for (const Candidate& c : found)
        listed.insert(c.path);
    for (const std::string& name : earlierNames) {
        WIN32_FIND_DATAA entry{};
        HANDLE search = FindFirstFileA(name.c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        FindClose(search);
        if (name != log && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            listed.insert(name).second)
            found.push_back({name, Steps(entry.ftLastWriteTime), DigitsOf(name, 0)});
    }
    // A file beside its own compressed form is being compressed: the compressor writes the new
    // file under its final name, with the current time, and removes the old one only once it
    // is whole. The old one holds all of it.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&listed](const Candidate& c) {
                                   const std::string_view plain = Uncompressed(c.path);
                                   return plain.size() != c.path.size() &&
                                          listed.count(std::string(plain)) != 0;
                               }),
                found.end());
    std::stable_sort(found.begin(), found.end(), Newer);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < found.size() && i < count; ++i)
        paths.push_back(found[i].path);
    return paths;
}
