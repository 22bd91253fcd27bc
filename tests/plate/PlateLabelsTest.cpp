/*
 * Checks the numbers and colour dots that DrawMarginLabels puts in the margin around a knot
 * picture. Plate builds the bare picture with matching counts, and Input() turns its current
 * fields into the drawing's argument. Tests that compare pixels draw on a deep copy, so the bare
 * picture stays available as the starting point or the baseline. DrawWithFreshEngines repeats the
 * layout without reusing a text engine and gives the expected image. The font look-up counter
 * outlives a single test, so it is read before and after a drawing.
 */
#include "plate/DarkenColor.h"
#include "plate/PlateLabels.h"
#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "textengine/SatinFont.h"

#include <gtest/gtest.h>

#include <vector>

using namespace knot;

namespace {

constexpr TColor kCountColor = 9844993;

// A plate picture as the knot pass leaves it: grey margin, white knot area.
struct Plate {
    int w, h, k, m;
    std::vector<int> rowCounts, columnCounts;
    TColor back = clRed, face = clYellow;
    QImage picture;

    Plate(int width, int height, int knotSize) : w(width), h(height), k(knotSize), m(LabelMargin(width, height))
    {
        // Gives varied counts in the possible range 0..w; for w = 20, row 5 gets 35 % 21 = 14.
        for (int r = 0; r < h; ++r)
            rowCounts.push_back((r * 7) % (w + 1));
        // c % h reuses row counts when the plate is wider than high, and % (h + 1) keeps the
        // result in 0..h. For 31 x 10, column 4 takes row count 28, and 10 - 28 % 11 = 4.
        for (int c = 0; c < w; ++c)
            columnCounts.push_back(h - rowCounts[c % h] % (h + 1));
        picture = NewRaster(w * k + 2 * m, h * k + 2 * m);
        picture.fill(ToPixel(MakeColor(220, 220, 220)));
        FillBox(picture, m, m, m + w * k, m + h * k, clWhite);
    }

    // Reads the fields at the time of the call, so a test may change colours or counts after
    // construction and before drawing.
    PlateLabelInput Input() const
    {
        PlateLabelInput in;
        in.plateWidth = w;
        in.plateHeight = h;
        in.knotSize = k;
        in.margin = m;
        in.backColor = back;
        in.faceColor = face;
        in.rowCounts = rowCounts;
        in.columnCounts = columnCounts;
        return in;
    }
};

// The labels drawn label by label with fresh engines, step by step as the plate
// describes them: the reference the cached drawing must match pixel for pixel.
void DrawWithFreshEngines(QImage &picture, const PlateLabelInput &in)
{
    RasterCanvas canvas(picture);
    // Each call builds a new engine that dies at the end of the statement using it, so no engine
    // state carries over from one measurement or label to the next.
    const auto fresh = [&](TSatinAngle angle) {
        auto font = std::make_unique<TSatinFont>(&canvas);
        canvas.Font().SetSize(8);
        font->SetQuality(fqNone);
        font->Effect().SetAngle(angle);
        return font;
    };
    const int pw = picture.width(), ph = picture.height(), m = in.margin, k = in.knotSize;
    const auto text = [](int n) { return QString::number(n); };
    const auto out = [&](TSatinAngle angle, int x, int y, const QString &s, TColor color) {
        canvas.Font().SetColor(color);
        fresh(angle)->TextOut(x, y, s);
    };

    // Centres a turned digit across the knot. Dividing by 2.0L keeps the half for RoundEven: a
    // difference of -3 arrives as -1.5, where integer division would already have cut it to -1.
    int a = static_cast<int>(RoundEven((k - fresh(90)->TextWidth(text(0))) / 2.0L));
    // No column holds more knots than the plate is high, so this number reserves the room for the
    // counts. They all start at ph - hc - 5, and one of height hc ends 5 pixels above the
    // picture's edge.
    const int hc = fresh(90)->TextHeight(text(in.plateHeight));
    DrawFilledEllipse(picture, m - 13, ph - hc - 5, m - 4, ph - hc + 4, DarkenColor(in.faceColor, 0.6), in.faceColor);
    canvas.Brush().Style = bsClear;
    for (int c = 0; c < in.plateWidth; ++c) {
        const QString s = text(c + 1);
        const int x = m + c * k + a;
        out(90, x, m - fresh(90)->TextHeight(s) - 8, s, clBlack);
        out(90, x, ph - m + 8, s, clBlack);
        out(90, x, ph - hc - 5, text(in.columnCounts[c]), kCountColor);
    }
    canvas.Brush().Style = bsSolid;
    // The rows repeat the layout with the axes swapped: text height now centres the label in its
    // knot, and text width sets the distance from the edges.
    a = static_cast<int>(RoundEven((k - fresh(0)->TextHeight(text(0))) / 2.0L));
    const int wr = fresh(0)->TextWidth(text(in.plateWidth));
    DrawFilledEllipse(picture, pw - wr - 5, m - 13, pw - wr + 4, m - 4, DarkenColor(in.backColor, 0.6), in.backColor);
    canvas.Brush().Style = bsClear;
    for (int r = 0; r < in.plateHeight; ++r) {
        const QString s = text(r + 1);
        const int y = m + r * k + a;
        out(0, m - fresh(0)->TextWidth(s) - 8, y, s, clBlack);
        out(0, pw - m + 8, y, s, clBlack);
        // With W the widest number and a margin of 2W + 28, a row number up to W wide ends by pw -
        // W - 20, at least 15 pixels before the counts begin.
        out(0, pw - wr - 5, y, text(in.rowCounts[r]), kCountColor);
    }
}

// Only measures, so a canvas on a null image is enough. Size and quality must equal those used for
// drawing, or the expected margin would be wrong.
int FreshTextWidth(const QString &s)
{
    QImage none;
    RasterCanvas canvas(none);
    canvas.Font().SetSize(8);
    TSatinFont font(&canvas);
    font.SetQuality(fqNone);
    return font.TextWidth(s);
}

} // namespace

TEST(PlateLabels, TheMarginHoldsTwiceTheWidestNumberPlus28)
{
    struct Case {
        int w, h, widest;
    };
    // The larger side decides, whichever it is; the pairs around 99 and 100 cover the step from
    // two digits to three.
    for (const Case c : {Case{32, 32, 32}, Case{100, 99, 100}, Case{99, 100, 100}, Case{100, 100, 100},
                         Case{9, 500, 500}, Case{500, 8, 500}}) {
        EXPECT_EQ(LabelMargin(c.w, c.h), 2 * FreshTextWidth(QString::number(c.widest)) + 28) << c.w << "x" << c.h;
    }
    EXPECT_GT(LabelMargin(100, 100), LabelMargin(99, 99));
}

TEST(PlateLabels, CachedLabelsMatchLabelsDrawnWithFreshEnginesPixelForPixel)
{
    for (const QSize size : {QSize(12, 9), QSize(9, 12), QSize(31, 10)}) {
        for (int k : {9, 11, 19}) {
            Plate plate(size.width(), size.height(), k);
            QImage expected = plate.picture.copy();
            DrawWithFreshEngines(expected, plate.Input());
            for (int pass = 0; pass < 2; ++pass) { // the second pass draws from a warm cache
                QImage actual = plate.picture.copy();
                DrawMarginLabels(actual, plate.Input());
                ASSERT_EQ(actual, expected) << size.width() << "x" << size.height() << " K " << k << " pass " << pass;
            }
        }
    }
}

TEST(PlateLabels, LabelsStayInTheMarginAndPrintEveryNumber)
{
    Plate plate(20, 14, 11);
    QImage drawn = plate.picture.copy();
    DrawMarginLabels(drawn, plate.Input());
    // QRect takes a width and height, not a second corner: here it covers m to m + 219 across.
    const QRect knots(plate.m, plate.m, plate.w * plate.k, plate.h * plate.k);
    int changedInMargin = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const bool changed = drawn.pixel(x, y) != plate.picture.pixel(x, y);
            if (knots.contains(x, y)) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            changedInMargin += changed;
        }
    // A call that drew nothing would pass the loop above; this floor of 300 changed pixels catches
    // it.
    EXPECT_GT(changedInMargin, 20 * 3 * 5);

    // A different count changes only the pixels of its own label.
    Plate other(20, 14, 11);
    // Row 5 goes from 14 to 17, so the label keeps its two digits and its place.
    other.rowCounts[5] = plate.rowCounts[5] + 3;
    QImage otherDrawn = other.picture.copy();
    DrawMarginLabels(otherDrawn, other.Input());
    // Starts null, and uniting a null QRect with a pixel gives just that pixel, so the result is
    // the tight box around all differences.
    QRect differences;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != otherDrawn.pixel(x, y))
                differences |= QRect(x, y, 1, 1);
    ASSERT_FALSE(differences.isEmpty());
    // Row 5 covers m + 55 to m + 65 at knot size 11. The slack of 2 pixels lets a label taller
    // than its knot overhang on either side.
    EXPECT_GE(differences.top(), plate.m + 5 * plate.k - 2);
    EXPECT_LE(differences.bottom(), plate.m + 6 * plate.k + 2);
    EXPECT_GT(differences.left(), plate.m + plate.w * plate.k);
}

TEST(PlateLabels, TheDotsTakeTheKnotColours)
{
    // The second pair differs from Plate's defaults, so fixed dot colours would fail.
    for (const auto &[back, face] : {std::pair{clRed, clYellow}, std::pair{clWhite, MakeColor(0, 0, 255)}}) {
        Plate plate(10, 10, 9);
        plate.back = back;
        plate.face = face;
        QImage drawn = plate.picture.copy();
        DrawMarginLabels(drawn, plate.Input());
        QImage none;
        RasterCanvas canvas(none);
        canvas.Font().SetSize(8);
        TSatinFont font(&canvas);
        font.SetQuality(fqNone);
        // Measured before the turn to 90 degrees, because the row counts are upright; the column
        // counts need the height after it. Both sides are 10, so one string serves for both.
        const int wr = font.TextWidth(QStringLiteral("10"));
        font.Effect().SetAngle(90);
        const int hc = font.TextHeight(QStringLiteral("10"));
        const int pw = drawn.width(), ph = drawn.height(), m = plate.m;
        // Foreground dot at the left end of the column counts, background dot atop the row counts.
        EXPECT_EQ(FromPixel(drawn.pixel(m - 9, ph - hc - 1)), face);
        EXPECT_EQ(FromPixel(drawn.pixel(m - 13 + 4, ph - hc - 5)), DarkenColor(face, 0.6)); // the outline's top
        EXPECT_EQ(FromPixel(drawn.pixel(pw - wr - 1, m - 9)), back);
        EXPECT_EQ(FromPixel(drawn.pixel(pw - wr - 1, m - 5)), DarkenColor(back, 0.6)); // the outline's bottom
    }
}

TEST(PlateLabels, TooFewCountsAreRefused)
{
    Plate plate(10, 10, 9);
    // Leaves 9 row counts for 10 rows, while the column counts stay complete.
    plate.rowCounts.pop_back();
    QImage drawn = plate.picture.copy();
    EXPECT_THROW(DrawMarginLabels(drawn, plate.Input()), std::invalid_argument);
}

// Numbers and counts never drawn before need new glyphs, but not a new font each: the
// labels make their one font once in the program's life.
TEST(PlateLabels, LabelsOfAPlateNeedAtMostOneFontLookUp)
{
    Plate plate(480, 470, 9);
    for (int &count : plate.rowCounts)
        count += 1000; // counts above any number drawn so far
    const int before = LabelFontLookups();
    DrawMarginLabels(plate.picture, plate.Input());
    const int after = LabelFontLookups();
    // Holds whether this test runs alone, where the difference may be 1, or after others that
    // already made the font, where it may be 0.
    EXPECT_GE(after, 1);
    EXPECT_LE(after - before, 1);
    EXPECT_EQ(LabelFontLookups(), after);
}
