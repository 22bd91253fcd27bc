/*
 * Draws whole strings through TSatinFont on a small white canvas and inspects the result.
 * TextExtent gives the rectangle that TextOut will fill, including any turn and shadow, and
 * several tests hold the two against each other. Where single pixels matter, the plain text mask
 * is drawn and copied first, then used to tell which canvas pixels carry ink. The canvas lends its
 * font and brush to each call and must get them back unchanged, even when an exception passes.
 */
#include "textengine/SatinFont.h"
#include "textengine/SatinForeground.h"
#include "textengine/SatinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace knot;
using namespace knot::test;

namespace {

// A TSatinFont over a white 120 x 80 canvas, 12-point DejaVu Sans, no oversampling.
struct FontOnCanvas {
    // The canvas is built over the raster and the font takes the canvas's address, so the members
    // must be declared in this order.
    QImage raster = WhiteRaster(120, 80);
    RasterCanvas canvas{raster};
    TSatinFont font{&canvas};
    FontOnCanvas()
    {
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font().SetSize(12);
        font.SetQuality(fqNone);
    }
};

// The smallest rectangle holding every pixel that differs from the background.
QRect Changed(const QImage &image, QRgb background = kWhitePixel)
{
    // A default QRect is empty, and uniting it with a pixel yields that pixel, so an unchanged
    // image returns an empty rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(SatinFont, TurningAQuarterSwapsTheSidesAndTextOutPaintsExactlyThatRectangle)
{
    FontOnCanvas f;
    const QString text = QStringLiteral("Knot");
    const QSize flat = f.font.TextExtent(text);
    f.font.Effect().SetAngle(90);
    const QSize turned = f.font.TextExtent(text);
    // A pixel of slack is allowed because the turned box need not round to the same whole pixels
    // as the level one.
    EXPECT_LE(std::abs(turned.width() - flat.height()), 1);
    EXPECT_LE(std::abs(turned.height() - flat.width()), 1);

    f.canvas.Brush().Color = clYellow; // solid: the whole rectangle is repainted
    f.font.TextOut(30, 5, text);
    // Yellow differs from the white canvas, so the background counts as changed too and the box
    // shows the full painted rectangle, not just the letters.
    EXPECT_EQ(Changed(f.raster), QRect(QPoint(30, 5), turned));
}

TEST(SatinFont, CanvasFontAndBrushStyleAreAsBeforeAfterEveryCall)
{
    for (bool shadow : {false, true}) {
        FontOnCanvas f;
        f.canvas.Font().SetStyle(fsBold | fsItalic);
        f.canvas.Font().SetColor(clRed);
        f.font.Effect().SetAngle(45);
        f.font.Effect().Shadow().SetEnabled(shadow);
        // Has to be a copy; a reference would compare the canvas font with itself.
        const CanvasFont before = f.canvas.Font();
        f.font.TextExtent(QStringLiteral("ab"));
        EXPECT_EQ(f.canvas.Font(), before);
        for (TBrushStyle style : {bsSolid, bsClear}) {
            f.canvas.Brush().Style = style;
            f.font.TextOut(2, 2, QStringLiteral("ab"));
            EXPECT_EQ(f.canvas.Font(), before);
            EXPECT_EQ(f.canvas.Brush().Style, style);
        }
    }
}

TEST(SatinFont, TheTurnedFontIsPutBackWhenAnErrorPasses)
{
    FontOnCanvas f;
    const CanvasFont before = f.canvas.Font();
    try {
        // Lives only inside the try block, so its destructor runs while the exception unwinds,
        // before the handler is entered. The 90 degrees appear as 900 tenths in the handle.
        const TSatinTurnedFont turned(&f.canvas, 90);
        EXPECT_EQ(f.canvas.Font().Handle().escapement, 900);
        f.font.Mask().ScanLine(-1);
    } catch (const SatinEInvalidLine &) {
    }
    EXPECT_EQ(f.canvas.Font(), before);
}

TEST(SatinFont, EmptyTextDrawsNothing)
{
    FontOnCanvas f;
    // A solid red brush would make even a painted background visible.
    f.canvas.Brush().Color = clRed;
    f.font.TextOut(0, 0, QString());
    EXPECT_EQ(f.raster, WhiteRaster(120, 80));
    // With no canvas at all, drawing does nothing and the extent is zero.
    TSatinFont without(nullptr);
    without.TextOut(0, 0, QStringLiteral("a"));
    EXPECT_EQ(without.TextExtent(QStringLiteral("a")), QSize(0, 0));
}

TEST(SatinFont, AShadowGrowsTheExtentAndIsDrawnOnTheOtherSideOfTheText)
{
    FontOnCanvas f;
    const QString text = QStringLiteral("T");
    f.font.Mask().DrawText(text); // the plain mask, to find shadow-only pixels
    TSatinMask plain(nullptr);
    // Copied because later calls on the font may draw into its own mask.
    plain.Assign(f.font.Mask());
    const QSize size = f.font.TextExtent(text);

    TSatinShadow &shadow = f.font.Effect().Shadow();
    shadow.SetEnabled(true);
    shadow.SetOffsetX(-3);
    shadow.SetOffsetY(2);
    // Without blur the shadow has the same shape as the plain mask, so it can be checked pixel by
    // pixel.
    shadow.SetBlur(0);
    shadow.SetColor(clBlack);
    shadow.SetAlpha(70);
    f.font.Effect().SetAlpha(50);
    // Each axis grows by the size of the offset whatever its sign: -3 adds 3 to the width.
    EXPECT_EQ(f.font.TextExtent(text), size + QSize(3, 2));
    EXPECT_EQ(TSatinFont(nullptr).TextExtent(text), QSize(0, 0));

    const int x = 20, y = 10;
    f.canvas.Brush().Style = bsClear;
    f.font.TextOut(x, y, text);
    // The text at (x + 3, y), the shadow at (x, y + 2), opacity 70 x 50 div 100 = 35:
    // k = 89, coverage 88 for full ink, 255 + floor(-255 x 88 / 256) = 167.
    const auto inked = [&](int r, int c) {
        // The bounds come first because ScanLine throws for a bad row; positions outside the mask
        // count as having no ink.
        return r >= 0 && c >= 0 && r < plain.Height() && c < plain.Width() && plain.ScanLine(r)[c] != 0;
    };
    int checked = 0;
    for (int r = 0; r < plain.Height(); ++r)
        for (int c = 0; c < plain.Width(); ++c) {
            // Shadow column c is drawn at x + c and text column t at x + 3 + t, so they meet where
            // t = c - 3. Rows work alike: y + 2 + r equals y + t where t = r + 2.
            const int textR = r + 2, textC = c - 3; // this shadow pixel in text coordinates
            if (plain.ScanLine(r)[c] == 255 && !inked(textR, textC)) {
                EXPECT_EQ(FromPixel(f.raster.pixel(x + c, y + 2 + r)), MakeColor(167, 167, 167)) << r << "," << c;
                ++checked;
            }
            if (plain.ScanLine(r)[c] == 255) { // text over whatever was there: half way to black at least
                // Opacity 50 gives a coverage of 127, and 255 + floor(-255 x 127 / 256) = 128 over
                // white. Over the shadow the result is darker still.
                EXPECT_LE(RedOf(FromPixel(f.raster.pixel(x + 3 + c, y + r))), 128);
            }
        }
    // Makes sure the loop found some pixels that only the shadow covers.
    EXPECT_GT(checked, 3);
    EXPECT_TRUE(QRect(x, y, size.width() + 3, size.height() + 2).contains(Changed(f.raster)));
}

TEST(SatinFont, GradientFillTakesTheGradientWhereTheInkIsFull)
{
    FontOnCanvas f;
    const QString text = QString::fromUtf8("国");
    f.font.Mask().DrawText(text);
    TSatinMask plain(nullptr);
    plain.Assign(f.font.Mask());
    TSatinGradual &g = f.font.Effect().Gradual();
    g.SetEnabled(true);
    g.SetStyle(satingsTopToBottom);
    g.SetStartColor(clRed);
    g.SetEndColor(clYellow);
    f.font.TextOut(0, 0, text);
    QImage expected;
    // Built at the mask's size, and the text is drawn at (0, 0), so mask, gradient and canvas
    // share the same coordinates.
    knot::PrepareGradient(expected, plain.Width(), plain.Height(), g);
    int full = 0;
    for (int r = 0; r < plain.Height(); ++r)
        for (int c = 0; c < plain.Width(); ++c)
            if (plain.ScanLine(r)[c] == 255) {
                // Exact equality is possible on white because channels only fall there: floor(-d x
                // 255 / 256) is exactly -d for any drop d from 1 to 255.
                EXPECT_EQ(f.raster.pixel(c, r), expected.pixel(c, r));
                ++full;
            }
    EXPECT_GT(full, 10);
}

TEST(SatinFont, AnEnabledTextureWithoutAPictureFallsThroughToThePlainColour)
{
    FontOnCanvas plain, textured;
    plain.canvas.Font().SetColor(clRed);
    textured.canvas.Font().SetColor(clRed);
    textured.font.Effect().Texture().SetEnabled(true);
    plain.font.TextOut(4, 4, QStringLiteral("Ag"));
    textured.font.TextOut(4, 4, QStringLiteral("Ag"));
    EXPECT_EQ(textured.raster, plain.raster);
    // Two blank canvases would also be equal, so something must have been drawn.
    EXPECT_FALSE(Changed(plain.raster).isEmpty());
}

TEST(SatinFont, MaskEffectsChangeWhatIsDrawn)
{
    FontOnCanvas base;
    base.font.TextOut(0, 0, QStringLiteral("Fg"));
    // Each call draws on a canvas of its own, so the images differ only by the effect that was
    // configured.
    const auto drawn = [](auto configure) {
        FontOnCanvas f;
        configure(f.font.Effect());
        f.font.TextOut(0, 0, QStringLiteral("Fg"));
        return f.raster;
    };
    const QImage mirrored = drawn([](TSatinEffect &e) { e.SetHorzMirror(true); });
    EXPECT_NE(mirrored, base.raster);
    const QImage mirroredTwice = drawn([](TSatinEffect &e) {
        e.SetHorzMirror(true);
        e.SetVertMirror(true);
    });
    EXPECT_NE(mirroredTwice, mirrored);
    const QImage blurred = drawn([](TSatinEffect &e) { e.SetBlur(100); });
    // The union equals the blurred box only if the plain box lies inside it, so blur may spread
    // the ink but not shrink its bounds.
    EXPECT_EQ(Changed(blurred), Changed(base.raster) | Changed(blurred)); // same place, softer
    EXPECT_NE(blurred, base.raster);
}
