#pragma once

#include <QByteArray>
#include <QImage>

namespace knot {

// Decodes the first page of a TIFF with libtiff into a premultiplied RGBA picture carrying
// the file's ICC profile as its colour space, if it has one. Every pixel comes from the
// file: a strip or tile that cannot be read refuses the picture. Broken, unsupported or
// oversized data throws KnotError with the reason only; the caller names the file.
QImage DecodeTiff(const QByteArray &bytes);

} // namespace knot
