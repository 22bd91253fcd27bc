/*
 * Exercises the font layer through the pixels and sizes it produces, and the shared random
 * generator through its draws. Most cases build a description with Face, paint it on a black
 * greyscale image with Drawn, and then compare images or count lit pixels with Ink.
 * MeasureTextCell supplies the cell that the drawn ink is expected to fill, so measuring and
 * drawing are checked against each other. DrawGlyphsInOneCall gives the reference image for
 * DrawGlyphs. The random test depends on generator state shared by the whole process, so it seeds
 * before it draws.
 */
#include "platform/Canvas.h"
#include "platform/FontDescription.h"
#include "platform/GlyphRasterizer.h"
#include "platform/SharedRandom.h"
#include "textengine/OneCallGlyphs.h"

#include <gtest/gtest.h>

#include <set>

using namespace knot;
using knot::test::DrawGlyphsInOneCall;

namespace {

// The pixel size is stored negated, the same sign CanvasFont gives its handles, so 16 becomes a
// height of -16. Weight and escapement keep their defaults until a caller sets them.
FontDescription Face(const char *face, int pixels = 16)
{
    FontDescription d;
    d.face = QString::fromUtf8(face);
    d.height = -pixels;
    return d;
}

// The fill with 0 is needed because a new QImage has undefined contents and DrawGlyphs paints over
// what is there. The point is the top-left of the text cell, which is also the centre of any turn.
QImage Drawn(const FontDescription &font, const QString &text, QSize size = {80, 40}, QPoint at = {0, 0})
{
    QImage grey(size, QImage::Format_Grayscale8);
    grey.fill(0);
    DrawGlyphs(grey, at.x(), at.y(), font, text);
    return grey;
}

// Counts lit pixels instead of adding up their levels, so the result can be compared with a count
// of positions.
int Ink(const QImage &grey)
{
    int ink = 0;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            ink += grey.constScanLine(y)[x] != 0;
    return ink;
}

} // namespace

TEST(PlatformFont, PointsBecomePixelsAtNinetySixPerInch)
{
    // Points scale by 96 / 72 and round to the nearest pixel: 8 points are 10.67 pixels, hence 11.
    EXPECT_EQ(PointsToPixels(12), 16);
    EXPECT_EQ(PointsToPixels(8), 11);
    EXPECT_EQ(PointsToPixels(72), 96);
    CanvasFont font;
    font.SetSize(12);
    font.SetStyle(fsBold | fsUnderline);
    const FontDescription d = font.Handle();
    EXPECT_EQ(d.height, -16);
    EXPECT_EQ(d.weight, 700);
    EXPECT_TRUE(d.underline);
    EXPECT_FALSE(d.italic);
    EXPECT_EQ(d.escapement, 0);
}

TEST(PlatformFont, AnInstalledHandleRulesUntilTheFontIsSetAgain)
{
    CanvasFont font;
    FontDescription turned = font.Handle();
    // Escapement is in tenths of a degree, so 450 is 45 degrees.
    turned.escapement = 450;
    font.SetHandle(turned);
    font.SetColor(clRed); // the colour is no part of the description
    EXPECT_EQ(font.Handle().escapement, 450);
    // Setting the size makes the font build its description afresh, which drops the installed turn
    // and leaves the escapement at 0.
    font.SetSize(20);
    EXPECT_EQ(font.Handle().escapement, 0);
    EXPECT_EQ(font.Handle().height, -PointsToPixels(20));
}

TEST(PlatformFont, GlyphsAreCrispWhiteOnBlack)
{
    for (const char *face : {"WenQuanYi Zen Hei", "AR PL UMing CN", "DejaVu Sans"}) {
        const QImage grey = Drawn(Face(face), QString::fromUtf8("结艺 Ag"));
        std::set<int> levels;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                levels.insert(grey.constScanLine(y)[x]);
        // Equality with both levels rules out two failures at once: a blank image would give only
        // 0, and smoothed edges would add values in between.
        EXPECT_EQ(levels, (std::set<int>{0, 255})) << face;
    }
}

TEST(PlatformFont, ChineseInALatinFaceFallsBackToAFaceThatHasIt)
{
    const QImage inLatin = Drawn(Face("DejaVu Sans"), QString::fromUtf8("中文"));
    EXPECT_GT(Ink(inLatin), 30);
    // A face that is not installed draws like the default family.
    EXPECT_EQ(Drawn(Face("No Such Face 123"), QString::fromUtf8("中A")),
              Drawn(Face(DefaultFontFamily().toUtf8().constData()), QString::fromUtf8("中A")));
    EXPECT_TRUE(IsFontFamilyInstalled(DefaultFontFamily()));
    EXPECT_TRUE(IsFontFamilyInstalled(DefaultCanvasFontFamily()));
}

TEST(PlatformFont, TheCellIsTheAdvanceAndAscentPlusDescent)
{
    const FontDescription d = Face("DejaVu Sans", 20);
    const QSize one = MeasureTextCell(d, QStringLiteral("W"));
    const QSize two = MeasureTextCell(d, QStringLiteral("WW"));
    EXPECT_EQ(two.width(), 2 * one.width());
    EXPECT_EQ(two.height(), one.height());
    EXPECT_GE(one.height(), 20);
    EXPECT_EQ(MeasureTextCell(d, QString()).width(), 0);
}

TEST(PlatformFont, TextIsTurnedCounterClockwiseAboutTheTopLeftOfItsCell)
{
    const FontDescription flat = Face("DejaVu Sans", 16);
    // Measured from the level description, because the bounds below need the width and height of
    // the unturned cell.
    const QSize cell = MeasureTextCell(flat, QStringLiteral("MMM"));
    FontDescription up = flat;
    up.escapement = 900;
    // Turned a quarter about (10, 60), the cell runs upward from there and to the right.
    const QImage grey = Drawn(up, QStringLiteral("MMM"), {80, 80}, {10, 60});
    const int ink = Ink(grey);
    EXPECT_GT(ink, 20);
    int inside = 0;
    // A cell point (u, v) lands at (10 + v, 60 - u) after the quarter turn. The cell height
    // therefore becomes the extent in x from 10, and its width the extent in y up from 60.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (grey.constScanLine(y)[x] && x >= 10 && x < 10 + cell.height() && y < 60 && y >= 60 - cell.width())
                ++inside;
    // Equal counts mean that no lit pixel lies outside the turned cell. The earlier lower bound on
    // the ink keeps a blank image from passing.
    EXPECT_EQ(inside, ink);
}

TEST(PlatformFont, GlyphsDrawnAFewAtATimeAreThePixelsOfOneDrawText)
{
    struct Style {
        const char *face;
        bool bold;
    };
    const Style styles[] = {{"WenQuanYi Zen Hei", false}, {"DejaVu Sans", true}, {"AR PL UMing CN", false},
                            {"DejaVu Serif", false}};
    const char *texts[] = {
        "中国结艺字版福寿喜中国结艺字版福寿喜", // more glyphs than one fill takes
        "Knot office fi ffl AVAWAY To.",         // ligatures and close pairs
        "結A 福b\tc 中文English混排",            // fallback runs and a tab
        "\x01福\x1b",                          // controls
        "e\u0301 Ä שלום ab",                    // a combining mark, right to left
        "\u200b",
        "a\u2028b\nc\rd", // separators that would break a laid-out line
    };
    struct Size {
        int pixels;
        int escapement;
    };
    // Large sizes are drawn from outlines, small ones from Qt's glyph cache; level
    // text both ways up, and turned text, which keeps to one call.
    const Size sizes[] = {{16, 0}, {27, 1800}, {60, 0}, {140, 0}, {293, 0}, {293, 1800}, {60, 900}, {27, -300}};
    // Runs 4 styles x 8 sizes x 7 texts, 224 pairs of images in all.
    for (const Style &style : styles)
        for (const Size &size : sizes)
            for (const char *text : texts) {
                FontDescription d = Face(style.face, size.pixels);
                d.weight = style.bold ? 700 : 400;
                d.escapement = size.escapement;
                const QString string = QString::fromUtf8(text);
                const QSize cell = MeasureTextCell(d, string);
                // The height also serves as the margin, so a text of zero width still gets a
                // canvas 2h wide.
                const int h = cell.height();
                // Room for the text every way it turns about its top-left.
                QSize canvas(cell.width() + 2 * h, 3 * h);
                QPoint at(h, h);
                // Half a turn sends the cell left and up from its origin. Starting at (w + h, 2h)
                // puts it over x from h to w + h and y from h to 2h, the same place as level text.
                if (size.escapement == 1800) {
                    at = QPoint(cell.width() + h, 2 * h);
                } else if (size.escapement != 0) {
                    // At other angles the origin is the centre, with w + h free on each side. That
                    // is at least the cell's diagonal, so the whole cell fits whichever way it
                    // points.
                    canvas = QSize(2 * (cell.width() + h), 2 * (cell.width() + h));
                    at = QPoint(canvas.width() / 2, canvas.height() / 2);
                }
                QImage expected(canvas, QImage::Format_Grayscale8);
                expected.fill(0);
                DrawGlyphsInOneCall(expected, at.x(), at.y(), d, string);
                // The assertion ends the test at the first mismatch, so one fault does not print a
                // report for every remaining combination.
                ASSERT_EQ(Drawn(d, string, canvas, at), expected) << style.face << " " << size.pixels << " px, "
                                                                  << size.escapement / 10 << " deg, bold "
                                                                  << style.bold << ": " << text;
            }
}

TEST(PlatformFont, ControlCharactersTakeNoRoomAndDrawNothingWhateverCameBefore)
{
    // Each case at a size nothing else uses, so that its first measurement meets
    // a font that has not loaded its fallback faces yet.
    struct Case {
        char16_t control;
        const char *face;
        int pixels;
    };
    const Case cases[] = {{0x0001, "DejaVu Sans", 37}, {0x0000, "DejaVu Sans", 39}, {0x001B, "DejaVu Sans", 41},
                          {0x001F, "AR PL UMing CN", 43}, {0x0008, "WenQuanYi Zen Hei", 45}};
    for (const Case &c : cases) {
        const FontDescription d = Face(c.face, c.pixels);
        // Built from a QChar so that code 0 stays a one-character string; a C string would end
        // there.
        const QString control(QChar(c.control));
        const QString fu = QString::fromUtf8("福");
        // This has to be the first measurement at this size. Measuring the plain character earlier
        // would load the fallback faces and hide any dependence on them.
        const QSize first = MeasureTextCell(d, control + fu);
        EXPECT_EQ(first, MeasureTextCell(d, control + fu)) << c.face << " " << int(c.control);
        EXPECT_EQ(first, MeasureTextCell(d, fu)) << c.face << " " << int(c.control);
        EXPECT_EQ(MeasureTextCell(d, control).width(), 0) << c.face << " " << int(c.control);
        EXPECT_EQ(Ink(Drawn(d, control)), 0) << c.face << " " << int(c.control);
        // The control stands on both sides, so neither a leading nor a trailing one may shift or
        // mark the character.
        EXPECT_EQ(Drawn(d, control + fu + control), Drawn(d, fu)) << c.face << " " << int(c.control);
    }
    // Tab, line feed and carriage return are kept: a tab still moves the text on.
    const FontDescription d = Face("DejaVu Sans", 16);
    EXPECT_GT(MeasureTextCell(d, QStringLiteral("a\tb")).width(), MeasureTextCell(d, QStringLiteral("ab")).width());
}

TEST(PlatformRandom, DrawsStayInRangeAndRepeatFromASeed)
{
    // A range of zero or less gives 0 instead of an error.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    RandomSeed(3);
    std::set<int> seen;
    std::vector<int> first;
    // With 500 draws over 7 values each value is expected about 71 times, and the fixed seed makes
    // the outcome the same on every run.
    for (int i = 0; i < 500; ++i) {
        const int v = Random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen.insert(v);
        first.push_back(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    // Nothing else may draw between seeding and comparing, since one extra draw would shift the
    // whole sequence.
    RandomSeed(3);
    for (int v : first)
        ASSERT_EQ(Random(7), v);
}
