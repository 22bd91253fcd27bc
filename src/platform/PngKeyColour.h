#pragma once

#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <optional>

// Qt 6.4 reads a 16-bit RGB PNG with a transparent colour (a tRNS chunk) into shuffled
// channels. Such a file is decoded without its tRNS chunk, and the colour made transparent here.
namespace knot {

struct PngKeyColour {
    quint16 red = 0;
    quint16 green = 0;
    quint16 blue = 0;
};

struct PngWithoutKey {
    QByteArray bytes; // the file without its tRNS chunk
    PngKeyColour key;
};

// For a 16-bit RGB PNG with a transparent colour before its image data: the file without
// it, and the colour; nothing for any other PNG (or bytes that are none).
std::optional<PngWithoutKey> TakePngKeyColour(const QByteArray &png);

// The picture Qt decoded from the file without its tRNS chunk (the file's own 16-bit
// samples), each pixel of the key colour transparent. Keeps the colour space.
QImage WithKeyTransparent(const QImage &decoded, PngKeyColour key);

} // namespace knot
