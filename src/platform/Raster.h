#pragma once

#include "platform/Color.h"

#include <QImage>
#include <cstddef>

// Every raster of the program (layer rasters, the knot raster, the plate picture,
// image pipeline pictures) is a QImage in this one format: 0xffRRGGBB per pixel,
// which QPainter paints fastest.
namespace knot {

inline constexpr QImage::Format kRasterFormat = QImage::Format_RGB32;
inline constexpr QRgb kWhitePixel = 0xFFFFFFFFu;

// A w x h raster (either side may be 0: an empty raster), contents undefined;
// throws std::bad_alloc when it cannot be held.
QImage NewRaster(int width, int height);

// Throws std::bad_alloc when a raster of this many bytes may not be allocated: never,
// unless a test has set a limit.
void CheckRasterAllocation(std::size_t bytes);
// For tests: while one lives, raster allocations (NewRaster, RasterBlock) of more
// than `bytes` fail as when memory runs out.
class RasterAllocationLimit {
public:
    explicit RasterAllocationLimit(std::size_t bytes);
    ~RasterAllocationLimit();
    RasterAllocationLimit(const RasterAllocationLimit &) = delete;
    RasterAllocationLimit &operator=(const RasterAllocationLimit &) = delete;

private:
    std::size_t previous_;
};

// The picture in the raster format (shared, not copied, when it already is);
// throws std::bad_alloc when the conversion cannot be held.
QImage AsRaster(const QImage &picture);

// True when the pixel's colour bits are pure white; the unused byte does not count.
inline bool IsWhite(QRgb pixel) { return (pixel & 0xFFFFFFu) == 0xFFFFFFu; }

// Box rules of the drawing this program was designed with: a box (x1, y1)-(x2, y2)
// covers x1..x2-1 and y1..y2-1; a filled shape is a 1-pixel outline in the pen
// colour around a brush-coloured inside. All drawing is clipped to the raster.
void FillBox(QImage &raster, int x1, int y1, int x2, int y2, TColor color);
void DrawFilledBox(QImage &raster, int x1, int y1, int x2, int y2, TColor pen, TColor brush);
void DrawFilledEllipse(QImage &raster, int x1, int y1, int x2, int y2, TColor pen, TColor brush);

// Every destination pixel of the box at (x, y) the size of source becomes
// destination AND source; whatever falls outside the destination is cut off.
void SrcAndCopy(QImage &destination, int x, int y, const QImage &source);

} // namespace knot
