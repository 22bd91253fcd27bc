#include "platform/BmpHeader.h"

#include "platform/BmpRle.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtNumeric>

#include <bit>
#include <limits>
#include <type_traits>

namespace knot {
namespace {

// Byte by byte: callers have checked the length, and this keeps the compiler from
// suspecting a read past an empty array.
template <typename T>
T At(const QByteArray &bytes, qint64 offset)
{
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (int i = int(sizeof(T)) - 1; i >= 0; --i)
        value = static_cast<U>((value << 8) | static_cast<uchar>(bytes.at(offset + i)));
    return static_cast<T>(value);
}

constexpr qint64 kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12; // the old OS/2 header: 16-bit sizes
constexpr quint32 kInfoHeaderSize = 40;

// The info headers whose first 40 bytes have the common layout: Windows 3 to 5, the
// bit-field variants, OS/2 2. Any other size is not a header we can read.
bool KnownInfoHeaderSize(quint32 size)
{
    return size == kInfoHeaderSize || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
}
constexpr int kHeadBytes = kFileHeaderSize + 40; // the file header and the common info header

constexpr quint32 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

bool UncompressedRows(quint32 compression)
{
    return compression == kRgb || compression == kBitFields || compression == kAlphaBitFields;
}

// The colour masks a 40-byte info header keeps after itself; larger headers hold them.
qint64 MaskBytesAfter(quint32 infoSize, quint32 compression)
{
    if (infoSize != kInfoHeaderSize)
        return 0;
    return compression == kBitFields ? 12 : compression == kAlphaBitFields ? 16 : 0;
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
    qint64 paletteEntryBytes = 4;
    qint64 coloursUsed = 0;
    if (infoSize == kCoreHeaderSize && head.size() >= 26) {
        width = At<quint16>(head, 18);
        height = At<quint16>(head, 20);
        bitsPerPixel = At<quint16>(head, 24);
        paletteEntryBytes = 3;
    } else if (KnownInfoHeaderSize(infoSize) && head.size() >= kHeadBytes) {
        width = At<qint32>(head, 18);
        const qint32 signedHeight = At<qint32>(head, 22);
        height = qAbs(qint64(signedHeight)); // negative: rows run top-down
        bitsPerPixel = At<quint16>(head, 28);
        compression = At<quint32>(head, 30);
        coloursUsed = At<quint32>(head, 46);
        // Compressed rows always run bottom-up, RLE8 only at 8 bits and RLE4 only at 4.
        const bool rle = compression == kBmpRle8 || compression == kBmpRle4;
        if (rle && (signedHeight < 0 || bitsPerPixel != (compression == kBmpRle8 ? 8 : 4)))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (width < 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return std::nullopt;

    // Up to 8 bits a pixel indexes a palette: as many colours as the header says, or all
    // the depth has. A deeper picture's optional palette is not read.
    qint64 paletteColours = 0;
    bool paletteFitsDepth = true;
    if (bitsPerPixel <= 8) {
        const qint64 depthColours = qint64(1) << bitsPerPixel;
        paletteFitsDepth = coloursUsed <= depthColours;
        paletteColours = coloursUsed != 0 && paletteFitsDepth ? coloursUsed : depthColours;
    }
    const qint64 paletteOffset = kFileHeaderSize + infoSize + MaskBytesAfter(infoSize, compression);
    const qint64 headersEnd = paletteOffset + paletteColours * paletteEntryBytes;

    // Width and height are below 2^31 and bits below 2^6, so the row fits; the rows
    // together may not, and such a file can never be complete.
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    qint64 end = -1;
    if (UncompressedRows(compression)) {
        qint64 pixelBytes = 0;
        if (qMulOverflow(rowBytes, height, &pixelBytes) || qAddOverflow(pixelOffset, pixelBytes, &end))
            end = std::numeric_limits<qint64>::max();
    }
    return BmpLayout{width,         height,         bitsPerPixel,     compression, pixelOffset,
                     paletteOffset, paletteColours, paletteFitsDepth, headersEnd,  end};
}

std::optional<QString> BmpLayoutFault(const QByteArray &bytes, const BmpLayout &layout)
{
    if (!layout.paletteFitsDepth)
        return QCoreApplication::translate("BmpHeader", "文件已损坏（调色板的颜色比 %1 位像素能表示的多）")
            .arg(layout.bitsPerPixel);
    if (layout.pixelOffset < layout.headersEnd || layout.pixelOffset >= bytes.size())
        return QCoreApplication::translate("BmpHeader", "文件已损坏（像素数据的位置在文件头、调色板之内或文件之外）");
    if (IsRunLengthCoded(layout) && !RleCodesStayInside(bytes, layout))
        return QCoreApplication::translate("BmpHeader", "文件已损坏（压缩的像素超出了图片的范围）");
    return std::nullopt;
}

std::array<int, 3> BmpChannelBits(const QByteArray &bytes, const BmpLayout &layout)
{
    if (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32)
        return {0, 0, 0};
    if (layout.compression == kRgb)
        return layout.bitsPerPixel == 16 ? std::array{5, 5, 5} : std::array{8, 8, 8};
    // The masks follow a 40-byte info header, or lie at the same place inside a longer one.
    constexpr qint64 kMasksAt = kFileHeaderSize + 40;
    if ((layout.compression != kBitFields && layout.compression != kAlphaBitFields) || bytes.size() < kMasksAt + 12)
        return {0, 0, 0};
    std::array<int, 3> bits{};
    for (int i = 0; i < 3; ++i) {
        const quint32 mask = At<quint32>(bytes, kMasksAt + 4 * i);
        const quint32 run = mask >> std::countr_zero(mask | 0x80000000u);
        bits[i] = mask != 0 && (run & (run + 1)) == 0 ? std::popcount(mask) : 0;
    }
    return bits;
}

} // namespace knot
