#pragma once
// Random text of the bytes that the line rules and the sieve care about, for the tests that
// compare a walk or a search with the model on generated logs.

#include <cstddef>
#include <random>
#include <string>
#include <vector>

// Up to `most` pieces, each drawn from `pieces` with equal odds; a piece listed twice comes
// twice as often. Text is std::string or std::u16string.
template <typename Text>
Text RandomPieces(std::mt19937& random, std::size_t most, const std::vector<Text>& pieces) {
    Text text;
    for (std::size_t count = random() % (most + 1); count > 0; --count)
        text += pieces[random() % pieces.size()];
    return text;
}

// Up to `most` lines of pieces, each line as many pieces long as `length` draws; the last
// line ends with a line end or not.
template <typename Text, typename Length>
Text RandomLines(std::mt19937& random, std::size_t most, const std::vector<Text>& pieces,
                 Length length) {
    Text text;
    const std::size_t lines = random() % (most + 1);
    for (std::size_t i = 0; i < lines; ++i) {
        for (std::size_t k = length(random); k > 0; --k)
            text += pieces[random() % pieces.size()];
        if (i + 1 < lines || random() % 2 == 0)
            text += typename Text::value_type('\n');
    }
    return text;
}

// Up to `most` bytes of letters, zero bytes, line ends (the most common), CR and 0xFF.
inline std::string RandomLogText(std::mt19937& random, std::size_t most) {
    static const std::vector<std::string> bytes = {
        "a", "b", "c", std::string(1, '\0'), "\n", "\n", "\r", "\xFF", "A"};
    return RandomPieces(random, most, bytes);
}
