#include "platform/SharedRandom.h"

#include <random>

namespace knot {

namespace {
std::mt19937 &Generator()
{
    static std::mt19937 generator; // default state: fixed, never the clock
    return generator;
}
} // namespace

int Random(int n)
{
    if (n <= 0)
        return 0;
    // Multiply-shift maps 32 random bits onto 0..n-1 without a division.
    const std::uint64_t bits = Generator()();
    return static_cast<int>((bits * static_cast<std::uint64_t>(n)) >> 32);
}

void RandomSeed(std::uint32_t seed) { Generator().seed(seed); }

} // namespace knot
