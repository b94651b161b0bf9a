// Writes a log of one of several shapes, of about the asked size.
//   make_log SHAPE OUT BYTES [-s STRING]... [LINE_FROM_BOTTOM TEXT]...
// Shapes:
//   realistic  time-stamped lines of about 90 bytes from a few components
//   fragments  lines full of pieces of the -s strings: prefixes, suffixes, inner
//              parts, near misses and the strings' rarest bytes, never a whole one
//   short      lines of 10 to 20 bytes
//   long       JSON lines of 2 to 8 KiB
// Each LINE_FROM_BOTTOM TEXT pair appends TEXT to that line, counted from the
// bottom; the line "top" is the first line of the log.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One line per index, as if one line were logged each second: the index is split into day (1 to
// 28), hour, minute and second. For example, index 90061 gives day 2 at 01:01:01.
std::string Realistic(std::mt19937& random, unsigned long long index) {
    static const char* levels[] = {"INFO ", "INFO ", "INFO ", "DEBUG", "WARN ", "ERROR"};
    static const char* components[] = {"http", "db", "jobs", "cache", "auth", "mailer", "main"};
    static const char* messages[] = {
        "GET /orders/%u 200 %ums",
        "POST /api/v2/payments/%u 201 %ums",
        "Slow query (%u ms) on table order_lines, rows=%u",
        "Cache hit ratio %u%% over the last %u requests",
        "User %u logged in from 10.1.%u.7",
        "Queued mail %u for delivery, attempt %u",
        "Nightly export batch %u finished: %u rows",
        "Connection pool: %u active, %u idle",
    };
    const auto second = static_cast<unsigned>(index);
    char body[160];
    char text[256];
    // Every message takes two %u values, the first under 100000 and the second under 5000; a
    // longer body would be cut at 159 bytes.
    std::snprintf(body, sizeof body, messages[random() % 8], random() % 100000, random() % 5000);
    // With the body at most 159 bytes and the widest prefix 51 bytes, the line is at most 211
    // bytes, so the returned length matches what text holds.
    const int length = std::snprintf(
        text, sizeof text, "2026-12-%02u %02u:%02u:%02u.%03u %s host=app-%02u [%s] %s\n",
        1 + second / 86400 % 28, second / 3600 % 24, second / 60 % 60, second % 60,
        static_cast<unsigned>(random() % 1000), levels[random() % 6],
        static_cast<unsigned>(random() % 16), components[random() % 7], body);
    return std::string(text, static_cast<std::size_t>(length));
}

// How common a byte is in English log text: higher is more common.
int Commonness(unsigned char c) {
    // Lower-case letters score 100 plus their position here, from 'z' at 100 to 'e' at 125, and
    // the space scores 126. An upper-case letter scores 50 plus that position, so 'E' gives 75.
    // Digits score 80 and any other byte 10.
    static const char order[] = "zqxjkvbpygfwmucldrhsnioate ";
    // The c != 0 test is needed because strchr finds the terminating null when asked for a zero
    // byte.
    if (const char* at = std::strchr(order, c); at != nullptr && c != 0)
        return 100 + static_cast<int>(at - order);
    if (c >= 'A' && c <= 'Z')
        return 50 + Commonness(static_cast<unsigned char>(c - 'A' + 'a')) - 100;
    if (c >= '0' && c <= '9')
        return 80;
    return 10;
}

class Fragments {
  public:
    // Sorts each string's bytes from least to most common, drops adjacent repeats and appends up
    // to three of the first bytes to rare, the pool that Piece's default case draws from. For
    // "abc" the scores are b 106, c 114 and a 123, so "bca" is appended.
    explicit Fragments(std::vector<std::string> strings) : strings(std::move(strings)) {
        for (const std::string& s : this->strings) {
            std::string bytes = s;
            std::sort(bytes.begin(), bytes.end(), [](char a, char b) {
                return Commonness(static_cast<unsigned char>(a)) <
                       Commonness(static_cast<unsigned char>(b));
            });
            bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
            rare += bytes.substr(0, 3);
        }
    }

    // Adds pieces and separators until the line reaches a target of 40 to 139 bytes, which the
    // last piece may pass.
    std::string Line(std::mt19937& random) {
        for (;;) {
            std::string line;
            const std::size_t length = 40 + random() % 100;
            while (line.size() < length) {
                static const char* separators[] = {" ", " ", "", ":", "=", ", ", "/"};
                line += Piece(random);
                line += separators[random() % 7];
            }
            // Pieces that join up can form a whole string by chance; such a line is thrown away
            // and a new one is drawn.
            if (!HoldsAString(line))
                return line + "\n";
        }
    }

  private:
    // main makes every string at least 3 bytes long, so n - 1 and n - 2 are never zero here.
    std::string Piece(std::mt19937& random) {
        const std::string& s = strings[random() % strings.size()];
        const std::size_t n = s.size();
        switch (random() % 5) {
        case 0:
            // A proper prefix of 1 to n - 1 bytes.
            return s.substr(0, 1 + random() % (n - 1));
        case 1:
            // A proper suffix that starts at position 1 to n - 1.
            return s.substr(1 + random() % (n - 1));
        case 2: {
            // An inner part that leaves out the first and the last byte. For n = 5 and from = 3,
            // only s[3] can be taken.
            const std::size_t from = 1 + random() % (n - 2);
            return s.substr(from, 1 + random() % (n - 1 - from));
        }
        case 3: {
            std::string near = s;
            char& changed = near[random() % n];
            // The chosen byte becomes 'x', or 'y' if it already was 'x', so near differs from s in
            // exactly that byte.
            changed = changed == 'x' ? 'y' : 'x';
            return near;
        }
        default:
            // A run of 1 to 3 copies of one rare byte.
            return std::string(1 + random() % 3, rare[random() % rare.size()]);
        }
    }

    bool HoldsAString(const std::string& line) const {
        for (const std::string& s : strings)
            if (line.find(s) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> strings;
    std::string rare;
};

std::string Short(std::mt19937& random) {
    static const char* words[] = {"ok", "tick", "gc", "hb", "ping", "pong", "sync", "idle", "up"};
    // Numbers are appended until the line is long enough; resize then cuts it back to exactly
    // length, so with the newline a line has 10 to 20 bytes.
    const std::size_t length = 9 + random() % 11; // and the line end
    std::string line = words[random() % 9];
    while (line.size() < length)
        line += " " + std::to_string(random() % 100000);
    line.resize(length);
    return line + "\n";
}

std::string Long(std::mt19937& random, unsigned long long index) {
    static const char* levels[] = {"info", "info", "debug", "warn", "error"};
    static const char* keys[] = {"user_id", "order", "latency_ms", "path", "region",
                                 "retries", "cache", "db.rows",    "peer", "bytes"};
    static const char* values[] = {"\"eu-west-1\"", "\"/api/v2/orders\"", "true",     "false",
                                   "null",          "\"10.1.7.42:5432\"", "\"miss\"", "\"hit\""};
    // From 2048 to 8192 bytes, newline included.
    const std::size_t length = 2048 + random() % 6145;
    char head[200];
    std::snprintf(head, sizeof head,
                  "{\"ts\":\"2026-12-01T%02llu:%02llu:%02llu.%03uZ\",\"level\":\"%s\","
                  "\"service\":\"orders\",\"trace\":\"%08x%08x\",\"attrs\":{",
                  index / 3600 % 24, index / 60 % 60, index % 60,
                  static_cast<unsigned>(random() % 1000), levels[random() % 5],
                  static_cast<unsigned>(random()), static_cast<unsigned>(random()));
    std::string line = head;
    // Pairs are added while the line is more than 40 bytes short of length; the number after each
    // key keeps the keys unique within attrs.
    for (int i = 0; line.size() + 40 < length; ++i) {
        line += (i == 0 ? "\"" : ",\"") + std::string(keys[random() % 10]) + "_" +
                std::to_string(i) + "\":";
        line += random() % 2 ? std::to_string(random() % 1000000) : values[random() % 8];
    }
    line += "},\"msg\":\"request done\"}";
    // min never lets resize grow the line, so it only cuts it to length - 1 bytes; with the
    // newline, a line never exceeds length.
    line.resize(std::min(line.size(), length - 1), ' ');
    return line + "\n";
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks bad arguments, and 1 a failure to open or close the output.
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: make_log SHAPE OUT BYTES [-s STRING]... [LINE_FROM_BOTTOM TEXT]...\n");
        return 2;
    }
    const std::string shape = argv[1];
    const long long target = std::atoll(argv[3]);
    std::vector<std::string> strings;
    std::map<long long, std::string> plants; // by line from the bottom, 0 for the top line
    // Arguments after BYTES are read in pairs, and a trailing single argument is ignored. atoll
    // gives 0 for a non-number, so any word as LINE_FROM_BOTTOM lands on the top line just as
    // "top" does. Texts for the same line are joined, each after a space.
    for (int i = 4; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "-s") == 0)
            strings.emplace_back(argv[i + 1]);
        else
            plants[std::strcmp(argv[i], "top") == 0 ? 0 : std::atoll(argv[i])] +=
                std::string(" ") + argv[i + 1];
    }
    if (shape != "realistic" && shape != "fragments" && shape != "short" && shape != "long") {
        std::fprintf(stderr, "make_log: unknown shape %s\n", shape.c_str());
        return 2;
    }
    // Piece needs at least 3 bytes to leave room for a proper prefix, suffix or inner part.
    for (const std::string& s : strings)
        if (s.size() < 3) {
            std::fprintf(stderr, "make_log: -s strings need at least 3 bytes\n");
            return 2;
        }
    if (shape == "fragments" && strings.empty()) {
        std::fprintf(stderr, "make_log: fragments of what? Give -s STRING\n");
        return 2;
    }
    // Built for every shape: with no strings its constructor does nothing, and Line is called only
    // for fragments.
    Fragments fragments(strings);
    std::mt19937 random;
    // Every generator draws from this one engine, so the lines depend only on the seed and on the
    // order of the calls.
    auto next = [&](unsigned long long index) {
        if (shape == "realistic")
            return Realistic(random, index);
        if (shape == "fragments")
            return fragments.Line(random);
        if (shape == "short")
            return Short(random);
        return Long(random, index);
    };

    // The same lines twice: once to count them, then to write them with the plants.
    random.seed(42);
    unsigned long long lines = 0;
    // Counts the lines needed to reach target bytes; the last line may overshoot by less than its
    // own length. A target of 0 or less gives no lines and an empty file.
    for (long long written = 0; written < target; ++lines)
        written += static_cast<long long>(next(lines).size());

    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    // The top line is line number `lines` from the bottom, so its plant moves there, after any
    // text already planted on that line.
    if (const auto top = plants.find(0); top != plants.end()) {
        plants[static_cast<long long>(lines)] += top->second;
        plants.erase(top);
    }
    // Reseeding replays the counting pass exactly, so lines - index is each line's position from
    // the bottom, 1 for the last line. Plants numbered beyond the line count are never written.
    random.seed(42);
    for (unsigned long long index = 0; index < lines; ++index) {
        std::string line = next(index);
        const auto found = plants.find(static_cast<long long>(lines - index));
        if (found != plants.end())
            line.insert(line.size() - 1, found->second);
        std::fwrite(line.data(), 1, line.size(), out);
    }
    // A failing fclose can mean that buffered bytes were never written, so it gives exit code 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
