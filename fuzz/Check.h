// What a fuzz target does when a check fails: says which, and stops, so that libFuzzer keeps
// the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#define RC_CHECK(condition)                                                                        \
    ((condition)                                                                                   \
         ? (void)0                                                                                 \
         : (std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition),     \
            std::abort()))
