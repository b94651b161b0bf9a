#pragma once
// Random text of the bytes that the line rules and the sieve care about, for the tests that
// compare a walk with the model on generated logs.

#include <cstddef>
#include <random>
#include <string>

// Up to `most` bytes of letters, zero bytes, line ends (the most common), CR and 0xFF.
inline std::string RandomLogText(std::mt19937& random, std::size_t most) {
    static const char alphabet[] = {'a', 'b', 'c', '\0', '\n', '\n', '\r', '\xFF', 'A'};
    std::string text(random() % (most + 1), ' ');
    for (char& c : text)
        c = alphabet[random() % sizeof alphabet];
    return text;
}
