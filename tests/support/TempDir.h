#pragma once
// A private temporary directory for one test, removed with everything in it.

#include <string>

class TempDir {
  public:
    TempDir();
    // Made inside base instead, for tests that need a particular file system.
    explicit TempDir(const std::string& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    // The path of name inside it, joined with the system's own separator.
    std::string Name(const std::string& name) const;
    // Writes a file of exactly these bytes and returns its path.
    std::string WriteFile(const std::string& name, const std::string& bytes) const;

  private:
    std::string path;
};
