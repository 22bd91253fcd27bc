// Pictures made to break the loaders: each is refused with a reason, naming the file once,
// and real pictures of every kind the loaders meet still load.
#include "layers/PictureFile.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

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
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
    return path;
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
