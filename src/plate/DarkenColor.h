#pragma once

#include "platform/Color.h"

namespace knot {

// Each channel times factor, rounded to nearest with halves to even, low 8 bits kept.
TColor DarkenColor(TColor color, double factor);

} // namespace knot
