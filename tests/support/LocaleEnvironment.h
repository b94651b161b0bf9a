#pragma once
// Sets the locale variables (LC_ALL, LC_CTYPE, LANG) while it lives; null unsets one.

#include <memory>
#include <string>

class LocaleEnvironment {
  public:
    LocaleEnvironment(const char* all, const char* type, const char* lang);
    ~LocaleEnvironment();
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  private:
    std::unique_ptr<std::string> saved[3];
};
