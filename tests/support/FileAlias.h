#pragma once
// A name for a file through which reads and appends go, but under which no new
// copy can take the file's place while the alias lives. On POSIX systems it is
// /proc/self/fd/N of a descriptor held open, beside which nothing can be made;
// on Windows the file's own name, held open without delete sharing.

#include <cstdint>
#include <string>

class FileAlias {
  public:
    explicit FileAlias(const std::string& file);
    ~FileAlias();
    FileAlias(const FileAlias&) = delete;
    FileAlias& operator=(const FileAlias&) = delete;

    // Empty when the file could not be opened.
    const std::string& Name() const { return name; }

  private:
    std::intptr_t handle;
    std::string name;
};
