#pragma once

#include "platform/Raster.h"

#include <QImage>

#include <cstdint>

namespace knot::bench {

// A 4000 x 3000 photo of deterministic pseudo-random pixels (a 32-bit xorshift): no run
// or flat area for a decoder or a cache to profit from. Made once per program.
inline const QImage &NoisePhoto()
{
    static const QImage photo = [] {
        QImage p = NewRaster(4000, 3000);
        std::uint32_t state = 2463534242u;
        for (int y = 0; y < p.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(p.scanLine(y));
            for (int x = 0; x < p.width(); ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                row[x] = 0xFF000000u | (state & 0xFFFFFFu);
            }
        }
        return p;
    }();
    return photo;
}

} // namespace knot::bench
