#include "platform/BmpHeader.h"

#include <QByteArray>
#include <QtNumeric>

#include <limits>
#include <type_traits>

namespace knot {
namespace {

// Byte by byte: callers have checked the length, and this keeps the compiler from
// suspecting a read past an empty array.
template <typename T>
T At(const QByteArray &bytes, int offset)
{
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (int i = int(sizeof(T)) - 1; i >= 0; --i)
        value = static_cast<U>((value << 8) | static_cast<uchar>(bytes.at(offset + i)));
    return static_cast<T>(value);
}

constexpr quint32 kCoreHeaderSize = 12; // the old OS/2 header: 16-bit sizes
constexpr quint32 kInfoHeaderSize = 40;

// The info headers whose first 40 bytes have the common layout: Windows 3 to 5, the
// bit-field variants, OS/2 2. Any other size is not a header we can read.
bool KnownInfoHeaderSize(quint32 size)
{
    return size == kInfoHeaderSize || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}
constexpr int kHeadBytes = 14 + 40; // the file header and the common info header

bool UncompressedRows(quint32 compression)
{
    constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

} // namespace

std::optional<BmpLayout> ReadBmpLayout(const QByteArray &head)
{
    if (head.size() < 18 || !head.startsWith("BM"))
        return std::nullopt;
    const qint64 pixelOffset = At<quint32>(head, 10);
    const quint32 infoSize = At<quint32>(head, 14);

    qint64 width = 0, height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0;
    if (infoSize == kCoreHeaderSize && head.size() >= 26) {
        width = At<quint16>(head, 18);
        height = At<quint16>(head, 20);
        bitsPerPixel = At<quint16>(head, 24);
    } else if (KnownInfoHeaderSize(infoSize) && head.size() >= kHeadBytes) {
        width = At<qint32>(head, 18);
        height = qAbs(qint64(At<qint32>(head, 22))); // negative: rows run top-down
        bitsPerPixel = At<quint16>(head, 28);
        compression = At<quint32>(head, 30);
    } else {
        return std::nullopt;
    }
    if (width < 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return std::nullopt;

    // Width and height are below 2^31 and bits below 2^6, so the row fits; the rows
    // together may not, and such a file can never be complete.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    qint64 end = -1;
    if (UncompressedRows(compression)) {
        qint64 pixelBytes = 0;
        if (qMulOverflow(rowBytes, height, &pixelBytes) || qAddOverflow(pixelOffset, pixelBytes, &end))
            end = std::numeric_limits<qint64>::max();
    }
    return BmpLayout{width, height, end};
}

} // namespace knot
