#pragma once

#include <QByteArray>
#include <QImage>

// A layer raster as a PNG file, as design files keep it. Both throw KnotError whose
// message is the reason only.
namespace knot {

// The smallest lossless PNG of the raster's colours (WritePng).
QByteArray EncodeRasterPng(const QImage &raster);

// The PNG as a kRasterFormat raster. Its header is read first: a picture of more than
// maxPixels pixels or beyond the picture readers' limits is refused before any pixel is
// inflated, and so is one with transparency (a raster has none).
QImage DecodeRasterPng(const QByteArray &bytes, qint64 maxPixels);

} // namespace knot
