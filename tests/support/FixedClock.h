#pragma once
// A clock for the date macros that reads a set moment and counts its readings.

#include "platform/Crt.h"

struct FixedClock {
    static inline __time64_t now = 0;
    static inline int reads = 0;
    static __time64_t Read(__time64_t* result) {
        ++reads;
        if (result != nullptr)
            *result = now;
        return now;
    }
};
