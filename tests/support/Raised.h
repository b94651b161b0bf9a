#pragma once
// The Brix::Error that a call raises, for checking all of its values.

#include <optional>
#include <ostream>

#include "base/Error.h"

// Final, so that destroying the copy cannot be taken for destroying some subclass:
// the family has no virtual destructor.
struct RaisedError final : Brix::Error {
    explicit RaisedError(const Brix::Error& error) : Brix::Error(error) {}
};

template <typename Call> std::optional<RaisedError> Raised(Call call) {
    try {
        call();
    } catch (const Brix::Error& error) {
        return RaisedError(error);
    }
    return std::nullopt;
}

struct ErrorValues {
    std::string text;
    bool flag;
    int code;
};

inline bool operator==(const std::optional<RaisedError>& error, const ErrorValues& expected) {
    return error && error->GetText() == expected.text && error->Flag() == expected.flag &&
           error->Code() == expected.code && error->Detail() == 0;
}

inline void PrintTo(const std::optional<RaisedError>& error, std::ostream* out) {
    if (!error)
        *out << "nothing raised";
    else
        *out << '"' << error->GetText() << "\" (" << error->Flag() << ", " << error->Code() << ", "
             << error->Detail() << ')';
}

inline void PrintTo(const ErrorValues& expected, std::ostream* out) {
    *out << '"' << expected.text << "\" (" << expected.flag << ", " << expected.code << ", 0)";
}
