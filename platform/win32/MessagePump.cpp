#include "platform/AfxThread.h"

#include "platform/MessageQueue.h"

BOOL AfxPumpMessage() {
    MSG msg{};
    // GetMessageA answers -1 when it fails; like a quit, that ends the pumping.
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
        return FALSE;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return TRUE;
}

void AfxPostQuitMessage(int exitCode) {
    PostQuitMessage(exitCode);
}
