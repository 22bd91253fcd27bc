/*
 * Writes a picture as PNG in a compact pixel format picked by the colours it contains. WritePng
 * normalises the picture with AsRaster, then FewColours lists its distinct colours or gives up
 * beyond 256. That list selects 1-bit black and white, 8-bit grey or an indexed palette; without
 * it the raster is written unchanged. The top byte of a pixel plays no part in the choice.
 */
#include "platform/PngWriter.h"

#include "platform/Error.h"
#include "platform/Raster.h"

#include <QCoreApplication>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace knot {
namespace {

// Qt's writer takes a quality and makes a deflate level of it: 80 is level 1, 0 level 9.
int QualityFor(PngPacking packing)
{
    return packing == PngPacking::Fast ? 80 : 0;
}

constexpr std::size_t kPaletteSize = 256;

// The raster's colours in ascending order when there are at most 256 of them.
std::optional<std::vector<QRgb>> FewColours(const QImage &raster)
{
    std::vector<QRgb> colours;
    colours.reserve(kPaletteSize + 1);
    QRgb last = 0;
    // Black is 0, the value last starts with, so without this flag a leading black pixel would
    // pass for a repeat and go unlisted.
    bool any = false;
    for (int y = 0; y < raster.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb c = row[x] & 0xFFFFFFu;
            if (any && c == last) // plates are long runs of one colour
                continue;
            any = true;
            last = c;
            const auto at = std::lower_bound(colours.begin(), colours.end(), c);
            if (at != colours.end() && *at == c)
                continue;
            // Reached only for a colour not yet listed, so exactly 256 colours still pass and the
            // 257th ends the scan.
            if (colours.size() == kPaletteSize)
                return std::nullopt;
            colours.insert(at, c);
        }
    }
    return colours;
}

bool AllGrey(const std::vector<QRgb> &colours)
{
    return std::all_of(colours.begin(), colours.end(),
                       [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

bool BlackAndWhiteOnly(const std::vector<QRgb> &colours)
{
    return std::all_of(colours.begin(), colours.end(), [](QRgb c) { return c == 0 || c == 0xFFFFFFu; });
}

QImage NewImage(const QSize &size, QImage::Format format)
{
    QImage image(size, format);
    // QImage reports a failed allocation by being null, not by throwing, so it must be caught
    // before rows are written.
    if (image.isNull())
        throw KnotError(QCoreApplication::translate("PngWriter", "内存不足"));
    return image;
}

QImage Grey(const QImage &raster)
{
    QImage grey = NewImage(raster.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < raster.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        uchar *out = grey.scanLine(y);
        // The low byte is blue, but any channel would do, since AllGrey found all three equal:
        // 0x808080 becomes 0x80.
        for (int x = 0; x < raster.width(); ++x)
            out[x] = uchar(row[x] & 0xFF);
    }
    return grey;
}

// Colour 0 black, 1 white: Qt writes this as a 1-bit PNG with a palette of the two.
QImage BlackAndWhite(const QImage &raster)
{
    QImage mono = NewImage(raster.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < raster.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        uchar *out = mono.scanLine(y);
        // New image memory is uninitialised and the loop below only sets bits, so black pixels
        // rely on this clearing.
        std::memset(out, 0, size_t(mono.bytesPerLine()));
        // The leftmost pixel is the top bit of its byte: x = 10 goes to byte 1 with mask 0x20.
        for (int x = 0; x < raster.width(); ++x)
            if (row[x] & 0xFFFFFFu)
                out[x >> 3] |= uchar(0x80 >> (x & 7));
    }
    return mono;
}

QImage Paletted(const QImage &raster, const std::vector<QRgb> &colours)
{
    QImage indexed = NewImage(raster.size(), QImage::Format_Indexed8);
    QVector<QRgb> table;
    // Keeps the order of the sorted list, so a position found there is also the palette index; the
    // alpha masked off earlier is put back as opaque.
    for (const QRgb c : colours)
        table.append(0xFF000000u | c);
    indexed.setColorTable(table);
    QRgb last = 0;
    uchar lastIndex = 0;
    bool any = false;
    for (int y = 0; y < raster.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb c = row[x] & 0xFFFFFFu;
            if (!any || c != last) {
                any = true;
                last = c;
                // The search finds an exact match because the list was built from this same
                // raster, and with at most 256 entries the index fits a byte.
                lastIndex = uchar(std::lower_bound(colours.begin(), colours.end(), c) - colours.begin());
            }
            out[x] = lastIndex;
        }
    }
    return indexed;
}

} // namespace

void WritePng(const QImage &raster, QIODevice &out, PngPacking packing)
{
    const QImage own = AsRaster(raster);
    QImage image = own;
    if (const std::optional<std::vector<QRgb>> colours = FewColours(own)) {
        // Black and white also counts as grey, so the narrower test has to come first to get the
        // 1-bit form.
        if (BlackAndWhiteOnly(*colours))
            image = BlackAndWhite(own);
        else if (AllGrey(*colours))
            image = Grey(own);
        else
            image = Paletted(own, *colours);
    }
    QImageWriter writer(&out, "png");
    writer.setQuality(QualityFor(packing));
    if (!writer.write(image))
        throw KnotError(QCoreApplication::translate("PngWriter", "无法写成 PNG（%1）").arg(writer.errorString()));
}

void WritePlatePng(const QImage &picture, QIODevice &out)
{
    WritePng(picture, out, PngPacking::Smallest);
}

} // namespace knot
