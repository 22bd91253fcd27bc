#pragma once

#include "platform/Raster.h"

#include <QImage>
#include <functional>

namespace knot::test {

inline QRgb Px(int r, int g, int b) { return 0xFF000000u | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b); }

// A w x h picture in the raster format, each pixel from pixel(x, y).
inline QImage Picture(int w, int h, const std::function<QRgb(int, int)> &pixel)
{
    QImage p = NewRaster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.setPixel(x, y, pixel(x, y));
    return p;
}

} // namespace knot::test
