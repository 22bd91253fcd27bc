#include "layers/PictureOps.h"

#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using namespace knot;

namespace {

using test::Picture;
using test::Px;


QImage OnePixel(int r, int g, int b)
{
    return Picture(1, 1, [&](int, int) { return Px(r, g, b); });
}

// A picture whose pixels all differ.
QImage Distinct(int w, int h)
{
    return Picture(w, h, [](int x, int y) { return Px(x * 7 % 256, y * 11 % 256, (x + y * 13) % 256); });
}

QImage RandomPicture(int w, int h, unsigned seed)
{
    std::mt19937 random(seed);
    return Picture(w, h, [&](int, int) { return 0xFF000000u | (random() & 0xFFFFFFu); });
}

} // namespace

// ---- Fixed point and mapping ---------------------------------------------------------

TEST(PictureOps, FixedTurnIsRoundedSinAndCosIn15Bits)
{
    const struct {
        int angle;
        std::int64_t sin, cos;
    } cases[] = {{0, 0, 32768},       {30, 16384, 28378},   {45, 23170, 23170},   {90, 32768, 0},
                 {135, 23170, -23170}, {180, 0, -32768},    {200, -11207, -30792}, {270, -32768, 0},
                 {17, 9580, 31336},   {360, 0, 32768}};
    for (const auto &c : cases) {
        const FixedTurn turn = FixedTurnOf(c.angle);
        EXPECT_EQ(turn.sin, c.sin) << c.angle;
        EXPECT_EQ(turn.cos, c.cos) << c.angle;
    }
}

TEST(PictureOps, MappingExamples)
{
    EXPECT_EQ(MapAdjustment(10, -255, 255), 26);
    EXPECT_EQ(MapAdjustment(30, -255, 255), 76);
    EXPECT_EQ(MapAdjustment(50, -255, 255), 128);
    EXPECT_EQ(MapAdjustment(100, -255, 255), 255);
    EXPECT_EQ(MapAdjustment(-10, -255, 255), -26);
    EXPECT_EQ(MapAdjustment(100, -256, 256), 256);
    EXPECT_EQ(MapAdjustment(-100, -256, 256), -256);
    EXPECT_EQ(MapAdjustment(10, -256, 256), 26);  // 25.6
    EXPECT_EQ(MapAdjustment(1, -256, 256), 3);    // 2.56
    EXPECT_EQ(MapAdjustment(10, 0, 510), 280);
    EXPECT_EQ(MapAdjustment(0, 0, 510), 255);
}

// Every value as edited gives the half-to-even rounding of the exact rational value.
TEST(PictureOps, MappingRoundsTheExactValueHalfToEven)
{
    const struct {
        int lo, hi;
    } ranges[] = {{-255, 255}, {-256, 256}, {0, 510}};
    for (const auto &range : ranges) {
        for (int v = -100; v <= 100; ++v) {
            // lo + (hi - lo) * (v + 100) / 200 = n / 200
            const std::int64_t n = std::int64_t(range.lo) * 200 + std::int64_t(range.hi - range.lo) * (v + 100);
            std::int64_t q = n >= 0 ? n / 200 : -((-n + 199) / 200); // floor
            const std::int64_t rest = n - q * 200;                     // 0..199
            if (rest > 100 || (rest == 100 && q % 2 != 0))
                ++q;
            EXPECT_EQ(MapAdjustment(v, range.lo, range.hi), q) << range.lo << ".." << range.hi << " at " << v;
        }
    }
}

// ---- Rotation ---------------------------------------------------------------------------

TEST(PictureOps, RotationAt30DegreesByHand)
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

TEST(PictureOps, RotationKeepsPixelsOutsideTheSource)
{
    const QImage source = Distinct(4, 4);
    QImage d = Picture(5, 5, [](int, int) { return Px(1, 2, 3); });
    RotatePicture(source, d, 2, 2, 180);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.pixel(0, i), Px(1, 2, 3));
        EXPECT_EQ(d.pixel(i, 0), Px(1, 2, 3));
    }
    EXPECT_EQ(d.pixel(1, 1), source.pixel(3, 3));
    EXPECT_EQ(d.pixel(4, 4), source.pixel(0, 0));
}

namespace {

// The rotation by its definition, pixel by pixel, for a fixed-point turn given by hand.
QImage ReferenceRotation(const QImage &s, int W, int H, int cx, int cy, std::int64_t sn, std::int64_t cs)
{
    QImage d = NewRaster(W, H);
    d.fill(kWhitePixel);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::int64_t dx = x - cx, dy = y - cy;
            const std::int64_t fx = dx * cs - dy * sn + std::int64_t(s.width()) * 16384;
            const std::int64_t fy = dx * sn + dy * cs + std::int64_t(s.height()) * 16384;
            if (fx + 16383 < 0 || fy + 16383 < 0)
                continue;
            const std::int64_t sx = (fx + 16383) >> 15, sy = (fy + 16383) >> 15;
            if (sx < s.width() && sy < s.height())
                d.setPixel(x, y, s.pixel(int(sx), int(sy)));
        }
    return d;
}

// The enlarging resize as runs: each source column written at RoundEven(c * o) and the
// RoundEven(o + 0.5) - 1 positions after it, later runs overwriting earlier ones.
std::vector<int> ReferenceRuns(int from, int to)
{
    const float o = float(static_cast<long double>(to) / from);
    const std::int64_t b = RoundEven(static_cast<long double>(o) + 0.5L);
    std::vector<int> out(std::size_t(to), -1);
    for (int c = 0; c < from; ++c) {
        const std::int64_t start = RoundEven(static_cast<long double>(c) * o);
        for (std::int64_t p = start; p < start + b; ++p)
            if (p < to)
                out[std::size_t(p)] = c;
    }
    return out;
}

std::vector<int> ReferenceShrink(int from, int to)
{
    const std::int64_t step = std::int64_t(from) * 65536 / to;
    std::vector<int> out;
    for (int x = 0; x < to; ++x)
        out.push_back(int((x * step) >> 16));
    return out;
}

QImage ReferenceResize(const QImage &s, int W, int H)
{
    std::vector<int> cols, rows;
    if (W == s.width() && H == s.height())
        return s.copy();
    if (W >= s.width() && H >= s.height()) {
        cols = ReferenceRuns(s.width(), W);
        rows = ReferenceRuns(s.height(), H);
    } else {
        cols = ReferenceShrink(s.width(), W);
        rows = ReferenceShrink(s.height(), H);
    }
    return Picture(W, H, [&](int x, int y) { return s.pixel(cols[std::size_t(x)], rows[std::size_t(y)]); });
}

} // namespace

TEST(PictureOps, RotationMatchesItsDefinitionAtManyAngles)
{
    const QImage source = RandomPicture(37, 23, 1);
    const struct {
        int angle;
        std::int64_t sin, cos;
    } turns[] = {{30, 16384, 28378}, {45, 23170, 23170}, {135, 23170, -23170}, {200, -11207, -30792},
                 {17, 9580, 31336},  {270, -32768, 0}};
    for (const auto &t : turns) {
        const int W = 50, H = 47;
        QImage d = NewWhitePicture(W, H);
        RotatePicture(source, d, W / 2, H / 2, t.angle);
        EXPECT_EQ(d, ReferenceRotation(source, W, H, W / 2, H / 2, t.sin, t.cos)) << t.angle;
    }
}

// ---- Resize -------------------------------------------------------------------------------

TEST(PictureOps, EnlargingFourColumnsToSix)
{
    const ResizeMap map = NearestResizeMap(QSize(4, 1), QSize(6, 1));
    EXPECT_EQ(map.columns, (std::vector<int>{0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(map.rows, (std::vector<int>{0}));
}

TEST(PictureOps, ShrinkingTenColumnsToFive)
{
    const ResizeMap map = NearestResizeMap(QSize(10, 3), QSize(5, 3));
    EXPECT_EQ(map.columns, (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(map.rows, (std::vector<int>{0, 1, 2})); // step 65536
}

TEST(PictureOps, ShrinkingOneWayUsesFixedPointBothWays)
{
    // 4 -> 6 with the other side shrinking: step 43690, columns 0,0,1,1,2,3 (not 0,0,1,2,3,3).
    const ResizeMap map = NearestResizeMap(QSize(4, 10), QSize(6, 5));
    EXPECT_EQ(map.columns, (std::vector<int>{0, 0, 1, 1, 2, 3}));
    EXPECT_EQ(map.rows, (std::vector<int>{0, 2, 4, 6, 8}));
}

TEST(PictureOps, EnlargingOneWayWithTheOtherUnchangedUsesRuns)
{
    const ResizeMap map = NearestResizeMap(QSize(2, 3), QSize(5, 3));
    // o = 2.5, runs of 3: column 0 at 0..2, column 1 at 2 (2.5 -> 2)..4
    EXPECT_EQ(map.columns, (std::vector<int>{0, 0, 1, 1, 1}));
    EXPECT_EQ(map.rows, (std::vector<int>{0, 1, 2}));
}

TEST(PictureOps, EnlargingMapIsWhatTheRunsLeave)
{
    for (int from = 1; from <= 40; ++from)
        for (int to = from; to <= 4 * from + 3; ++to) {
            const ResizeMap map = NearestResizeMap(QSize(from, from), QSize(to, to));
            EXPECT_EQ(map.columns, ReferenceRuns(from, to)) << from << " -> " << to;
        }
}

TEST(PictureOps, ResizeCopiesPixelsByTheMap)
{
    const QImage source = Distinct(4, 2);
    const QImage wide = ResizeNearest(source, QSize(6, 3));
    ASSERT_EQ(wide.size(), QSize(6, 3));
    const int cols[] = {0, 0, 1, 2, 3, 3};
    const int rows[] = {0, 0, 1}; // o = 1.5, runs of 2: row 0 at 0..1, row 1 at 2 (1.5 -> 2)..3
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(wide.pixel(x, y), source.pixel(cols[x], rows[y])) << x << "," << y;

    const QImage same = ResizeNearest(source, QSize(4, 2));
    EXPECT_EQ(same, source);
    EXPECT_TRUE(ResizeNearest(source, QSize(0, 2)).isNull());
}

TEST(PictureOps, TurnScaleAndGreyIsRotationResizeGreyAndMirrors)
{
    const QImage source = RandomPicture(31, 19, 2);
    GreySteps plain;
    plain.red = plain.green = plain.blue = IdentityTable();
    for (int i = 0; i < 256; ++i)
        plain.grey[std::size_t(i)] = Px(i, i, i);
    const int W = 41, H = 29; // a 30-degree canvas for 31 x 19 is 37 x 32; any size will do
    const QImage turned = ReferenceRotation(source, W, H, W / 2, H / 2, 16384, 28378);
    const QSize scaled[] = {{20, 15}, {80, 60}, {45, 14}, {41, 29}, {100, 29}, {3, 2}};
    for (const QSize s : scaled) {
        const QImage resized = ReferenceResize(turned, s.width(), s.height());
        for (int mirrors = 0; mirrors < 4; ++mirrors) {
            GreySteps steps = plain;
            steps.mirrorLeftRight = (mirrors & 1) != 0;
            steps.mirrorTopBottom = (mirrors & 2) != 0;
            const QImage expected = Picture(s.width(), s.height(), [&](int x, int y) {
                const QRgb p = resized.pixel(steps.mirrorLeftRight ? s.width() - 1 - x : x,
                                             steps.mirrorTopBottom ? s.height() - 1 - y : y);
                const int g = qRed(p) / 3 + qGreen(p) / 3 + qBlue(p) / 3;
                return Px(g, g, g);
            });
            EXPECT_EQ(TurnScaleAndGrey(source, QSize(W, H), W / 2, H / 2, 30, s, steps), expected)
                << s.width() << "x" << s.height() << " mirrors " << mirrors;
        }
    }
}

// ---- Per-pixel steps --------------------------------------------------------------------

TEST(PictureOps, ChannelOffsetsClamp)
{
    QImage p = OnePixel(250, 5, 100);
    OffsetChannels(p, 26, -26, 0);
    EXPECT_EQ(p.pixel(0, 0), Px(255, 0, 100));
    OffsetChannels(p, -255, 255, 1);
    EXPECT_EQ(p.pixel(0, 0), Px(0, 255, 101));
}

TEST(PictureOps, Brightness)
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
    ChangeBrightness(white, 256);
    ChangeBrightness(black, -256);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(white.pixel(x, 0), Px(255, 255, 255));
        EXPECT_EQ(black.pixel(x, 0), Px(0, 0, 0));
    }
}

TEST(PictureOps, ContrastDivisionTruncatesTowardZero)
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

TEST(PictureOps, Saturation)
{
    QImage p = OnePixel(200, 100, 50);
    ChangeSaturation(p, 280);
    // g = 66 + 33 + 16 = 115; A = 280 i >> 8: A(200) 218, A(100) 109, A(50) 54, A(115) 125
    EXPECT_EQ(p.pixel(0, 0), Px(208, 99, 44));

    // s = 255 (the value 0 maps to) is not the identity: a 0 channel becomes 1.
    QImage q = OnePixel(0, 90, 90);
    ChangeSaturation(q, 255); // g = 60, A(60) = 59, A(90) = 89
    EXPECT_EQ(q.pixel(0, 0), Px(1, 90, 90));

    QImage r = OnePixel(255, 0, 0);
    ChangeSaturation(r, 510); // g = 85, A(255) = 508, A(85) = 169, A(0) = 0
    EXPECT_EQ(r.pixel(0, 0), Px(255, 0, 0));
    ChangeSaturation(r, 0); // A = 0: grey g
    EXPECT_EQ(r.pixel(0, 0), Px(85, 85, 85));
}

TEST(PictureOps, GreyDividesEachChannelOnItsOwn)
{
    QImage p = Picture(5, 1, [](int x, int) {
        const QRgb px[] = {Px(254, 254, 254), Px(255, 255, 255), Px(2, 5, 8), Px(10, 20, 30), Px(1, 1, 1)};
        return px[x];
    });
    ConvertToGrey(p);
    const int grey[] = {252, 255, 3, 19, 0};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(p.pixel(x, 0), Px(grey[x], grey[x], grey[x])) << x;
}

TEST(PictureOps, Inversion)
{
    QImage p = OnePixel(0, 100, 255);
    InvertPicture(p);
    EXPECT_EQ(p.pixel(0, 0), Px(255, 155, 0));
}

TEST(PictureOps, MirrorsSwapColumnsAndRows)
{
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

TEST(PictureOps, StepsKeepTheUnusedByteOpaque)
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

TEST(PictureOps, EmptyPicturesAreLeftAlone)
{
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
        RotatePicture(d, p, 0, 0, 30);
        EXPECT_TRUE(IsEmptyPicture(p));
        EXPECT_TRUE(ResizeNearest(p, QSize(3, 3)).isNull());
    }
    EXPECT_TRUE(NewWhitePicture(0, 3).isNull());
}
