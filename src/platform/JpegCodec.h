#pragma once

#include <QByteArray>
#include <QImage>
#include <QIODevice>

namespace knot {

// Decodes a JPEG (colour, grey or CMYK) at full size into a kRasterFormat picture, an RGB
// one with an ICC profile other than sRGB converted to sRGB through it. Broken,
// truncated or oversized data throws KnotError with the reason only; the caller knows the
// file and names it.
QImage DecodeJpeg(const QByteArray &bytes);

// Encodes the picture as a colour, baseline JPEG of quality 90 (libjpeg's defaults
// otherwise). Throws KnotError, with the reason only, when encoding or writing fails.
void EncodeJpeg(const QImage &picture, QIODevice &out);

} // namespace knot
