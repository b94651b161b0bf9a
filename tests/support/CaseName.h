/*
 * Keeps only the letters and digits of a title, and capitalizes the first character after each run
 * of dropped characters and at the start.
 */
#pragma once
// Test names from case titles: "missing source" becomes MissingSource.

#include <cctype>
#include <string>

inline std::string CaseName(const std::string& title) {
    std::string name;
    bool upper = true;
    for (const char c : title) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        // Other characters keep their case, so "HTTP rule 2" gives HTTPRule2.
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}
