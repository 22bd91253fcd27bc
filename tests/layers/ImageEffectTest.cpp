/*
 * Checks the picture effect pipeline, which turns a picture, scales it, adjusts its colours, turns
 * it grey, inverts and mirrors it, then splits it into black and white or dithers it. The first
 * tests pin sizes and pixels worked out by hand; later ones compare whole results with StepByStep,
 * which chains separate reference steps in the same order. The last groups cover results made a
 * window at a time, error diffusion, and which memory a result is written into. A spare block of
 * result memory outlives the pictures that used it, so tests that depend on fresh or limited
 * memory drop it first.
 */
#include "layers/ImageEffect.h"

#include "layers/PictureOps.h"
#include "layers/ResultRaster.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "support/ReferencePictureOps.h"
#include "support/TestPictures.h"

#include <QRegion>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <new>
#include <random>

using namespace knot;

namespace {

using test::Picture;
using test::Px;

QRgb Grey(int v) { return Px(v, v, v); }

// Grey levels that are multiples of 3 pass the grey conversion unchanged; all differ.
int Level(int x, int y, int w) { return 3 * ((y * w + x) % 85); }
// The levels run row by row as 0, 3, 6 up to 252 and start again after 85 pixels, so a wrongly
// placed pixel is sure to show only in pictures of up to 85 pixels. In a 4 x 4 picture the last
// pixel is 45.
QImage Levels(int w, int h)
{
    return Picture(w, h, [w](int x, int y) { return Grey(Level(x, y, w)); });
}

// Takes the picture by value, so the caller's image keeps its pixels while the two-argument call
// replaces the copy. Tests can therefore run several settings on one source.
QImage Processed(const TImageEffectData &data, QImage picture)
{
    ApplyImageEffect(data, picture);
    return picture;
}

} // namespace

// The expected sides are twice the rounded reach of the turned corners from the centre, plus one
// for the centre pixel: 100 x 50 at 30 degrees reaches 55.8, so 56, and the width is 113. At 0 and
// 360 degrees the extra pixel is left out, so odd sides lose one and a side of 1 becomes 0.
TEST(ImageEffect, RotatedSizes)
{
    EXPECT_EQ(GetRotatedSize(101, 51, 0), QSize(100, 50));
    EXPECT_EQ(GetRotatedSize(101, 51, 360), QSize(100, 50));
    EXPECT_EQ(GetRotatedSize(100, 50, 90), QSize(51, 101));
    EXPECT_EQ(GetRotatedSize(100, 50, 45), QSize(107, 107));
    EXPECT_EQ(GetRotatedSize(100, 50, 30), QSize(113, 95));
    EXPECT_EQ(GetRotatedSize(4, 4, 180), QSize(5, 5));
    EXPECT_EQ(GetRotatedSize(4, 4, 30), QSize(7, 7));
    EXPECT_EQ(GetRotatedSize(1, 5, 0), QSize(0, 4));
    EXPECT_EQ(GetRotatedSize(0, 0, 30), QSize(1, 1));
}

// The values follow x cos a - y sin a and x sin a + y cos a, each rounded to the nearest integer.
// At 90 degrees an offset (x, y) gives (-y, x); taken from the canvas centre to the source centre,
// that is the S(4 - y, x) which the quarter turn test expects.
TEST(ImageEffect, RotatePointTurnsCounterClockwiseOnScreen)
{
    EXPECT_EQ(RotatePoint(10, 0, 90), QPoint(0, 10));
    EXPECT_EQ(RotatePoint(3, 1, 90), QPoint(-1, 3));
    EXPECT_EQ(RotatePoint(10, 0, 30), QPoint(9, 5));   // 8.66, 5
    EXPECT_EQ(RotatePoint(2, 0, 45), QPoint(1, 1));    // 1.41, 1.41
    EXPECT_EQ(RotatePoint(1, 1, 180), QPoint(-1, -1));
    EXPECT_EQ(RotatePoint(-50, 25, 30), QPoint(-56, -3)); // -55.80, -3.35
    EXPECT_EQ(RotatePoint(5, -3, 0), QPoint(5, -3));
}

// Only exact halves tell this rounding from the usual one: 4.5 goes down to 4 while 5.5 goes up to
// 6. A side can round to 0, as 10 at 5 % does (0.5), and the picture is then empty.
TEST(ImageEffect, ScaledSidesRoundHalfToEven)
{
    EXPECT_EQ(ScaledSide(45, 10), 4);
    EXPECT_EQ(ScaledSide(55, 10), 6);
    EXPECT_EQ(ScaledSide(10, 5), 0);
    EXPECT_EQ(ScaledSide(30, 5), 2);
    EXPECT_EQ(ScaledSide(100, 150), 150);
    EXPECT_EQ(ScaledSide(113, 50), 56); // 56.5
}

TEST(ImageEffect, DefaultsGiveTheGreyPicture)
{
    const QRgb colours[8] = {Px(10, 20, 30), Px(255, 0, 0),     Px(254, 254, 254), Px(255, 255, 255),
                             Px(1, 2, 3),    Px(100, 101, 102), Px(200, 50, 7),    Px(0, 0, 0)};
    // Each channel is divided by 3 and truncated before the sum, so (10, 20, 30) gives 3 + 6 + 10
    // = 19, not 20. Likewise 254 grey becomes 3 * 84 = 252, which is why test pictures use
    // multiples of 3 when a level has to survive.
    const int grey[8] = {19, 85, 252, 255, 1, 100, 84, 0};
    const QImage source = Picture(4, 2, [&](int x, int y) { return colours[y * 4 + x]; });
    const QImage result = Processed(TImageEffectData{}, source);
    ASSERT_EQ(result.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.pixel(x, y), Grey(grey[y * 4 + x])) << x << "," << y;

    // 5 x 3: the last column and row are dropped.
    const QImage odd = Picture(5, 3, [&](int x, int y) { return x < 4 && y < 2 ? colours[y * 4 + x] : Px(7, 7, 7); });
    EXPECT_EQ(Processed(TImageEffectData{}, odd), result);
}

// Source and canvas both turn about (2, 2), so D(x, y) = S(4 - x, 4 - y). Column 0 and row 0 ask
// for source column or row 4, which a 4 x 4 picture does not have, and stay white.
TEST(ImageEffect, HalfTurnAddsAWhiteFirstRowAndColumn)
{
    TImageEffectData data;
    data.Angle = 180;
    const QImage result = Processed(data, Levels(4, 4));
    ASSERT_EQ(result.size(), QSize(5, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const QRgb expected = (x == 0 || y == 0) ? Grey(255) : Grey(Level(4 - x, 4 - y, 4));
            EXPECT_EQ(result.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(ImageEffect, QuarterTurnPutsTheTopEdgeOnTheLeft)
{
    TImageEffectData data;
    data.Angle = 90;
    // 4 x 2 -> 3 x 5 about (1, 2): D(x, y) = S(4 - y, x) where that lies in the source.
    const QImage small = Processed(data, Levels(4, 2));
    ASSERT_EQ(small.size(), QSize(3, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            const QRgb expected = (y == 0 || x == 2) ? Grey(255) : Grey(Level(4 - y, x, 4));
            EXPECT_EQ(small.pixel(x, y), expected) << x << "," << y;
        }

    // 100 x 50 -> 51 x 101: D(x, y) = S(100 - y, x); row 0 and column 50 white.
    const auto level = [](int x, int y) { return 3 * ((x + 2 * y) % 85); };
    const QImage big = Processed(data, Picture(100, 50, [&](int x, int y) { return Grey(level(x, y)); }));
    ASSERT_EQ(big.size(), QSize(51, 101));
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 51; ++x) {
            const QRgb expected = (y == 0 || x == 50) ? Grey(255) : Grey(level(100 - y, x));
            // ASSERT ends the test at the first wrong pixel; a wrong mapping would otherwise print
            // up to 5151 failures.
            ASSERT_EQ(big.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(ImageEffect, ScaledSizes)
{
    // The rates apply to the turned canvas, not to the source: scaling the source's width of 20 to
    // 10 % first would give 2 instead of 4 or 6. RateHeight keeps its default, which leaves the
    // height at 21.
    TImageEffectData data;
    data.Angle = 90;
    data.RateWidth = 10;
    // 20 x 44 turned is 45 x 21; 45 at 10 % is 4 (4.5 to even).
    EXPECT_EQ(Processed(data, Levels(20, 44)).size(), QSize(4, 21));
    // 20 x 54 turned is 55 x 21; 55 at 10 % is 6.
    EXPECT_EQ(Processed(data, Levels(20, 54)).size(), QSize(6, 21));
}

TEST(ImageEffect, EnlargingAndShrinkingColumns)
{
    TImageEffectData data;
    data.RateWidth = 150;
    const QImage wide = Processed(data, Levels(4, 4));
    ASSERT_EQ(wide.size(), QSize(6, 4));
    // Source column for each of the 6 target columns: the outer two are doubled and the inner two
    // appear once. Truncating x * 4 / 6 would give 0, 0, 1, 2, 2, 3, so that simpler formula
    // cannot stand in for this one.
    const int enlarged[] = {0, 0, 1, 2, 3, 3};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(wide.pixel(x, y), Grey(Level(enlarged[x], y, 4))) << x << "," << y;

    data.RateWidth = 50;
    const QImage narrow = Processed(data, Levels(10, 2));
    ASSERT_EQ(narrow.size(), QSize(5, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(narrow.pixel(x, y), Grey(Level(2 * x, y, 10))) << x << "," << y;
}

TEST(ImageEffect, RedOffsetComesBeforeTheGreyConversion)
{
    // Truncation happens per channel after the offset, so the order shows in the result: an offset
    // added to the finished grey would leave red different from green and blue. At -100 the red
    // value 30 - 255 is held at 0 instead of wrapping round.
    const QImage source = Picture(2, 2, [](int, int) { return Px(30, 60, 90); });
    EXPECT_EQ(Processed(TImageEffectData{}, source).pixel(0, 0), Grey(60)); // 10 + 20 + 30
    TImageEffectData data;
    data.Red = 10; // +26
    EXPECT_EQ(Processed(data, source).pixel(0, 0), Grey(68)); // 56 div 3 + 20 + 30
    data.Red = -100; // -255
    EXPECT_EQ(Processed(data, source).pixel(0, 0), Grey(50)); // 0 + 20 + 30
}

TEST(ImageEffect, BrightnessExtremes)
{
    const QImage source = Picture(4, 2, [](int x, int y) { return Px(x * 60, y * 100, 7); });
    TImageEffectData data;
    // A setting of 100 gives k = 256, and v + ((255 - v) * 256 >> 8) is 255 for every v. Darkening
    // takes away a share of v itself, so -100 removes all of it and leaves 0.
    data.Brightness = 100;
    const QImage white = Processed(data, source);
    data.Brightness = -100;
    const QImage black = Processed(data, source);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(white.pixel(x, y), Grey(255));
            EXPECT_EQ(black.pixel(x, y), Grey(0));
        }
    data.Brightness = 10; // k = 26: 100 + (155 * 26 >> 8) = 115, grey 38 * 3
    EXPECT_EQ(Processed(data, Picture(2, 2, [](int, int) { return Grey(100); })).pixel(0, 0), Grey(114));
}

TEST(ImageEffect, ContrastTruncates)
{
    // The division must truncate towards zero: (10 - 128) * 3 = -354, and -354 div 256 is -1. An
    // arithmetic shift would round down to -2, giving 8 and a grey of 2 + 2 + 2 = 6.
    TImageEffectData data;
    data.Contrast = 1; // k = 3: 10 + (-354 div 256) = 9, grey 3 + 3 + 3
    EXPECT_EQ(Processed(data, Picture(2, 2, [](int, int) { return Grey(10); })).pixel(0, 0), Grey(9));
}

TEST(ImageEffect, Saturation)
{
    const QImage source = Picture(2, 2, [](int, int) { return Px(200, 100, 50); });
    TImageEffectData data;
    // Each channel c becomes g + A(c) - A(g), where g is the grey of the pixel and A(v) is v * 280
    // div 256. With g = 66 + 33 + 16 = 115 and A(g) = 125, red is 115 + 218 - 125 = 208.
    data.Saturation = 10; // s = 280: (208, 99, 44), grey 69 + 33 + 14
    EXPECT_EQ(Processed(data, source).pixel(0, 0), Grey(116));
    data.Saturation = 0; // skipped: 66 + 33 + 16
    EXPECT_EQ(Processed(data, source).pixel(0, 0), Grey(115));
}

TEST(ImageEffect, ColorSplitThreshold)
{
    QImage p = Picture(4, 1, [](int x, int) {
        const QRgb px[] = {Grey(128), Grey(127), Grey(254), Grey(255)};
        return px[x];
    });
    // A level equal to the threshold counts as white, one below it as black. Threshold 0 means no
    // split at all, so that picture must come back unchanged.
    QImage at128 = p;
    ApplyColorSplit(128, at128);
    EXPECT_EQ(at128.pixel(0, 0), Grey(255));
    EXPECT_EQ(at128.pixel(1, 0), Grey(0));
    QImage at255 = p;
    ApplyColorSplit(255, at255);
    EXPECT_EQ(at255.pixel(2, 0), Grey(0));
    EXPECT_EQ(at255.pixel(3, 0), Grey(255));
    QImage none = p;
    ApplyColorSplit(0, none);
    EXPECT_EQ(none, p);

    // A colour pixel: 0.3 * 100 + 0.59 * 200 + 0.11 * 60 = 154.6 -> 155.
    QImage colour = Picture(1, 1, [](int, int) { return Px(100, 200, 60); });
    // Called directly on a colour pixel, the split weighs the channels, unlike the pipeline's grey
    // step. Equal thirds would give 33 + 66 + 20 = 119, and the pixel would be black at both
    // thresholds.
    QImage at155 = colour, at156 = colour;
    ApplyColorSplit(155, at155);
    ApplyColorSplit(156, at156);
    EXPECT_EQ(at155.pixel(0, 0), Grey(255));
    EXPECT_EQ(at156.pixel(0, 0), Grey(0));
}

TEST(ImageEffect, ColorSplitComesAfterInversion)
{
    // (126, 126, 129) turns grey 127, (126, 129, 129) grey 128.
    const QImage source = Picture(2, 2, [](int x, int) { return x == 0 ? Px(126, 126, 129) : Px(126, 129, 129); });
    TImageEffectData data;
    data.ColorSplit = 128;
    const QImage plain = Processed(data, source);
    EXPECT_EQ(plain.pixel(0, 0), Grey(0));
    EXPECT_EQ(plain.pixel(1, 0), Grey(255));
    data.Invert = true; // 127 -> 128, 128 -> 127
    const QImage inverted = Processed(data, source);
    EXPECT_EQ(inverted.pixel(0, 0), Grey(255));
    EXPECT_EQ(inverted.pixel(1, 0), Grey(0));
}

TEST(ImageEffect, InvertWithoutThreshold)
{
    // Inversion works on the finished grey: 255 - 19 = 236. Inverting the channels first would
    // give (245, 235, 225) and a grey of 81 + 78 + 75 = 234.
    TImageEffectData data;
    data.Invert = true;
    EXPECT_EQ(Processed(data, Picture(2, 2, [](int, int) { return Px(10, 20, 30); })).pixel(1, 1), Grey(236));
}

TEST(ImageEffect, FlipAndFlopTurnTheWholePictureWithoutABorder)
{
    TImageEffectData data;
    // Flip mirrors left to right and Flop top to bottom. Together they make a half turn that keeps
    // the 4 x 2 size, whereas an angle of 180 would give 5 x 3 with a white row and column.
    data.Flip = true;
    data.Flop = true;
    const QImage result = Processed(data, Levels(4, 2));
    ASSERT_EQ(result.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.pixel(x, y), Grey(Level(3 - x, 1 - y, 4))) << x << "," << y;

    data.Flop = false;
    const QImage flipped = Processed(data, Levels(4, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(flipped.pixel(x, y), Grey(Level(3 - x, y, 4))) << x << "," << y;
}

TEST(ImageEffect, EverySettingAtOnce)
{
    // One pixel through every step, by hand: (200, 100, 50) at 2 x 2, angle 0.
    TImageEffectData data;
    data.Red = 10;        // +26: 226
    data.Green = -10;     // -26: 74
    data.Blue = 30;       // +76: 126
    data.Brightness = -10; // k = -26: 226 - 22 = 204, 74 - 7 = 67, 126 - 12 = 114
    // Contrast moves a channel away from 128 by (v - 128) * k div 256: 76 * 51 = 3876 gives 15,
    // and -14 * 51 = -714 gives -2. Each trailing sum starts from the values the line before ended
    // with, so a change to one setting means working out the later ones again.
    data.Contrast = 20;   // k = 51: 204 + 15 = 219, 67 - 12 = 55, 114 - 2 = 112
    data.Saturation = 10; // s = 280: g = 73 + 18 + 37 = 128, A(128) = 140; A(219) = 239, A(55) = 60, A(112) = 122
                          // -> 227, 48, 110
    data.Invert = true;   // grey 75 + 16 + 36 = 127 -> 128
    data.ColorSplit = 128;
    data.Flip = true;
    data.Flop = true;
    const QImage result = Processed(data, Picture(2, 2, [](int, int) { return Px(200, 100, 50); }));
    ASSERT_EQ(result.size(), QSize(2, 2));
    EXPECT_EQ(result.pixel(0, 0), Grey(255));
    // The threshold has to see the inverted level 128, which is below 129 and gives black.
    // Splitting the uninverted 127 first would also give black, and inverting that afterwards
    // would turn it white.
    data.ColorSplit = 129;
    EXPECT_EQ(Processed(data, Picture(2, 2, [](int, int) { return Px(200, 100, 50); })).pixel(1, 1), Grey(0));
    data.ColorSplit = 0;
    EXPECT_EQ(Processed(data, Picture(2, 2, [](int, int) { return Px(200, 100, 50); })).pixel(1, 0), Grey(128));
}

TEST(ImageEffect, TinyScaleGivesAnEmptyPicture)
{
    // 10 at 5 % is 0.5, which rounds to 0 on both sides. The split and the mirror are still asked
    // for, so the steps after scaling have to cope with an empty picture instead of failing.
    TImageEffectData data;
    data.RateWidth = 5;
    data.RateHeight = 5;
    data.ColorSplit = 10;
    data.Flip = true;
    const QImage result = Processed(data, Levels(10, 10));
    EXPECT_TRUE(result.isNull());
}

TEST(ImageEffect, OnePixelWideFailsAndLeavesThePictureAlone)
{
    // Without a turn, a side of 1 leaves a canvas with a side of 0, and that is refused. It
    // differs from a side that only scaling brings down to 0, which gives an empty result without
    // an error.
    for (const int angle : {0, 360}) {
        TImageEffectData data;
        data.Angle = angle;
        for (const QImage &source : {Levels(1, 5), Levels(5, 1)}) {
            QImage picture = source;
            EXPECT_THROW(ApplyImageEffect(data, picture), KnotError);
            EXPECT_EQ(picture, source);
        }
    }
    // Turned by any other angle, the canvas gains a pixel each way.
    TImageEffectData data;
    // The long side reaches 2 from the centre and the short side 0, so the canvas is 2 * 2 + 1 by
    // 2 * 0 + 1.
    data.Angle = 90;
    EXPECT_EQ(Processed(data, Levels(1, 5)).size(), QSize(5, 1));
}

TEST(ImageEffect, TheFailureSaysWhy)
{
    QImage picture = Levels(1, 5);
    try {
        ApplyImageEffect(TImageEffectData{}, picture);
        // FAIL returns from the test, so this line is reached only if no exception came. The try
        // block is there because EXPECT_THROW checks the type of the error but not its message.
        FAIL() << "no error";
    } catch (const KnotError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("图片太小")));
    }
}

TEST(ImageEffect, AbsurdSizesAreRefusedBeforeAnythingIsMade)
{
    TImageEffectData data;
    // 100 pixels at 300000 % are 300000 a side, or 90,000,000,000 pixels. The refusal has to be a
    // KnotError, not a failed allocation, and must come before the picture is touched.
    data.RateWidth = 300000;
    data.RateHeight = 300000;
    QImage picture = Levels(100, 100);
    const QImage before = picture;
    EXPECT_THROW(ApplyImageEffect(data, picture), KnotError);
    EXPECT_EQ(picture, before);
}

TEST(ImageEffect, EmptySourceTurnedIsOneWhitePixel)
{
    TImageEffectData data;
    // A null picture has sides of 0, and a real turn adds the one centre pixel, so the canvas is 1
    // x 1 with nothing to draw on it. At angle 0 that pixel is not added, and the same picture is
    // refused.
    data.Angle = 30;
    QImage picture;
    ApplyImageEffect(data, picture);
    ASSERT_EQ(picture.size(), QSize(1, 1));
    EXPECT_EQ(picture.pixel(0, 0), Grey(255));
    QImage empty;
    EXPECT_THROW(ApplyImageEffect(TImageEffectData{}, empty), KnotError);
}

TEST(ImageEffect, ResultIsInTheRasterFormat)
{
    QImage source(4, 4, QImage::Format_RGB888);
    source.fill(QColor(30, 60, 90));
    ApplyImageEffect(TImageEffectData{}, source);
    EXPECT_EQ(source.format(), kRasterFormat);
    EXPECT_EQ(source.pixel(2, 2), Grey(60));
}

// ---- The pipeline against its steps one by one --------------------------------------------

namespace {

// The steps in their order, each on the whole picture, from the reference steps (tested one
// by one against hand-computed pixels); the pipeline composes them and must give the same.
QImage StepByStep(const TImageEffectData &d, const QImage &source)
{
    const QSize rotated = GetRotatedSize(source.width(), source.height(), d.Angle);
    // The canvas starts white because a turned picture does not cover all of it; the uncovered
    // corners keep this colour and then go through the same colour steps as the rest.
    QImage p = test::NewWhitePicture(rotated.width(), rotated.height());
    test::RotatePicture(source, p, rotated.width() / 2, rotated.height() / 2, d.Angle);
    // Sizes come from the turned canvas and round halves to even, as ScaledSide does. The product
    // is taken in int before it is widened, so this helper is meant for modest sizes and rates.
    const QSize scaled(static_cast<int>(RoundEven(static_cast<long double>(rotated.width() * d.RateWidth) / 100)),
                       static_cast<int>(RoundEven(static_cast<long double>(rotated.height() * d.RateHeight) / 100)));
    p = test::ResizeNearest(p, scaled);
    // Settings of -100..100 are spread linearly over lo..hi, with halves going to the even number.
    // In -255..255 a setting of 10 is 25.5 and gives 26, and 30 is 76.5 and gives 76; in 0..510 a
    // setting of 10 is 280.5 and gives 280.
    const auto map = [](int v, int lo, int hi) { return static_cast<int>(MapAdjustment(v, lo, hi)); };
    if (d.Red != 0 || d.Green != 0 || d.Blue != 0)
        test::OffsetChannels(p, map(d.Red, -255, 255), map(d.Green, -255, 255), map(d.Blue, -255, 255));
    if (d.Brightness != 0)
        test::ChangeBrightness(p, map(d.Brightness, -256, 256));
    if (d.Contrast != 0)
        test::ChangeContrast(p, map(d.Contrast, -256, 256));
    if (d.Saturation != 0)
        test::ChangeSaturation(p, map(d.Saturation, 0, 510));
    test::ConvertToGrey(p);
    if (d.Invert)
        test::InvertPicture(p);
    if (d.Flip)
        test::MirrorLeftRight(p);
    if (d.Flop)
        test::MirrorTopBottom(p);
    // Dithering takes the place of the plain threshold, and 0 then means 128 instead of no split.
    // It must follow the mirrors, because diffusion starts at the top left of the finished picture
    // and mirroring afterwards would give another pattern.
    if (d.Dither)
        test::DiffuseErrors(p, d.ColorSplit == 0 ? 128 : std::clamp(d.ColorSplit, 1, 255));
    else
        ApplyColorSplit(d.ColorSplit, p);
    return p;
}

} // namespace

TEST(ImageEffect, MatchesTheStepsOneByOne)
{
    std::mt19937 random(7);
    // The fixed seed makes a failing round repeatable with the same standard library. The numbers
    // from mt19937 are set by the standard, but how uniform_int_distribution uses them is not, so
    // another library may test other cases.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 60; ++round) {
        // Sides start at 2 because a side of 1 is refused at angles 0 and 360, and both can be
        // picked below.
        const int w = pick(2, 40), h = pick(2, 40);
        const QImage source = Picture(w, h, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
        TImageEffectData d;
        // pick(0, 2) is non-zero two times in three, so each offset is usually 0 and the rounds
        // also cover skipped steps and single settings.
        d.Red = pick(0, 2) ? 0 : pick(-100, 100);
        d.Green = pick(0, 2) ? 0 : pick(-100, 100);
        d.Blue = pick(0, 2) ? 0 : pick(-100, 100);
        d.Brightness = pick(0, 1) ? 0 : pick(-100, 100);
        d.Contrast = pick(0, 1) ? 0 : pick(-100, 100);
        d.Saturation = pick(0, 1) ? 0 : pick(-100, 100);
        d.ColorSplit = pick(0, 1) ? 0 : pick(1, 255);
        d.Invert = pick(0, 1) != 0;
        d.RateWidth = pick(5, 400);
        d.RateHeight = pick(0, 2) ? d.RateWidth : pick(5, 400);
        // One round in five, on average, takes an exact quarter turn, which a free choice from
        // 0..360 would seldom hit.
        d.Angle = pick(0, 4) ? pick(0, 360) : 90 * pick(0, 4);
        d.Flip = pick(0, 1) != 0;
        d.Flop = pick(0, 1) != 0;
        d.Dither = pick(0, 3) == 0;
        EXPECT_EQ(Processed(d, source), StepByStep(d, source))
            << "round " << round << ": " << w << "x" << h << " angle " << d.Angle << " rates " << d.RateWidth << "/"
            << d.RateHeight;
    }
}

TEST(ImageEffect, ValuesBeyondTheEditedRangesStillFollowTheSteps)
{
    const QImage source = Picture(9, 7, [](int x, int y) { return Px(x * 29 % 256, y * 37 % 256, (x * y * 13) % 256); });
    const int values[] = {-5000, -101, 101, 5000};
    for (const int v : values) {
        TImageEffectData d;
        // Red and green are pushed in opposite directions, so one set of settings drives channels
        // past both ends of 0..255. With v = 101, green gets -50, which lies inside the edited
        // range while red is just outside it.
        d.Red = v;
        d.Green = -v / 2;
        d.Saturation = v;
        EXPECT_EQ(Processed(d, source), StepByStep(d, source)) << v;
        d = TImageEffectData{};
        d.Brightness = v / 3;
        d.Contrast = v;
        d.Saturation = -v;
        d.Flip = true;
        EXPECT_EQ(Processed(d, source), StepByStep(d, source)) << v;
    }
}

TEST(ImageEffect, ExtremeValuesDoNotOverflow)
{
    const QImage source = Picture(9, 7, [](int x, int y) { return Px(x * 29 % 256, y * 37 % 256, 77); });
    for (const int v : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        TImageEffectData d;
        // The rates are still at their defaults for the first call, so it does the turn and the
        // colour arithmetic with these values instead of stopping at the size check. StepByStep is
        // not compared here, as its own int products would overflow once the rates are extreme.
        d.Red = d.Green = d.Blue = d.Brightness = d.Contrast = d.Saturation = d.ColorSplit = v;
        d.Angle = v;
        QImage picture = source;
        ApplyImageEffect(d, picture); // an overflow would stop the sanitizer build
        d.RateWidth = v;
        d.RateHeight = v;
        picture = source;
        if (v > 0)
            EXPECT_THROW(ApplyImageEffect(d, picture), KnotError);
        else
            EXPECT_NO_THROW(ApplyImageEffect(d, picture)); // a negative scale gives an empty picture
    }
}

// Every quadrant of the turn, where the span of columns inside the source changes direction,
// at sizes that take one band of rows and several (shared among threads), enlarged and shrunk.
TEST(ImageEffect, EveryQuadrantMatchesTheSteps)
{
    std::mt19937 random(11);
    const struct {
        int w, h, rateWidth, rateHeight;
    } sizes[] = {{7, 5, 100, 100}, {40, 23, 170, 90}, {130, 90, 100, 100}, {150, 97, 250, 250}};
    // Each axis direction is tested exactly and one degree to either side, with angles inside
    // every quadrant in between. 360 has to act like 0, without the extra centre pixel of a real
    // turn.
    const int angles[] = {0, 1, 44, 89, 90, 91, 135, 179, 180, 181, 226, 269, 270, 271, 315, 359, 360};
    for (const auto &size : sizes) {
        const QImage source =
            Picture(size.w, size.h, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
        for (const int angle : angles) {
            TImageEffectData d;
            d.Angle = angle;
            d.RateWidth = size.rateWidth;
            d.RateHeight = size.rateHeight;
            // The other settings are tied to the angle so that they mix without more loops: 180
            // gets both mirrors, 135 only Flip, 44 only Flop. Dithering falls on 1, 91, 181, 226
            // and 271, so it meets every quadrant.
            d.Saturation = angle % 2 == 0 ? 0 : 40;
            d.Contrast = 30;
            d.Flip = angle % 3 == 0;
            d.Flop = angle % 4 == 0;
            d.Dither = angle % 5 == 1;
            EXPECT_EQ(Processed(d, source), StepByStep(d, source))
                << size.w << "x" << size.h << " at " << size.rateWidth << "/" << size.rateHeight << " %, angle "
                << angle;
        }
    }
}

// ---- A part at a time -------------------------------------------------------------------------

// A result made a window first and the rest later is the result made whole: every quadrant,
// mirrored or not, enlarged and shrunk, windows at the edges, inside, across band borders.
TEST(ImageEffectWindow, PartsMakeTheWholeResult)
{
    std::mt19937 random(5);
    const QImage source = Picture(150, 97, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
    const struct {
        int angle, rateWidth, rateHeight;
        bool flip, flop;
    } settings[] = {{0, 100, 100, false, false}, {30, 100, 100, true, false}, {135, 170, 90, false, true},
                    {226, 60, 60, true, true},   {271, 250, 120, false, false}};
    for (const auto &setting : settings) {
        TImageEffectData d;
        d.Angle = setting.angle;
        d.RateWidth = setting.rateWidth;
        d.RateHeight = setting.rateHeight;
        d.Flip = setting.flip;
        d.Flop = setting.flop;
        d.Contrast = 25;
        const QImage whole = Processed(d, source);
        const QRect all = whole.rect();
        // Some windows reach beyond the result and must be clipped. At angle 0 the result is 150 x
        // 96, so the second window, which would end at row 100, stops at row 95; the one starting
        // at -5 is cut on several sides.
        for (const QRect window : {QRect(0, 0, 40, 33), QRect(17, 31, 64, 70), all.adjusted(all.width() - 9, 0, 0, 0),
                                   QRect(-5, -5, 20, 1000), QRect(3, 60, 1, 1)}) {
            // The wrong size shows that the call gives the result its full size even when it makes
            // only a window of it.
            QImage out = NewRaster(7, 7);
            const QRect made = ApplyImageEffect(d, source, out, window);
            ASSERT_EQ(out.size(), whole.size());
            EXPECT_EQ(made, window & all);
            EXPECT_EQ(out.copy(made), whole.copy(made)) << setting.angle << " in " << window.x() << "," << window.y();
            // Until these parts are made, pixels outside the returned rectangle cannot be relied
            // on, so the whole is compared only afterwards. The parts need the same settings and
            // source as the first call, or they would not join up with the window.
            for (const QRect &rest : QRegion(all).subtracted(made))
                RenderImageEffectPart(d, source, out, rest);
            EXPECT_EQ(out, whole) << setting.angle << " in " << window.x() << "," << window.y();
        }
    }
}

// Dithering carries each pixel's error to the next, so its result is always made whole.
TEST(ImageEffectWindow, DitheringMakesItAll)
{
    const QImage source = Levels(60, 40);
    TImageEffectData d;
    d.Angle = 20;
    d.Dither = true;
    QImage out;
    // The returned rectangle, not the requested window, tells a caller what has been made. Here
    // the 10 x 10 window is answered with the whole picture, so nothing is left to render later.
    const QRect made = ApplyImageEffect(d, source, out, QRect(5, 5, 10, 10));
    EXPECT_EQ(made, out.rect());
    EXPECT_EQ(out, Processed(d, source));
}

// ---- Error diffusion -------------------------------------------------------------------------

// The first pixel diffused, the top left of the finished picture, has no error gathered: it is
// white exactly when its level reaches the threshold, 128 when none is set, else ColorSplit held
// within 1..255.
TEST(ImageEffectDither, TheFirstPixelMeetsTheThreshold)
{
    const struct {
        int colorSplit, level;
        bool white;
    } cases[] = {{0, 127, false}, {0, 128, true},   {200, 199, false}, {200, 200, true},
                 {1000, 254, false}, {1000, 255, true}, {-7, 0, false},   {-7, 1, true}};
    for (const auto &c : cases) {
        TImageEffectData d;
        d.Dither = true;
        d.ColorSplit = c.colorSplit;
        d.Flip = d.Flop = true; // the top left comes from the source's bottom right
        // Thirds that add up to the level after the grey step.
        const int third = c.level / 3, rest = c.level % 3;
        // Spreads the remainder over red and green so that the truncated thirds add up exactly.
        // Level 200 has third 66 and rest 2, which gives (201, 201, 198) and 67 + 67 + 66 = 200.
        const QRgb colour = Px(3 * (third + (rest >= 1)), 3 * (third + (rest >= 2)), 3 * third);
        QImage corner = Picture(6, 4, [&](int x, int y) { return x == 5 && y == 3 ? colour : Grey(0); });
        ApplyImageEffect(d, corner);
        EXPECT_EQ(corner.pixel(0, 0), c.white ? Grey(255) : Grey(0)) << c.colorSplit << " at level " << c.level;
    }
}

// Dithering keeps each region's mean: a strip of each level gives about level / 255 white, where
// the plain threshold gives all or nothing; inverted, the shares change places.
TEST(ImageEffectDither, KeepsTheMeanLevelOfEachRegion)
{
    for (const bool invert : {false, true}) {
        TImageEffectData d;
        d.Dither = true;
        d.Invert = invert;
        // Columns of 30 pixels at levels 0, 30, ..., 240 (multiples of 3 pass the grey step).
        QImage p = Picture(9 * 30, 60, [](int x, int) { return Grey(x / 30 * 30); });
        ApplyImageEffect(d, p);
        for (int band = 0; band < 9; ++band) {
            int white = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = band * 30; x < band * 30 + 30; ++x) {
                    const QRgb px = p.pixel(x, y);
                    ASSERT_TRUE(px == Grey(0) || px == Grey(255)) << x << "," << y;
                    white += px == Grey(255);
                }
            const int level = invert ? 255 - band * 30 : band * 30;
            // Each strip has 30 * 60 = 1800 pixels, so the tolerance of 0.03 allows 54 of them
            // either way. Level 120 should give about 847 white pixels, or about 953 when
            // inverted. Some slack is needed because errors also cross the borders between strips.
            EXPECT_NEAR(white / 1800.0, level / 255.0, 0.03) << "level " << level;
        }
    }
}

// Large enough that the pass runs in bands over threads: the diffusion still gives the plain steps.
TEST(ImageEffectDither, ABandedPassGivesThePlainSteps)
{
    std::mt19937 random(5);
    const QImage source = Picture(400, 300, [&](int x, int y) {
        const int noise = int(random() % 41) - 20;
        return Px(std::clamp(x * 255 / 400 + noise, 0, 255), std::clamp(y * 255 / 300 + noise, 0, 255), 128);
    });
    TImageEffectData d;
    d.Dither = true;
    d.Angle = 30;
    d.Contrast = 20;
    d.Flop = true;
    EXPECT_EQ(Processed(d, source), StepByStep(d, source));
}

// ---- Into a kept result ---------------------------------------------------------------------

namespace {

// Contrast is set as well, so these results are more than a moved copy of the source, and applying
// the same settings twice gives other pixels than applying them once.
TImageEffectData Turned(int angle, int rate)
{
    TImageEffectData d;
    d.Angle = angle;
    d.RateWidth = d.RateHeight = rate;
    d.Contrast = 20;
    return d;
}

} // namespace

TEST(ImageEffectInto, KeptResultIsWrittenAgainAndHeldCopiesAreNot)
{
    const QImage source = Levels(300, 200);
    QImage out;
    ApplyImageEffect(Turned(30, 100), source, out);
    EXPECT_EQ(out, Processed(Turned(30, 100), source));
    // constBits reads the address without detaching. bits() would copy a shared image and move it,
    // and the address comparisons below would then mean nothing.
    const uchar *memory = out.constBits();

    // Another setting, the same size: the same memory.
    TImageEffectData brighter = Turned(30, 100);
    brighter.Brightness = 40;
    ApplyImageEffect(brighter, source, out);
    EXPECT_EQ(out.constBits(), memory);
    EXPECT_EQ(out, Processed(brighter, source));

    // Smaller: it still fits.
    ApplyImageEffect(Turned(10, 60), source, out);
    EXPECT_EQ(out.constBits(), memory);
    EXPECT_EQ(out, Processed(Turned(10, 60), source));

    // Someone holds the result: it stays as it was and the new one goes elsewhere.
    const QImage held = out;
    // A deep copy is needed: another handle on the same memory would change along with it and
    // could not show that the held picture had been overwritten.
    const QImage heldPixels = held.copy();
    ApplyImageEffect(brighter, source, out);
    EXPECT_NE(out.constBits(), held.constBits());
    EXPECT_EQ(held, heldPixels);
    EXPECT_EQ(out, Processed(brighter, source));

    // A picture that is not the pipeline's own, of the result's size, is written in place.
    QImage plain = NewRaster(out.width(), out.height());
    const uchar *plainMemory = plain.constBits();
    ApplyImageEffect(Turned(30, 100), source, plain);
    EXPECT_EQ(plain.constBits(), plainMemory);
    EXPECT_EQ(plain, Processed(Turned(30, 100), source));
}

TEST(ImageEffectInto, SourceMayBeTheResultOrAnotherFormat)
{
    const QImage source = Levels(60, 40);
    QImage picture = source.copy();
    ApplyImageEffect(Turned(45, 100), picture, picture);
    EXPECT_EQ(picture, Processed(Turned(45, 100), source));

    // The result's own size and memory as the source: read whole before it is written.
    QImage same = Processed(Turned(0, 100), source);
    // Worked out before the next call writes over its own source. Rows read after they had been
    // written would get the contrast step twice and differ from this.
    const QImage expected = Processed(Turned(0, 100), same);
    ApplyImageEffect(Turned(0, 100), same, same);
    EXPECT_EQ(same, expected);

    QImage out;
    ApplyImageEffect(Turned(45, 100), source.convertToFormat(QImage::Format_RGB888), out);
    EXPECT_EQ(out, Processed(Turned(45, 100), source));
    EXPECT_EQ(out.format(), kRasterFormat);
}

TEST(ImageEffectInto, RefusalsLeaveTheResultAlone)
{
    QImage out;
    ApplyImageEffect(Turned(30, 100), Levels(50, 50), out);
    // The copy has its own pixels, so it can show a partial write, while the address shows whether
    // the result was replaced. A refusal may do neither.
    const QImage before = out.copy();
    const uchar *memory = out.constBits();
    EXPECT_THROW(ApplyImageEffect(TImageEffectData{}, Levels(1, 5), out), KnotError);
    TImageEffectData huge;
    huge.RateWidth = huge.RateHeight = 300000;
    EXPECT_THROW(ApplyImageEffect(huge, Levels(100, 100), out), KnotError);
    EXPECT_EQ(out.constBits(), memory);
    EXPECT_EQ(out, before);

    // A scaled side of 0 gives an empty result.
    TImageEffectData tiny;
    // The height stays at 10 and only the width rounds from 0.5 to 0; one side of 0 is enough to
    // make the result null.
    tiny.RateWidth = 5;
    ApplyImageEffect(tiny, Levels(10, 10), out);
    EXPECT_TRUE(out.isNull());
}

TEST(ImageEffectInto, MemoryThatCannotBeHadLeavesTheResultAlone)
{
    const QImage source = Levels(200, 100);
    DropSpareResultBlock(); // else the result could lie in a larger block let go before
    QImage out;
    ApplyImageEffect(Turned(0, 100), source, out);
    const QImage before = out.copy();
    // Made before the limit is set, because this picture needs memory of its own.
    const QImage halfSize = Processed(Turned(0, 50), source);
    // Dropped a second time because making halfSize may have left a spare block, and the larger
    // result could then be placed there without the allocation that has to fail.
    DropSpareResultBlock();
    const RasterAllocationLimit limit(1000);
    // Larger than the kept result at any angle: new memory is needed and refused.
    EXPECT_THROW(ApplyImageEffect(Turned(30, 150), source, out), std::bad_alloc);
    EXPECT_EQ(out, before);
    // The kept result's own memory needs no allocation.
    ApplyImageEffect(Turned(0, 50), source, out);
    EXPECT_EQ(out, halfSize);
}

// A layer made once, as loading makes it (over its source), has room for every angle: each
// step of the angle is written into its own memory, not into fresh memory.
TEST(ImageEffectInto, TurningStepByStepStaysInTheLayersMemory)
{
    const QImage source = Levels(300, 200);
    DropSpareResultBlock();
    QImage layer = source;
    ApplyImageEffect(Turned(0, 100), layer);
    // The canvas outgrows the first result: 300 x 200 at 45 degrees needs 355 x 355 pixels, more
    // than twice as many. The address can stay the same only if the first call already reserved
    // room for that.
    const uchar *memory = layer.constBits();
    for (int angle = 1; angle <= 180; ++angle) {
        ApplyImageEffect(Turned(angle, 100), source, layer);
        ASSERT_EQ(layer.constBits(), memory) << angle;
        // The address is checked at every degree but the pixels only at 1, 46, 91 and 136, one
        // angle in each eighth of a turn up to 180.
        if (angle % 45 == 1) {
            EXPECT_EQ(layer, Processed(Turned(angle, 100), source)) << angle;
        }
    }
}

// Room beyond what may be allocated is given up, not the result.
TEST(ImageEffectInto, RoomThatCannotBeHadIsLeftOut)
{
    const QImage source = Levels(300, 200);
    DropSpareResultBlock();
    // Exactly the 240,000 bytes of a 300 x 200 result at 4 bytes a pixel, with nothing over for
    // other angles. The call has to settle for the smaller block instead of failing.
    const RasterAllocationLimit limit(std::size_t(300) * 200 * 4);
    QImage layer = source;
    ApplyImageEffect(Turned(0, 100), layer);
    EXPECT_EQ(layer, Processed(Turned(0, 100), source));
}

TEST(ImageEffectInto, ALetGoResultIsTheNextOnesMemory)
{
    const QImage source = Levels(400, 300);
    DropSpareResultBlock();
    const uchar *memory = nullptr;
    {
        QImage first;
        ApplyImageEffect(Turned(30, 200), source, first);
        // The pointer outlives its picture and is only compared later, never read through. Leaving
        // the scope destroys the picture, which is what turns its block into the spare one.
        memory = first.constBits();
    }
    // 400 x 300 at 30 degrees is 497 x 461, and twice that is 994 x 922, so this lower bound
    // leaves some margin. The next result, at 150 %, is 746 x 692 and fits in the same block.
    EXPECT_GE(SpareResultBytes(), std::size_t(4) * 1000 * 700);
    QImage second = source;
    ApplyImageEffect(Turned(30, 150), second); // the two-argument call gets it too
    EXPECT_EQ(second.constBits(), memory);
    // Nothing is spare while second uses the block. This has to be checked before the comparison
    // below, whose temporary result may leave a spare block of its own.
    EXPECT_EQ(SpareResultBytes(), 0u);
    EXPECT_EQ(second, Processed(Turned(30, 150), source));
}
