#include "tool/read/Predecessors.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>

#include "base/Error.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "windows/WindowsUtils2.h"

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

// The number or date in `name` when it is `stem`, a separator, a number or date, then
// `extension`; else empty.
std::string_view NumberIn(std::string_view name, std::string_view stem,
                          std::string_view extension) {
    if (name.size() < stem.size() + 2 + extension.size() || name.substr(0, stem.size()) != stem ||
        !EndsWith(name, extension) || !IsSeparator(name[stem.size()]))
        return {};
    const std::string_view number =
        name.substr(stem.size() + 1, name.size() - stem.size() - 1 - extension.size());
    return IsNumberOrDate(number) ? number : std::string_view{};
}

std::string DigitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (IsDigit(c))
            digits += c;
    return digits;
}

// What a name says of the file as a predecessor of the log.
struct NameMatch {
    bool predecessor = false;
    // orders-2.log is also how a second instance's log is named; orders.log.2, orders.2.log
    // and orders-20261213.log are not.
    bool ambiguous = false;
    std::string digits; // of its number or date, to order files written at the same moment
};

NameMatch MatchName(const std::string& logName, const std::string& name) {
    const std::string log = Folded(logName);
    const std::string folded = Folded(name);
    const std::string_view plain = Uncompressed(folded);
    std::string_view number = NumberIn(plain, log, "");
    if (!number.empty())
        return {true, false, DigitsOf(number)};
    const std::size_t dot = log.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    const std::string_view whole(log);
    number = NumberIn(plain, whole.substr(0, dot), whole.substr(dot));
    if (number.empty())
        return {};
    const std::string digits = DigitsOf(number);
    return {true, plain[dot] != '.' && digits.size() < 6, digits};
}

struct Candidate {
    std::string path;
    std::uint64_t written; // the file time of its last write
    std::string digits;    // of its number or date, to order files written at the same moment
};

std::uint64_t Steps(const FILETIME& time) {
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// A rotator renames a file before it creates the new log, but may compress one just after: a
// minute, in file time steps of 100 ns, for a compressed name alone.
constexpr std::uint64_t kCompressionSlack = 60ULL * 10000000ULL;

std::uint64_t SlackFor(const std::string& name) {
    return IsGzipName(name) || IsOtherCompressedName(name) ? kCompressionSlack : 0;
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

// Dates in names order the files that bear them, whatever their last writes say: kubelet
// compresses the older of two rotated files after the newer one was last written. Each such file
// keeps to the places that dated files of its form took in the order of last writes, so that the
// order stays one with the files named otherwise.
void OrderByDatesInNames(std::vector<Candidate>& found) {
    std::map<std::size_t, std::vector<std::size_t>> places; // by the length of the date
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].digits.size() >= 6)
            places[found[i].digits.size()].push_back(i);
    for (const auto& [length, at] : places) {
        std::vector<Candidate> dated;
        for (const std::size_t i : at)
            dated.push_back(found[i]);
        std::stable_sort(dated.begin(), dated.end(), [](const Candidate& l, const Candidate& r) {
            return l.digits > r.digits;
        });
        for (std::size_t k = 0; k < at.size(); ++k)
            found[at[k]] = dated[k];
    }
}

std::size_t LastSeparator(const std::string& path) {
    const std::size_t last = path.find_last_of(Platform::PathSeparator);
    const std::size_t alternative = path.find_last_of(Platform::AltPathSeparator);
    if (last == std::string::npos)
        return alternative;
    return alternative == std::string::npos ? last : std::max(last, alternative);
}

// The folder's name as a prefix of paths: "" for the current one, else ending in a separator.
std::string AsPrefix(const std::string& folder) {
    if (folder.empty() || folder == ".")
        return "";
    const char last = folder.back();
    return last == Platform::PathSeparator || last == Platform::AltPathSeparator
               ? folder
               : folder + Platform::PathSeparator;
}

// Whether two prefixes name one folder as the file system reads them: with either separator,
// and in any case where names ignore it.
bool SameFolder(std::string left, std::string right) {
    for (std::string* prefix : {&left, &right})
        for (char& c : *prefix)
            if (c == Platform::AltPathSeparator)
                c = Platform::PathSeparator;
    return Folded(left) == Folded(right);
}

// `folder` is a prefix; the message names the folder as the user would.
[[noreturn]] void FolderFailure(std::string folder, DWORD error) {
    if (folder.size() > 1)
        folder.pop_back();
    throw Brix::Error("Unable to list the folder \"" + (folder.empty() ? "." : folder) +
                          "\" for the rotated files: " + Windows::GetSystemErrorText(error, true),
                      false, 0, 0);
}

// Adds the predecessors in `folder` (a prefix). An ambiguous name is taken when `takeAll`, or
// when its file was last written before the log was created (`born`, 0 when unknown). A
// folder that is not there has none, unless `takeAll`: the user named it.
void AddFolder(const std::string& folder, const std::string& log, bool takeAll, std::uint64_t born,
               std::vector<Candidate>& found) {
    WIN32_FIND_DATAA entry{};
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!takeAll && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return;
        FolderFailure(folder, error);
    }
    const struct SearchSentry {
        HANDLE search;
        ~SearchSentry() { FindClose(search); }
    } closeSearch{search};
    do {
        const std::string name = entry.cFileName;
        const NameMatch match = MatchName(log, name);
        const std::uint64_t written = Steps(entry.ftLastWriteTime);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && match.predecessor &&
            (!match.ambiguous || takeAll || (born != 0 && written <= born + SlackFor(name))))
            found.push_back({folder + name, written, match.digits});
    } while (FindNextFileA(search, &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        FolderFailure(folder, error);
}

// The last write and creation of a file that is there, else none.
bool LookUp(const std::string& name, WIN32_FIND_DATAA& entry) {
    HANDLE search = FindFirstFileA(name.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

bool IsGzipName(const std::string& name) {
    return EndsWith(Folded(name), kGzip);
}

bool IsOtherCompressedName(const std::string& name) {
    const std::string folded = Folded(name);
    return !IsGzipName(name) && Uncompressed(folded).size() != folded.size();
}

bool IsPredecessorName(const std::string& log, const std::string& name) {
    return MatchName(log, name).predecessor;
}

std::vector<std::string> FindPredecessors(const std::string& log,
                                          const std::vector<std::string>& earlierNames,
                                          std::size_t count, const std::string& rotatedFolder) {
    std::vector<Candidate> found;
    const std::size_t separator = LastSeparator(log);
    const std::string folder = separator == std::string::npos ? "" : log.substr(0, separator + 1);
    const std::string logName = log.substr(folder.size());
    WIN32_FIND_DATAA entry{};
    const std::uint64_t born = LookUp(log, entry) ? Steps(entry.ftCreationTime) : 0;
    const std::string named = rotatedFolder.empty() ? "" : AsPrefix(rotatedFolder);
    const bool besideLog = !rotatedFolder.empty() && SameFolder(named, AsPrefix(folder));
    AddFolder(folder, logName, besideLog, born, found);
    if (!rotatedFolder.empty() && !besideLog)
        AddFolder(named, logName, true, born, found);
    std::set<std::string> listed;
    for (const Candidate& c : found)
        listed.insert(c.path);
    std::vector<std::string> earlier;
    for (const std::string& name : earlierNames) {
        // Compressed since that day, by its rotator or by the program itself.
        earlier.insert(earlier.end(), {name, name + kGzip});
        if (!rotatedFolder.empty()) {
            const std::size_t at = LastSeparator(name);
            const std::string moved = named + name.substr(at == std::string::npos ? 0 : at + 1);
            earlier.insert(earlier.end(), {moved, moved + kGzip});
        }
    }
    for (const std::string& name : earlier) {
        if (name != log && LookUp(name, entry) && listed.insert(name).second) {
            // The folder's name is no part of the file's date.
            const std::size_t at = LastSeparator(name);
            const std::string_view file =
                std::string_view(name).substr(at == std::string::npos ? 0 : at + 1);
            found.push_back({name, Steps(entry.ftLastWriteTime), DigitsOf(file)});
        }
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
    OrderByDatesInNames(found);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < found.size() && i < count; ++i)
        paths.push_back(found[i].path);
    return paths;
}
