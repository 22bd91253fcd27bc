#pragma once

#include "layers/LayerRecords.h"
#include "platform/Color.h"

#include <cstdint>

// The five plate settings, in the order callers pass them.
struct TPlateGridData {
    std::int32_t Width = 32;    // knots across
    std::int32_t Height = 32;   // knots down
    std::int32_t KnotSize = 9;  // pixels per knot cell edge
    TColor BackColor = knot::clRed;
    TColor FaceColor = knot::clYellow;

    bool operator==(const TPlateGridData &) const = default;
};

// Limits the designer and the command line keep the settings within; the plate itself
// takes whatever it is given.
namespace knot {
inline constexpr int kMinPlateSide = 8;
inline constexpr int kMaxPlateSide = 500;
inline constexpr int kMinKnotSize = 1;
inline constexpr int kMaxKnotSize = 19;
} // namespace knot
