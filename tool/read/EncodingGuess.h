#pragma once
// Which files of a log's history are read as UTF-16LE though they lack the mark FF FE: a
// copytruncate rotation leaves the mark in the rotated copy, and the writer goes on in UTF-16LE
// in the log without it.

#include <map>
#include <string>
#include <vector>

#include "tool/read/LogFile.h"
#include "tool/read/HistoryRequest.h"

class EncodingGuess {
  public:
    explicit EncodingGuess(const HistoryRequest& request);

    // Whether the file of the history, open as `file`, is read as UTF-16LE, mark
    // or not: always with LogEncoding::Utf16Le, never with Bytes; with Auto, when its bytes read
    // as UTF-16LE (Utf16Signs::looks) and it either starts with zeros or follows a rotated file
    // that is UTF-16LE, with its mark or by this same rule. A file with the mark is UTF-16LE
    // in any case. `predecessor` names a rotated file, and is empty for the log itself, which
    // is read as the bytes it holds whatever its name. Throws Brix::Error when `file` cannot be
    // read.
    bool Utf16(const std::string& predecessor, const LogFile& file);

  private:
    bool Guess(const std::string& predecessor, const LogFile& file);
    // Whether the rotated file just older than `predecessor` (than the log, when empty) is
    // UTF-16LE; false when there is none, or it cannot be read.
    bool OlderUtf16(const std::string& predecessor);

    const HistoryRequest& request;
    bool listed = false;
    std::vector<std::string> rotated; // the newest ones, newest first
    std::map<std::string, bool> known;
};
