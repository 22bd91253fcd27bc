/*
 * Scales a color's red, green and blue independently of one another.
 */
#include "plate/DarkenColor.h"

#include "platform/Rounding.h"

namespace knot {

TColor DarkenColor(TColor color, double factor)
{
    auto scale = [factor](int channel) {
        // The mask wraps instead of clamping: 200 times 1.5 is 300, which becomes 44.
        return static_cast<int>(RoundEven(static_cast<long double>(channel) * factor) & 0xFF);
    };
    return MakeColor(scale(RedOf(color)), scale(GreenOf(color)), scale(BlueOf(color)));
}

} // namespace knot
