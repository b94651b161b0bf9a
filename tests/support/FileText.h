#pragma once
// Whole-file reads and environment changes for tests.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/Environment.h"

// n lines of ten bytes each: "line 0000\n", "line 0001\n", ...
inline std::string Lines(int n) {
    std::string text;
    char line[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "line %04d\n", i);
        text += line;
    }
    return text;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file as a program reads it in text mode: where the system writes "\n" as
// CR LF, as Windows does, each CR LF comes back as "\n".
inline std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets (or, given nullopt, unsets) a variable and restores it when it ends.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name))
            previous = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(previous); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Apply(const std::optional<std::string>& value) {
        SetEnvironment(name, value ? value->c_str() : nullptr);
    }
    const char* name;
    std::optional<std::string> previous;
};

// Sets the local time zone (TZ) while it lives.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const std::string& zone) : variable(std::in_place, "TZ", zone) {
        ::tzset();
    }
    ~ScopedTimeZone() {
        variable.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<ScopedEnv> variable;
};
