#include "platform/Raster.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>

namespace knot {

namespace {
std::atomic<std::size_t> allocationLimit{0}; // 0: none
}

void CheckRasterAllocation(std::size_t bytes)
{
    const std::size_t limit = allocationLimit.load(std::memory_order_relaxed);
    if (limit != 0 && bytes > limit)
        throw std::bad_alloc();
}

RasterAllocationLimit::RasterAllocationLimit(std::size_t bytes)
    : previous_(allocationLimit.exchange(bytes, std::memory_order_relaxed))
{
}

RasterAllocationLimit::~RasterAllocationLimit()
{
    allocationLimit.store(previous_, std::memory_order_relaxed);
}

QImage NewRaster(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    CheckRasterAllocation(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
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
    // The sides may not fit an int (x1 near INT_MIN, x2 near INT_MAX); a double holds them
    // exactly, and QPainter draws a QRectF of whole numbers as it draws the QRect.
    const auto width = static_cast<double>(static_cast<long long>(x2) - x1 - 1);
    const auto height = static_cast<double>(static_cast<long long>(y2) - y1 - 1);
    painter.drawEllipse(QRectF(x1, y1, width, height));
}

void SrcAndCopy(QImage &destination, int x, int y, const QImage &source)
{
    if (source.isNull() || destination.isNull())
        return;
    // A layer may lie anywhere an int reaches, so clip in 64 bits: -x and width - x
    // overflow an int near its ends. What is left indexes both rasters.
    const long long sx0 = std::max(0LL, -static_cast<long long>(x));
    const long long sy0 = std::max(0LL, -static_cast<long long>(y));
    const long long sx1 = std::min<long long>(source.width(), static_cast<long long>(destination.width()) - x);
    const long long sy1 = std::min<long long>(source.height(), static_cast<long long>(destination.height()) - y);
    if (sx0 >= sx1 || sy0 >= sy1)
        return;
    const auto n = static_cast<std::size_t>(sx1 - sx0);
    for (long long sy = sy0; sy < sy1; ++sy) {
        const auto *s = reinterpret_cast<const QRgb *>(source.constScanLine(static_cast<int>(sy))) + sx0;
        auto *d = reinterpret_cast<QRgb *>(destination.scanLine(static_cast<int>(sy + y))) + (sx0 + x);
        for (std::size_t i = 0; i < n; ++i)
            d[i] &= s[i];
    }
}

} // namespace knot
