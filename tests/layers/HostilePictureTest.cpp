// Pictures made to break the loaders: each is refused with a reason, naming the file once,
// and real pictures of every kind the loaders meet still load.
#include "layers/PictureFile.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"
#include "support/PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace knot;

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(KNOTPLATE_FIXTURES "/") + QString::fromLatin1(name);
}

QString LoadFailure(const QString &path)
{
    try {
        LoadPictureFile(path);
    } catch (const KnotError &error) {
        return error.message();
    }
    return QString();
}

QString Write(const QString &path, const QByteArray &bytes)
{
    return test::WriteFile(path, bytes);
}

// A BMP with a 40-byte info header, a palette and the pixel bytes (rows or run-length
// codes) as given; the fields a hostile file gets wrong can be set.
struct BmpFields {
    int width = 8;
    int height = 4;
    int bits = 8;
    quint32 compression = 0;
    QList<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 30, 30)};
    quint32 coloursUsed = 3;
    QByteArray pixels;
    qint64 pixelOffsetShift = 0; // moves the offset the file header gives from where the pixels are
};

QByteArray Bmp(const BmpFields &fields)
{
    const qint64 pixelOffset = 14 + 40 + 4 * fields.palette.size();
    QByteArray bytes(pixelOffset, '\0');
    char *data = bytes.data();
    data[0] = 'B';
    data[1] = 'M';
    qToLittleEndian<quint32>(quint32(pixelOffset + fields.pixels.size()), data + 2);
    qToLittleEndian<quint32>(quint32(pixelOffset + fields.pixelOffsetShift), data + 10);
    qToLittleEndian<quint32>(40, data + 14);
    qToLittleEndian<qint32>(fields.width, data + 18);
    qToLittleEndian<qint32>(fields.height, data + 22);
    qToLittleEndian<quint16>(1, data + 26);
    qToLittleEndian<quint16>(quint16(fields.bits), data + 28);
    qToLittleEndian<quint32>(fields.compression, data + 30);
    qToLittleEndian<quint32>(fields.coloursUsed, data + 46);
    for (qsizetype i = 0; i < fields.palette.size(); ++i)
        qToLittleEndian<quint32>(fields.palette[i] & 0xFFFFFFu, data + 54 + 4 * i);
    return bytes + fields.pixels;
}

QByteArray Codes(std::initializer_list<int> codes)
{
    QByteArray bytes;
    for (const int code : codes)
        bytes.append(char(code));
    return bytes;
}

QImage Busy(int width, int height)
{
    QImage picture = NewRaster(width, height);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            picture.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 255, (x * y) & 255));
        }
    return picture;
}

QByteArray QtJpeg(const QImage &image, int quality, bool progressive, bool optimized)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.setOptimizedWrite(optimized);
    EXPECT_TRUE(writer.write(image)) << qPrintable(writer.errorString());
    return bytes;
}

} // namespace

TEST(HostilePictures, AreRefusedWithTheirReason)
{
    const std::pair<const char *, const char *> cases[] = {
        {"fuzz-bmp-29b.bmp", "BMP 文件头"},       // info-header size below 12
        {"bmp-core5-50x50-24.bmp", "BMP 文件头"}, // the same, small
        {"bmp-ub.bmp", "太大"},                   // 2147483647 x -2147483648: checked arithmetic
        {"bomb12000.jpg", "装不下"},              // 536 bytes declaring 12000 x 12000
        {"bomb12000-prog.jpg", "装不下"},         // the same, progressive
        {"ico-png-40000x3000.ico", "太大"},       // directory says 16 x 16, the frame is larger
    };
    for (const auto &[name, reason] : cases) {
        const QString failure = LoadFailure(Fixture(name));
        EXPECT_TRUE(failure.contains(QString::fromUtf8(reason))) << name << ": " << qPrintable(failure);
        EXPECT_EQ(failure.count(QString::fromLatin1(name)), 1) << name << ": " << qPrintable(failure);
    }
}

TEST(HostilePictures, JpegCutShortIsRefusedEvenWithAnEndMarker)
{
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        EncodeJpeg(Busy(200, 150), buffer);
    }
    QTemporaryDir dir;
    for (const bool progressive : {false, true}) {
        const QByteArray source = progressive ? QtJpeg(Busy(200, 150), 90, true, false) : whole;
        const QByteArray cut = source.left(source.size() / 2) + QByteArray("\xFF\xD9", 2);
        const QString path = Write(dir.filePath(QStringLiteral("half.jpg")), cut);
        EXPECT_TRUE(LoadFailure(path).contains(QStringLiteral("不完整"))) << progressive << qPrintable(LoadFailure(path));
    }

    // Stray bytes before a marker are only a warning, and the picture is whole.
    const qsizetype end = whole.lastIndexOf(QByteArray("\xFF\xD9", 2));
    const QByteArray stray = whole.left(end) + QByteArray("\x00\x00", 2) + whole.mid(end);
    const QString path = Write(dir.filePath(QStringLiteral("stray.jpg")), stray);
    EXPECT_EQ(LoadFailure(path), QString());
}

// The bound on blocks per byte must hold for what real encoders write: the best
// compression there is (flat white, quality 1, optimised tables), progressive and
// subsampled files, grey ones.
TEST(HostilePictures, RealJpegsOfEveryKindStillLoad)
{
    QImage white = NewRaster(4000, 3000);
    white.fill(kWhitePixel);
    const QImage busy = Busy(333, 201);
    const QImage grey = busy.convertToFormat(QImage::Format_Grayscale8);
    QTemporaryDir dir;
    for (const QImage *image : std::initializer_list<const QImage *>{&white, &busy, &grey})
        for (const int quality : {1, 50, 100})
            for (const bool progressive : {false, true})
                for (const bool optimized : {false, true}) {
                    if (image == &white && quality == 50)
                        continue;
                    const QByteArray bytes = QtJpeg(*image, quality, progressive, optimized);
                    const QString path = Write(dir.filePath(QStringLiteral("real.jpg")), bytes);
                    QImage read;
                    EXPECT_NO_THROW(read = LoadPictureFile(path))
                        << image->width() << " q" << quality << " p" << progressive << " o" << optimized << " "
                        << bytes.size() << " bytes: " << qPrintable(LoadFailure(path));
                    EXPECT_EQ(read.size(), image->size());
                }
}

// BMPs whose headers, palette or run-length codes contradict themselves: Qt's reader gave
// pixels that differ from one load to the next.
TEST(HostilePictures, BmpsThatContradictThemselvesAreRefused)
{
    constexpr quint32 kRle8 = 1, kRle4 = 2;
    const QByteArray rows(8 * 4, '\1');
    struct Case {
        const char *name;
        BmpFields fields;
        const char *reason;
    };
    const Case cases[] = {
        {"run past the row's end", {.compression = kRle8, .pixels = Codes({9, 1, 0, 1})}, "超出了图片的范围"},
        {"runs that add up past the row's end", {.compression = kRle8, .pixels = Codes({5, 1, 4, 2, 0, 1})},
         "超出了图片的范围"},
        {"literal run past the row's end",
         {.compression = kRle8, .pixels = Codes({0, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1})}, "超出了图片的范围"},
        {"run below the last row", {.compression = kRle8, .pixels = Codes({0, 2, 0, 4, 1, 1, 0, 1})},
         "超出了图片的范围"},
        {"jump past the row's end", {.compression = kRle8, .pixels = Codes({0, 2, 9, 0, 0, 1})}, "超出了图片的范围"},
        {"RLE4 run past the row's end", {.bits = 4, .compression = kRle4, .pixels = Codes({9, 0x12, 0, 1})},
         "超出了图片的范围"},
        {"literal cut off by the file's end", {.compression = kRle8, .pixels = Codes({0, 6, 1, 1})},
         "超出了图片的范围"},
        {"pixel offset 0", {.pixels = rows, .pixelOffsetShift = -(14 + 40 + 12)}, "像素数据的位置"},
        {"pixel offset inside the palette", {.pixels = rows, .pixelOffsetShift = -4}, "像素数据的位置"},
        {"pixel offset past the file's end", {.compression = kRle8, .pixels = Codes({0, 1}), .pixelOffsetShift = 2},
         "像素数据的位置"},
        {"70 colours for 1 bit", {.bits = 1, .coloursUsed = 70, .pixels = QByteArray(16, '\0')}, "调色板"},
        {"RLE8 at 4 bits", {.bits = 4, .compression = kRle8, .pixels = Codes({0, 1})}, "BMP 文件头"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString failure = LoadFailure(Write(dir.filePath(QStringLiteral("x.bmp")), Bmp(c.fields)));
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.reason))) << c.name << ": " << qPrintable(failure);
    }
}

// What the run-length codes can rightly do: runs and literals, ends of rows and jumps that
// leave pixels unset (the first palette colour), an end before the last row.
TEST(HostilePictures, RunLengthBmpsThatStayInsideLoad)
{
    constexpr quint32 kRle8 = 1, kRle4 = 2;
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), red = qRgb(200, 30, 30);
    // Bottom-up: the first codes draw the last row.
    const BmpFields rle8{.width = 4,
                       .height = 3,
                       .compression = kRle8,
                       .pixels = Codes({4, 1,             // bottom row: black
                                        0, 0,             // end of row
                                        0, 3, 2, 1, 2, 0, // literal red, black, red (padded)
                                        0, 2, 0, 1,       // jump one row down
                                        0, 1})};          // end of picture
    const BmpFields rle4{.width = 5,
                       .height = 2,
                       .bits = 4,
                       .compression = kRle4,
                       .pixels = Codes({5, 0x12, 0, 0,          // black, red, black, red, black
                                        0, 3, 0x21, 0x20, 0, 1})}; // literal red, black, red
    QTemporaryDir dir;
    const QImage eight = LoadPictureFile(Write(dir.filePath(QStringLiteral("rle8.bmp")), Bmp(rle8)));
    const QImage four = LoadPictureFile(Write(dir.filePath(QStringLiteral("rle4.bmp")), Bmp(rle4)));
    const QList<QList<QRgb>> eightRows = {{white, white, white, white}, {red, black, red, white},
                                          {black, black, black, black}};
    const QList<QList<QRgb>> fourRows = {{red, black, red, white, white}, {black, red, black, red, black}};
    for (const auto &[picture, rows] : {std::pair{eight, eightRows}, std::pair{four, fourRows}}) {
        ASSERT_EQ(picture.size(), QSize(int(rows[0].size()), int(rows.size())));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFFu, rows[y][x] & 0xFFFFFFu) << picture.width() << " " << x << "," << y;
    }
}

// Icons whose directory or frames are broken: only whole frames are read, and a file with
// none is refused, whatever the directory claims.
TEST(HostilePictures, IconsReadOnlyTheirWholeFrames)
{
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(qRgba(0, 0, 255, 255));
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgba(200, 0, 0, 255));
    const QByteArray good = test::IconOf({blue, red});
    const qint64 secondOffset = qFromLittleEndian<quint32>(good.constData() + 6 + 16 + 12);

    QByteArray cutSecond = good; // the larger frame's mask rows are cut off
    cutSecond.chop(8);
    QByteArray secondIntoDirectory = good;
    qToLittleEndian<quint32>(6, secondIntoDirectory.data() + 6 + 16 + 12);
    QByteArray compressedSecond = good;
    qToLittleEndian<quint32>(1, compressedSecond.data() + secondOffset + 16);
    QByteArray manyColoursSecond = good;
    qToLittleEndian<quint16>(1, manyColoursSecond.data() + secondOffset + 14);
    qToLittleEndian<quint32>(3, manyColoursSecond.data() + secondOffset + 32);
    QByteArray claimsMore = good; // a directory of 65,000 frames in a small file
    qToLittleEndian<quint16>(65000, claimsMore.data() + 4);
    QByteArray noIcon = good;
    qToLittleEndian<quint16>(2, noIcon.data() + 2);

    const QByteArray png = test::Encoded(red, "png");
    QByteArray pngIcon(6 + 16, '\0');
    qToLittleEndian<quint16>(1, pngIcon.data() + 2);
    qToLittleEndian<quint16>(1, pngIcon.data() + 4);
    qToLittleEndian<quint32>(quint32(png.size()), pngIcon.data() + 6 + 8);
    qToLittleEndian<quint32>(6 + 16, pngIcon.data() + 6 + 12);
    pngIcon += png;
    QByteArray pngOverlongChunk = pngIcon; // the header chunk claims 1.9 GB
    qToBigEndian<quint32>(1936946035u, pngOverlongChunk.data() + 6 + 16 + 8 + 25 + 0);

    struct Case {
        const char *name;
        QByteArray bytes;
        int width; // of the frame read; 0: refused
    };
    const Case cases[] = {
        {"whole", good, 32},
        {"larger frame cut short", cutSecond, 16},
        {"larger frame inside the directory", secondIntoDirectory, 16},
        {"larger frame compressed", compressedSecond, 16},
        {"larger frame with 3 colours at 1 bit", manyColoursSecond, 16},
        {"PNG frame", pngIcon, 32},
        {"PNG frame with a chunk longer than the file", pngOverlongChunk, 0},
        {"directory claiming more frames than the file holds", claimsMore, 0},
        {"not an icon directory", noIcon, 0},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = Write(dir.filePath(QStringLiteral("x.ico")), c.bytes);
        if (c.width == 0) {
            EXPECT_TRUE(LoadFailure(path).contains(QStringLiteral("图标文件"))) << c.name << ": "
                                                                                 << qPrintable(LoadFailure(path));
            continue;
        }
        QImage read;
        EXPECT_NO_THROW(read = LoadPictureFile(path)) << c.name << ": " << qPrintable(LoadFailure(path));
        EXPECT_EQ(read.width(), c.width) << c.name;
    }
}
