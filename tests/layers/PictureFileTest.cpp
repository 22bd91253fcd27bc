/*
 * Checks how pictures are loaded, named and saved, using files that the tests build in temporary
 * folders. Helpers encode a picture or lay out a file byte by byte, some then overwrite header
 * fields, and the result goes through LoadPictureFile or SavePlatePicture. Failures are turned
 * into strings, so a test can compare the message, with an empty string standing for success.
 * Expected pixels come from formulas or from the source picture, and the message checks pin the
 * Chinese wording, so changing a message means changing these tests too. Tests share no files: the
 * temporary folder is removed at the end of its test.
 */
#include "layers/PictureFile.h"
#include "platform/Raster.h"
#include "support/PictureBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <optional>
#include <vector>

using namespace knot;
using knot::test::Encoded;
using knot::test::IconOf;


namespace {

// A box inset by 2 pixels on white, so a decoded picture has both margin and content to compare.
// The size is the caller's choice; the tests here use 8 x 8 and up.
QImage Plate(int width, int height)
{
    QImage picture = NewRaster(width, height);
    picture.fill(kWhitePixel);
    DrawFilledBox(picture, 2, 2, width - 2, height - 2, MakeColor(0, 0, 0), MakeColor(30, 90, 200));
    return picture;
}

// A file that can't be opened gives the same empty array as an empty file, so callers compare with
// known bytes or a prefix rather than with emptiness.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the reason a load failed, or an empty string if it succeeded. A file refused for its
// extension gives the fixed word "unsupported", which can't match the Chinese texts the tests look
// for, so a refusal by name can't pass for a refusal by content. Exceptions of other types escape
// and fail the test.
QString LoadFailure(const QString &path)
{
    try {
        LoadPictureFile(path);
    } catch (const UnsupportedPictureFormat &) {
        return QStringLiteral("unsupported");
    } catch (const KnotError &error) {
        return error.message();
    }
    return QString();
}

// The counterpart for saving: the error's message, or an empty string when the picture was
// written.
QString SaveFailure(const QImage &picture, const QString &path)
{
    try {
        SavePlatePicture(picture, path);
    } catch (const KnotError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Three functions are asked about the same names, so a format added to one and forgotten in
// another shows up as a failing row.
TEST(PictureFileNames, OneTableAnswersEveryCaller)
{
    struct Case {
        const char *name;
        bool loadable;    // an image layer can be made from it
        bool savable;     // the command line writes it
        const char *save; // what the designer saves under when this name is chosen
    };
    // The answers differ on purpose. "plate.jpeg" can be loaded and written, yet the designer's
    // save name gets ".jpg" added. The extension is looked for after the last slash, so
    // "dir.jpg/plate" has none, while ".bmp" counts as an extension with nothing before it. A
    // trailing dot is kept, which gives "plate..jpg".
    const Case cases[] = {
        {"plate.jpg", true, true, "plate.jpg"},
        {"plate.JPG", true, true, "plate.JPG"},
        {"plate.jpeg", true, true, "plate.jpeg.jpg"},
        {"plate.JPEG", true, true, "plate.JPEG.jpg"},
        {"plate.bmp", true, true, "plate.bmp"},
        {"x.Bmp", true, true, "x.Bmp"},
        {"icon.ico", true, false, "icon.ico.jpg"},
        {"icon.ICO", true, false, "icon.ICO.jpg"},
        {"plate.png", true, true, "plate.png"},
        {"logo.PNG", true, true, "logo.PNG"},
        {"plate.gif", true, false, "plate.gif.jpg"},
        {"photo.webp", true, false, "photo.webp.jpg"},
        {"scan.tif", true, false, "scan.tif.jpg"},
        {"scan.TIFF", true, false, "scan.TIFF.jpg"},
        {"plate.pcx", false, false, "plate.pcx.jpg"},
        {"plate", false, false, "plate.jpg"},
        {"plate.jpg.bak", false, false, "plate.jpg.bak.jpg"},
        {"a.b.c.jpg", true, true, "a.b.c.jpg"},
        {"dir.jpg/plate", false, false, "dir.jpg/plate.jpg"},
        {"/tmp/dir.bmp/plate.", false, false, "/tmp/dir.bmp/plate..jpg"},
        {".bmp", true, true, ".bmp"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(IsLoadablePictureName(name), c.loadable) << c.name;
        EXPECT_EQ(IsSavablePictureName(name), c.savable) << c.name;
        EXPECT_EQ(PlateSaveFileName(name), QString::fromLatin1(c.save)) << c.name;
    }
}

TEST(SavePlatePicture, ExtensionChoosesTheFormat)
{
    struct Case {
        const char *name;
        const char *magic;
    };
    // The first bytes of a file tell its format whatever its name: FF D8 opens a JPEG, 89 "PNG" a
    // PNG, and "BM" a BMP.
    const char *jpeg = "\xFF\xD8";
    const char *png = "\x89PNG";
    // BMP is the fallback for a name without an extension that can be written. SavePlatePicture
    // doesn't refuse such names, so "plate.gif" is written with BMP contents even though
    // IsSavablePictureName says no to it.
    const Case cases[] = {
        {"plate.jpg", jpeg},  {"plate.JPG", jpeg}, {"plate.Jpg", jpeg},      {"plate.jpeg", jpeg},
        {"plate.JPEG", jpeg}, {"plate.bmp", "BM"}, {"plate.png", png},       {"plate.PNG", png},
        {"plate.gif", "BM"},  {"plate", "BM"},     {"plate.jpg.bak", "BM"},  {"dir.jpg/plate", "BM"},
    };
    QTemporaryDir dir;
    // The folder must exist before the loop, because saving into a missing folder fails.
    QDir(dir.path()).mkdir(QStringLiteral("dir.jpg"));
    const QImage picture = Plate(276, 276);
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        SavePlatePicture(picture, path);
        const QByteArray bytes = ReadAll(path);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << c.name;
    }
}

TEST(SavePlatePicture, SavedPictureLoadsBackAtItsSize)
{
    QTemporaryDir dir;
    const QImage picture = Plate(276, 130);
    const QString bmp = dir.filePath(QStringLiteral("plate.bmp"));
    const QString jpg = dir.filePath(QStringLiteral("plate.jpg"));
    SavePlatePicture(picture, bmp);
    SavePlatePicture(picture, jpg);

    // BMP keeps the pixels exactly, so the whole picture is compared; JPEG changes them, so just
    // the size is.
    EXPECT_EQ(LoadPictureFile(bmp), picture);
    EXPECT_EQ(LoadPictureFile(jpg).size(), picture.size());

    const QString png = dir.filePath(QStringLiteral("plate.png"));
    SavePlatePicture(picture, png);
    // Qt reads this file directly instead of LoadPictureFile, so an error shared by the project's
    // saver and loader can't cancel out.
    EXPECT_EQ(AsRaster(QImage(png).convertToFormat(kRasterFormat)), picture) << "PNG is not lossless";

    const QByteArray first = ReadAll(jpg);
    SavePlatePicture(picture, jpg);
    EXPECT_EQ(ReadAll(jpg), first) << "saving twice gives different files";
}

TEST(SavePlatePicture, FailureLeavesTheOldFileAndNoDebris)
{
    QTemporaryDir dir;
    // The old contents are a marker, not a picture: finding them unchanged at the end shows that
    // neither failed save touched the file.
    const QString existing = test::WriteFile(dir.filePath(QStringLiteral("plate.jpg")), "old contents");

    // JPEG cannot hold a picture this wide: the encoder fails after the file was opened.
    const QString tooWide = SaveFailure(NewRaster(70000, 1), existing);
    // A JPEG header holds each side in 16 bits, so 65535 is the largest and 70000 can't be stored.
    // The message must still name the file the user chose.
    EXPECT_TRUE(tooWide.contains(QStringLiteral("plate.jpg"))) << qPrintable(tooWide);
    EXPECT_FALSE(SaveFailure(QImage(), existing).isEmpty());
    EXPECT_EQ(ReadAll(existing), QByteArray("old contents"));
    // Hidden files are listed too, so that a temporary file left behind under a dotted name would
    // be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plate.jpg")});

    // Here nothing can be created at all, and the message has to give both the reason (the folder
    // doesn't exist) and the file name.
    const QString missingFolder = SaveFailure(Plate(20, 20), dir.filePath(QStringLiteral("nowhere/plate.bmp")));
    EXPECT_TRUE(missingFolder.contains(QStringLiteral("不存在"))) << qPrintable(missingFolder);
    EXPECT_TRUE(missingFolder.contains(QStringLiteral("plate.bmp")));
    // The path runs through plate.jpg, which is a file and not a folder, so this save has to fail
    // as well.
    EXPECT_FALSE(SaveFailure(Plate(20, 20), existing + QStringLiteral("/plate.bmp")).isEmpty());
}

TEST(SavePlatePicture, ReadOnlyFolderKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    const QString existing = test::WriteFile(folder + QStringLiteral("/plate.bmp"), "old contents");
    // Read and execute without write: the file inside can still be read, but no new file can be
    // created beside it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // An account such as root ignores permission bits, and the save would then succeed. Creating a
    // probe file finds this out. The probe is removed and the write permission restored before the
    // skip, since GTEST_SKIP returns from the test at once.
    if (QFile probe(folder + QStringLiteral("/probe")); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }

    EXPECT_FALSE(SaveFailure(Plate(20, 20), existing).isEmpty());
    EXPECT_EQ(ReadAll(existing), QByteArray("old contents"));
    // Without the write permission QTemporaryDir couldn't delete the file in this folder when the
    // test ends.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(LoadPictureFile, ExtensionInAnyCaseChoosesTheDecoder)
{
    QTemporaryDir dir;
    const QImage picture = Plate(24, 16);
    QImage transparent(24, 16, QImage::Format_ARGB32);
    transparent.fill(qRgba(200, 0, 0, 255));
    const QString source = dir.filePath(QStringLiteral("source.jpg"));
    SavePlatePicture(picture, source);
    // The JPEG bytes come from SavePlatePicture itself, while the BMP and ICO bytes come from the
    // test helper.
    const QByteArray jpeg = ReadAll(source);
    const QByteArray bmp = Encoded(picture, "bmp");
    const QByteArray ico = Encoded(transparent, "ico");

    const std::pair<const char *, QByteArray> cases[] = {
        {"photo.jpg", jpeg}, {"PHOTO.Jpeg", jpeg}, {"x.JPEG", jpeg}, {"x.bmp", bmp},
        {"X.Bmp", bmp},      {"x.ico", ico},       {"X.ICO", ico},   {"a.b.c.jpg", jpeg},
    };
    // Size and format are compared, not pixels, because the JPEG cases don't decode to exactly
    // what was drawn.
    for (const auto &[name, bytes] : cases) {
        const QImage read = LoadPictureFile(test::WriteFile(dir.filePath(QString::fromLatin1(name)), bytes));
        EXPECT_EQ(read.size(), QSize(24, 16)) << name;
        EXPECT_EQ(read.format(), kRasterFormat) << name;
    }
}

TEST(LoadPictureFile, OtherExtensionsAreRefusedWithTheMessage)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("dir.bmp"));
    // The bytes are a good PNG under each name, so the refusal can come from the extension alone.
    // "dir.bmp/photo" checks that a folder's extension isn't taken for the file's.
    const QByteArray png = Encoded(Plate(8, 8), "png");
    for (const char *name : {"a.pcx", "a.psd", "a.PSD", "a.png.txt", "noextension", "a.jpg.txt", "a.jp", "dir.bmp/photo"}) {
        const QString path = test::WriteFile(dir.filePath(QString::fromLatin1(name)), png);
        try {
            LoadPictureFile(path);
            // Reached if the load didn't throw. A plain KnotError isn't caught here, so a refusal
            // for some other reason fails the test too.
            ADD_FAILURE() << name << " was read";
        } catch (const UnsupportedPictureFormat &error) {
            EXPECT_EQ(error.message(), QStringLiteral("对不起，暂时不支持此格式的图片文件。"));
        }
    }
}

TEST(LoadPictureFile, ContentNotMatchingItsExtensionFailsCleanly)
{
    QTemporaryDir dir;
    const QImage picture = Plate(40, 30);
    const QByteArray png = Encoded(picture, "png");
    QByteArray hugeBmp = Encoded(picture, "bmp");
    // In a BMP the width is at byte 18 and the height at byte 22, after the 14-byte file header
    // and the 4-byte size of the info header. 60000 x 60000 declares 3.6 billion pixels in a file
    // that has data for 40 x 30.
    qToLittleEndian<qint32>(60000, hugeBmp.data() + 18);
    qToLittleEndian<qint32>(60000, hugeBmp.data() + 22);
    QByteArray zeroBmp = Encoded(picture, "bmp");
    // A width of zero, with the height and pixel data left as they were.
    qToLittleEndian<qint32>(0, zeroBmp.data() + 18);

    const std::pair<const char *, QByteArray> cases[] = {
        {"photo.Jpeg", png},
        {"photo.bmp", png},
        {"photo.ico", png},
        {"photo.gif", png},
        {"picture.bmp", Encoded(picture, "jpeg")},
        {"empty.bmp", QByteArray()},
        {"empty.ico", QByteArray()},
        {"truncated.bmp", Encoded(picture, "bmp").chopped(30)},
        {"truncated.ico", Encoded(picture, "ico").chopped(30)},
        {"huge.bmp", hugeBmp},
        {"zero.bmp", zeroBmp},
    };
    for (const auto &[name, bytes] : cases) {
        const QString failure = LoadFailure(test::WriteFile(dir.filePath(QString::fromLatin1(name)), bytes));
        // The name must appear once: zero means the user can't tell which file failed, and two
        // means that one message was wrapped in another that names it again.
        EXPECT_EQ(failure.count(QString::fromLatin1(name)), 1) << name << ": " << qPrintable(failure);
        EXPECT_TRUE(failure.startsWith(QStringLiteral("无法读取图片文件"))) << name << ": " << qPrintable(failure);
    }
    // These read again the files the loop has just written, so they must stay after it. "gone.bmp"
    // was not written, which gives the message for a missing file.
    EXPECT_TRUE(LoadFailure(dir.filePath(QStringLiteral("huge.bmp"))).contains(QStringLiteral("太大")));
    EXPECT_TRUE(LoadFailure(dir.filePath(QStringLiteral("truncated.bmp"))).contains(QStringLiteral("不完整")));
    EXPECT_TRUE(LoadFailure(dir.filePath(QStringLiteral("empty.ico"))).contains(QStringLiteral("空的")));
    EXPECT_TRUE(LoadFailure(dir.filePath(QStringLiteral("gone.bmp"))).contains(QStringLiteral("不存在")));

    // A file far larger than any picture we read is refused before its bytes are read.
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    // A folder whose name ends in .jpg passes the extension check and must fail when it is read as
    // a file.
    EXPECT_FALSE(LoadFailure(dir.filePath(QStringLiteral("folder.jpg"))).isEmpty());
    const QString sparse = test::WriteFile(dir.filePath(QStringLiteral("sparse.jpg")), "\xFF\xD8");
    // Grows the two-byte file to 2^31 bytes, one more than a signed 32-bit size can hold. The
    // added part reads as zeros, and on file systems with sparse files it takes up hardly any disk
    // space.
    ASSERT_TRUE(QFile::resize(sparse, qint64(1) << 31));
    EXPECT_TRUE(LoadFailure(sparse).contains(QStringLiteral("太大"))) << qPrintable(LoadFailure(sparse));
}

TEST(LoadPictureFile, IconTakesItsLargestImageWithTransparencyWhite)
{
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(qRgba(0, 0, 255, 255));
    QImage large(32, 32, QImage::Format_ARGB32);
    // The large image is red and the small ones blue, so the colour as well as the size shows
    // which one was taken.
    large.fill(qRgba(200, 0, 0, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            large.setPixel(x, y, qRgba(0, 0, 0, 0)); // transparent black corner

    QTemporaryDir dir;
    // The largest image sits between two small ones, so neither taking the first nor taking the
    // last would pass.
    const QString path = test::WriteFile(dir.filePath(QStringLiteral("knot.ico")), IconOf({small, large, QImage(small)}));
    const QImage read = LoadPictureFile(path);

    ASSERT_EQ(read.size(), QSize(32, 32));
    EXPECT_EQ(read.format(), kRasterFormat);
    // The transparent pixels have black as their colour, so dropping the alpha would show black
    // here. (7, 7) is the last pixel of the transparent corner and (8, 8) the first one outside
    // it.
    EXPECT_EQ(read.pixel(0, 0), kWhitePixel);
    EXPECT_EQ(read.pixel(7, 7), kWhitePixel);
    EXPECT_EQ(read.pixel(8, 8), qRgb(200, 0, 0));
    EXPECT_EQ(read.pixel(31, 31), qRgb(200, 0, 0));
}

namespace {

// A one-row BMP of 16- or 32-bit pixels, with the masks given (bit fields) or none.
QByteArray BitFieldBmp(int bitsPerPixel, const std::vector<quint32> &pixels, std::optional<std::array<quint32, 3>> masks)
{
    const int width = int(pixels.size());
    const int pixelBytes = bitsPerPixel / 8;
    // BMP rows are padded to a multiple of 4 bytes: three 16-bit pixels take 6 bytes, and (6 + 3)
    // & ~3 = 8.
    const int rowBytes = (width * pixelBytes + 3) & ~3;
    // File header, info header and, if given, three 4-byte masks. Pixels therefore start at byte
    // 54 without masks and at 66 with them.
    const int offset = 14 + 40 + (masks ? 12 : 0);
    QByteArray file(offset + rowBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // BMP numbers are little-endian and sit at fixed offsets: file size at 2, start of the pixels
    // at 10, info header size at 14, width at 18, height at 22, planes at 26, bits per pixel at
    // 28.
    qToLittleEndian<quint32>(quint32(file.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    qToLittleEndian<quint32>(40, file.data() + 14);
    qToLittleEndian<qint32>(width, file.data() + 18);
    qToLittleEndian<qint32>(1, file.data() + 22);
    qToLittleEndian<quint16>(1, file.data() + 26);
    qToLittleEndian<quint16>(quint16(bitsPerPixel), file.data() + 28);
    // Compression 3 says that bit masks follow the header; 0 means plain pixels, for which 16 bits
    // are read as 5-5-5.
    qToLittleEndian<quint32>(masks ? 3 : 0, file.data() + 30);
    // The masks go right behind the 40-byte header, in the order red, green, blue.
    if (masks)
        for (int i = 0; i < 3; ++i)
            qToLittleEndian<quint32>((*masks)[size_t(i)], file.data() + 54 + 4 * i);
    for (int x = 0; x < width; ++x) {
        if (pixelBytes == 2)
            qToLittleEndian<quint16>(quint16(pixels[size_t(x)]), file.data() + offset + 2 * x);
        else
            qToLittleEndian<quint32>(pixels[size_t(x)], file.data() + offset + 4 * x);
    }
    return file;
}

// Widens the pixels to 32 bits for the shared builder, which writes back the low 16 bits of each.
QByteArray Bmp16(const std::vector<quint16> &pixels, std::optional<std::array<quint32, 3>> masks)
{
    return BitFieldBmp(16, std::vector<quint32>(pixels.begin(), pixels.end()), masks);
}

} // namespace

// Every value of each short field is spread over 0..255 as round(v * 255 / max): white stays
// white, so it makes no knot.
TEST(LoadPictureFile, SixteenBitFieldsSpanTheWholeRange)
{
    struct Case {
        const char *name;
        std::optional<std::array<quint32, 3>> masks;
    };
    const Case cases[] = {
        {"5-5-5, no masks", std::nullopt},
        {"5-5-5 masks", std::array<quint32, 3>{0x7C00, 0x03E0, 0x001F}},
        {"5-6-5 masks", std::array<quint32, 3>{0xF800, 0x07E0, 0x001F}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        // With no masks in the file the expected values still need some, and 5-5-5 is what BMP
        // defines for that case.
        const std::array<quint32, 3> masks = c.masks.value_or(std::array<quint32, 3>{0x7C00, 0x03E0, 0x001F});
        std::vector<quint16> pixels;
        // Counting to 63 covers the six-bit green field; a five-bit field takes part up to 31, its
        // mask shifted down. That makes 32 + 64 + 32 pixels for 5-6-5, plus the white one added
        // below.
        for (quint32 v = 0; v < 64; ++v) { // every value of each field, each field on its own
            for (const quint32 mask : masks) {
                const int shift = std::countr_zero(mask);
                if (v <= (mask >> shift))
                    pixels.push_back(quint16(v << shift));
            }
        }
        // All bits set gives the largest value in all three fields, including the top bit that
        // 5-5-5 doesn't use.
        pixels.push_back(0xFFFF);
        const QImage read = LoadPictureFile(test::WriteFile(dir.filePath(QStringLiteral("p.bmp")), Bmp16(pixels, c.masks)));
        ASSERT_EQ(read.width(), int(pixels.size())) << c.name;
        for (int x = 0; x < read.width(); ++x) {
            const quint32 p = pixels[size_t(x)];
            int expected[3];
            for (int i = 0; i < 3; ++i) {
                const quint32 mask = masks[size_t(i)] & 0xFFFF;
                const int max = int(mask >> std::countr_zero(mask));
                // Rounds to nearest in whole numbers by adding half the divisor: v = 16 of 31
                // gives (16 * 510 + 31) / 62 = 8191 / 62 = 132, where 16 * 255 / 31 is 131.6.
                expected[i] = (int((p & mask) >> std::countr_zero(mask)) * 255 * 2 + max) / (2 * max);
            }
            // Rebuilt through qRgb so that the alpha byte plays no part in the comparison.
            const QRgb got = read.pixel(x, 0);
            EXPECT_EQ(qRgb(qRed(got), qGreen(got), qBlue(got)), qRgb(expected[0], expected[1], expected[2]))
                << c.name << " pixel " << x;
        }
        // White must come out as exact white; even one level less would count as a colour.
        EXPECT_EQ(read.pixel(read.width() - 1, 0) & 0xFFFFFFu, 0xFFFFFFu) << c.name;
    }
}

// Masks as wide as the pixel beside narrow ones: the narrow field is spread, the wide ones are
// left as Qt reads them, and nothing shifts by a mask's width (a fuzzer's find).
TEST(LoadPictureFile, WideMasksBesideNarrowOnesLoadOrAreRefused)
{
    // The first two sets pair a 31-bit mask with a single bit and leave blue with no bits at all,
    // so there is no lowest set bit to shift by. The third has two 8-bit fields beside a 16-bit
    // one.
    const std::array<quint32, 3> maskSets[] = {
        {0x7FFFFFFF, 0x80000000, 0},
        {0xFFFFFFFE, 0x00000001, 0},
        {0x000000FF, 0x0000FF00, 0xFFFF0000},
    };
    QTemporaryDir dir;
    for (const auto &masks : maskSets) {
        const QString path = test::WriteFile(dir.filePath(QStringLiteral("w.bmp")),
                                             BitFieldBmp(32, {0, 0xFFFFFFFF, 0x12345678}, masks));
        // Both outcomes pass. What fails the test is a wrong width, an exception of another type
        // or a crash.
        try {
            const QImage read = LoadPictureFile(path);
            EXPECT_EQ(read.width(), 3);
        } catch (const KnotError &) {
            // refusing such a file is as good as reading it
        }
    }
}

// ---- the kinds Qt's image plugins read: PNG, GIF, WebP, TIFF ----

namespace {

// Encodes with Qt's writer into memory. The format has to be given because a buffer has no file
// name to take it from; quality -1 leaves the choice to the format's default.
QByteArray Written(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

// Colours from a palette of 100, in a pattern no row or column repeats.
const QList<QRgb> &Palette()
{
    static const QList<QRgb> colours = [] {
        QList<QRgb> list;
        // Blue falls by 2 per entry, so entries 2 to 99 have blues from 251 down to 57 and differ
        // from each other, and from the white and black put in below. A wrong index therefore
        // shows as a wrong pixel. Entry 2, for example, is (74, 202, 251).
        for (int i = 0; i < 100; ++i)
            list << qRgb((i * 37) & 255, (i * 91 + 20) & 255, 255 - i * 2);
        list[0] = qRgb(255, 255, 255);
        list[1] = qRgb(0, 0, 0);
        return list;
    }();
    return colours;
}

int PaletteIndex(int x, int y)
{
    // Stays within 0..99, so it is a valid palette index and fits a char whatever its sign. At (1,
    // 2) it is 7 + 12 + 2 = 21.
    return (x * 7 + y * y * 3 + x * y) % 100;
}

// The picture that a GIF made from PaletteIndices of the same size must decode to. Both take the
// index from PaletteIndex, so they stay in step.
QImage PalettePicture(int width, int height)
{
    QImage picture = NewRaster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, Palette()[PaletteIndex(x, y)]);
    return picture;
}

// Indices row by row from the top, one byte per pixel, in the order GIF frames store them.
QByteArray PaletteIndices(int width, int height)
{
    QByteArray indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices += char(PaletteIndex(x, y));
    return indices;
}

// The checksum PNG chunks carry, worked out bit by bit. 0 - (crc & 1) is all ones when the low bit
// is set and zero otherwise, so the polynomial is mixed in exactly when a one is shifted out.
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with the size its header declares changed (its checksum made right again).
QByteArray PngDeclaring(QByteArray png, quint32 width, quint32 height)
{
    // The first chunk's type is at byte 12, its width at 16, its height at 20 and its checksum at
    // 29. The checksum covers the type and 13 data bytes, 17 in all, so it must be computed after
    // both sizes are written; otherwise the file could be refused for the checksum and not for its
    // size.
    qToBigEndian<quint32>(width, png.data() + 16);
    qToBigEndian<quint32>(height, png.data() + 20);
    qToBigEndian<quint32>(Crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// The GIF with its logical screen (what Qt's reader allocates) changed, its frames not.
QByteArray GifScreen(QByteArray gif, quint16 width, quint16 height)
{
    // The screen size follows the six-letter signature directly. Frames carry their own sizes
    // further on.
    qToLittleEndian<quint16>(width, gif.data() + 6);
    qToLittleEndian<quint16>(height, gif.data() + 8);
    return gif;
}

// The little-endian TIFF with the width its first directory declares changed.
QByteArray TiffDeclaringWidth(QByteArray tiff, quint32 width)
{
    EXPECT_TRUE(tiff.startsWith("II"));
    // Bytes 4 to 7 hold the offset of the first directory: a 2-byte count, then entries of 12
    // bytes with tag, type, value count and value at 0, 2, 4 and 8.
    const quint32 directory = qFromLittleEndian<quint32>(tiff.constData() + 4);
    const int entries = qFromLittleEndian<quint16>(tiff.constData() + directory);
    for (int i = 0; i < entries; ++i) {
        char *entry = tiff.data() + directory + 2 + 12 * i;
        // Tag 256 is the image width.
        if (qFromLittleEndian<quint16>(entry) != 256)
            continue;
        // The type is set together with the value, so that all four bytes written next count as
        // the width even if the writer had stored a 16-bit one.
        qToLittleEndian<quint16>(4, entry + 2); // LONG
        qToLittleEndian<quint32>(width, entry + 8);
        return tiff;
    }
    ADD_FAILURE() << "no width in the TIFF";
    return tiff;
}

// The lossless WebP with the size its header declares changed.
QByteArray WebpDeclaring(QByteArray webp, quint32 width, quint32 height)
{
    EXPECT_EQ(webp.mid(12, 4), QByteArray("VP8L"));
    // Width - 1 and height - 1 take 14 bits each, which makes 16384 the largest side. The top four
    // bits of byte 24 hold the alpha flag and the version; shifting down by 4 and up by 28 puts
    // them back unchanged.
    const quint32 bits = (width - 1) | ((height - 1) << 14) | (quint32(quint8(webp[24])) >> 4 << 28);
    qToLittleEndian<quint32>(bits, webp.data() + 21);
    return webp;
}

} // namespace

// Each kind from files Qt writes (GIF: made here), read back pixel for pixel; opaque pictures
// come out exactly as written.
TEST(LoadPictureFile, PluginKindsReadBackExactly)
{
    // Odd sizes, so that rows don't end on a 4-byte boundary in formats that use one byte or three
    // per pixel.
    const QImage picture = PalettePicture(23, 17);
    const std::pair<const char *, QByteArray> cases[] = {
        {"logo.png", Written(picture, "png")},
        {"logo.PNG", Written(picture.convertToFormat(QImage::Format_Indexed8), "png")},
        {"logo.gif", test::GifOf(23, 17, Palette(), {PaletteIndices(23, 17)})},
        {"photo.webp", Written(picture, "webp", 100)}, // 100: lossless
        {"scan.tif", Written(picture, "tiff")},
        {"scan.tiff", Written(picture.convertToFormat(QImage::Format_ARGB32), "tiff")},
    };
    QTemporaryDir dir;
    for (const auto &[name, bytes] : cases) {
        const QImage read = LoadPictureFile(test::WriteFile(dir.filePath(QString::fromLatin1(name)), bytes));
        EXPECT_EQ(read.format(), kRasterFormat) << name;
        // The whole picture must match: no kind here may lose or round a colour.
        EXPECT_EQ(read, picture) << name;
    }
}

TEST(LoadPictureFile, GifReadsItsFirstFrame)
{
    QByteArray second = PaletteIndices(9, 5);
    // Moves each index by 50 of 100. As the palette's colours all differ, no pixel of the second
    // frame equals the first frame's, and a mix of the two can't pass.
    for (char &index : second)
        index = char((quint8(index) + 50) % 100);
    QTemporaryDir dir;
    const QString path = test::WriteFile(dir.filePath(QStringLiteral("moving.gif")),
                                         test::GifOf(9, 5, Palette(), {PaletteIndices(9, 5), second}));
    EXPECT_EQ(LoadPictureFile(path), PalettePicture(9, 5));
}

// A first frame smaller than its screen, with its own colour table: Qt would paint the rest in
// a colour looked up before that table is read. The rest is white, as viewers show it.
TEST(LoadPictureFile, GifFrameSmallerThanItsScreenLiesOnWhite)
{
    // The lengths are passed because the bytes contain zeros, at which a plain string literal
    // would end.
    QByteArray gif("GIF89a\x04\x00\x03\x00\x81\x00\x00", 13); // 4 x 3, 4 global colours, background 0
    gif += QByteArray(12, '\0');                                   // all black
    gif += QByteArray("\x2C\x01\x00\x01\x00\x02\x00\x01\x00\x81", 10); // 2 x 1 at (1, 1), own table
    // The frame's own table has red as entry 1, where the global table has black, so using the
    // wrong table would show.
    gif += QByteArray("\x10\x20\x30\xFF\x00\x00\x00\x00\xFF\x00\xFF\x00", 12);
    // The 3-bit codes 4, 1, 1, 5 are packed from the low bit up: 4 + (1 << 3) + (1 << 6) + (5 <<
    // 9) = 0x0A4C, stored as 4C 0A.
    gif += QByteArray("\x02\x02\x4C\x0A\x00\x3B", 6); // code size 2: clear, 1, 1, end
    QTemporaryDir dir;
    const QString path = test::WriteFile(dir.filePath(QStringLiteral("small-frame.gif")), gif);
    QImage expected(4, 3, kRasterFormat);
    expected.fill(kWhitePixel);
    expected.setPixel(1, 1, qRgb(255, 0, 0));
    expected.setPixel(2, 1, qRgb(255, 0, 0));
    EXPECT_EQ(LoadPictureFile(path), expected);
    // Read a second time because pixels taken from unwritten memory may happen to be right once.
    EXPECT_EQ(LoadPictureFile(path), expected);
}

// Logos come with transparent backgrounds: transparent is white, no knot; partly
// transparent pixels are laid over white, as the picture looks on a white page.
TEST(LoadPictureFile, TransparentPixelsAreWhite)
{
    // One pixel for each case: opaque, transparent black, transparent with a colour that must not
    // show through, and black at alpha 128.
    QImage logo(4, 1, QImage::Format_ARGB32);
    logo.setPixel(0, 0, qRgba(200, 0, 0, 255));
    logo.setPixel(1, 0, qRgba(0, 0, 0, 0));
    logo.setPixel(2, 0, qRgba(30, 60, 90, 0));
    logo.setPixel(3, 0, qRgba(0, 0, 0, 128));
    const std::pair<const char *, QByteArray> cases[] = {
        {"logo.png", Written(logo, "png")},
        {"logo.webp", Written(logo, "webp", 100)},
        {"logo.tif", Written(logo, "tiff")},
        {"logo.gif", test::GifOf(4, 1, {qRgb(200, 0, 0), qRgb(0, 0, 0), qRgb(127, 127, 127)},
                                 {QByteArray("\x00\x01\x01\x02", 4)}, 1)},
    };
    QTemporaryDir dir;
    for (const auto &[name, bytes] : cases) {
        const QImage read = LoadPictureFile(test::WriteFile(dir.filePath(QString::fromLatin1(name)), bytes));
        ASSERT_EQ(read.size(), QSize(4, 1)) << name;
        EXPECT_EQ(read.pixel(0, 0), qRgb(200, 0, 0)) << name;
        EXPECT_EQ(read.pixel(1, 0), kWhitePixel) << name;
        EXPECT_EQ(read.pixel(2, 0), kWhitePixel) << name;
        const QRgb half = read.pixel(3, 0);
        // Black at alpha 128 over white leaves 255 - 128 = 127; one level either way allows for
        // rounding in the decoders.
        EXPECT_NEAR(qRed(half), 127, 1) << name;
        EXPECT_TRUE(qRed(half) == qGreen(half) && qGreen(half) == qBlue(half)) << name;
    }
}

// Broken, cut short, mislabelled and oversized files of the new kinds: each refused with its
// reason, naming the file once; an oversized one before any pixel memory is taken (Qt's own
// refusal would not say "太大").
TEST(LoadPictureFile, BrokenPluginKindsAreRefusedWithTheirReason)
{
    const QImage picture = PalettePicture(40, 30);
    const QByteArray png = Written(picture, "png");
    const QByteArray gif = test::GifOf(40, 30, Palette(), {PaletteIndices(40, 30)});
    const QByteArray webp = Written(picture, "webp", 100);
    const QByteArray tiff = Written(picture, "tiff");
    const QByteArray jpeg = Written(picture, "jpeg");
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason; // a part of the message
    };
    // In the GIFs, 13 + 384 is the header plus a colour table of 128 entries, the next power of
    // two above 100 colours. The 30001 x 1 picture has fewer pixels than the 276 x 130 one that
    // loads in an earlier test, so it is the length of a side that is refused there. 30000 x 30000
    // would be 900 million pixels.
    const Case cases[] = {
        {"cut.png", png.left(png.size() / 2), "PNG"},
        {"cut.gif", gif.left(gif.size() / 2), "不完整"},
        {"cut-in-extension.gif", test::GifOf(2, 2, Palette(), {PaletteIndices(2, 2)}, 0).left(13 + 384 + 5), "不完整"},
        {"cut.webp", webp.left(webp.size() / 2), "WebP"},
        {"cut.tif", tiff.left(tiff.size() / 2), "TIFF"},
        {"header.png", png.left(20), "PNG"},
        {"header.gif", gif.left(10), "GIF"},
        {"no-image.gif", gif.left(13 + 384) + QByteArray("\x04\x05", 2), "找不到完整的图像"},
        {"words.webp", "RIFF and some words, no picture", "WebP"},
        {"words.tiff", "II* and some words", "TIFF"},
        {"empty.png", QByteArray(), "空的"},
        {"empty.gif", QByteArray(), "空的"},
        {"photo.png", jpeg, "从内容看这是 .jpg 文件，把扩展名改为 .jpg 就能打开"},
        {"logo.jpg", png, "从内容看这是 .png 文件"},
        {"logo.gif", webp, "从内容看这是 .webp 文件"},
        {"scan.png", tiff, "从内容看这是 .tif 文件"},
        {"anim.webp", gif, "从内容看这是 .gif 文件"},
        {"wide.png", PngDeclaring(png, 30001, 1), "太大（30001 × 1 像素）"},
        {"huge.png", PngDeclaring(png, 30000, 30000), "太大（30000 × 30000 像素）"},
        {"wide.gif", test::GifOf(40000, 1, Palette(), {QByteArray(40000, '\0')}), "太大（40000 × 1 像素）"},
        {"screen.gif", GifScreen(test::GifOf(1, 1, Palette(), {QByteArray(1, '\0')}), 40000, 2), "太大（40000 × 2 像素）"},
        {"huge.webp", WebpDeclaring(webp, 16384, 16384), "太大（16384 × 16384 像素）"},
        {"wide.tif", TiffDeclaringWidth(tiff, 40000), "太大（40000 × 30 像素）"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString failure = LoadFailure(test::WriteFile(dir.filePath(QString::fromLatin1(c.name)), c.bytes));
        EXPECT_TRUE(failure.startsWith(QStringLiteral("无法读取图片文件"))) << c.name << ": " << qPrintable(failure);
        EXPECT_EQ(failure.count(QString::fromLatin1(c.name)), 1) << c.name << ": " << qPrintable(failure);
        // The reasons hold Chinese text and the sign ×, so they are read as UTF-8; the file names
        // are plain ASCII.
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.reason))) << c.name << ": " << qPrintable(failure);
    }
}

// Qt's GIF decoder leaves pixels it never wrote when a code names a table entry not yet made,
// the code size is below the format's 2, or the frame reaches past the screen (fuzzers' finds):
// such files are refused before it.
TEST(LoadPictureFile, GifsQtWouldDecodeIntoUnwrittenPixelsAreRefused)
{
    // A 2 x 1 GIF of 4 colours, code size 2 (3-bit codes: clear 4, end 5, the next entry 6).
    const auto gif = [](int codeSize, std::initializer_list<int> codes) {
        // A screen of 2 x 1 and a global table of four white entries: what matters in this test is
        // which codes are accepted, not the colours.
        QByteArray bytes = QByteArray("GIF89a\x02\x00\x01\x00\xF1\x00\x00", 13) + QByteArray(12, '\xFF');
        bytes += QByteArray("\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10);
        bytes += char(codeSize);
        QByteArray data;
        quint32 bits = 0;
        int held = 0;
        for (const int code : codes) {
            // Codes fill bytes from the low bit up. For 4, 1, 6, 5 the first three make 0x18C in 9
            // bits, so 8C is written and one bit is kept; adding 5 << 1 gives 0B, which is written
            // after the loop. Codes stay 3 bits wide whatever codeSize says.
            bits |= quint32(code) << held;
            for (held += 3; held >= 8; held -= 8, bits >>= 8)
                data += char(bits & 0xFF);
        }
        if (held > 0)
            data += char(bits & 0xFF);
        // One data block with its length in front, then the empty block that ends the data and the
        // trailer byte 3B.
        return bytes + char(data.size()) + data + QByteArray("\x00\x3B", 2);
    };
    QTemporaryDir dir;
    // Code 6 names the entry that is being made at that moment, the previous string plus its own
    // first colour, which LZW allows. That this file loads shows the builder is right, so the
    // refusals below come from what was changed.
    const QString good = test::WriteFile(dir.filePath(QStringLiteral("good.gif")), gif(2, {4, 1, 6, 5}));
    EXPECT_EQ(LoadPictureFile(good).size(), QSize(2, 1));
    // The last case uses 6 straight after a clear, when there is no previous code to make an entry
    // from.
    const std::pair<const char *, QByteArray> refused[] = {
        {"beyond.gif", gif(2, {4, 1, 7, 5})}, // 7 before entry 6 is made
        {"size0.gif", gif(0, {4, 1, 6, 5})},
        {"clear-then-entry.gif", gif(2, {4, 6, 5})},
    };
    for (const auto &[name, bytes] : refused) {
        const QString failure = LoadFailure(test::WriteFile(dir.filePath(QString::fromLatin1(name)), bytes));
        EXPECT_TRUE(failure.contains(QStringLiteral("GIF 图像数据有错"))) << name << ": " << qPrintable(failure);
    }
    // Data that ends before the frame's last pixel, with or without its end code.
    for (const QByteArray &shortData : {gif(2, {4, 1, 5}), gif(2, {4}), gif(2, {4, 1})}) {
        // Two pixels are needed. The first data has one pixel and an end code, the second has no
        // pixel, and the third has one pixel and no end code.
        const QString failure = LoadFailure(test::WriteFile(dir.filePath(QStringLiteral("short.gif")), shortData));
        EXPECT_TRUE(failure.contains(QStringLiteral("GIF 图像数据不完整"))) << qPrintable(failure);
    }
    // A frame reaching past the screen's right or bottom edge: Qt leaves screen pixels unwritten.
    for (const int field : {1, 3}) { // left, top
        QByteArray beyond = gif(2, {4, 1, 6, 5});
        // The frame's descriptor starts at byte 25, after 13 header bytes and 12 of colour table;
        // left is 1 byte into it and top 3. Setting either to 1 moves the 2 x 1 frame one pixel
        // past the 2 x 1 screen.
        qToLittleEndian<quint16>(1, beyond.data() + 25 + field);
        const QString failure = LoadFailure(test::WriteFile(dir.filePath(QStringLiteral("beyond.gif")), beyond));
        EXPECT_TRUE(failure.contains(QStringLiteral("超出了它的画布"))) << field << ": " << qPrintable(failure);
    }
}
