#pragma once

#include <cstdint>

// The program's one uniform pseudo-random source (spray and noise of the text
// engine). It starts from a fixed state, never from the clock, so a run is
// repeatable.
namespace knot {

// A uniform integer in 0 .. n - 1; 0 when n <= 0 (an empty range).
int Random(int n);

// Restarts the sequence from a known state; for tests that need fixed draws.
void RandomSeed(std::uint32_t seed);

} // namespace knot
