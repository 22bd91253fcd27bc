// The reference steps that the one-pass pipeline is tested against, checked against pixels
// worked out by hand and against the definitions written out once more.
#include "support/ReferencePictureOps.h"

#include "layers/PictureOps.h"
#include "platform/Raster.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

using namespace knot;
using namespace knot::test;

namespace {

QImage OnePixel(int r, int g, int b)
{
    return Picture(1, 1, [&](int, int) { return Px(r, g, b); });
}

// A picture whose pixels all differ.
QImage Distinct(int w, int h)
{
    // Neither 7 nor 11 shares a factor with 256, so red differs between any two columns and green
    // between any two rows, up to 256 of each. A pixel's colour therefore tells which source
    // position it was copied from.
    return Picture(w, h, [](int x, int y) { return Px(x * 7 % 256, y * 11 % 256, (x + y * 13) % 256); });
}

QImage RandomPicture(int w, int h, unsigned seed)
{
    // The standard fixes the numbers std::mt19937 gives for a seed, so a failing comparison can be
    // repeated with the same picture.
    std::mt19937 random(seed);
    return Picture(w, h, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
}

// The rotation by its definition once more, pixel by pixel, for a fixed-point turn given by hand.
QImage ReferenceRotation(const QImage &s, int W, int H, int cx, int cy, std::int64_t sn, std::int64_t cs)
{
    QImage d = NewRaster(W, H);
    // Pixels the loop skips must be white, since the result is compared with a rotation drawn into
    // a white picture.
    d.fill(kWhitePixel);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::int64_t dx = x - cx, dy = y - cy;
            // Coordinates are in units of 1/32768 pixel, so width * 16384 is half the source's
            // width: the turn's centre lands on the middle of the source. For a width of 4 that is
            // 65536, or 2.0.
            const std::int64_t fx = dx * cs - dy * sn + std::int64_t(s.width()) * 16384;
            const std::int64_t fy = dx * sn + dy * cs + std::int64_t(s.height()) * 16384;
            // This is the lower bound, and it has to come before the shift: a negative sum would
            // shift to -1 or less, which the upper-bound test below would let through to s.pixel.
            if (fx + 16383 < 0 || fy + 16383 < 0)
                continue;
            // Adding 16383 rather than 16384 rounds to the nearest pixel with exact halves going
            // down. At the centre of a source 37 wide, 606208 + 16383 = 622591 gives column 18,
            // the middle one.
            const std::int64_t sx = (fx + 16383) >> 15, sy = (fy + 16383) >> 15;
            if (sx < s.width() && sy < s.height())
                d.setPixel(x, y, s.pixel(int(sx), int(sy)));
        }
    return d;
}

} // namespace

// ---- Rotation and resize ---------------------------------------------------------------------

TEST(ReferencePictureOps, RotationAt30DegreesByHand)
{
    // 4 x 4 into 7 x 7 about (3, 3): sin 16384, cos 28378.
    const QImage source = Distinct(4, 4);
    QImage d = NewWhitePicture(7, 7);
    RotatePicture(source, d, 3, 3, 30);
    // (3,3): fx = 65536, fy = 65536 -> +16383 >> 15 = (2, 2)
    EXPECT_EQ(d.pixel(3, 3), source.pixel(2, 2));
    // (4,3): fx = 28378 + 65536 + 16383 = 110297 -> 3; fy = 16384 + 65536 + 16383 = 98303 -> 2
    EXPECT_EQ(d.pixel(4, 3), source.pixel(3, 2));
    // (3,1): fx = 32768 + 65536 + 16383 -> 3; fy = -56756 + 65536 + 16383 = 25163 -> 0
    EXPECT_EQ(d.pixel(3, 1), source.pixel(3, 0));
    // (0,0): fy + 16383 = -68750 + 16383 < 0 -> stays white
    EXPECT_EQ(d.pixel(0, 0), kWhitePixel);
    // (3,0): fy + 16383 = -19598 + 16383 < 0 -> white
    EXPECT_EQ(d.pixel(3, 0), kWhitePixel);
    // (5,3): fx + 16383 = 138675 -> sx 4, outside -> white
    EXPECT_EQ(d.pixel(5, 3), kWhitePixel);
}

TEST(ReferencePictureOps, RotationKeepsPixelsOutsideTheSource)
{
    const QImage source = Distinct(4, 4);
    // The background is neither white nor a source colour, so a rotation that painted white where
    // it has no source pixel would show.
    QImage d = Picture(5, 5, [](int, int) { return Px(1, 2, 3); });
    // At 180 degrees sin is 0 and cos is -32768. Column 0 has dx = -2, so fx = 65536 + 65536 and
    // sx = 4, just outside the source; columns 1 to 4 map to 3 down to 0. Rows go the same way, so
    // only row 0 and column 0 keep the old colour.
    RotatePicture(source, d, 2, 2, 180);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.pixel(0, i), Px(1, 2, 3));
        EXPECT_EQ(d.pixel(i, 0), Px(1, 2, 3));
    }
    EXPECT_EQ(d.pixel(1, 1), source.pixel(3, 3));
    EXPECT_EQ(d.pixel(4, 4), source.pixel(0, 0));
}

TEST(ReferencePictureOps, RotationMatchesItsDefinitionAtManyAngles)
{
    const QImage source = RandomPicture(37, 23, 1);
    // Sine and cosine times 32768, rounded to nearest, not cut off: cos 30 is 28377.9 and becomes
    // 28378, cos 200 is -30791.9 and becomes -30792.
    const struct {
        int angle;
        std::int64_t sin, cos;
    } turns[] = {{30, 16384, 28378}, {45, 23170, 23170}, {135, 23170, -23170}, {200, -11207, -30792},
                 {17, 9580, 31336},  {270, -32768, 0}};
    for (const auto &t : turns) {
        // The source's diagonal is about 43.6, so the whole source fits at any angle and white is
        // left around it.
        const int W = 50, H = 47;
        QImage d = NewWhitePicture(W, H);
        RotatePicture(source, d, W / 2, H / 2, t.angle);
        EXPECT_EQ(d, ReferenceRotation(source, W, H, W / 2, H / 2, t.sin, t.cos)) << t.angle;
    }
}

TEST(ReferencePictureOps, ResizeCopiesPixelsByTheMap)
{
    const QImage source = Distinct(4, 2);
    const QImage wide = ResizeNearest(source, QSize(6, 3));
    ASSERT_EQ(wide.size(), QSize(6, 3));
    // The rule given for the rows below yields this too: columns start at 0, 1.5 -> 2, 3 and 4.5
    // -> 4, so halves go to even. Each run is 2 wide and a later one overwrites an earlier one,
    // which is why x = 3 shows column 2, not 1.
    const int cols[] = {0, 0, 1, 2, 3, 3};
    const int rows[] = {0, 0, 1}; // o = 1.5, runs of 2: row 0 at 0..1, row 1 at 2 (1.5 -> 2)..3
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(wide.pixel(x, y), source.pixel(cols[x], rows[y])) << x << "," << y;

    const QImage same = ResizeNearest(source, QSize(4, 2));
    EXPECT_EQ(same, source);
    EXPECT_TRUE(ResizeNearest(source, QSize(0, 2)).isNull());
}

// ---- Per-pixel steps --------------------------------------------------------------------

TEST(ReferencePictureOps, ChannelOffsetsClamp)
{
    QImage p = OnePixel(250, 5, 100);
    OffsetChannels(p, 26, -26, 0);
    EXPECT_EQ(p.pixel(0, 0), Px(255, 0, 100));
    // Works on the result of the first call, so it starts from the clamped 255 and 0, not from 276
    // and -21.
    OffsetChannels(p, -255, 255, 1);
    EXPECT_EQ(p.pixel(0, 0), Px(0, 255, 101));
}

TEST(ReferencePictureOps, Brightness)
{
    QImage p = Picture(3, 1, [](int x, int) { return x == 0 ? Px(0, 0, 0) : x == 1 ? Px(100, 100, 100) : Px(255, 255, 255); });
    QImage up = p, down = p, white = p, black = p;
    ChangeBrightness(up, 128); // i + ((255 - i) * 128 >> 8)
    EXPECT_EQ(up.pixel(0, 0), Px(127, 127, 127));
    EXPECT_EQ(up.pixel(1, 0), Px(177, 177, 177)); // 155 * 128 = 19840 >> 8 = 77
    EXPECT_EQ(up.pixel(2, 0), Px(255, 255, 255));
    ChangeBrightness(down, -128); // i - (i * 128 >> 8)
    EXPECT_EQ(down.pixel(0, 0), Px(0, 0, 0));
    EXPECT_EQ(down.pixel(1, 0), Px(50, 50, 50));
    EXPECT_EQ(down.pixel(2, 0), Px(128, 128, 128)); // 255 - 127
    // At 256 the shift by 8 undoes the multiplication exactly, so the full distance to white or
    // black is covered; 128 above reaches only 127 from black.
    ChangeBrightness(white, 256);
    ChangeBrightness(black, -256);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(white.pixel(x, 0), Px(255, 255, 255));
        EXPECT_EQ(black.pixel(x, 0), Px(0, 0, 0));
    }
}

TEST(ReferencePictureOps, ContrastDivisionTruncatesTowardZero)
{
    QImage p = OnePixel(10, 246, 128);
    ChangeContrast(p, 3); // (-118 * 3) / 256 = -1 (a floor would give -2); 354 / 256 = 1
    EXPECT_EQ(p.pixel(0, 0), Px(9, 247, 128));
    QImage q = OnePixel(0, 100, 200);
    ChangeContrast(q, 128); // -64 -> clamp 0; 100 - 14; 200 + 36
    EXPECT_EQ(q.pixel(0, 0), Px(0, 86, 236));
    QImage r = OnePixel(100, 127, 200);
    ChangeContrast(r, -256); // 100 + 28 = 128, 127 + 1 = 128, 200 - 72 = 128
    EXPECT_EQ(r.pixel(0, 0), Px(128, 128, 128));
}

TEST(ReferencePictureOps, Saturation)
{
    QImage p = OnePixel(200, 100, 50);
    // Each channel becomes g + A(i) - A(g): 115 + 218 - 125 = 208, 115 + 109 - 125 = 99, 115 + 54
    // - 125 = 44.
    ChangeSaturation(p, 280);
    // g = 66 + 33 + 16 = 115; A = 280 i >> 8: A(200) 218, A(100) 109, A(50) 54, A(115) 125
    EXPECT_EQ(p.pixel(0, 0), Px(208, 99, 44));

    // s = 255 (the value 0 maps to) is not the identity: a 0 channel becomes 1.
    QImage q = OnePixel(0, 90, 90);
    ChangeSaturation(q, 255); // g = 60, A(60) = 59, A(90) = 89
    EXPECT_EQ(q.pixel(0, 0), Px(1, 90, 90));

    QImage r = OnePixel(255, 0, 0);
    // 85 + 508 - 169 = 424 clamps to 255 and 85 + 0 - 169 = -84 clamps to 0, so pure red is
    // unchanged and still gives g = 85 in the next call.
    ChangeSaturation(r, 510); // g = 85, A(255) = 508, A(85) = 169, A(0) = 0
    EXPECT_EQ(r.pixel(0, 0), Px(255, 0, 0));
    ChangeSaturation(r, 0); // A = 0: grey g
    EXPECT_EQ(r.pixel(0, 0), Px(85, 85, 85));
}

TEST(ReferencePictureOps, GreyDividesEachChannelOnItsOwn)
{
    QImage p = Picture(5, 1, [](int x, int) {
        const QRgb px[] = {Px(254, 254, 254), Px(255, 255, 255), Px(2, 5, 8), Px(10, 20, 30), Px(1, 1, 1)};
        return px[x];
    });
    ConvertToGrey(p);
    // Each channel is divided by 3 before adding: 10, 20, 30 give 3 + 6 + 10 = 19, where dividing
    // the sum would give 20. Likewise 254 gives 3 * 84 = 252 and 1 gives 0.
    const int grey[] = {252, 255, 3, 19, 0};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(p.pixel(x, 0), Px(grey[x], grey[x], grey[x])) << x;
}

TEST(ReferencePictureOps, Inversion)
{
    QImage p = OnePixel(0, 100, 255);
    InvertPicture(p);
    EXPECT_EQ(p.pixel(0, 0), Px(255, 155, 0));
}

// Grey 100, threshold 128, worked out by hand: (0,0) 100 -> black, 7 * 100 on; (1,0)
// 100 + 44 -> white, -111; (2,0) 100 + floor(-769 / 16) = 51 -> black; the second row, right
// to left, gathers 144, then 461 (with 7 * 109), then -715: 109 black, 129 white, 55 black.
TEST(ReferencePictureOps, ErrorDiffusionByHand)
{
    QImage p = Picture(3, 2, [](int, int) { return Px(100, 100, 100); });
    // Errors are kept in sixteenths and rounded by adding 8 before a floor division: 708 / 16
    // gives 44, -769 / 16 gives -49. With first-row errors 100, -111 and 51, the last pixel of row
    // two gathers 5 * 51 - 111 = 144, so it becomes 109.
    DiffuseErrors(p, 128);
    const QRgb b = Px(0, 0, 0), w = Px(255, 255, 255);
    EXPECT_EQ(p, Picture(3, 2, [&](int x, int) { return x == 1 ? w : b; }));
}

// Flat grey 90 on 6 x 4: the rows that run right to left give another pattern than rows
// all run left to right would ("#.##.#", "##.##.", ...); the threshold moves it.
TEST(ReferencePictureOps, ErrorDiffusionRunsRowsBothWays)
{
    // '#' stands for black and '.' for white. At threshold 60 the first pixel, 90, is already
    // white, and the error of -165 it passes on makes the next one 18, black.
    const struct {
        int threshold;
        const char *rows[4];
    } cases[] = {
        {128, {"#.##.#", ".##.##", "##.#.#", ".#.###"}},
        {60, {".#.#.#", "##.##.", ".##.##", "##.##."}},
    };
    for (const auto &c : cases) {
        QImage p = Picture(6, 4, [](int, int) { return Px(90, 90, 90); });
        DiffuseErrors(p, c.threshold);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(p.pixel(x, y), c.rows[y][x] == '#' ? Px(0, 0, 0) : Px(255, 255, 255))
                    << "threshold " << c.threshold << " at " << x << "," << y;
    }
}

TEST(ReferencePictureOps, MirrorsSwapColumnsAndRows)
{
    // Both sides are odd, so column 2 and row 1 are their own mirror images and must come through
    // unchanged.
    const QImage source = Distinct(5, 3);
    QImage lr = source, tb = source;
    MirrorLeftRight(lr);
    MirrorTopBottom(tb);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(lr.pixel(x, y), source.pixel(4 - x, y));
            EXPECT_EQ(tb.pixel(x, y), source.pixel(x, 2 - y));
        }
}

TEST(ReferencePictureOps, StepsKeepTheUnusedByteOpaque)
{
    QImage p = Distinct(3, 2);
    OffsetChannels(p, 5, 6, 7);
    ChangeBrightness(p, 30);
    ChangeContrast(p, 30);
    ChangeSaturation(p, 300);
    InvertPicture(p);
    ConvertToGrey(p);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(p.pixel(x, y) >> 24, 0xFFu);
}

TEST(ReferencePictureOps, EmptyPicturesAreLeftAlone)
{
    // Taken by value because the elements of a braced list are const, while the steps change their
    // picture in place.
    for (QImage p : {QImage(), QImage(0, 5, kRasterFormat)}) {
        OffsetChannels(p, 1, 2, 3);
        ChangeBrightness(p, 10);
        ChangeContrast(p, 10);
        ChangeSaturation(p, 10);
        ConvertToGrey(p);
        InvertPicture(p);
        MirrorLeftRight(p);
        MirrorTopBottom(p);
        QImage d = NewWhitePicture(3, 3);
        RotatePicture(p, d, 1, 1, 30);
        EXPECT_EQ(d, NewWhitePicture(3, 3));
        // Now the empty picture is the destination: it must stay empty although the source has
        // pixels.
        RotatePicture(d, p, 0, 0, 30);
        EXPECT_TRUE(IsEmptyPicture(p));
        EXPECT_TRUE(ResizeNearest(p, QSize(3, 3)).isNull());
    }
    EXPECT_TRUE(NewWhitePicture(0, 3).isNull());
}
