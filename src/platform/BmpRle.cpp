#include "platform/BmpRle.h"

#include "platform/Raster.h"

#include <array>

namespace knot {
namespace {

// Walks the codes (pairs of a count and a colour, or of 0 and an escape: end of row, end
// of picture, jump, literal run), handing each pixel they set to paint(x, y, index), y
// counted from the bottom. False where a code leaves the picture or the file.
template <typename Paint>
bool WalkRleCodes(const QByteArray &bytes, const BmpLayout &layout, Paint &&paint)
{
    const bool fourBits = layout.compression == kBmpRle4;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 end = bytes.size();
    qint64 at = layout.pixelOffset;
    qint64 x = 0, y = 0;
    while (at + 2 <= end) {
        const int count = data[at];
        const int code = data[at + 1];
        at += 2;
        if (count > 0) { // `count` pixels of one colour, or of two alternating at 4 bits
            if (y >= layout.height || x + count > layout.width)
                return false;
            for (int i = 0; i < count; ++i)
                paint(x + i, y, fourBits ? (i % 2 == 0 ? code >> 4 : code & 15) : code);
            x += count;
        } else if (code == 0) { // end of row
            x = 0;
            ++y;
        } else if (code == 1) { // end of picture
            return true;
        } else if (code == 2) { // jump right and down
            if (at + 2 > end)
                return false;
            x += data[at];
            y += data[at + 1];
            at += 2;
            if (x > layout.width || y > layout.height)
                return false;
        } else { // `code` literal pixels, padded to 16 bits
            const qint64 literalBytes = fourBits ? (code + 1) / 2 : code;
            if (y >= layout.height || x + code > layout.width || at + literalBytes > end)
                return false;
            for (int i = 0; i < code; ++i) {
                const int index = fourBits ? (i % 2 == 0 ? data[at + i / 2] >> 4 : data[at + i / 2] & 15) : data[at + i];
                paint(x + i, y, index);
            }
            x += code;
            at += (literalBytes + 1) / 2 * 2;
        }
    }
    return true;
}

} // namespace

bool RleCodesStayInside(const QByteArray &bytes, const BmpLayout &layout)
{
    return WalkRleCodes(bytes, layout, [](qint64, qint64, int) {});
}

QImage DecodeRleBmp(const QByteArray &bytes, const BmpLayout &layout)
{
    // Indices past the palette's end are black, as Windows shows them.
    std::array<QRgb, 256> palette;
    palette.fill(qRgb(0, 0, 0));
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qint64 i = 0; i < layout.paletteColours && i < qint64(palette.size()); ++i) {
        const uchar *entry = data + layout.paletteOffset + 4 * i; // blue, green, red, unused
        palette[std::size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    }
    QImage raster = NewRaster(int(layout.width), int(layout.height));
    if (raster.isNull())
        return raster;
    raster.fill(kWhitePixel);
    uchar *const bottomRow = raster.bits() + qsizetype(raster.height() - 1) * raster.bytesPerLine();
    const qsizetype rowStep = raster.bytesPerLine();
    WalkRleCodes(bytes, layout, [&](qint64 x, qint64 y, int index) {
        reinterpret_cast<QRgb *>(bottomRow - y * rowStep)[x] = palette[std::size_t(index)];
    });
    return raster;
}

} // namespace knot
