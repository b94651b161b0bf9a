#pragma once
// A read-only memory-mapped view of a file, guarded by an unnamed mutex.

#include <cstdint>

#include "platform/Types.h"

class CMemMapFile {
  public:
    CMemMapFile() = default;
    CMemMapFile(const CMemMapFile&) = delete;
    CMemMapFile& operator=(const CMemMapFile&) = delete;
    virtual ~CMemMapFile() { ReleaseAll(); }

    // Maps `length` bytes from `offset` (0: to the end of the file). On failure
    // nothing stays open and the failing call's error is the last error.
    bool OpenAndMap(const char* fileName, std::uint64_t offset, std::uint64_t length);
    // Waits for the guard mutex and returns the view, or null.
    const char* LockView();
    // Gives back the guard mutex taken by LockView. False, with ERROR_FILE_INVALID, also
    // when the file was cut short under the view and bytes past the cut read as zeros.
    bool Close();
    // Releases whatever is held; harmless when called again.
    void ReleaseAll();

  private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    HANDLE m_hFileMapping = nullptr;
    const char* m_pView = nullptr;
    HANDLE m_hGuardMutex = nullptr;
};
