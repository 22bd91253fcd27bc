#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>

namespace knot {

// Decodes a JPEG file (colour, grey or CMYK) at full size into a kRasterFormat picture.
// A missing, broken, truncated or oversized file throws KnotError naming the file.
QImage ReadJpeg(const QString &path);

// Encodes the picture as a colour, baseline JPEG of quality 90 (libjpeg's defaults
// otherwise). Throws KnotError, with the reason only, when encoding or writing fails;
// the caller knows the file and names it.
void WriteJpeg(const QImage &picture, QIODevice &out);

} // namespace knot
