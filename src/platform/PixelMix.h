#pragma once

#include <QRgb>

namespace knot {

// under + floor((over - under) * coverage / 256) in each colour channel, opaque: how the
// text engine and the plate's labels lay a colour over a pixel at partial coverage.
// The shift floors negative differences too. Full coverage (255) does not give over:
// callers that want over there say so.
inline QRgb MixPixel(QRgb under, QRgb over, int coverage)
{
    const auto channel = [coverage](QRgb u, QRgb o, int shift) {
        const int from = static_cast<int>((u >> shift) & 0xFF);
        const int to = static_cast<int>((o >> shift) & 0xFF);
        return static_cast<QRgb>(from + (((to - from) * coverage) >> 8)) << shift;
    };
    return 0xFF000000u | channel(under, over, 16) | channel(under, over, 8) | channel(under, over, 0);
}

} // namespace knot
