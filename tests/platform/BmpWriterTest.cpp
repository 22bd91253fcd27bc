/*
 * Encodes small pictures with EncodeBmp into memory and checks the result from three sides: byte
 * by byte against the BMP layout, by reading it back through Qt's own BMP reader, and with input
 * or devices that must be refused. Gradient supplies the pixels and Bmp the encoded bytes, which
 * U16 and U32 read as little-endian header fields.
 */
#include "platform/BmpWriter.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace knot;

namespace {

// The pointer overload of qFromLittleEndian copes with unaligned offsets, which the header needs:
// the file size sits at byte 2. Nothing checks the bounds here, so a test must make sure of the
// size first.
quint32 U32(const QByteArray &bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 U16(const QByteArray &bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// Every pixel different, so a swapped channel, row or column shows.
QImage Gradient(int width, int height)
{
    QImage picture = NewRaster(width, height);
    // qRgb keeps the low eight bits of each value, so channels wrap in wider pictures: at x = 7
    // red is 280 - 256 = 24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 40, y * 50, 255 - x * 10 - y));
    return picture;
}

QByteArray Bmp(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EncodeBmp(picture, buffer);
    return buffer.data();
}

} // namespace

TEST(BmpWriter, WritesUncompressed24BitBottomUpRows)
{
    const QImage picture = Gradient(5, 3); // 15 bytes a row, padded to 16
    const QByteArray bmp = Bmp(picture);

    // Stops the test on a wrong size, since the reads below index up to the last stored row.
    ASSERT_EQ(bmp.size(), 54 + 16 * 3);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(U32(bmp, 2), 102u);  // file size
    EXPECT_EQ(U32(bmp, 10), 54u);  // pixel offset
    EXPECT_EQ(U32(bmp, 14), 40u);  // info header size
    EXPECT_EQ(U32(bmp, 18), 5u);   // width
    EXPECT_EQ(U32(bmp, 22), 3u);   // height, positive: bottom-up
    EXPECT_EQ(U16(bmp, 26), 1);    // planes
    EXPECT_EQ(U16(bmp, 28), 24);   // bits per pixel
    EXPECT_EQ(U32(bmp, 30), 0u);   // uncompressed
    EXPECT_EQ(U32(bmp, 34), 48u);  // image size

    // The first row stored is the picture's bottom row, blue first; padding is zero.
    const QRgb bottomLeft = picture.pixel(0, 2);
    EXPECT_EQ(uchar(bmp[54]), qBlue(bottomLeft));
    EXPECT_EQ(uchar(bmp[55]), qGreen(bottomLeft));
    EXPECT_EQ(uchar(bmp[56]), qRed(bottomLeft));
    EXPECT_EQ(bmp[54 + 15], '\0');
    const QRgb topRight = picture.pixel(4, 0);
    // The top row is stored third, after two rows of 16 bytes, and its pixel 4 starts 4 * 3 = 12
    // bytes in.
    EXPECT_EQ(uchar(bmp[54 + 32 + 12]), qBlue(topRight));
    EXPECT_EQ(uchar(bmp[54 + 32 + 14]), qRed(topRight));
}

TEST(BmpWriter, ReadsBackIdentical)
{
    // Rows of 3, 12, 21 and 900 bytes need 1, 0, 3 and 0 bytes of padding; a width of 300 also
    // needs more than one byte in the header.
    for (const QSize size : {QSize(1, 1), QSize(4, 2), QSize(7, 5), QSize(300, 2)}) {
        const QImage picture = Gradient(size.width(), size.height());
        QByteArray bmp = Bmp(picture);
        // The buffer works on bmp itself rather than a copy, so bmp has to outlive the reader.
        QBuffer buffer(&bmp);
        QImageReader reader(&buffer, "bmp");
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << qPrintable(reader.errorString());
        // QImage's comparison also fails on differing formats, hence the conversion first.
        EXPECT_EQ(read.convertToFormat(kRasterFormat), picture) << size.width() << "x" << size.height();
    }
}

TEST(BmpWriter, ConvertsOtherFormatsAndRefusesEmptyOrUnwritable)
{
    QImage argb(2, 2, QImage::Format_ARGB32);
    argb.fill(qRgb(10, 20, 30));
    const QByteArray bmp = Bmp(argb);
    EXPECT_EQ(U16(bmp, 28), 24);
    // The first stored byte is the blue of the fill, 30.
    EXPECT_EQ(uchar(bmp[54]), 30);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(EncodeBmp(QImage(), buffer), KnotError);
    // The picture is valid here, so only the failing write can cause the exception.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(EncodeBmp(Gradient(3, 3), readOnly), KnotError);
}
