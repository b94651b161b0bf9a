#pragma once
// The text of an emitted line as it is shown: its bytes without the zero bytes. A line too long
// to hold is emitted as a stand-in that decides as the line does (see LongLine); while that
// emission runs, showing the stand-in reads the line itself again, a piece at a time.

#include <cstddef>
#include <functional>
#include <string>

// Takes a piece of text; false stops the pieces.
using TextSink = std::function<bool(const char* text, std::size_t size)>;
// Hands a text to a sink in pieces.
using TextPieces = std::function<void(const TextSink& put)>;

// While it lives, `standIn` is shown, on the thread that made it, as the text of `pieces`.
class StandInShown {
  public:
    StandInShown(const std::string& standIn, const TextPieces& pieces);
    StandInShown(const StandInShown&) = delete;
    StandInShown& operator=(const StandInShown&) = delete;
    ~StandInShown();

  private:
    friend void ShowLine(const std::string& line, const TextSink& put);
    const std::string& standIn;
    const TextPieces& pieces;
    const StandInShown* const outer;
};

// Hands the shown text of the line to `put`, in pieces.
void ShowLine(const std::string& line, const TextSink& put);

// The shown text of the line, cut after `most` bytes.
std::string TextOfLine(const std::string& line, std::size_t most = std::string::npos);
