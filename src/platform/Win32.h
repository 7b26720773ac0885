#pragma once

// <windows.h> as the program's Windows files include it: without its rarely
// used parts, and without the min and max macros, which would break
// std::min, std::max and Qt's headers (Qt may have asked for either
// already). Only the …Win.cpp files and the Windows tests include it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
