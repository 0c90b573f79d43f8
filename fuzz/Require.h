// A fuzz target's own checks: a broken promise of the code under test ends the run as a crash,
// saying which promise it was, so libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void Require(bool condition, const std::string& promise) {
    if (condition)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise.c_str());
    std::abort();
}
