// Pictures with a colour space of their own decode to the pixels a browser shows: files made
// by ImageMagick and by tests/fixtures/colour/make.py, checked against sRGB decodings made
// without Qt (the formulas the files were written from, or lcms through ImageMagick).
#include "layers/PictureFile.h"
#include "platform/Raster.h"
#include "platform/SrgbConversion.h"

#include <QColorSpace>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace knot;

namespace {

QString Colour(const char *name)
{
    return QStringLiteral(KNOTPLATE_FIXTURES "/colour/") + QString::fromLatin1(name);
}

QImage Reference(const char *name)
{
    const QImage image(Colour(name));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(kRasterFormat);
}

// The largest difference of any channel of any pixel; -1 when the sizes differ.
int LargestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QImage Mapped(QImage image, const std::function<QRgb(QRgb, int, int)> &f)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, f(image.pixel(x, y), x, y));
    return image;
}

// What make.py wrote: alpha falling along x, laid over white in sRGB numbers.
QImage OverWhiteAlongX(const QImage &reference)
{
    return Mapped(reference, [](QRgb p, int x, int) {
        const double alpha = (65535 - x * 2114) / 65535.0;
        const auto over = [&](int v) { return int(std::lround(v * alpha + 255 * (1 - alpha))); };
        return qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
    });
}

// Row 3 of make.py's keyed file: the transparent colour at even x, a colour one low byte
// away from it at odd x.
QImage KeyedRow(const QImage &reference)
{
    return Mapped(reference, [](QRgb p, int x, int y) {
        if (y != 3)
            return p;
        return x % 2 == 0 ? kWhitePixel : qRgb(0x12, 0x34, 0x56);
    });
}

} // namespace

TEST(PictureColour, DecodedAsBrowsersShowThem)
{
    const QImage reference = Reference("reference.ppm");
    const QImage green = Mapped(reference, [](QRgb p, int, int) { return qRgb(qGreen(p), qGreen(p), qGreen(p)); });
    struct Case {
        const char *file;
        QImage expected;
        int tolerance; // levels of 255
    };
    const Case cases[] = {
        {"rgb16-gamma1.png", reference, 1},
        {"rgba16-gamma1.png", OverWhiteAlongX(reference), 1},
        {"grey8-gamma18.png", green, 2},
        {"palette-gamma18.png", reference.copy(0, 0, reference.width(), 8), 2},
        {"rgb16-trns.png", KeyedRow(reference), 0},
        {"adobe.png", Reference("adobe-png.srgb.ppm"), 2},
        {"adobe.webp", Reference("adobe-webp.srgb.ppm"), 2},
        {"adobe.tif", Reference("adobe-tif.srgb.ppm"), 2},
        {"adobe.jpg", Reference("adobe-jpg.srgb.ppm"), 3},
        {"rgb16-planar.tif", reference, 0},
    };
    for (const Case &c : cases) {
        const QImage read = LoadPictureFile(Colour(c.file));
        EXPECT_EQ(read.format(), kRasterFormat) << c.file;
        const int difference = LargestDifference(read, c.expected);
        EXPECT_GE(difference, 0) << c.file << ": another size";
        EXPECT_LE(difference, c.tolerance) << c.file;
        // Every pixel from the file: the same picture on every read.
        EXPECT_EQ(LoadPictureFile(Colour(c.file)), read) << c.file;
    }
}

// The common case costs nothing: a picture in sRGB, or with no colour space, is not copied.
TEST(PictureColour, SrgbPicturesAreLeftAsTheyAre)
{
    QImage plain(8, 4, QImage::Format_ARGB32);
    plain.fill(qRgba(10, 20, 30, 40));
    QImage srgb = plain.copy();
    srgb.setColorSpace(QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(InSrgb(plain).constBits(), plain.constBits());
    EXPECT_EQ(InSrgb(srgb).constBits(), srgb.constBits());
}

// A TIFF whose strips are broken (a fuzzer's find) was read from memory Qt's plugin never
// wrote: refused now, with the reason.
TEST(PictureColour, TiffWithBrokenStripsIsRefused)
{
    const QString path = QStringLiteral(KNOTPLATE_FIXTURES "/../../fuzz/corpus/PluginPicture/regression/tiff-missing-strips.tif");
    ASSERT_TRUE(QFile::exists(path));
    try {
        LoadPictureFile(path);
        ADD_FAILURE() << "decoded";
    } catch (const KnotError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("TIFF"))) << qPrintable(error.message());
    }
}
