#pragma once

#include <QImage>
#include <QIODevice>

// Lossless PNG of a raster, in the fewest bits its colours allow: pictures of the plate and
// layer rasters hold few colours, and a palette makes their files many times smaller.
namespace knot {

enum class PngPacking {
    Fast,     // deflate level 1: for files written often, such as the design's rasters
    Smallest, // level 9: a saved plate picture is a third the size for about twice the time
};

// 1-bit when every pixel is pure black or white, 8-bit grey when every pixel is grey, an 8-bit
// palette when there are at most 256 colours, 24-bit colour otherwise. Throws KnotError whose
// message is the reason only.
void WritePng(const QImage &raster, QIODevice &out, PngPacking packing);

// The plate picture as a PNG file: the smallest.
void WritePlatePng(const QImage &picture, QIODevice &out);

} // namespace knot
