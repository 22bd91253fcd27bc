/*
 * Encodes a picture onto a device in one forward pass: the headers first, then the pixel rows from
 * the bottom up, in batches. The sizes are worked out and checked before the first write, so a
 * picture that is empty or too large leaves the device untouched. A write that fails later throws
 * with part of the file already written.
 */
#include "platform/BmpWriter.h"

#include "platform/Error.h"
#include "platform/PictureReadErrors.h"
#include "platform/Raster.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtEndian>

#include <limits>

namespace knot {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
// 96 / 0.0254 is 3779.5, rounded up.
constexpr quint32 kPixelsPerMetre = 3780; // 96 dots per inch

// The format's fields are little-endian.
template <typename T>
void Put(char *&at, T value)
{
    // Callers name T explicitly because its size is the field's width on disk; a bare 0 would be
    // written as four bytes. The pointer moves on with each call, so the order of calls is the
    // layout.
    qToLittleEndian(value, at);
    at += sizeof(T);
}

QByteArray Headers(int width, int height, quint32 imageSize)
{
    QByteArray bytes(kFileHeaderSize + kInfoHeaderSize, '\0');
    char *at = bytes.data();
    *at++ = 'B';
    *at++ = 'M';
    // Cannot wrap, since EncodeBmp has checked this same sum against the 32-bit limit.
    Put<quint32>(at, kFileHeaderSize + kInfoHeaderSize + imageSize);
    Put<quint16>(at, 0);
    Put<quint16>(at, 0);
    Put<quint32>(at, kFileHeaderSize + kInfoHeaderSize); // where the pixels start
    Put<quint32>(at, kInfoHeaderSize);
    Put<qint32>(at, width);
    Put<qint32>(at, height); // positive: rows run bottom-up
    Put<quint16>(at, 1);     // planes
    Put<quint16>(at, 24);    // bits per pixel
    Put<quint32>(at, 0);     // BI_RGB, uncompressed
    Put<quint32>(at, imageSize);
    Put<qint32>(at, kPixelsPerMetre);
    Put<qint32>(at, kPixelsPerMetre);
    Put<quint32>(at, 0); // colours used
    Put<quint32>(at, 0); // important colours
    return bytes;
}

void WriteAll(QIODevice &out, const QByteArray &bytes)
{
    // Cleared first so that an error left by earlier work is not reported for this write, and
    // copied right after it, before other calls can change it.
    errno = 0;
    if (out.write(bytes) != bytes.size()) {
        const int systemError = errno;
        throw KnotError(WriteFailureReason(out, systemError));
    }
}

} // namespace

void EncodeBmp(const QImage &picture, QIODevice &out)
{
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw KnotError(QCoreApplication::translate("BmpWriter", "图片是空的"));
    const QImage raster = AsRaster(picture);

    const int width = raster.width();
    const int height = raster.height();
    // Rounds up to a multiple of 4: 5 pixels are 15 bytes and take 16, 4 pixels are 12 and stay
    // 12. 64-bit arithmetic lets the size check below see the true total.
    const qint64 rowSize = (qint64(width) * 3 + 3) / 4 * 4;
    const qint64 imageSize = rowSize * height;
    if (imageSize + kFileHeaderSize + kInfoHeaderSize > std::numeric_limits<quint32>::max())
        throw KnotError(QCoreApplication::translate("BmpWriter", "图片太大，无法保存为 BMP 文件"));

    WriteAll(out, Headers(width, height, quint32(imageSize)));

    // Rows go out in batches of about a megabyte: fewer writes, little memory.
    const int rowsPerBatch = int(qMax<qint64>(1, (1 << 20) / rowSize));
    QByteArray batch;
    for (int done = 0; done < height; done += rowsPerBatch) {
        // The last batch may be shorter. At 1000 by 1000 pixels a row is 3000 bytes and a batch
        // 349 rows, so the batches hold 349, 349 and 302.
        const int rows = qMin(rowsPerBatch, height - done);
        batch.fill('\0', rows * rowSize); // also zeroes the padding
        char *at = batch.data();
        for (int i = 0; i < rows; ++i, at += rowSize) {
            const auto *line = reinterpret_cast<const QRgb *>(raster.constScanLine(height - 1 - done - i));
            char *pixel = at;
            for (int x = 0; x < width; ++x) {
                *pixel++ = char(qBlue(line[x]));
                *pixel++ = char(qGreen(line[x]));
                *pixel++ = char(qRed(line[x]));
            }
        }
        WriteAll(out, batch);
    }
}

} // namespace knot
