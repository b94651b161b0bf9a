#include "tool/LogScan.h"

#include <cstdio>
#include <functional>
#include <new>

#include "base/Diagnostics.h"
#include "base/Error.h"
#include "platform/LastError.h"
#include "tool/LineMatch.h"
#include "tool/LineWalk.h"
#include "tool/MemMapFile.h"
#include "windows/Files.h"
#include "windows/WindowsUtils2.h"

int ScanLogFromBottom(const std::string& fileName, const std::vector<std::string>& errorStrings,
                      const std::vector<std::string>& okStrings, bool verbose) {
    const long long size = FileSize64(fileName.c_str());
    if (size == -1)
        throw Brix::Error("Unable to determine the size of the file", false, 0, 0);
    if (size == 0) {
        if (verbose)
            std::printf("File \"%s\" is empty.\n\n", fileName.c_str());
        return 0;
    }

    CMemMapFile mmf;
    // The view covers exactly the bytes measured, so the walk can never pass its end.
    if (!mmf.OpenAndMap(fileName.c_str(), 0, static_cast<std::uint64_t>(size)))
        throw Brix::Error("Unable to open the file: " + Windows::GetLastErrorText(true), false, 0,
                          0);
    const char* view = mmf.LockView();
    if (view == nullptr)
        throw Brix::Error("Unable to open/read the file: " + Windows::GetLastErrorText(true), false,
                          0, 0);

    LineSignal signal;
    signal.connect(sigc::bind(sigc::ptr_fun(&MatchLine), std::cref(errorStrings),
                              std::cref(okStrings), verbose));
    long long lineCounter = 0;
    int result = 0;
    try {
        result = WalkLinesFromBottom(view, static_cast<std::uint64_t>(size), signal, lineCounter);
    } catch (const std::bad_alloc&) {
        throw Brix::Error("Unable to open/read the file: " +
                              Windows::GetSystemErrorText(ERROR_NOT_ENOUGH_MEMORY, true),
                          false, 0, 0);
    }
    if (verbose)
        std::printf("Processed %lld lines from the bottom of the file.\n", lineCounter);
    VERIFY(mmf.Close());
    mmf.ReleaseAll();
    return result;
}
