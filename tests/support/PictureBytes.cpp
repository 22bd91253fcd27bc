/*
 * Makes picture files as byte arrays and puts them on disk. Encoded leaves the format to Qt's
 * writer, IconOf joins several of its single-image icons into one, and GifOf lays out the GIF
 * blocks itself. Failures are reported with EXPECT, so the calling test goes on with whatever was
 * made.
 */
#include "PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace knot::test {

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

QByteArray IconOf(const QList<QImage> &images)
{
    const int count = int(images.size());
    // Six bytes of header and 16 for each entry: two images make 38 bytes. The first two bytes
    // stay zero, as the format demands.
    QByteArray directory(6 + 16 * count, '\0');
    qToLittleEndian<quint16>(1, directory.data() + 2); // type: icon
    qToLittleEndian<quint16>(quint16(count), directory.data() + 4);
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        const QByteArray single = Encoded(images[i], "ico");
        // The only entry of a single icon starts at byte 6, with the data size at its byte 8 and
        // the data offset at its byte 12.
        const quint32 size = qFromLittleEndian<quint32>(single.mid(6 + 8, 4).constData());
        const quint32 offset = qFromLittleEndian<quint32>(single.mid(6 + 12, 4).constData());
        char *entry = directory.data() + 6 + 16 * i;
        std::memcpy(entry, single.constData() + 6, 16);
        // The offset is taken before this image's data is appended, so it points to where that
        // data will start: 38 for the first of two images, 38 plus its size for the second.
        qToLittleEndian<quint32>(quint32(directory.size() + data.size()), entry + 12);
        data += single.mid(offset, size);
    }
    return directory + data;
}

QByteArray GifOf(int width, int height, const QList<QRgb> &palette, const QList<QByteArray> &frames, int transparent)
{
    // Low byte first, as GIF stores its 16-bit numbers.
    const auto twoBytes = [](QByteArray &out, int value) {
        out += char(value & 0xFF);
        out += char(value >> 8);
    };
    QByteArray gif("GIF89a");
    twoBytes(gif, width);
    twoBytes(gif, height);
    // The low three bits of 0xF6 are 6, and the table holds 2^(6 + 1) = 128 entries.
    gif += char(0xF6); // a global table of 128 colours, 8 bits each
    gif += char(0);    // background index
    gif += char(0);    // aspect
    for (int i = 0; i < 128; ++i) {
        // The table must have all 128 entries, so a shorter palette is filled up with black.
        const QRgb colour = i < palette.size() ? palette[i] : 0;
        gif += char(qRed(colour));
        gif += char(qGreen(colour));
        gif += char(qBlue(colour));
    }
    for (const QByteArray &indices : frames) {
        if (transparent >= 0) {
            gif += QByteArray("\x21\xF9\x04\x05", 4); // graphic control: leave in place, transparency
            twoBytes(gif, 10);                          // delay
            gif += char(transparent);
            gif += char(0);
        }
        gif += char(0x2C);
        twoBytes(gif, 0);
        twoBytes(gif, 0);
        twoBytes(gif, width);
        twoBytes(gif, height);
        gif += char(0); // no local table, not interlaced
        // Codes of 8 bits (minimum code size 7: clear 128, end 129), a clear every 100
        // pixels so that the code width never grows: each code is one byte.
        gif += char(7);
        QByteArray codes;
        // After a clear, new table entries start at 130, and 100 pixels add at most 99 of them.
        // That ends at 228, short of the 256 where codes would grow to 9 bits. The clear at i = 0
        // also opens the stream.
        for (qsizetype i = 0; i < indices.size(); ++i) {
            if (i % 100 == 0)
                codes += char(128);
            codes += indices[i];
        }
        codes += char(129);
        // A block's length is a single byte, so it holds at most 255 codes: 300 pixels make 304
        // codes, in blocks of 255 and 49. The zero byte after the loop ends the image data.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += char(0);
    }
    gif += char(0x3B);
    return gif;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    EXPECT_EQ(file.write(bytes), bytes.size()) << qPrintable(path);
    return path;
}

} // namespace knot::test
