#pragma once
// The Brix::Error that a call raises, for checking all of its values.

#include <optional>
#include <ostream>

#include "base/Error.h"

template <typename Call> std::optional<Brix::Error> Raised(Call call) {
    try {
        call();
    } catch (const Brix::Error& error) {
        return error;
    }
    return std::nullopt;
}

struct ErrorValues {
    std::string text;
    bool flag;
    int code;
};

inline bool operator==(const std::optional<Brix::Error>& error, const ErrorValues& expected) {
    return error && error->GetText() == expected.text && error->Flag() == expected.flag &&
           error->Code() == expected.code && error->Detail() == 0;
}

inline void PrintTo(const std::optional<Brix::Error>& error, std::ostream* out) {
    if (!error)
        *out << "nothing raised";
    else
        *out << '"' << error->GetText() << "\" (" << error->Flag() << ", " << error->Code() << ", "
             << error->Detail() << ')';
}

inline void PrintTo(const ErrorValues& expected, std::ostream* out) {
    *out << '"' << expected.text << "\" (" << expected.flag << ", " << expected.code << ", 0)";
}
