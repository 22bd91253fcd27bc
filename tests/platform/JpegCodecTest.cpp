/*
 * Exercises EncodeJpeg and DecodeJpeg in memory. Pictures go through both and are compared with
 * the source and with Qt's reader; the written header is taken apart with Segments; grey and CMYK
 * files that EncodeJpeg does not produce are made with Qt and libjpeg; and valid bytes are damaged
 * one field at a time to check the refusal messages. Segments is the base of the header checks and
 * of the damage: its offsets point at a segment's length field, so the marker byte is at offset -
 * 1 and the contents start at offset + 2.
 */
#include "platform/Error.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include <jpeglib.h>

#include <gtest/gtest.h>

using namespace knot;

namespace {

// A small plate: white margin, a frame, knots in two colours.
QImage PlateLikePicture(int knots, int knotSize)
{
    // The knots begin at 10 and leave 10 pixels after them: 8 knots of 16 give 8 * 16 + 20 = 148.
    const int side = knots * knotSize + 20;
    QImage picture = NewRaster(side, side);
    picture.fill(kWhitePixel);
    DrawFilledBox(picture, 9, 9, side - 9, side - 9, MakeColor(0, 0, 0), MakeColor(250, 250, 250));
    for (int row = 0; row < knots; ++row)
        for (int column = 0; column < knots; ++column) {
            // Every third diagonal is red, starting with the knot at row 0, column 0.
            const TColor face = (row + column) % 3 == 0 ? MakeColor(200, 30, 30) : MakeColor(240, 240, 240);
            const int x = 10 + column * knotSize, y = 10 + row * knotSize;
            DrawFilledEllipse(picture, x, y, x + knotSize, y + knotSize, MakeColor(120, 120, 120), face);
        }
    return picture;
}

QByteArray JpegBytes(const QImage &picture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EncodeJpeg(picture, buffer);
    return buffer.data();
}

// The header segments of a JPEG, marker byte -> offset of the segment's length field.
std::map<int, qsizetype> Segments(const QByteArray &jpeg)
{
    // A marker that occurs more than once keeps its first offset, because emplace does not
    // overwrite.
    std::map<int, qsizetype> segments;
    qsizetype at = 2; // after SOI
    // Needs the marker's two bytes and the length's two; it ends the walk at truncated data or
    // where no marker stands.
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const int marker = uchar(jpeg[at + 1]);
        segments.emplace(marker, at + 2);
        if (marker == 0xDA)
            break; // entropy-coded data follows
        // The big-endian length counts its own two bytes but not the marker's two: a segment at 2
        // with length 16 is followed by one at 20.
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return segments;
}

// Gives -1 without a baseline frame header. The count follows the length (2 bytes), sample
// precision (1), height (2) and width (2), so it is at offset 7.
int ComponentsOfFrame(const QByteArray &jpeg)
{
    const auto segments = Segments(jpeg);
    const auto frame = segments.find(0xC0);
    return frame == segments.end() ? -1 : uchar(jpeg[frame->second + 7]);
}

// Sets the size a baseline JPEG's frame header claims.
QByteArray WithClaimedSize(QByteArray jpeg, int width, int height)
{
    // Only the header changes, the coded data stays. The parameter is a copy, so the caller's
    // bytes are kept, and at() throws if there is no baseline frame. Height comes before width,
    // high byte first: 30001 is stored as 0x75 0x31.
    const qsizetype frame = Segments(jpeg).at(0xC0);
    jpeg[frame + 3] = char(height >> 8);
    jpeg[frame + 4] = char(height & 0xFF);
    jpeg[frame + 5] = char(width >> 8);
    jpeg[frame + 6] = char(width & 0xFF);
    return jpeg;
}

// The largest difference of the three colour channels; alpha is left out.
int MaxChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// A 16 x 16 CMYK JPEG of one colour, written straight through libjpeg as Photoshop
// (inverted values, Adobe marker) or other programs (ink amounts, no marker) do.
QByteArray CmykJpeg(const uchar ink[4], bool adobe)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. This standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output and sets out and size when the compression finishes; the memory
    // then belongs to the caller.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = cinfo.image_height = 16;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // Reads in_color_space, so that must be set before. It also chooses the Adobe marker itself,
    // which is why write_Adobe_marker is set after it.
    jpeg_set_defaults(&cinfo);
    cinfo.write_Adobe_marker = adobe ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPLE row[16 * 4];
    // Full cyan, ink 255,0,0,0, is written as 0,255,255,255 for Adobe and unchanged otherwise.
    for (int x = 0; x < 16; ++x)
        for (int c = 0; c < 4; ++c)
            row[x * 4 + c] = JSAMPLE(adobe ? 255 - ink[c] : ink[c]);
    JSAMPROW rows[1] = {row};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes, so libjpeg's buffer can be freed straight after.
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

} // namespace

TEST(JpegCodec, RoundTripKeepsSizeAndColoursClose)
{
    const QImage picture = PlateLikePicture(8, 16);
    const QByteArray jpeg = JpegBytes(picture);
    const QImage read = DecodeJpeg(jpeg);

    ASSERT_EQ(read.size(), picture.size());
    EXPECT_EQ(read.format(), kRasterFormat);
    // One-pixel outlines and halved colour resolution cost some fidelity at the edges.
    qint64 total = 0;
    // Averages the worst channel of each pixel, so a few bad edge pixels are tolerated but a
    // shifted or recoloured picture is not.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            total += MaxChannelDifference(read.pixel(x, y), picture.pixel(x, y));
    EXPECT_LT(double(total) / (picture.width() * picture.height()), 12.0);
    // The first knot spans 10 to 26, so (18, 18) is its middle, well away from the outline.
    EXPECT_LE(MaxChannelDifference(read.pixel(18, 18), qRgb(200, 30, 30)), 16); // a red knot
    EXPECT_EQ(qAlpha(read.pixel(50, 50)), 255);

    // Qt's own JPEG reader (the same libjpeg) must see the very same pixels.
    const QImage byQt = QImage::fromData(jpeg, "jpeg").convertToFormat(kRasterFormat);
    ASSERT_EQ(byQt.size(), read.size());
    int worst = 0;
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x)
            worst = std::max(worst, MaxChannelDifference(read.pixel(x, y), byQt.pixel(x, y)));
    EXPECT_LE(worst, 1);
}

TEST(JpegCodec, WritesBaselineColourAtQuality90)
{
    const QImage picture = PlateLikePicture(5, 7);
    const QByteArray jpeg = JpegBytes(picture);
    const auto segments = Segments(jpeg);

    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    ASSERT_TRUE(segments.count(0xC0)) << "no baseline frame header";
    EXPECT_FALSE(segments.count(0xC2)) << "progressive";
    EXPECT_EQ(ComponentsOfFrame(jpeg), 3);
    const qsizetype frame = segments.at(0xC0);
    EXPECT_EQ(uchar(jpeg[frame + 3]) << 8 | uchar(jpeg[frame + 4]), picture.height());
    EXPECT_EQ(uchar(jpeg[frame + 5]) << 8 | uchar(jpeg[frame + 6]), picture.width());

    // Quality 90 scales the standard luminance table by 0.2: its first entry 16 becomes 3
    // and its last (99) becomes 20.
    const qsizetype tables = segments.at(0xDB);
    // This byte holds the precision in its high half and the table number in its low half, and the
    // 64 entries follow it. They are in zigzag order, which leaves the first and the last in their
    // places.
    ASSERT_EQ(uchar(jpeg[tables + 2]), 0); // 8-bit table 0 first
    EXPECT_EQ(uchar(jpeg[tables + 3]), 3);
    EXPECT_EQ(uchar(jpeg[tables + 3 + 63]), 20);
}

TEST(JpegCodec, GreyJpegDecodesToGreyColour)
{
    QImage grey(16, 8, QImage::Format_Grayscale8);
    // The edge at x = 8 falls between two 8 x 8 blocks, so each block is flat and compression
    // hardly changes it; that allows the tolerance of 3 below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey.setPixel(x, y, x < 8 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    ASSERT_TRUE(writer.write(grey)) << qPrintable(writer.errorString());
    // Guards the test's own input: a writer that stored three components would leave the grey path
    // untested.
    ASSERT_EQ(ComponentsOfFrame(buffer.data()), 1) << "the fixture is not a grey-scale JPEG";

    const QImage read = DecodeJpeg(buffer.data());
    ASSERT_EQ(read.size(), QSize(16, 8));
    EXPECT_EQ(read.format(), kRasterFormat);
    for (const QPoint at : {QPoint(2, 3), QPoint(13, 4)}) {
        const QRgb pixel = read.pixel(at);
        EXPECT_EQ(qRed(pixel), qGreen(pixel));
        EXPECT_EQ(qGreen(pixel), qBlue(pixel));
        EXPECT_NEAR(qRed(pixel), at.x() < 8 ? 40 : 200, 3);
    }
}

TEST(JpegCodec, CmykJpegsDecodeToTheirColours)
{
    struct Case {
        uchar ink[4];
        QRgb expected;
    };
    // Ink 0 is bare paper and 255 full ink, so black 128 leaves 255 - 128 = 127 in each channel.
    // Both ways of storing the values must lead to the same colour.
    const Case cases[] = {
        {{255, 0, 0, 0}, qRgb(0, 255, 255)},   // cyan
        {{0, 255, 255, 0}, qRgb(255, 0, 0)},   // red
        {{0, 0, 0, 128}, qRgb(127, 127, 127)}, // half black
        {{0, 0, 0, 0}, qRgb(255, 255, 255)},   // paper
    };
    for (const bool adobe : {true, false})
        for (const Case &c : cases) {
            const QImage read = DecodeJpeg(CmykJpeg(c.ink, adobe));
            ASSERT_EQ(read.size(), QSize(16, 16));
            EXPECT_LE(MaxChannelDifference(read.pixel(8, 8), c.expected), 3)
                << "adobe " << adobe << " ink " << int(c.ink[0]) << "," << int(c.ink[1]) << ","
                << int(c.ink[2]) << "," << int(c.ink[3]) << " got " << std::hex << read.pixel(8, 8);
        }
}

TEST(JpegCodec, BrokenDataIsRefusedWithTheReason)
{
    const QByteArray valid = JpegBytes(PlateLikePicture(10, 8));
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *reason; // a fragment of the message
    };
    // A segment's marker turned into an application marker, which readers skip.
    const auto without = [&](int marker) {
        QByteArray bytes = valid;
        // The marker byte stands just before the length. Length and contents stay, so a reader
        // steps over the whole segment and finds the next one.
        bytes[Segments(valid).at(marker) - 1] = char(0xE5);
        return bytes;
    };
    QByteArray twelveBits = valid;
    // The byte after the length is the sample precision, normally 8.
    twelveBits[Segments(valid).at(0xC0) + 2] = 12;
    // Sizes are refused on two grounds: 30001 x 8 is only 240,008 pixels, so its width must be
    // enough, while 20000 x 20000 has shorter sides but 400 million pixels. "header only" ends
    // right after the scan's marker, before its length.
    const Case cases[] = {
        {"empty", QByteArray(), "文件是空的"},
        {"truncated", valid.left(valid.size() / 2), "不完整"},
        {"header only", valid.left(Segments(valid).at(0xDA)), "不完整"},
        {"text", QByteArrayLiteral("just some text, no picture"), "不是 JPEG"},
        {"png", QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), "0x89 0x50"},
        {"huge", WithClaimedSize(valid, 60000, 60000), "太大"},
        {"wide", WithClaimedSize(valid, 30001, 8), "太大"},
        {"many pixels", WithClaimedSize(valid, 20000, 20000), "太大"},
        {"zero", WithClaimedSize(valid, 0, 50), "宽或高为 0"},
        {"no frame header", without(0xC0), "结构"},
        {"no quantization table", without(0xDB), "量化表"},
        {"12-bit samples", twelveBits, "12 位"},
    };
    for (const Case &c : cases) {
        // Only KnotError is caught: success is recorded as a failure, and another type of
        // exception fails the test too.
        try {
            DecodeJpeg(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const KnotError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.reason))) << c.what << ": " << error.what();
            // Chinese throughout: no English word of libjpeg's own messages.
            QString words = error.message();
            // The format's name is allowed. The pattern wants two letters in a row, so the lone x
            // in "0x89 0x50" passes.
            words.remove(QStringLiteral("JPEG"));
            EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
                << c.what << ": " << error.what();
            // The reason only: the one caller that knows the file adds its name and the full stop.
            EXPECT_FALSE(error.message().endsWith(u'。')) << c.what << ": " << error.what();
        }
    }
}

TEST(JpegCodec, WriteFailuresAreReported)
{
    // A valid picture on a device that cannot be written: the failure has to surface as an
    // exception and not as an empty file.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(EncodeJpeg(PlateLikePicture(4, 8), readOnly), KnotError);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_THROW(EncodeJpeg(QImage(), buffer), KnotError);
    // The frame header has 16 bits for each side, at most 65535.
    EXPECT_THROW(EncodeJpeg(NewRaster(70000, 1), buffer), KnotError); // beyond JPEG's limit
}
