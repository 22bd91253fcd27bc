#pragma once

#include <QImage>
#include <QIODevice>

namespace knot {

// Writes the picture as an uncompressed 24-bit Windows BMP (file header, 40-byte info
// header, bottom-up BGR rows padded to 4 bytes). Throws KnotError, with the reason
// only, when the picture is empty or too large for the format or writing fails.
void EncodeBmp(const QImage &picture, QIODevice &out);

} // namespace knot
