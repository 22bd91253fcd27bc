/*
 * Cuts the tRNS chunk out of a 16-bit RGB PNG and applies its colour as transparency after
 * decoding. TakePngKeyColour walks the chunks before the first IDAT and returns the shortened
 * bytes with the key; WithKeyTransparent then takes the picture decoded from those bytes and the
 * same key.
 */
#include "platform/PngKeyColour.h"

#include <QtEndian>

namespace knot {
namespace {

constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kHeaderEnd = kSignatureBytes + 8 + 13 + 4; // signature, then IHDR whole

quint32 BigEndianAt(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

} // namespace

std::optional<PngWithoutKey> TakePngKeyColour(const QByteArray &png)
{
    // The size test also covers the fixed reads below: IHDR's data starts at 16, which puts bit
    // depth at 24 and colour type at 25.
    if (png.size() < kHeaderEnd || !png.startsWith("\x89PNG\r\n\x1A\n") || png.mid(12, 4) != "IHDR")
        return std::nullopt;
    const int bitDepth = quint8(png[24]);
    const int colourType = quint8(png[25]);
    if (bitDepth != 16 || colourType != 2)
        return std::nullopt;
    for (qsizetype at = kHeaderEnd; at + 8 <= png.size();) {
        const qint64 length = BigEndianAt(png, at);
        const QByteArray type = png.mid(at + 4, 4);
        // Length, type and CRC take 4 bytes each around the data, so a 6-byte tRNS spans 18. The
        // 64-bit sum cannot wrap for a length near 2^32.
        const qint64 end = at + 12 + length;
        if (type == "IDAT" || end > png.size())
            return std::nullopt;
        if (type == "tRNS") {
            if (length != 6)
                return std::nullopt; // a broken chunk: Qt's reader says what it makes of it
            const char *key = png.constData() + at + 8;
            PngWithoutKey result{png.left(at) + png.mid(end),
                                 {qFromBigEndian<quint16>(key), qFromBigEndian<quint16>(key + 2),
                                  qFromBigEndian<quint16>(key + 4)}};
            return result;
        }
        at = end;
    }
    return std::nullopt;
}

QImage WithKeyTransparent(const QImage &decoded, PngKeyColour key)
{
    QImage picture = decoded.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgba64 *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (row[x].red() == key.red && row[x].green() == key.green && row[x].blue() == key.blue)
                row[x] = QRgba64::fromRgba64(0, 0, 0, 0);
    }
    return picture;
}

} // namespace knot
