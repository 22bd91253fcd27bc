/*
 * Checks rounding, colour parsing, drawing on rasters, and the memory that rasters live in. The
 * drawing tests fill a small raster with white, draw on it and look at its pixels, also at
 * coordinates where int arithmetic would overflow. The memory tests compare constBits() addresses
 * to tell reused memory from new, and set a RasterAllocationLimit after the allocations they need,
 * so that a later allocation throws. A copied QImage shares its pixels, and these tests rely on
 * that to keep a block held.
 */
#include "platform/Color.h"
#include "platform/Raster.h"
#include "platform/RasterBlock.h"
#include "platform/RasterBuffer.h"
#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

using namespace knot;

// Only exact halves go to the even side: 2.5 falls to 2 while 3.5 rises to 4. 0.49 and -0.51 are
// no halves and go to the nearest integer.
TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundEven(2.5L), 2);
    EXPECT_EQ(RoundEven(3.5L), 4);
    EXPECT_EQ(RoundEven(-25.5L), -26);
    EXPECT_EQ(RoundEven(0.49L), 0);
    EXPECT_EQ(RoundEven(-0.51L), -1);
}

// TColor keeps red in its lowest byte, so the digits of #102030 come out reversed as 0x302010.
// Names match whatever their case; an unknown name, five digits or a non-hex digit gives no
// colour.
TEST(Color, ParsesStandardNamesAndHex)
{
    EXPECT_EQ(ParseColor(QStringLiteral("red")), TColor(0x0000FF));
    EXPECT_EQ(ParseColor(QStringLiteral("Yellow")), TColor(0x00FFFF));
    EXPECT_EQ(ParseColor(QStringLiteral("navy")), TColor(0x800000));
    EXPECT_EQ(ParseColor(QStringLiteral("#102030")), TColor(0x302010));
    EXPECT_FALSE(ParseColor(QStringLiteral("orange")));
    EXPECT_FALSE(ParseColor(QStringLiteral("#12345")));
    EXPECT_FALSE(ParseColor(QStringLiteral("#12345G")));
}

// The box from (1, 1) to (5, 4) covers columns 1 to 4 and rows 1 to 3. Its outermost pixels take
// the pen, and (2, 2) is already brush.
TEST(Raster, BoxesCoverUpToButNotIncludingTheirEnd)
{
    QImage r = NewRaster(6, 5);
    r.fill(kWhitePixel);
    DrawFilledBox(r, 1, 1, 5, 4, MakeColor(100, 100, 100), MakeColor(0, 0, 0));
    EXPECT_EQ(r.pixel(0, 0), kWhitePixel);
    EXPECT_EQ(FromPixel(r.pixel(1, 1)), MakeColor(100, 100, 100));
    EXPECT_EQ(FromPixel(r.pixel(4, 3)), MakeColor(100, 100, 100));
    EXPECT_EQ(FromPixel(r.pixel(2, 2)), MakeColor(0, 0, 0));
    EXPECT_EQ(r.pixel(5, 4), kWhitePixel);
}

TEST(Raster, SrcAndIsClippedOnEverySide)
{
    QImage dst = NewRaster(4, 4);
    dst.fill(kWhitePixel);
    QImage src = NewRaster(3, 3);
    src.fill(ToPixel(MakeColor(0x0F, 0xF0, 0x00)));
    SrcAndCopy(dst, -2, 3, src); // only source column 2, row 0 lands
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(IsWhite(dst.pixel(x, y)), !(x == 0 && y == 3)) << x << "," << y;
    // White ANDed with the source leaves the source's own colour, so the one pixel reached shows
    // it exactly.
    EXPECT_EQ(FromPixel(dst.pixel(0, 3)), MakeColor(0x0F, 0xF0, 0x00));
}

TEST(Raster, SrcAndTakesPositionsAtTheEndsOfInt)
{
    QImage src = NewRaster(3, 3);
    // Black ANDed onto white shows as black, so a single stray pixel fails the test.
    src.fill(ToPixel(clBlack));
    // None of these reaches the 4 x 4 raster; those at the ends of int overflowed the clipping.
    const int positions[] = {INT_MIN, INT_MIN + 1, INT_MIN + 2, -3, 4, INT_MAX - 2, INT_MAX - 1, INT_MAX};
    // -3 and 4 are the nearest misses: a source 3 wide at -3 ends at column -1, and 4 is the first
    // column past the raster. Each position is tried as x with each as y.
    for (int x : positions)
        for (int y : positions) {
            QImage dst = NewRaster(4, 4);
            dst.fill(kWhitePixel);
            SrcAndCopy(dst, x, y, src);
            for (int py = 0; py < 4; ++py)
                for (int px = 0; px < 4; ++px)
                    ASSERT_TRUE(IsWhite(dst.pixel(px, py))) << x << "," << y;
        }
}

TEST(Raster, ShapesTakeBoxesAtTheEndsOfInt)
{
    const TColor pen = MakeColor(100, 100, 100);
    // Boxes over the whole raster: only the brush shows; boxes far off draw nothing.
    struct Case {
        int x1, y1, x2, y2;
        bool covers;
    };
    // The width from INT_MIN to INT_MAX does not fit in an int, so these boxes need wider
    // arithmetic. In the covering cases the outline lies outside the 8 x 8 raster, even for the
    // ellipse between rows -5 and 20.
    const Case cases[] = {{INT_MIN, INT_MIN, INT_MAX, INT_MAX, true},
                          {INT_MIN, -5, INT_MAX, 20, true},
                          {INT_MIN, 0, INT_MIN + 5, 5, false},
                          {INT_MAX - 5, 0, INT_MAX, 5, false},
                          {0, INT_MIN, 5, -1000, false}};
    for (const Case &c : cases) {
        QImage box = NewRaster(8, 8);
        box.fill(kWhitePixel);
        QImage ellipse = box.copy();
        QImage fill = box.copy();
        DrawFilledBox(box, c.x1, c.y1, c.x2, c.y2, pen, clRed);
        DrawFilledEllipse(ellipse, c.x1, c.y1, c.x2, c.y2, pen, clRed);
        FillBox(fill, c.x1, c.y1, c.x2, c.y2, clRed);
        // The pen differs from both expected colours, so an outline pulled into the raster by
        // wrong clipping is caught too.
        for (const QImage *r : {&box, &ellipse, &fill})
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(FromPixel(r->pixel(x, y)), c.covers ? clRed : clWhite)
                        << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
    }
}

TEST(Raster, EllipseStaysInsideItsBox)
{
    QImage r = NewRaster(12, 12);
    r.fill(kWhitePixel);
    // The box covers pixels 2 to 8 both ways, so its middle is 5. On that row the ellipse touches
    // both sides of the box, and the pen must be at columns 2 and 8.
    DrawFilledEllipse(r, 2, 2, 9, 9, clBlack, clRed);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if (x < 2 || x >= 9 || y < 2 || y >= 9) {
                EXPECT_TRUE(IsWhite(r.pixel(x, y))) << x << "," << y;
            }
    EXPECT_EQ(FromPixel(r.pixel(5, 5)), clRed);
    EXPECT_EQ(FromPixel(r.pixel(2, 5)), clBlack);
    EXPECT_EQ(FromPixel(r.pixel(8, 5)), clBlack);
}

namespace {

// The policy is a plain function that gets only the block, so its count is kept here; the test
// sets it to 0 before use.
int unheldCalls = 0;

void CountAndDestroy(RasterBlock *block)
{
    ++unheldCalls;
    RasterBlock::Destroy(block);
}

} // namespace

// A block lives while a picture over it or its keeper holds it, however many copies share
// a picture; only the last holder's going hands it to its policy, once.
TEST(RasterBlock, TheLastHolderHandsTheBlockToItsPolicyOnce)
{
    unheldCalls = 0;
    RasterBlock *block = RasterBlock::Create(RasterBlock::Bytes(20, 10), &CountAndDestroy);
    block->Hold(); // the keeper
    {
        QImage first = block->Picture(20, 10);
        const QImage copy = first;
        const QImage second = block->Picture(10, 10);
        // The keeper and the two pictures make three. The copy shares the first picture's data and
        // adds no holder of its own.
        EXPECT_EQ(block->Holders(), 3);
        EXPECT_FALSE(RasterBlock::Alone(first));
        EXPECT_TRUE(block->Under(second));
        // The copy still keeps the first picture's data alive, so dropping this handle releases
        // nothing.
        first = QImage();
        EXPECT_EQ(block->Holders(), 3);
    }
    // The end of the scope let go of both pictures, which leaves the keeper.
    EXPECT_EQ(block->Holders(), 1);
    block->Release();
    EXPECT_EQ(unheldCalls, 1);
}

// Huge pages only where they pay: large blocks are whole huge pages, small ones exact.
TEST(RasterBlock, OnlyLargeBlocksAreRoundedToHugePages)
{
    constexpr std::size_t page = RasterBlock::kHugePage;
    const struct {
        std::size_t asked, capacity;
    } cases[] = {
        {40, 40},
        {RasterBlock::kHugeBlockFrom - 4, RasterBlock::kHugeBlockFrom - 4},
        {RasterBlock::kHugeBlockFrom, RasterBlock::kHugeBlockFrom},
        {RasterBlock::kHugeBlockFrom + 4, RasterBlock::kHugeBlockFrom + page},
    };
    // Four bytes past the threshold cost a whole further huge page. The threshold itself comes
    // back unchanged, so it has to be a multiple of the page size. Large blocks must also start on
    // a page boundary.
    for (const auto &c : cases) {
        RasterBlock *block = RasterBlock::Create(c.asked);
        EXPECT_EQ(block->Capacity(), c.capacity) << c.asked;
        if (c.capacity >= RasterBlock::kHugeBlockFrom) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->Data()) % page, 0u) << c.asked;
        }
        RasterBlock::Destroy(block);
    }
    // The limit lies just below the 40 asked for, so Create must throw and not return a block.
    const RasterAllocationLimit limit(39);
    EXPECT_THROW(RasterBlock::Create(40), std::bad_alloc);
}

namespace {

// The returned image shares the buffer's memory. A caller that stores it holds the block; one that
// ignores it lets go at once, and the next Resize may write there again.
QImage Filled(RasterBuffer &buffer, int w, int h, QRgb pixel)
{
    QImage &image = buffer.Resize(w, h);
    image.fill(pixel);
    return image;
}

} // namespace

TEST(RasterBuffer, ReusesItsMemoryAcrossSizesWhenNobodyKeepsACopy)
{
    RasterBuffer buffer;
    // 300 x 200 is 60000 pixels, and 200 x 300 needs as many, so each later size fits this first
    // block. It must be allocated before the limit below is set.
    const uchar *bits = buffer.Resize(300, 200).constBits();
    const RasterAllocationLimit noAllocation(1); // anything allocated from here on throws
    buffer.Reserve(30, 20);
    EXPECT_EQ(buffer.Resize(30, 20).constBits(), bits);
    EXPECT_EQ(buffer.Resize(300, 200).constBits(), bits);
    EXPECT_EQ(buffer.Image().size(), QSize(300, 200));
    // An empty size gives a null image but keeps the memory, as the next line shows.
    EXPECT_TRUE(buffer.Resize(0, 5).isNull());
    EXPECT_EQ(buffer.Resize(200, 300).constBits(), bits);
}

TEST(RasterBuffer, ACopyIsASnapshotThatOutlivesResizesAndTheBuffer)
{
    auto buffer = std::make_unique<RasterBuffer>();
    const QRgb red = ToPixel(clRed);
    const QImage kept = Filled(*buffer, 64, 32, red);
    const uchar *first = kept.constBits();

    // Same size, then smaller: the kept memory fits but is not written.
    Filled(*buffer, 64, 32, kWhitePixel);
    EXPECT_NE(buffer->Image().constBits(), first);
    Filled(*buffer, 8, 8, kWhitePixel);
    const QImage second = buffer->Image();
    Filled(*buffer, 2000, 1200, kWhitePixel); // grows past both blocks
    // From here the two copies alone keep their pixels alive, and the checks below read through
    // them.
    buffer.reset();
    EXPECT_EQ(kept.size(), QSize(64, 32));
    EXPECT_EQ(kept.constBits(), first);
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            ASSERT_EQ(kept.pixel(x, y), red) << x << "," << y;
    EXPECT_EQ(second.pixel(7, 7), kWhitePixel);
}

TEST(RasterBuffer, CopiesLetGoOfGiveTheirMemoryBack)
{
    RasterBuffer buffer;
    buffer.Resize(100, 100);
    const uchar *a = buffer.Image().constBits();
    {
        const QImage kept = buffer.Image();
        buffer.Resize(100, 100); // moves to a second block
    }
    const uchar *b = buffer.Image().constBits();
    EXPECT_NE(a, b);
    // Both blocks are retained: keeping copies in turn allocates nothing more.
    const RasterAllocationLimit noAllocation(1);
    // Each round holds the block in use, so Resize has to move to the other one. The copy goes at
    // the end of the round and frees its block for the next, so a and b take turns.
    for (int i = 0; i < 4; ++i) {
        const QImage kept = buffer.Image();
        const uchar *was = kept.constBits();
        buffer.Resize(90, 100);
        EXPECT_NE(buffer.Image().constBits(), was);
        EXPECT_TRUE(buffer.Image().constBits() == a || buffer.Image().constBits() == b);
    }
}

TEST(RasterBuffer, FailingToReserveChangesNothing)
{
    RasterBuffer buffer;
    // This copy must live through the whole test: without it the block would be free for reuse,
    // and Reserve would succeed with no allocation.
    const QImage kept = Filled(buffer, 40, 30, ToPixel(clRed));
    const RasterAllocationLimit noAllocation(1);
    EXPECT_THROW(buffer.Reserve(40, 30), std::bad_alloc); // the only block is held
    EXPECT_THROW(buffer.Resize(40, 30), std::bad_alloc);
    EXPECT_THROW(buffer.Resize(INT_MAX, 1), std::bad_alloc); // no raster has such rows
    // After three throws the buffer still shows the same pixels at the same address and size, down
    // to the last corner.
    EXPECT_EQ(buffer.Image().constBits(), kept.constBits());
    EXPECT_EQ(buffer.Image().size(), QSize(40, 30));
    EXPECT_EQ(buffer.Image().pixel(39, 29), ToPixel(clRed));
}
