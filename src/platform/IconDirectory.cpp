/*
 * Lists the images of an icon file held in memory, giving each one's size and whether its bytes
 * are complete, without decoding pixels. ReadIconFrames walks the directory and picks the PNG or
 * DIB check by the signature at the entry's offset. Both checks start from a frame marked not
 * whole and set the flag only at their end, so an early return still hands back the size read so
 * far. A file that is no icon gives nullopt, whereas a damaged frame keeps its place in the list.
 */
#include "platform/IconDirectory.h"

#include <QtEndian>
#include <QtNumeric>

#include <cstring>

namespace knot {
namespace {

constexpr qint64 kDirectoryHeaderSize = 6;
constexpr qint64 kEntrySize = 16;
constexpr qint64 kDibHeaderSize = 40;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

struct Bytes {
    const uchar *data;
    qint64 size;

    // Subtracting from size avoids the overflow that offset + count could meet; the readers below
    // check nothing, so their callers must have proved the range first.
    bool Has(qint64 offset, qint64 count) const { return offset >= 0 && count >= 0 && offset <= size - count; }
    quint16 Le16(qint64 at) const { return qFromLittleEndian<quint16>(data + at); }
    quint32 Le32(qint64 at) const { return qFromLittleEndian<quint32>(data + at); }
    qint32 Le32Signed(qint64 at) const { return qFromLittleEndian<qint32>(data + at); }
    quint32 Be32(qint64 at) const { return qFromBigEndian<quint32>(data + at); }
};

// A PNG frame is whole when its chunks, from the header chunk on, each fit in the
// frame's bytes and end with the end chunk.
IconFrame PngFrame(const Bytes &bytes, int index, qint64 offset, qint64 length)
{
    IconFrame frame{index, 0, 0, false};
    const qint64 end = offset + length;
    qint64 chunk = offset + kPngSignature.size();
    if (chunk + 8 + 13 > end || bytes.Be32(chunk) != 13 || std::memcmp(bytes.data + chunk + 4, "IHDR", 4) != 0)
        return frame;
    frame.width = bytes.Be32(chunk + 8);
    frame.height = bytes.Be32(chunk + 12);
    // Twelve bytes are a chunk's length, type and checksum, so even an empty chunk moves the walk
    // forward and the loop ends.
    while (chunk + 12 <= end) {
        const qint64 chunkEnd = chunk + 12 + qint64(bytes.Be32(chunk));
        if (chunkEnd > end)
            return frame;
        if (std::memcmp(bytes.data + chunk + 4, "IEND", 4) == 0) {
            frame.whole = true;
            return frame;
        }
        chunk = chunkEnd;
    }
    return frame;
}

// A DIB frame: a 40-byte info header whose height counts the colour rows and the mask
// rows, uncompressed, then its palette, the colour rows and the one-bit mask rows.
IconFrame DibFrame(const Bytes &bytes, int index, qint64 offset)
{
    IconFrame frame{index, 0, 0, false};
    if (!bytes.Has(offset, kDibHeaderSize) || bytes.Le32(offset) != kDibHeaderSize)
        return frame;
    const qint64 width = bytes.Le32Signed(offset + 4);
    const qint64 doubleHeight = bytes.Le32Signed(offset + 8);
    const int bitsPerPixel = bytes.Le16(offset + 14);
    const quint32 compression = bytes.Le32(offset + 16);
    const qint64 coloursUsed = bytes.Le32(offset + 32);
    if (width < 1 || doubleHeight < 2)
        return frame;
    // Stored before the format checks, so a frame of unsupported depth or compression still
    // reports its size.
    frame.width = width;
    frame.height = doubleHeight / 2;
    const bool knownDepth = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16
        || bitsPerPixel == 24 || bitsPerPixel == 32;
    if (!knownDepth || compression != 0)
        return frame;
    qint64 paletteColours = 0;
    if (bitsPerPixel <= 8) {
        const qint64 depthColours = qint64(1) << bitsPerPixel;
        if (coloursUsed > depthColours)
            return frame;
        paletteColours = coloursUsed != 0 ? coloursUsed : depthColours;
    }
    // Rows are padded to four bytes: 32 by 32 at 4 bits needs (16 + 4) * 32 = 640 bytes, plus 40
    // of header and 64 of palette, 744 in all.
    const qint64 colourRow = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 maskRow = (width + 31) / 32 * 4;
    qint64 rows = 0, needed = 0;
    // Width and height near their 32-bit limits can push this product past 63 bits.
    if (qMulOverflow(colourRow + maskRow, frame.height, &rows)
        || qAddOverflow(rows, kDibHeaderSize + paletteColours * 4, &needed))
        return frame;
    frame.whole = bytes.Has(offset, needed);
    return frame;
}

} // namespace

std::optional<std::vector<IconFrame>> ReadIconFrames(const QByteArray &file)
{
    const Bytes bytes{reinterpret_cast<const uchar *>(file.constData()), file.size()};
    constexpr quint16 kIconType = 1;
    if (!bytes.Has(0, kDirectoryHeaderSize) || bytes.Le16(0) != 0 || bytes.Le16(2) != kIconType)
        return std::nullopt;
    const qint64 count = bytes.Le16(4);
    const qint64 directoryEnd = kDirectoryHeaderSize + kEntrySize * count;
    std::vector<IconFrame> frames;
    // A directory cut short ends the loop early, so fewer frames than the declared count may come
    // back.
    for (int i = 0; i < count && bytes.Has(kDirectoryHeaderSize + kEntrySize * i, kEntrySize); ++i) {
        const qint64 entry = kDirectoryHeaderSize + kEntrySize * i;
        const qint64 length = bytes.Le32(entry + 8);
        const qint64 offset = bytes.Le32(entry + 12);
        IconFrame frame{i, 0, 0, false};
        if (offset >= directoryEnd && bytes.Has(offset, length)) {
            if (length >= kPngSignature.size()
                && std::memcmp(bytes.data + offset, kPngSignature.constData(), kPngSignature.size()) == 0)
                frame = PngFrame(bytes, i, offset, length);
            else
                frame = DibFrame(bytes, i, offset);
        }
        frames.push_back(frame);
    }
    return frames;
}

} // namespace knot
