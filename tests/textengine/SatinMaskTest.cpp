/*
 * Checks how a text mask is built from a drawn raster and then altered, comparing its bytes with
 * values worked out by hand or by a plain reference loop. Tests that need a font go through
 * MaskOnCanvas: they set font and quality first, then measure or draw, then read the mask. Tests
 * of a single operation use a mask without a canvas, fill it with chosen bytes, apply the
 * operation and read the bytes back. Rows are counted from the top throughout, although the mask
 * stores them bottom up.
 */
#include "platform/GlyphRasterizer.h"
#include "textengine/SatinFontBase.h"
#include "textengine/SatinMeasure.h"
#include "textengine/SatinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <set>

using namespace knot;
using namespace knot::test;

namespace {

// An engine base over a small raster, with a 16-pixel font.
struct MaskOnCanvas {
    // The order of these members matters: canvas is built over raster, and base is given the
    // address of canvas, so each has to exist before the next one.
    QImage raster = WhiteRaster(4, 4);
    RasterCanvas canvas{raster};
    TSatinFontBase base{&canvas};
    MaskOnCanvas()
    {
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font().SetSize(12);
    }
    // Hands out the mask that belongs to base, so a quality set on base or a font set on canvas
    // governs what it measures and draws.
    TSatinMask &mask() { return base.Mask(); }
};

} // namespace

TEST(SatinMask, DownsamplingWeighsEachQualityExactly)
{
    // The block must have as many rows and columns as the quality's factor, since it is reduced to
    // a single mask byte.
    struct Case {
        TSatinQuality quality;
        Rows block; // one F x F block
        int expected;
    };
    // Full ink. One full pixel alone shows the weight of its place: 255 >> 3 is 31 for a corner
    // that counts whole, and 127 >> 3 is 15 for one that counts half.
    const int x = 255;
    const std::vector<Case> cases{
        {fqHigh, Rows(4, std::vector<int>(4, x)), 255},
        {fqMedium, Rows(3, std::vector<int>(3, x)), 254}, // 7 x 255 + 2 x 127 = 2039, >> 3
        {fqMedium, {{0, 0, x}, {0, 0, 0}, {0, 0, 0}}, 15},  // top right counts half
        {fqMedium, {{0, 0, 0}, {0, 0, 0}, {x, 0, 0}}, 15},  // bottom left counts half
        {fqMedium, {{x, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 31},
        {fqMedium, {{0, 0, 0}, {0, 0, 0}, {0, 0, x}}, 31},
        {fqLow, Rows(2, std::vector<int>(2, x)), 255},
        {fqLow, {{x, 0}, {0, 0}}, 63},
        {fqNone, {{37}}, 37},
    };
    for (const Case &c : cases) {
        // Reducing a raster needs no canvas, and a new mask for each case keeps the cases
        // independent.
        TSatinMask mask(nullptr);
        mask.SetQuality(c.quality);
        mask.Downsample(GreyRaster(c.block), QSize(1, 1));
        EXPECT_EQ(mask.ScanLine(0)[0], c.expected) << "quality " << int(c.quality);
    }
}

TEST(SatinMask, BlocksLandInTheirRowAndColumnStoredBottomUp)
{
    // 5 x 2 mask from a 10 x 4 raster at factor 2: only block (row 1, column 3) is inked.
    Rows raster(4, std::vector<int>(10, 0));
    // Rows 2 and 3 halve to row 1, columns 6 and 7 to column 3. The four pixels sum to 800, and
    // 800 / 4 is 200, so a misplaced block edge would show as a smaller value or a second inked
    // cell.
    for (int r = 2; r < 4; ++r)
        for (int c = 6; c < 8; ++c)
            raster[r][c] = 200;
    TSatinMask mask(nullptr);
    mask.SetQuality(fqLow);
    mask.Downsample(GreyRaster(raster), QSize(5, 2));
    EXPECT_EQ(mask.Width(), 5);
    EXPECT_EQ(mask.Height(), 2);
    // A row of 5 bytes takes up 8 in storage, so code that walks the bytes must step by the stride
    // and not by the width.
    EXPECT_EQ(mask.Stride(), 8);
    EXPECT_EQ(mask.BitmapStride(), 12);
    EXPECT_EQ(Contents(mask), (Rows{{0, 0, 0, 0, 0}, {0, 0, 0, 200, 0}}));
    EXPECT_EQ(mask.ScanLine(0) - mask.ScanLine(1), mask.Stride()); // the top row is stored last
}

TEST(SatinMask, RowsOutsideTheMaskAreInvalidLines)
{
    TSatinMask mask(nullptr);
    Load(mask, {{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(mask.ScanLine(0)[1], 2);
    // The nearest rows outside the valid 0 to 2, one on each side.
    for (int row : {-1, 3}) {
        try {
            mask.ScanLine(row);
            // Reached when nothing was thrown. The failure is recorded and the loop still tries
            // the other row.
            ADD_FAILURE() << "row " << row;
        } catch (const SatinEInvalidLine &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid line!"));
        }
    }
}

TEST(SatinMask, MeasuresTheCellRoundedUpAfterDividingByTheFactor)
{
    MaskOnCanvas m;
    const QString text = QStringLiteral("Knot 3");
    for (TSatinQuality q : {fqHigh, fqMedium, fqLow, fqNone}) {
        const int f = QualityFactor(q);
        m.base.SetQuality(q);
        // A copy is enlarged, so the canvas font that TextExtent works from keeps its own height.
        FontDescription big = m.canvas.Font().Handle();
        big.height *= f;
        const QSize cell = MeasureTextCell(big, text);
        // Adding f - 1 before dividing rounds up: a cell 10 wide at factor 4 gives 13 / 4 = 3,
        // where plain division would give 2 and lose the last, partly filled block.
        EXPECT_EQ(m.mask().TextExtent(text), QSize((cell.width() + f - 1) / f, (cell.height() + f - 1) / f))
            << "factor " << f;
    }
}

TEST(SatinMask, ItalicTextIsWidenedByThreeTenthsOfAnAverageCharacter)
{
    EXPECT_EQ(ItalicWidth(10, 4), 11); // 10 + 10 / 4 x 0.3 = 10.75
    EXPECT_EQ(ItalicWidth(10, 6), 10); // 0.5 rounds to even
    EXPECT_EQ(AnsiLength(QStringLiteral("ab")), 2);
    // Each Chinese character counts as two, so 2 + 2 x 2 = 6. This length, not the number of
    // characters, is the divisor for the average width.
    EXPECT_EQ(AnsiLength(QString::fromUtf8("ab中文")), 6);

    MaskOnCanvas m;
    m.base.SetQuality(fqNone);
    const QString text = QString::fromUtf8("Ab字");
    m.canvas.Font().SetStyle(fsItalic);
    // The handle is read after the style is set, so this is the width of the italic face before
    // any widening.
    const int plainWidthOfItalicFace = MeasureTextCell(m.canvas.Font().Handle(), text).width();
    // The 4 is the text's length as AnsiLength counts it, two letters plus two for the Chinese
    // character. At factor 1 no division comes in between, so the widths compare directly.
    EXPECT_EQ(m.mask().TextExtent(text).width(), ItalicWidth(plainWidthOfItalicFace, 4));
}

TEST(SatinMask, TurnedBoxesSwapOrKeepTheirSidesWithinAPixel)
{
    const long double pi = std::numbers::pi_v<long double>;
    // The last size has no width, so the rotation is also tried on an empty text.
    for (const QSize text : {QSize(40, 15), QSize(7, 20), QSize(33, 33), QSize(0, 12)}) {
        // The angle is in radians. For 40 x 15 a quarter turn gives a box near 15 x 40 with the
        // text starting near (0, 40), as y grows downward. The one pixel of slack allows for
        // rounding.
        const TRotatedBox quarter = RotateTextBox(text.width(), text.height(), pi / 2);
        EXPECT_LE(std::abs(quarter.Size.width() - text.height()), 1) << text.width();
        EXPECT_LE(std::abs(quarter.Size.height() - text.width()), 1) << text.width();
        // Reading upward, the text starts at the box's bottom-left corner.
        EXPECT_LE(std::abs(quarter.Origin.x()), 1);
        EXPECT_LE(std::abs(quarter.Origin.y() - quarter.Size.height()), 1);

        // Half a turn keeps the sides and moves the start to the opposite corner, near (40, 15)
        // for a 40 x 15 text.
        const TRotatedBox half = RotateTextBox(text.width(), text.height(), pi);
        EXPECT_LE(std::abs(half.Size.width() - text.width()), 1);
        EXPECT_LE(std::abs(half.Size.height() - text.height()), 1);
        EXPECT_LE(std::abs(half.Origin.x() - half.Size.width()), 1);
        EXPECT_LE(std::abs(half.Origin.y() - half.Size.height()), 1);
    }
}

TEST(SatinMask, WithoutOversamplingTheMaskIsWhatThePlatformDrew)
{
    MaskOnCanvas m;
    m.base.SetQuality(fqNone);
    const QString text = QString::fromUtf8("结 Ag");
    // Drawing comes first because the reference raster below takes its size from the finished
    // mask.
    m.mask().DrawText(text);
    QImage grey(m.mask().Width(), m.mask().Height(), QImage::Format_Grayscale8);
    grey.fill(0);
    DrawGlyphs(grey, 0, 0, m.canvas.Font().Handle(), text);
    int ink = 0;
    for (int r = 0; r < grey.height(); ++r)
        for (int c = 0; c < grey.width(); ++c) {
            // ASSERT ends the test at the first differing byte, so a shifted drawing gives one
            // message instead of one per pixel.
            ASSERT_EQ(m.mask().ScanLine(r)[c], grey.constScanLine(r)[c]) << r << "," << c;
            ink += grey.constScanLine(r)[c] != 0;
        }
    // Two blank rasters would agree as well; this count shows that glyphs were really drawn.
    EXPECT_GT(ink, 20);
}

TEST(SatinMask, OversampledMasksAreSmoothAndCoverTheSameText)
{
    MaskOnCanvas m;
    const QString text = QStringLiteral("O");
    m.base.SetQuality(fqHigh);
    m.mask().DrawText(text);
    // A set keeps the values distinct and sorted, so its size is the number of greys and its first
    // element the lowest one.
    std::set<int> levels;
    for (const auto &row : Contents(m.mask()))
        levels.insert(row.begin(), row.end());
    EXPECT_GT(levels.size(), 4u); // partial coverage gives intermediate greys
    EXPECT_EQ(*levels.begin(), 0);
}

TEST(SatinMask, TurnedTextIsDrawnInsideItsBox)
{
    MaskOnCanvas m;
    m.base.SetQuality(fqNone);
    const QString text = QStringLiteral("Lj");
    // Measured before the font is turned, as the reference for the swapped sides.
    const QSize flat = m.mask().TextExtent(text);
    FontDescription turned = m.canvas.Font().Handle();
    // 900 tenths of a degree, a quarter turn.
    turned.escapement = 900;
    m.canvas.Font().SetHandle(turned);
    m.mask().DrawText(text);
    EXPECT_LE(std::abs(m.mask().Width() - flat.height()), 1);
    EXPECT_LE(std::abs(m.mask().Height() - flat.width()), 1);
    // The L's stem runs along the bottom row of the turned text.
    const Rows rows = Contents(m.mask());
    // Ink is counted separately for each half, because text drawn from a wrong starting point
    // could leave part of the box empty while the box itself still has the right size. An odd
    // middle row counts as bottom.
    int inkBottomHalf = 0, inkTopHalf = 0;
    for (int r = 0; r < m.mask().Height(); ++r)
        for (int c : rows[r])
            (r >= m.mask().Height() / 2 ? inkBottomHalf : inkTopHalf) += c != 0;
    EXPECT_GT(inkBottomHalf, 0);
    EXPECT_GT(inkTopHalf, 0);
}

TEST(SatinMask, OutlineOfAUniformMaskIsZeroInsideAndKeepsTheBorder)
{
    TSatinMask mask(nullptr);
    Load(mask, Rows(4, std::vector<int>(5, 90)));
    // A flat inside has no differences and drops to 0. Cells of the outer ring lack a neighbour on
    // at least one side and keep their bytes.
    mask.DoOutline();
    EXPECT_EQ(Contents(mask), (Rows{{90, 90, 90, 90, 90}, {90, 0, 0, 0, 90}, {90, 0, 0, 0, 90}, {90, 90, 90, 90, 90}}));

    // The four pairs of cells facing each other across the centre each differ by 255, the largest
    // difference there is, so this also shows that the result still fits a byte.
    Load(mask, {{0, 0, 0}, {0, 0, 255}, {255, 255, 255}});
    mask.DoOutline();
    // |255-0| + |255-0| + |255-0| + |255-0| = 1020, >> 2
    EXPECT_EQ(mask.ScanLine(1)[1], 255);

    Load(mask, {{0, 200}, {200, 0}}); // too small for an inside
    mask.DoOutline();
    EXPECT_EQ(Contents(mask), (Rows{{0, 200}, {200, 0}}));
}

TEST(SatinMask, FullBlurIsTheFiveByFiveAverageWithEdgesRepeated)
{
    // Kept apart from the mask as the reference, since the averages must come from unblurred bytes
    // and not from neighbours already changed.
    const Rows start{{0, 0, 0, 0}, {0, 255, 255, 0}, {0, 0, 100, 7}};
    TSatinMask mask(nullptr);
    Load(mask, start);
    mask.DoBlur(100);
    const int h = 3, w = 4;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int sum = 0;
            // Clamping repeats the edge. For row 0, column 0 both indexes run 0, 0, 0, 1, 2, so
            // the sum is 0 + 510 + 100 = 610.
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j)
                    sum += start[std::clamp(r + i, 0, h - 1)][std::clamp(c + j, 0, w - 1)];
            // Rounds sum / 25 to the nearest whole number: for the first cell (1220 + 25) / 50 =
            // 24.
            EXPECT_EQ(mask.ScanLine(r)[c], (sum * 2 + 25) / 50) << r << "," << c;
        }
}

TEST(SatinMask, PartialBlurMovesTowardTheAverageByKOver256)
{
    // A uniform mask is its own average: nothing moves at any strength.
    TSatinMask mask(nullptr);
    for (int strength : {0, 1, 50, 99, 100}) {
        // Loaded again for each strength, so one blur never feeds the next.
        Load(mask, Rows(3, std::vector<int>(3, 77)));
        mask.DoBlur(static_cast<TSatinBlurStrength>(strength));
        EXPECT_EQ(Contents(mask), Rows(3, std::vector<int>(3, 77))) << strength;
    }
    // One 255 among zeros: every 5 x 5 sum of a 1 x 5 row counts it five times.
    Load(mask, {{255, 0, 0, 0, 0, 0}});
    mask.DoBlur(50); // k = 127.5 rounded to even = 128
    const int avgAt0 = (255 * 5 * 3 + 12) / 25; // columns 0, 0, 0 (clamped), 1, 2
    // The average is 3837 / 25 = 153, so the cell moves by (153 - 255) x 128 / 256 = -51, to 204.
    // The difference is negative, so it has to be computed signed.
    EXPECT_EQ(mask.ScanLine(0)[0], 255 + (((avgAt0 - 255) * 128) >> 8));
    const int avgAt2 = (255 * 5 + 12) / 25;
    // Here the cell starts at 0 and rises: 51 x 128 >> 8 = 25.
    EXPECT_EQ(mask.ScanLine(0)[2], (avgAt2 * 128) >> 8);
    // This window covers columns 3 to 5, so the ink in column 0 is out of reach.
    EXPECT_EQ(mask.ScanLine(0)[5], 0);
}

TEST(SatinMask, SprayMovesValuesOnlyWithinItsRange)
{
    Rows start(6, std::vector<int>(9, 0));
    // Each value stands for its column, so a change in value after spraying tells how many columns
    // it moved.
    for (int c = 0; c < 9; ++c)
        start[0][c] = 10 + c;
    TSatinMask mask(nullptr);
    Load(mask, start);
    // Strength 0 must change nothing, which also lets the next spray begin from the same rows
    // without another Load.
    mask.DoSpray(0);
    EXPECT_EQ(Contents(mask), start);

    mask.DoSpray(1);
    const Rows sprayed = Contents(mask);
    for (int c = 0; c < 9; ++c) {
        // The test bounds the result instead of fixing it: a cell holds either a blank from a
        // lower row or ink from at most two columns away.
        EXPECT_TRUE(sprayed[0][c] == 0 || std::abs(sprayed[0][c] - start[0][c]) <= 2) << c;
        for (int r = 3; r < 6; ++r) // farther than two steps from any ink
            EXPECT_EQ(sprayed[r][c], 0);
    }
}

TEST(SatinMask, MirrorsReverseAndMirroringTwiceRestores)
{
    // Three columns have a middle one that stays put and four rows have none, so odd and even
    // counts are both covered.
    const Rows start{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    TSatinMask mask(nullptr);
    Load(mask, start);
    mask.DoHorzMirror();
    EXPECT_EQ(Contents(mask)[0], (std::vector<int>{3, 2, 1}));
    mask.DoHorzMirror();
    EXPECT_EQ(Contents(mask), start);
    mask.DoVertMirror();
    EXPECT_EQ(Contents(mask)[0], (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Contents(mask)[1], (std::vector<int>{7, 8, 9}));
    mask.DoVertMirror();
    EXPECT_EQ(Contents(mask), start);
}

TEST(SatinMask, AssignCopiesSizeQualityAndBytes)
{
    TSatinMask source(nullptr);
    Load(source, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}});
    // Set after Load, because Load puts the quality back to fqNone.
    source.SetQuality(fqHigh);
    TSatinMask copy(nullptr);
    copy.Assign(source);
    EXPECT_EQ(copy.Quality(), fqHigh);
    EXPECT_EQ(copy.Factor(), 4);
    EXPECT_EQ(copy.Stride(), 8);
    EXPECT_EQ(Contents(copy), Contents(source));
}

TEST(SatinMask, WithoutACanvasNothingIsMeasuredOrBuilt)
{
    TSatinFontBase base(nullptr);
    // Loading works without a canvas. The 9 is there to show that DrawText leaves the earlier mask
    // alone.
    Load(base.Mask(), {{9}});
    EXPECT_EQ(base.TextExtent(QStringLiteral("abc")), QSize(0, 0));
    base.Mask().DrawText(QStringLiteral("abc"));
    EXPECT_EQ(Contents(base.Mask()), (Rows{{9}}));
}
