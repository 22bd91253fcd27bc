#include "plate/DarkenColor.h"
#include "plate/KnotDrawing.h"
#include "platform/Raster.h"
#include "support/KnotPaths.h"

#include <gtest/gtest.h>

#include <random>

using namespace knot;

namespace {

// The plate picture drawn the slow, obvious way: frame, panel, then one shape per knot.
QImage ReferencePicture(const QImage &knots, int k, int m, TColor back, TColor face)
{
    const int pw = knots.width() * k + 2 * m;
    const int ph = knots.height() * k + 2 * m;
    QImage p = NewRaster(pw, ph);
    p.fill(Qt::black);
    DrawFilledBox(p, 0, 0, pw, ph, 6579300, 14474460);
    DrawFilledBox(p, m - 4, m - 4, pw - m + 4, ph - m + 4, 11842740, clWhite);
    for (int r = 0; r < knots.height(); ++r)
        for (int c = 0; c < knots.width(); ++c) {
            const TColor color = IsWhite(knots.pixel(c, r)) ? back : face;
            const int x = m + c * k;
            const int y = m + r * k;
            if (k >= 5)
                DrawFilledEllipse(p, x, y, x + k, y + k, DarkenColor(color, 0.6), color);
            else if (k >= 3)
                DrawFilledBox(p, x, y, x + k, y + k, DarkenColor(color, 0.8), color);
            else if (k == 2)
                DrawFilledBox(p, x, y, x + k, y + k, color, color);
            else
                p.setPixel(x, y, ToPixel(color));
        }
    return p;
}

QImage RandomKnots(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    QImage knots = NewRaster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            knots.setPixel(x, y, gen() % 3 == 0 ? ToPixel(MakeColor(200, 200, 200)) : kWhitePixel);
    return knots;
}

} // namespace

class KnotPainterPaths : public KnotPaths {};
INSTANTIATE_TEST_SUITE_P(KnotPainter, KnotPainterPaths, testing::Values(true, false), KnotPaths::Name);

TEST(DarkenColor, ScalesEachChannelRoundingHalvesToEven)
{
    EXPECT_EQ(DarkenColor(0x0000FF, 0.6), TColor(0x000099));
    EXPECT_EQ(DarkenColor(0x0000FF, 0.8), TColor(0x0000CC));
    EXPECT_EQ(DarkenColor(0x00FFFF, 0.6), TColor(0x009999));
    EXPECT_EQ(DarkenColor(0x00FFFF, 0.8), TColor(0x00CCCC));
    EXPECT_EQ(DarkenColor(clWhite, 0.6), MakeColor(153, 153, 153));
    EXPECT_EQ(DarkenColor(clBlack, 0.3), clBlack);
    EXPECT_EQ(DarkenColor(MakeColor(5, 15, 25), 0.5), MakeColor(2, 8, 12)); // 2.5, 7.5, 12.5
}

TEST_P(KnotPainterPaths, MatchesShapeByShapeDrawingAtEveryKindOfKnotSize)
{
    const TColor back = MakeColor(255, 0, 0);
    const TColor face = MakeColor(255, 255, 0);
    KnotPainter painter; // one painter for all sizes: its cached cells must follow the size
    // Every size with a row drawer of its own, and two beyond; 37 knots a row make whole
    // groups, pairs of groups and a part group at the end.
    for (int k = 1; k <= 21; ++k) {
        const int m = k > 8 ? 30 : 10;
        const QImage knots = RandomKnots(37, 5, static_cast<unsigned>(k));
        QImage picture = NewRaster(37 * k + 2 * m, 5 * k + 2 * m);
        KnotCounts counts;
        painter.Draw(picture, knots, k, m, back, face, counts);
        const QImage expected = ReferencePicture(knots, k, m, back, face);
        ASSERT_EQ(picture.size(), expected.size());
        int differences = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differences += (picture.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differences, 0) << "knot size " << k;
    }
}

TEST_P(KnotPainterPaths, CountsBackgroundKnotsPerRowAndForegroundKnotsPerColumn)
{
    QImage knots = NewRaster(3, 2);
    knots.fill(kWhitePixel);
    knots.setPixel(0, 0, ToPixel(MakeColor(254, 255, 255))); // anything not pure white is ink
    knots.setPixel(0, 1, ToPixel(clBlack));
    knots.setPixel(2, 1, ToPixel(clBlack));
    QImage picture = NewRaster(3 * 4 + 20, 2 * 4 + 20);
    KnotCounts counts;
    KnotPainter().Draw(picture, knots, 4, 10, clRed, clYellow, counts);
    EXPECT_EQ(counts.rows, (std::vector<int>{2, 1}));
    EXPECT_EQ(counts.columns, (std::vector<int>{2, 0, 1}));
    // Knot (1, 1) is foreground: its cell's inside is the face colour.
    EXPECT_EQ(FromPixel(picture.pixel(11, 11)), clYellow);
    EXPECT_EQ(FromPixel(picture.pixel(10, 10)), DarkenColor(clYellow, 0.8));
    EXPECT_EQ(FromPixel(picture.pixel(15, 11)), clRed);
}

TEST_P(KnotPainterPaths, RefusesAPictureThatDoesNotFitTheKnots)
{
    const QImage knots = RandomKnots(6, 5, 3);
    KnotPainter painter;
    KnotCounts counts;
    // Each one pixel short or long on one side, or drawn with a knot size or margin it was not made for.
    const struct {
        int pw, ph, k, m;
    } cases[] = {{6 * 4 + 19, 5 * 4 + 20, 4, 10}, {6 * 4 + 20, 5 * 4 + 21, 4, 10}, {6 * 4 + 20, 5 * 4 + 20, 5, 10},
                 {6 * 4 + 20, 5 * 4 + 20, 4, 11}};
    for (const auto &c : cases) {
        QImage picture = NewRaster(c.pw, c.ph);
        picture.fill(kWhitePixel);
        const QImage before = picture.copy();
        EXPECT_THROW(painter.Draw(picture, knots, c.k, c.m, clRed, clYellow, counts), std::invalid_argument)
            << c.pw << "x" << c.ph << " k " << c.k << " m " << c.m;
        EXPECT_EQ(picture, before);
    }
}

// Rows of many knots (several words of kinds, a part group at the end) and plates taller
// than the painter's per-column tallies hold: the counts are the plain counts.
TEST_P(KnotPainterPaths, CountsAndCellsOfLongRowsAndTallPlates)
{
    const TColor back = MakeColor(0, 0, 255);
    const TColor face = MakeColor(250, 250, 250);
    KnotPainter painter;
    const struct {
        int w, h, k;
    } plates[] = {{150, 7, 1}, {150, 7, 2}, {131, 5, 5}, {133, 4, 8}, {70, 3, 19}, {9, 300, 1}, {40, 600, 2}};
    for (const auto &p : plates) {
        QImage knots = RandomKnots(p.w, p.h, static_cast<unsigned>(p.w * 31 + p.h));
        for (int r = 0; r < p.h; ++r)
            knots.setPixel(3, r, ToPixel(clBlack)); // one column of ink in every row
        const int m = 10;
        QImage picture = NewRaster(p.w * p.k + 2 * m, p.h * p.k + 2 * m);
        KnotCounts counts;
        painter.Draw(picture, knots, p.k, m, back, face, counts);
        std::vector<int> rows(static_cast<std::size_t>(p.h)), columns(static_cast<std::size_t>(p.w));
        for (int r = 0; r < p.h; ++r)
            for (int c = 0; c < p.w; ++c) {
                const bool ink = !IsWhite(knots.pixel(c, r));
                rows[static_cast<std::size_t>(r)] += !ink;
                columns[static_cast<std::size_t>(c)] += ink;
            }
        EXPECT_EQ(counts.rows, rows) << p.w << "x" << p.h;
        EXPECT_EQ(counts.columns, columns) << p.w << "x" << p.h;
        const QImage expected = ReferencePicture(knots, p.k, m, back, face);
        int differences = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differences += (picture.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differences, 0) << p.w << "x" << p.h << " k " << p.k;
    }
}

// Any rectangle, on whole cells or across them, in the margin or off the picture: inside
// it the pixels Draw draws, outside it the picture as it was.
TEST_P(KnotPainterPaths, DrawAreaDrawsWhatDrawDrawsAndNothingElse)
{
    std::mt19937 gen(17);
    KnotPainter painter;
    for (int k : {1, 3, 5, 8, 11, 19, 23}) {
        const int w = 21, h = 9, m = k > 8 ? 30 : 10;
        const QImage knots = RandomKnots(w, h, static_cast<unsigned>(k + 100));
        QImage whole = NewRaster(w * k + 2 * m, h * k + 2 * m);
        KnotCounts counts;
        painter.Draw(whole, knots, k, m, clRed, clYellow, counts);
        const int cell = m; // the first cell's corner
        const QRect areas[] = {
            QRect(cell + 2 * k, cell + k, 3 * k, 2 * k),         // whole cells
            QRect(cell, cell, w * k, h * k),                     // every cell
            QRect(cell + k / 2, cell + 1, 2 * k + 1, k + 3),     // across cells
            QRect(0, 0, whole.width(), m + k + 1),               // frame, margin and a row of cells
            QRect(whole.width() - m - 2, 5, 40, whole.height()), // the right margin and past the picture
            QRect(-7, -7, 10, 10),                               // the corner, mostly off the picture
        };
        for (const QRect &area : areas) {
            QImage picture = whole.copy();
            const QRgb garbage = 0xFF000000u | gen();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (area.contains(x, y))
                        picture.setPixel(x, y, garbage);
            QImage outside = picture.copy();
            painter.DrawArea(picture, knots, k, m, clRed, clYellow, area);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QRgb expected = area.contains(x, y) ? whole.pixel(x, y) : outside.pixel(x, y);
                    ASSERT_EQ(picture.pixel(x, y), expected) << "k " << k << " at " << x << "," << y;
                }
        }
    }
}
