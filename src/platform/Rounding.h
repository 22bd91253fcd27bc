#pragma once

#include <cmath>
#include <cstdint>

namespace knot {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -25.5 -> -26).
// Long double keeps the 64-bit mantissa that the pixel rules are defined with.
inline std::int64_t RoundEven(long double x)
{
    long double r = std::nearbyint(x); // default rounding mode is to-nearest-even
    return static_cast<std::int64_t>(r);
}

} // namespace knot
