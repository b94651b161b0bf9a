#pragma once
// A second name for a file, /proc/self/fd/N of a descriptor held open while the
// alias lives. Reads and appends go through to the file, but nothing can be
// made beside the alias, so a new copy can never take the file's place.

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
    int fd;
    std::string name;
};
