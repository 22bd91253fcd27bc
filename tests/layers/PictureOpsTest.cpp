/*
 * Checks the fixed-point turn, the adjustment mapping, the nearest-pixel resize maps and the
 * combined turn, scale and grey pass. Small cases have their results written out, and wider sweeps
 * compare against slower reference code kept here or in the test support. The reference for the
 * combined pass runs each stage over a whole picture in turn, where the code under test takes them
 * in one call. The last test repeats that pass on several thread counts and also follows the rows
 * as they are handed on.
 */
#include "layers/PictureOps.h"

#include "layers/ImageEffect.h"
#include "layers/TurnScaleAndGrey.h"

#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "support/ReferencePictureOps.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace knot;

namespace {

using test::Picture;
using test::Px;

// The fixed seed makes the noise repeatable from run to run. Only the low 24 bits are random;
// alpha stays at 255.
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

// Several of these are exact ties, which go to the even neighbour: 25.5 gives 26, but 76.5 gives
// 76 and 280.5 gives 280.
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
            // Integer division truncates toward zero, so negative n needs its own branch to round
            // down. For -255..255 at -30, n is -15300, q becomes -77 and the rest is 100, never
            // negative.
            std::int64_t q = n >= 0 ? n / 200 : -((-n + 199) / 200); // floor
            const std::int64_t rest = n - q * 200;                     // 0..199
            // Past the half, or on a tie with odd q, the value moves up. At -30 the tie on -77
            // gives -76; at 30, q is 76 with rest 100 and stays.
            if (rest > 100 || (rest == 100 && q % 2 != 0))
                ++q;
            EXPECT_EQ(MapAdjustment(v, range.lo, range.hi), q) << range.lo << ".." << range.hi << " at " << v;
        }
    }
}

namespace {

// The enlarging resize as runs: each source column written at RoundEven(c * o) and the
// RoundEven(o + 0.5) - 1 positions after it, later runs overwriting earlier ones.
std::vector<int> ReferenceRuns(int from, int to)
{
    // The ratio is narrowed to float before it is multiplied, and this can decide a tie. For 6 to
    // 7, column 3 would start at exactly 3.5, rounding to 4, but the float ratio is slightly under
    // 7/6 and the start becomes 3.
    const float o = float(static_cast<long double>(to) / from);
    const std::int64_t b = RoundEven(static_cast<long double>(o) + 0.5L);
    // A position that no run reaches keeps -1, which is no valid column, so a gap shows up as a
    // mismatch.
    std::vector<int> out(std::size_t(to), -1);
    for (int c = 0; c < from; ++c) {
        const std::int64_t start = RoundEven(static_cast<long double>(c) * o);
        // Runs may overlap and pass the end. At equal sizes the ratio is 1 and the run length is
        // RoundEven(1.5) = 2, so each column's second pixel is overwritten by the next column, and
        // the last one's is cut off here.
        for (std::int64_t p = start; p < start + b; ++p)
            if (p < to)
                out[std::size_t(p)] = c;
    }
    return out;
}

// Steps through the source in 16.16 fixed point. The step is cut down, not rounded, so a position
// can land just below a whole column and pick the one before it.
std::vector<int> ReferenceShrink(int from, int to)
{
    const std::int64_t step = std::int64_t(from) * 65536 / to;
    std::vector<int> out;
    for (int x = 0; x < to; ++x)
        out.push_back(int((x * step) >> 16));
    return out;
}

// The rule is chosen once for both sides: runs only if neither side shrinks, otherwise fixed point
// for both, even for a side that grows. Equal sizes are copied unchanged.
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

// ---- Resize -------------------------------------------------------------------------------

TEST(PictureOps, EnlargingFourColumnsToSix)
{
    // The ratio is 1.5 and the runs are 2 long, starting at 0, 2, 3 and 4 (1.5 and 4.5 round to
    // even). Column 1 loses position 3 to column 2, which loses position 4 to column 3.
    const ResizeMap map = NearestResizeMap(QSize(4, 1), QSize(6, 1));
    EXPECT_EQ(map.columns, (std::vector<int>{0, 0, 1, 2, 3, 3}));
    EXPECT_EQ(map.rows, (std::vector<int>{0}));
}

TEST(PictureOps, ShrinkingTenColumnsToFive)
{
    // The step is 131072, exactly 2.0, so every second column is taken, starting with the first.
    const ResizeMap map = NearestResizeMap(QSize(10, 3), QSize(5, 3));
    EXPECT_EQ(map.columns, (std::vector<int>{0, 2, 4, 6, 8}));
    EXPECT_EQ(map.rows, (std::vector<int>{0, 1, 2})); // step 65536
}

TEST(PictureOps, ShrinkingOneWayUsesFixedPointBothWays)
{
    // 4 -> 6 with the other side shrinking: step 43690, columns 0,0,1,1,2,3 (not 0,0,1,2,3,3).
    const ResizeMap map = NearestResizeMap(QSize(4, 10), QSize(6, 5));
    // Position 3 gives 3 * 43690 = 131070, two short of column 2, so column 1 is repeated.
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
    // Square sizes keep both sides growing or equal, so the run rule applies throughout, including
    // the case where nothing changes.
    for (int from = 1; from <= 40; ++from)
        for (int to = from; to <= 4 * from + 3; ++to) {
            const ResizeMap map = NearestResizeMap(QSize(from, from), QSize(to, to));
            EXPECT_EQ(map.columns, ReferenceRuns(from, to)) << from << " -> " << to;
        }
}

TEST(PictureOps, TurnScaleAndGreyIsRotationResizeGreyAndMirrors)
{
    const QImage source = RandomPicture(31, 19, 2);
    GreySteps plain;
    plain.red = plain.green = plain.blue = IdentityTable();
    for (int i = 0; i < 256; ++i)
        plain.grey[std::size_t(i)] = Px(i, i, i);
    const int W = 41, H = 29; // a 30-degree canvas for 31 x 19 is 37 x 32; any size will do
    QImage turned = test::NewWhitePicture(W, H);
    test::RotatePicture(source, turned, W / 2, H / 2, 30);
    // The sizes cover each resize rule against the 41 x 29 canvas: both sides smaller, both
    // larger, one each way (45 x 14), unchanged, and one side larger with the other equal (100 x
    // 29).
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
                // Each channel is divided before adding, so the remainders are lost one by one:
                // 200, 100, 50 gives 66 + 33 + 16 = 115, where dividing the sum would give 116.
                const int g = qRed(p) / 3 + qGreen(p) / 3 + qBlue(p) / 3;
                return Px(g, g, g);
            });
            EXPECT_EQ(TurnScaleAndGrey(source, QSize(W, H), W / 2, H / 2, 30, s, steps), expected)
                << s.width() << "x" << s.height() << " mirrors " << mirrors;
        }
    }
}


// The rows are shared among threads in bands; the pixels must not depend on how many.
TEST(PictureOps, ThePassGivesTheSamePixelsOnAnyNumberOfThreads)
{
    const QImage source = RandomPicture(301, 203, 5);
    // Each channel gets a different table and the grey table is inverted, so swapped channels or a
    // skipped stage would change the pixels.
    GreySteps steps;
    steps.red = ContrastTable(60);
    steps.green = BrightnessTable(-40);
    steps.blue = OffsetTable(30);
    steps.saturate = true;
    steps.saturation = SaturationTable(300);
    for (int i = 0; i < 256; ++i)
        steps.grey[std::size_t(i)] = Px(255 - i, 255 - i, 255 - i);
    const struct {
        int angle;
        QSize scaled;
        bool mirrors;
    } cases[] = {{30, {190, 170}, false}, {30, {700, 650}, true}, {200, {333, 129}, true}, {90, {204, 302}, false}};
    for (const auto &c : cases) {
        const QSize rotated = GetRotatedSize(source.width(), source.height(), c.angle);
        steps.mirrorLeftRight = steps.mirrorTopBottom = c.mirrors;
        // This result is the baseline for every thread count below.
        const QImage one = TurnScaleAndGrey(source, rotated, rotated.width() / 2, rotated.height() / 2, c.angle,
                                            c.scaled, steps);
        for (const int threads : {2, 3, 8}) {
            // The call below is given no scaled size; the target's own dimensions carry it, so the
            // picture must be allocated at that size first.
            QImage out = NewRaster(c.scaled.width(), c.scaled.height());
            TurnScaleAndGreyInto(source, rotated, rotated.width() / 2, rotated.height() / 2, c.angle, steps, out,
                                 threads);
            EXPECT_EQ(out, one) << "angle " << c.angle << " on " << threads << " threads";

            // Rows handed on as they are finished: in order from the top, each once, and
            // already what they will be.
            QImage followed = NewRaster(c.scaled.width(), c.scaled.height());
            // Both counters are plain ints changed inside the callback, so the check relies on the
            // calls coming one after another.
            int next = 0;
            int unfinished = 0;
            TurnScaleAndGreyInto(source, rotated, rotated.width() / 2, rotated.height() / 2, c.angle, steps,
                                 followed, threads, [&](int first, int last) {
                                     EXPECT_EQ(first, next);
                                     EXPECT_GT(last, first);
                                     // Rows are compared during the callback, not after the pass,
                                     // so a row handed on too early is counted even if it is
                                     // completed later.
                                     for (int y = first; y < last; ++y)
                                         unfinished += std::memcmp(followed.constScanLine(y), one.constScanLine(y),
                                                                   std::size_t(one.bytesPerLine())) != 0;
                                     next = last;
                                 });
            // Bands that join up could still stop early; ending at the full height shows that the
            // last row was handed on too.
            EXPECT_EQ(next, c.scaled.height());
            EXPECT_EQ(unfinished, 0) << "angle " << c.angle << " on " << threads << " threads";
        }
    }
}
