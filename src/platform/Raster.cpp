#include "platform/Raster.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>

namespace knot {

QImage NewRaster(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, kRasterFormat);
    if (image.isNull())
        throw std::bad_alloc();
    return image;
}

QImage AsRaster(const QImage &picture)
{
    QImage raster = picture.convertToFormat(kRasterFormat);
    if (raster.isNull() && !picture.isNull())
        throw std::bad_alloc();
    return raster;
}

void FillBox(QImage &raster, int x1, int y1, int x2, int y2, TColor color)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, raster.width());
    y2 = std::min(y2, raster.height());
    if (x1 >= x2 || y1 >= y2)
        return;
    const QRgb pixel = ToPixel(color);
    for (int y = y1; y < y2; ++y) {
        auto *row = reinterpret_cast<QRgb *>(raster.scanLine(y));
        std::fill(row + x1, row + x2, pixel);
    }
}

void DrawFilledBox(QImage &raster, int x1, int y1, int x2, int y2, TColor pen, TColor brush)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    FillBox(raster, x1, y1, x2, y2, pen);
    FillBox(raster, x1 + 1, y1 + 1, x2 - 1, y2 - 1, brush);
}

void DrawFilledEllipse(QImage &raster, int x1, int y1, int x2, int y2, TColor pen, TColor brush)
{
    if (x2 <= x1 || y2 <= y1 || raster.isNull())
        return;
    QPainter painter(&raster);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(ToPixel(pen)), 0)); // cosmetic: exactly one pixel
    painter.setBrush(QColor::fromRgb(ToPixel(brush)));
    // A 1-pixel pen draws one pixel beyond the rectangle, so the ellipse fills x1..x2-1.
    painter.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void SrcAndCopy(QImage &destination, int x, int y, const QImage &source)
{
    if (source.isNull() || destination.isNull())
        return;
    const int sx0 = std::max(0, -x);
    const int sy0 = std::max(0, -y);
    const int sx1 = std::min(source.width(), destination.width() - x);
    const int sy1 = std::min(source.height(), destination.height() - y);
    if (sx0 >= sx1 || sy0 >= sy1)
        return;
    for (int sy = sy0; sy < sy1; ++sy) {
        const auto *s = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        auto *d = reinterpret_cast<QRgb *>(destination.scanLine(sy + y));
        for (int sx = sx0; sx < sx1; ++sx)
            d[sx + x] &= s[sx];
    }
}

} // namespace knot
