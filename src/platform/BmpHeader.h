#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace knot {

// What a BMP file's headers claim, read before the file is handed to Qt's decoder,
// which accepts a file cut short, a palette or pixel offset that contradicts the
// headers, or compressed runs that leave the picture, and leaves pixels undefined.
struct BmpLayout {
    qint64 width;
    qint64 height;        // rows, whichever way they run
    int bitsPerPixel;
    quint32 compression;  // as the header says: 0 plain, 1 RLE8, 2 RLE4, 3 and 6 bit fields, ...
    qint64 pixelOffset;   // where the file header says the pixels start
    qint64 paletteOffset;
    qint64 paletteColours; // the palette's entries (none above 8 bits a pixel)
    bool paletteFitsDepth; // no more palette colours than the bit depth can index
    qint64 headersEnd;    // the end of the headers, colour masks and palette
    qint64 pixelDataEnd;  // where the rows must end; -1 for compressed rows, the largest
                          // qint64 when no file could hold them
};

// The layout from the file's bytes (only the headers are read); nothing when they are not
// BMP headers this check understands (a file that starts "BM" but is not one is broken).
std::optional<BmpLayout> ReadBmpLayout(const QByteArray &head);

// Why a BMP with this layout cannot be read as it stands, in words for the user, or
// nothing when it can: a palette of more colours than its bit depth has, pixels that start
// inside the headers or palette, or past the file's end, or run-length codes that run
// past a row's end or below the picture.
std::optional<QString> BmpLayoutFault(const QByteArray &bytes, const BmpLayout &layout);

// Bits of the red, green and blue fields of a picture of 16 or 32 bits a pixel (from its masks,
// or 5-5-5 and 8-8-8 without them); 0 for a field that is not one run of bits, all 0 for any
// other picture.
std::array<int, 3> BmpChannelBits(const QByteArray &bytes, const BmpLayout &layout);

} // namespace knot
