// knotplate-cli as a user runs it: a separate process, real files, exit codes.
#include "chart/ChartPainter.h"
#include "layers/PictureFile.h"
#include "plate/PlateModel.h"
#include "platform/FontDescription.h"
#include "platform/ProgramVersion.h"
#include "platform/Raster.h"
#include "support/HanText.h"
#include "support/LanguageEnvironment.h"
#include "support/PictureBytes.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

using namespace knot;
using knot::test::WriteFile;

namespace {

// Runs the command-line program as a child process and checks its exit code, both output streams
// and the files it leaves. Cli starts the program and gathers the results, while the fixture gives
// a test its own temporary folder and the pictures to feed in. Expected pictures are not stored: a
// test sets up a TPlateModel in its own process with the settings the options stand for, and
// compares its bitmap with the file the program wrote. The environment handed to the child selects
// its language, so text checks depend on which one a test passes.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// No shell stands between the test and the program, so arguments with spaces or Chinese characters
// need no quoting. Chinese is the default, so a test that expects English must pass its own
// environment.
CliRun Cli(const QStringList &arguments, const QProcessEnvironment &environment = ChineseEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KNOTPLATE_CLI), arguments);
    // Blocks for up to a minute. An ASSERT_ macro cannot be used here, as it returns without a
    // value, so a timeout is recorded and the function goes on.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray BigEndian32(quint32 value)
{
    // PNG stores its numbers with the highest byte first, and each cast keeps the low eight bits:
    // 132 becomes 00 00 00 84 in hex.
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// The checksum PNG puts at the end of each chunk, worked out bit by bit without a table, as the
// inputs here are tiny.
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        // Where char is signed, a byte such as 0xFF would widen to a negative number and disturb
        // the upper 24 bits, hence the cast.
        crc ^= static_cast<quint8>(byte);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied just when a one is shifted out.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    // The standard inverts the result as well as starting from all ones. Without either step a PNG
    // reader would reject the chunk for its checksum, not for its profile.
    return ~crc;
}

// The PNG with an iCCP chunk after its header whose profile is no colour profile (no "acsp"
// signature): libpng warns about it, as about the faulty sRGB profiles common photos carry,
// and reads the picture.
QByteArray WithBrokenColourProfile(const QByteArray &png)
{
    // The size field is truthful, 4 + 128 = 132 bytes, so the profile is not merely cut short; the
    // zeros leave no signature where one is looked for.
    const QByteArray profile = BigEndian32(132) + QByteArray(128, '\0');
    const QByteArray compressed = qCompress(profile).mid(4); // a zlib stream without Qt's length
    // The 13 bytes are the 11 letters of the name, the zero that ends it and a zero for the
    // compression method. The length is given because the zeros would otherwise end the string
    // early.
    const QByteArray chunk = QByteArray("iCCP") + QByteArray("ICC Profile\0\0", 13) + compressed;
    // IHDR takes 4 bytes of length, 4 of type, 13 of data and 4 of checksum, so the new chunk goes
    // in at offset 33, ahead of the image data as PNG requires.
    constexpr int kAfterHeader = 8 + 25; // signature, IHDR
    // The length counts the data without the four type letters, whereas the checksum covers type
    // and data but not the length.
    return png.left(kAfterHeader) + BigEndian32(static_cast<quint32>(chunk.size() - 4)) + chunk
           + BigEndian32(Crc32(chunk)) + png.mid(kAfterHeader);
}

class CliTest : public ::testing::Test {
protected:
    // Decoding as UTF-8 lets a test name a file in Chinese. This builds the path and creates
    // nothing.
    QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A picture with a black disc and a grey band, saved as a BMP the CLI can read.
    QString MakePicture()
    {
        QImage picture = NewRaster(60, 40);
        picture.fill(kWhitePixel);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                // The disc is centred on (20, 20) and reaches 12 pixels out, as 144 is below 150
                // and 169 is not. It ends at column 32, clear of the band that starts at column
                // 41.
                if ((x - 20) * (x - 20) + (y - 20) * (y - 20) < 150)
                    picture.setPixel(x, y, qRgb(0, 0, 0));
                else if (x > 40)
                    picture.setPixel(x, y, qRgb(90, 140, 200));
            }
        const QString path = Path("source.bmp");
        SavePlatePicture(picture, path);
        return path;
    }

    // Returned as bytes rather than saved, so that a chunk can be spliced in before the picture
    // reaches the disk.
    QByteArray MakePictureBytes() const
    {
        QImage picture = NewRaster(30, 20);
        picture.fill(kWhitePixel);
        for (int x = 5; x < 25; ++x)
            picture.setPixel(x, 10, qRgb(0, 0, 0));
        return knot::test::Encoded(picture, "png");
    }

    // GoogleTest makes a new fixture for each test, so the folder starts empty and is removed with
    // its contents when the test ends. Tests may therefore reuse the same file names.
    QTemporaryDir dir;
};

} // namespace

TEST_F(CliTest, RendersTheSamePlateAsTheModel)
{
    const QString source = MakePicture();
    const QString output = Path("plate.bmp");
    // Options and model calls below must stay in step: an option changed here needs the same
    // change in the model.
    const CliRun run = Cli({QStringLiteral("render"), QStringLiteral("-o"), output, QStringLiteral("--width"),
                         QStringLiteral("40"), QStringLiteral("--height"), QStringLiteral("30"),
                         QStringLiteral("--knot-size"), QStringLiteral("6"), QStringLiteral("--back-color"),
                         QStringLiteral("navy"), QStringLiteral("--image"), source, QStringLiteral("--angle"),
                         QStringLiteral("30"), QStringLiteral("--scale-width"), QStringLiteral("50"),
                         QStringLiteral("--threshold"), QStringLiteral("120"), QStringLiteral("--invert"),
                         QStringLiteral("--dither"), QStringLiteral("--center"), QStringLiteral("--text"), QStringLiteral("福"),
                         QStringLiteral("--font-size"), QStringLiteral("10"), QStringLiteral("--left"),
                         QStringLiteral("-2"), QStringLiteral("--top"), QStringLiteral("3")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    TPlateModel plate;
    // Navy is (0, 0, 128). Yellow is not among the options, so this also pins the face colour the
    // program uses by default.
    plate.SetPlateData({40, 30, 6, MakeColor(0, 0, 128), clYellow});
    TKnotImageLayerData image;
    image.Angle = 30;
    image.RateWidth = 50;
    image.ColorSplit = 120;
    image.Invert = true;
    image.Dither = true;
    plate.AddImageLayer(image, LoadPictureFile(source));
    // --center stands after --image and before --text, so centring happens while the image is the
    // sole layer, and the text keeps its own -2 and 3.
    plate.CenterLayer();
    TKnotFontLayerData text;
    text.Text = QStringLiteral("福");
    // The command gives no --font, so the model has to ask for the starting family by name.
    text.FontName = StartingFontFamily();
    text.FontSize = 10;
    text.Left = -2;
    text.Top = 3;
    plate.AddFontLayer(text);

    const QImage saved = LoadPictureFile(output);
    EXPECT_EQ(saved, plate.PlateBitmap());
}

TEST_F(CliTest, WritesJpegBmpOrPngByExtension)
{
    struct Case {
        const char *name;
        QByteArray magic;
    };
    // The first bytes of each format, so a file with the right name but the wrong content fails.
    // The upper-case JPEG shows that the case of the extension does not matter.
    const Case cases[] = {{"a.jpg", "\xFF\xD8"}, {"b.JPEG", "\xFF\xD8"}, {"c.bmp", "BM"}, {"d.png", "\x89PNG"}};
    TPlateModel defaults;
    // What render draws with no options at all: 32 by 32 knots of size 11, red behind yellow. A
    // change to the program's defaults shows up here.
    defaults.SetPlateData({32, 32, 11, clRed, clYellow});
    for (const Case &c : cases) {
        const QString output = Path(c.name);
        ASSERT_EQ(Cli({QStringLiteral("render"), QStringLiteral("-o"), output}).exitCode, 0) << c.name;
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(c.magic.size()), c.magic) << c.name;
        // JPEG alters pixels, so across all four formats the size alone is compared.
        EXPECT_EQ(QImageReader(output).size(), defaults.PlateBitmap().size()) << c.name;
    }
    // The lossless one is the plate to the pixel.
    EXPECT_EQ(QImage(Path("d.png")).convertToFormat(QImage::Format_RGB32), defaults.PlateBitmap());
}

// A chart of the plate the options describe, on the paper asked for, as the core makes it.
TEST_F(CliTest, WritesAChartForPdf)
{
    // The Chinese file name also checks that an output path beyond ASCII arrives intact.
    const QString output = Path("福.pdf");
    const CliRun run = Cli({QStringLiteral("render"), QStringLiteral("--width"), QStringLiteral("70"),
                            QStringLiteral("--text"), QStringLiteral("福"), QStringLiteral("--center"),
                            QStringLiteral("--paper"), QStringLiteral("Letter"), QStringLiteral("--orientation"),
                            QStringLiteral("landscape"), QStringLiteral("--chart-knot-mm"), QStringLiteral("6.5"),
                            QStringLiteral("--title"), QStringLiteral("福字"), QStringLiteral("-o"), output});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Letter is 612 by 792 points, so landscape puts 792 first, as the width.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 792")) << "Letter landscape";

    ChartSettings settings;
    settings.page = {ChartPaper::Letter, ChartOrientation::Landscape, 10, 6.5, false};
    TPlateModel plate;
    // The text and the title are left out here because the page count is the one thing compared
    // with this chart. The height of 32 is the program's default.
    plate.SetPlateData({70, 32, 11, clRed, clYellow});
    const ChartPainter chart(ChartPlateOf(plate, QString()), settings);
    // The lookahead keeps out /Pages, the node that groups the pages, which would otherwise be
    // counted as one more.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // Latin-1 turns every byte into one character, so the binary streams in the PDF cannot upset
    // the search.
    EXPECT_EQ(QString::fromLatin1(pdf).count(page), chart.PageCount());
    // Makes sure the plate really spreads over several sheets; a chart that fits on one would
    // prove little about the paging.
    EXPECT_GT(chart.PageCount(), 2);
}

TEST_F(CliTest, FailuresLeaveNoOutputAndSayWhy)
{
    const QString output = Path("plate.jpg");
    // Usage errors: exit 2, the option and its range named.
    CliRun run = Cli({QStringLiteral("render"), QStringLiteral("-o"), output, QStringLiteral("--knot-size"),
                   QStringLiteral("25")});
    // The value 25 lies outside the range, and the message must name the bound 19 as well as the
    // option.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String("--knot-size")) && run.err.contains(QLatin1String("19")))
        << run.err.toStdString();
    // An unsupported extension and an unknown command count as usage errors too.
    EXPECT_EQ(Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("plate.gif")}).exitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("paint")}).exitCode, 2);
    // This has to come before the old plate is written below, since both use the same path.
    EXPECT_FALSE(QFile::exists(output));

    // A picture that cannot be read: exit 1, and an existing output stays as it was.
    QFile old(output);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old plate");
    // Closing flushes the text to disk, so the child process finds the complete file.
    old.close();
    QFile broken(Path("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The leading bytes are those of a real JPEG, so neither the name nor the start of the file
    // gives it away and the failure comes from decoding.
    broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    broken.close();
    run = Cli({QStringLiteral("render"), QStringLiteral("-o"), output, QStringLiteral("--image"),
               Path("broken.jpg")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("broken.jpg"))) << run.err.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old plate"));
    old.close();

    // A missing picture gives 1 and not 2: the command line is well formed and it is the file that
    // fails.
    EXPECT_EQ(Cli({QStringLiteral("render"), QStringLiteral("-o"), output, QStringLiteral("--image"),
                   Path("missing.bmp")})
                  .exitCode,
              1);
    run = Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("no/such/folder/plate.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    // Nothing new in the folder: no output, no temporary file, no folder made for the missing one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("broken.jpg"), QStringLiteral("plate.jpg")}));
}

TEST_F(CliTest, HelpListsEveryOption)
{
    const CliRun help = Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // The last entry, fonts, is a command and not an option.
    for (const char *option : {"--width", "--height", "--knot-size", "--back-color", "--face-color", "--image",
                               "--angle", "--scale-width", "--scale-height", "--red", "--green", "--blue",
                               "--brightness", "--contrast", "--saturation", "--threshold", "--invert", "--flip",
                               "--flop", "--dither", "--left", "--top", "--center", "--text", "--font", "--font-size",
                               "--bold", "fonts"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(option))) << option;
}

// Any locale that is not Chinese gets English: the help, and a usage error that still
// names the option and its range.
TEST_F(CliTest, SpeaksEnglishOutsideChineseLocales)
{
    const CliRun help = Cli({QStringLiteral("--help")}, EnglishEnvironment());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_FALSE(HasHan(help.out)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QLatin1String("--width"))) << help.out.toStdString();
    // The value 7 is just under the lower limit of 8, the nearest value that must be refused.
    const CliRun wrong = Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("plate.png"),
                              QStringLiteral("--width"), QStringLiteral("7")},
                             EnglishEnvironment());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_FALSE(HasHan(wrong.err)) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QLatin1String("--width")) && wrong.err.contains(QLatin1String("from 8 to 500")))
        << wrong.err.toStdString();
    // The counterpart in Chinese: it shows that HasHan does find Chinese text in this help, so its
    // silence above means something.
    EXPECT_TRUE(HasHan(Cli({QStringLiteral("--help")}).out));
}

// A design saved by one run renders the same plate in the next, alone or under further
// layers; plate options given with it change its settings.
TEST_F(CliTest, DesignFilesRenderAndCarryOn)
{
    const QString source = MakePicture();
    const QString design = Path("plate.knotplate");
    ASSERT_EQ(Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("first.bmp"), QStringLiteral("--width"),
                   QStringLiteral("40"), QStringLiteral("--image"), source, QStringLiteral("--threshold"),
                   QStringLiteral("120"), QStringLiteral("--text"), QStringLiteral("福"), QStringLiteral("--center"),
                   QStringLiteral("--save-design"), design})
                  .exitCode,
              0);
    // Only the design is passed, so the picture, text and settings must all come out of that file.
    ASSERT_EQ(Cli({QStringLiteral("render"), QStringLiteral("--design"), design, QStringLiteral("-o"),
                   Path("again.bmp")})
                  .exitCode,
              0);
    // BMP loses nothing, so the two runs can be compared pixel for pixel.
    EXPECT_EQ(LoadPictureFile(Path("again.bmp")), LoadPictureFile(Path("first.bmp")));

    ASSERT_EQ(Cli({QStringLiteral("render"), QStringLiteral("--design"), design, QStringLiteral("--knot-size"),
                   QStringLiteral("5"), QStringLiteral("--text"), QStringLiteral("寿"), QStringLiteral("-o"),
                   Path("more.bmp")})
                  .exitCode,
              0);
    TPlateModel expected;
    expected.BeginUpdate();
    // Width 40 comes from the design, knot size 5 from the new option, and the height and colours
    // are still the defaults of the first run.
    expected.SetPlateData({40, 32, 5, clRed, clYellow});
    TKnotImageLayerData image;
    image.ColorSplit = 120;
    expected.AddImageLayer(image, LoadPictureFile(source));
    TKnotFontLayerData text;
    text.Text = QStringLiteral("福");
    text.FontName = StartingFontFamily();
    expected.AddFontLayer(text);
    // Centring follows the first text, as --center followed --text in the first run, and comes
    // before the second text is added, which therefore stays uncentred.
    expected.CenterLayer();
    text.Text = QStringLiteral("寿");
    expected.AddFontLayer(text);
    expected.EndUpdate();
    EXPECT_EQ(LoadPictureFile(Path("more.bmp")), expected.PlateBitmap());
}

TEST_F(CliTest, DesignOptionsRefuseWhatTheyCannotUse)
{
    const CliRun wrongName = Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("a.bmp"),
                                  QStringLiteral("--save-design"), Path("a.json")});
    // A wrong extension is a usage error, 2, while a file with the right name and unusable content
    // is a failed read, 1.
    EXPECT_EQ(wrongName.exitCode, 2);
    EXPECT_TRUE(wrongName.err.contains(QStringLiteral(".knotplate"))) << qPrintable(wrongName.err);

    QFile notDesign(Path("fake.knotplate"));
    ASSERT_TRUE(notDesign.open(QIODevice::WriteOnly));
    // Starts with the signature of a zip archive but has none of the structure that should follow.
    notDesign.write("PK\x03\x04 not really");
    notDesign.close();
    const CliRun broken =
        Cli({QStringLiteral("render"), QStringLiteral("--design"), notDesign.fileName(), QStringLiteral("-o"), Path("b.bmp")});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains(notDesign.fileName())) << qPrintable(broken.err);
    EXPECT_FALSE(QFile::exists(Path("b.bmp")));
}

// With no --font the plate is drawn in the face the designer starts on, so both programs draw
// the same plate. A family is found by any of its names, in any locale: no false warning. A
// family that is not installed is named on standard error and the starting face is used.
TEST_F(CliTest, FontsByAnyNameAndTheDesignersStartingFace)
{
    // A precondition of the machine: the comparisons below name this family outright, so without
    // it they would fail for reasons hard to read.
    ASSERT_EQ(StartingFontFamily(), QStringLiteral("AR PL UMing CN"));
    for (const QString &locale : {QStringLiteral("zh_CN.UTF-8"), QStringLiteral("C.UTF-8")}) {
        SCOPED_TRACE(locale.toStdString());
        // Each call overwrites the same plate.png, so the picture is loaded before returning. The
        // exit code is checked here too, so even a family that is not installed must give 0.
        const auto render = [&](const QStringList &font) {
            const QString output = Path("plate.png");
            const CliRun run = Cli(QStringList{QStringLiteral("render"), QStringLiteral("-o"), output,
                                               QStringLiteral("--text"), QStringLiteral("福永")}
                                       + font,
                                   LocaleEnvironment(locale));
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            return std::pair(LoadPictureFile(output), run.err);
        };
        const auto [standard, standardErr] = render({});
        EXPECT_EQ(standardErr, QString());
        const auto [song, songErr] = render({QStringLiteral("--font"), QStringLiteral("AR PL UMing CN")});
        EXPECT_EQ(songErr, QString());
        EXPECT_EQ(standard, song);

        const auto [zenHei, zenHeiErr] = render({QStringLiteral("--font"), QStringLiteral("WenQuanYi Zen Hei")});
        EXPECT_EQ(zenHeiErr, QString());
        // Without this difference the name checks below would also pass if --font were ignored and
        // the starting face drawn each time.
        EXPECT_NE(zenHei, standard);
        // The simplified, traditional and lower-case spellings must all lead to the one family.
        for (const QString &name : {QStringLiteral("文泉驿正黑"), QStringLiteral("文泉驛正黑"), QStringLiteral("wenquanyi zen hei")}) {
            const auto [byName, byNameErr] = render({QStringLiteral("--font"), name});
            EXPECT_EQ(byNameErr, QString()) << name.toStdString();
            EXPECT_EQ(byName, zenHei) << name.toStdString();
        }

        const auto [missing, missingErr] = render({QStringLiteral("--font"), QStringLiteral("No Such Family 123")});
        // One line break means exactly one line of warning, not one for each layer or lookup.
        EXPECT_EQ(missingErr.count(u'\n'), 1) << missingErr.toStdString();
        EXPECT_TRUE(missingErr.contains(QStringLiteral("No Such Family 123"))) << missingErr.toStdString();
        EXPECT_EQ(missing, standard);
    }
}

// knotplate-cli fonts: each family once, under its name in the locale's language.
TEST_F(CliTest, FontsListsEachFamilyOnceInTheLocalesLanguage)
{
    struct Case {
        const char *locale;
        QString shown;
        QString notShown;
    };
    // The two rows mirror each other: the name shown in one locale must be absent in the other, so
    // a list giving both names fails.
    const Case cases[] = {{"zh_CN.UTF-8", QStringLiteral("文泉驿正黑"), QStringLiteral("WenQuanYi Zen Hei")},
                          {"C.UTF-8", QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("文泉驿正黑")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const CliRun fonts = Cli({QStringLiteral("fonts")}, LocaleEnvironment(QString::fromLatin1(c.locale)));
        EXPECT_EQ(fonts.exitCode, 0);
        EXPECT_EQ(fonts.err, QString());
        // Output ending in a line break would otherwise leave an empty last entry.
        QStringList lines = fonts.out.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains(c.shown)) << fonts.out.toStdString();
        EXPECT_FALSE(lines.contains(c.notShown)) << fonts.out.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("AR PL UMing CN"))) << fonts.out.toStdString();
        // Qt adds the foundry in square brackets when several foundries supply a family; such a
        // suffix must not reach the list.
        EXPECT_TRUE(lines.filter(QStringLiteral(" [")).isEmpty()) << fonts.out.toStdString();
        // This returns how many entries it removed and changes the list as it does so, hence its
        // place after the other checks.
        EXPECT_EQ(lines.removeDuplicates(), 0) << fonts.out.toStdString();
    }
}

// --version names the program, its version and its licence, in the locale's language; the
// commands that take no arguments refuse one as a usage error.
TEST_F(CliTest, VersionAndCommandsWithoutArguments)
{
    for (const bool chinese : {true, false}) {
        const CliRun version = Cli({QStringLiteral("--version")}, chinese ? ChineseEnvironment() : EnglishEnvironment());
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.err, QString());
        EXPECT_TRUE(version.out.startsWith(QStringLiteral("knotplate-cli"))) << version.out.toStdString();
        EXPECT_TRUE(version.out.contains(ProgramVersion())) << version.out.toStdString();
        EXPECT_TRUE(version.out.contains(QStringLiteral("GPLv3+"))) << version.out.toStdString();
        // Compared with the flag rather than tested for true, so Chinese must be present in one
        // locale and absent in the other.
        EXPECT_EQ(HasHan(version.out), chinese) << version.out.toStdString();
    }
    for (const char *command : {"fonts", "--version", "--help"}) {
        SCOPED_TRACE(command);
        const CliRun extra = Cli({QString::fromLatin1(command), QStringLiteral("--bogus")});
        EXPECT_EQ(extra.exitCode, 2);
        // Nothing on standard output shows that the argument is refused before the command prints
        // its result.
        EXPECT_EQ(extra.out, QString());
        EXPECT_TRUE(extra.err.contains(QStringLiteral("--bogus"))) << extra.err.toStdString();
    }
}

// Qt's own warnings (here libpng's about a broken colour profile in a picture it still reads)
// stay off the terminal; the plate is made.
TEST_F(CliTest, QtsOwnWarningsStayOffTheTerminal)
{
    const QString picture = WriteFile(Path("profiled.png"), WithBrokenColourProfile(MakePictureBytes()));
    // Confirms that Qt still reads the picture despite its profile; otherwise the run below would
    // be testing a decoding failure.
    ASSERT_FALSE(QImage(picture).isNull());
    const CliRun run = Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("plate.png"), QStringLiteral("--image"),
                            picture, QStringLiteral("--threshold"), QStringLiteral("128")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(QFile::exists(Path("plate.png")));
    // Asked for, Qt's messages come through: the picture does make Qt warn.
    QProcessEnvironment debugging = ChineseEnvironment();
    // Qt reads this variable at start-up, and the rule switches on its image reading category for
    // the child alone.
    debugging.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.gui.imageio=true"));
    const CliRun debug = Cli({QStringLiteral("render"), QStringLiteral("-o"), Path("plate.png"), QStringLiteral("--image"),
                              picture},
                             debugging);
    EXPECT_EQ(debug.exitCode, 0);
    // Proves that the picture does provoke the warning, so the empty standard error above comes
    // from silencing and not from a harmless file.
    EXPECT_TRUE(debug.err.contains(QStringLiteral("libpng warning: iCCP"))) << debug.err.toStdString();
}
