/*
 * Gives fixed texts for two error numbers and throws invalid_argument for any other.
 */
#include "tests/support/SystemText.h"

#include <stdexcept>

std::string SystemText(unsigned code) {
    switch (code) {
    case 5:
        return "Access is denied";
    case 87:
        return "A parameter is not valid";
    default:
        throw std::invalid_argument("no text written down for " + std::to_string(code));
    }
}
