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
