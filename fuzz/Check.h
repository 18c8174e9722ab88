// What a fuzz target does when a check fails: stops, so that libFuzzer keeps the input.
#pragma once

#include <cstdlib>

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}
