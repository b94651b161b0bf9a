#pragma once
// Guard for a kernel handle.

#include "base/Sentry.h"
#include "platform/Handles.h"

namespace Windows {

class HandleSentry : public Brix::Sentry<HANDLE> {
  public:
    explicit HandleSentry(HANDLE handle = nullptr, bool autoRelease = true)
        : Brix::Sentry<HANDLE>(handle, autoRelease) {}
    ~HandleSentry() override { ReleaseIfArmed(); }
    void Free(HANDLE& handle) override {
        if (IsValidHandle(handle))
            CloseHandle(handle);
    }
    // Closes the handle now; the guard holds nothing afterwards.
    virtual void CloseNow() { Release(); }
};

} // namespace Windows
