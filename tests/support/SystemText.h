#pragma once
// The system's text for an error number, without its line end and final
// period, as the program prints it.

#include <string>

std::string SystemText(unsigned code);
