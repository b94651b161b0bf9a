#pragma once
// Guard for a file that must not outlive a failed operation.

#include <string>

class RemoveFileSentry {
  public:
    RemoveFileSentry(const std::string& fileName, bool autoRemove)
        : fileName(fileName), autoRemove(autoRemove) {}
    RemoveFileSentry(const RemoveFileSentry&) = delete;
    RemoveFileSentry& operator=(const RemoveFileSentry&) = delete;
    // Removes the file when armed; a failure is reported, never thrown.
    virtual ~RemoveFileSentry();
    virtual std::string FileName() const { return fileName; }
    virtual void Dump(const char* prefix) const;

    // Setting it to false disarms the guard.
    bool& AutoRemove() { return autoRemove; }

  private:
    std::string fileName;
    bool autoRemove;
};
