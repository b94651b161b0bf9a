// Writes a realistic log of about the asked size: time-stamped lines of about
// 90 bytes from a few components, with numbers and words that vary.
//   make_log OUT BYTES [LINE_FROM_BOTTOM TEXT]...
// Each LINE_FROM_BOTTOM TEXT pair appends TEXT to that line, counted from the bottom.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: make_log OUT BYTES [LINE_FROM_BOTTOM TEXT]...\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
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
    const long long target = std::atoll(argv[2]);
    const std::size_t keepLast = 100000;
    std::mt19937 random(42);
    std::deque<std::string> pending; // the bottom lines, held back for planting
    long long written = 0;
    char body[160];
    char text[256];
    for (unsigned second = 0; written < target; ++second) {
        std::snprintf(body, sizeof body, messages[random() % 8], random() % 100000,
                      random() % 5000);
        const int length = std::snprintf(
            text, sizeof text, "2026-12-%02u %02u:%02u:%02u.%03u %s host=app-%02u [%s] %s\n",
            1 + second / 86400 % 28, second / 3600 % 24, second / 60 % 60, second % 60,
            static_cast<unsigned>(random() % 1000), levels[random() % 6],
            static_cast<unsigned>(random() % 16),
            components[random() % 7], body);
        pending.emplace_back(text, static_cast<std::size_t>(length));
        written += length;
        if (pending.size() > keepLast) {
            std::fwrite(pending.front().data(), 1, pending.front().size(), out);
            pending.pop_front();
        }
    }
    for (int i = 3; i + 1 < argc; i += 2) {
        const long long fromBottom = std::atoll(argv[i]);
        if (fromBottom < 1 || static_cast<std::size_t>(fromBottom) > pending.size())
            continue;
        std::string& line = pending[pending.size() - static_cast<std::size_t>(fromBottom)];
        line.insert(line.size() - 1, std::string(" ") + argv[i + 1]);
    }
    for (const std::string& line : pending)
        std::fwrite(line.data(), 1, line.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
