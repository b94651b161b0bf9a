#pragma once
// The one place that includes <windows.h>, without the min and max macros that
// would hide std::min and std::max.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
