// The zoomed view of a plate: drawn from the knots into a buffer that holds only the part
// shown, equal to the plate picture at 100, and every view pixel hits the knot it shows.
#include "plate/PlateModel.h"
#include "plate/PlateView.h"
#include "platform/Raster.h"
#include "support/KnotPaths.h"

#include <gtest/gtest.h>

#include <random>

using namespace knot;

namespace {

QImage RandomKnots(int w, int h, unsigned seed)
{
    std::mt19937 gen(seed);
    QImage knots = NewRaster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            knots.setPixel(x, y, gen() % 3 == 0 ? ToPixel(clBlack) : kWhitePixel);
    return knots;
}

// A plate with scattered knots in one image layer.
void FillPlate(TPlateModel &plate, const TPlateGridData &data, unsigned seed)
{
    plate.SetPlateData(data);
    plate.AddImageLayer(TKnotImageLayerData{}, RandomKnots(data.Width, data.Height, seed));
}

// A buffer larger than the area, of one colour no drawing uses, so pixels a drawing misses
// and pixels it writes beyond the area both show.
QImage Garbage(QSize size)
{
    QImage buffer = NewRaster(size.width() + 7, size.height() + 5);
    buffer.fill(qRgb(1, 2, 3));
    return buffer;
}

// Pixels of the area in buffer that differ from expected (whose pixel (0, 0) is the
// area's top-left), and pixels outside the area that were written.
int Differences(const QImage &buffer, const QRect &area, const QImage &expected, QPoint expectedOrigin)
{
    int differences = 0;
    for (int y = 0; y < buffer.height(); ++y)
        for (int x = 0; x < buffer.width(); ++x) {
            const QRgb got = buffer.pixel(x, y) & 0xFFFFFF;
            if (x < area.width() && y < area.height())
                differences += got != (expected.pixel(expectedOrigin + QPoint(x, y)) & 0xFFFFFF);
            else
                differences += got != (qRgb(1, 2, 3) & 0xFFFFFF);
        }
    return differences;
}

} // namespace

class PlateViewPaths : public KnotPaths {};
INSTANTIATE_TEST_SUITE_P(PlateView, PlateViewPaths, testing::Values(true, false), KnotPaths::Name);

// Any part of the picture, on cells, across them, in the margins: what Draw draws there.
TEST_P(PlateViewPaths, DrawViewDrawsThePartOfThePictureDrawDraws)
{
    KnotPainter painter;
    KnotPainter viewPainter; // its cells follow the sizes too
    for (int k : {1, 2, 3, 5, 8, 11, 19, 24}) {
        const int w = 23, h = 7, m = k > 8 ? 30 : 10;
        const QImage knots = RandomKnots(w, h, static_cast<unsigned>(k));
        QImage whole = NewRaster(w * k + 2 * m, h * k + 2 * m);
        KnotCounts counts;
        painter.Draw(whole, knots, k, m, clRed, clYellow, counts);
        const QRect areas[] = {
            whole.rect(),
            QRect(m + k / 2, m + 1, 5 * k + 1, k + 3),            // across cells
            QRect(m + 2 * k - 1, m + k, 19 * k + 2, 3 * k + 1),   // whole rows of cells and parts
            QRect(0, 0, m + 1, whole.height()),                  // the left margin and one pixel column
            QRect(whole.width() - m - k - 2, 2, m + k + 2, 9),   // the last cells and the right margin
            QRect(3, whole.height() - 5, whole.width() - 6, 5), // the bottom of the frame
        };
        for (const QRect &area : areas) {
            QImage view = Garbage(area.size());
            viewPainter.DrawView(view, area, knots, k, m, clRed, clYellow);
            EXPECT_EQ(Differences(view, area, whole, area.topLeft()), 0) << "k " << k << " area " << area.x() << ","
                                                                         << area.y() << " " << area.width() << "x"
                                                                         << area.height();
        }
        QImage view = NewRaster(10, 10);
        EXPECT_THROW(viewPainter.DrawView(view, QRect(-1, 0, 5, 5), knots, k, m, clRed, clYellow), std::invalid_argument);
        EXPECT_THROW(viewPainter.DrawView(view, QRect(0, 0, 11, 5), knots, k, m, clRed, clYellow), std::invalid_argument);
    }
}

// At 100 the view of a plate is its picture, numbered margin included, in any tiles.
TEST(PlateView, AtActualSizeTheViewIsThePlatePicture)
{
    for (const TPlateGridData &data : {TPlateGridData{17, 11, 12, clRed, clYellow},
                                       TPlateGridData{9, 14, 19, MakeColor(0, 0, 255), clWhite},
                                       TPlateGridData{20, 8, 5, MakeColor(0, 128, 0), clRed}}) {
        TPlateModel plate;
        FillPlate(plate, data, 5);
        const QImage &picture = plate.PlateBitmap();
        const PlateZoom zoom(data.Width, data.Height, data.KnotSize, plate.Margin(), 100);
        ASSERT_EQ(zoom.ViewSize(), picture.size());
        PlateViewPainter painter;
        const int tw = picture.width() / 3 + 1, th = picture.height() / 2 + 1; // tiles cut through labels
        for (int y = 0; y < picture.height(); y += th)
            for (int x = 0; x < picture.width(); x += tw) {
                const QRect tile = QRect(x, y, tw, th) & picture.rect();
                QImage view = Garbage(tile.size());
                painter.Draw(view, tile, plate, zoom);
                EXPECT_EQ(Differences(view, tile, picture, tile.topLeft()), 0)
                    << "knot size " << data.KnotSize << " tile at " << x << "," << y;
            }
    }
}

// Each zoom: every view pixel of the knot area hits, through ToPicture, the knot whose cell
// (or, below 2 pixels a knot, whose colour) it shows; ToView gives back the view pixels of
// a picture rectangle exactly.
TEST(PlateView, EveryViewPixelHitsTheKnotItShows)
{
    const struct {
        int knotSize, percent;
    } cases[] = {{19, 10}, {19, 100}, {19, 250}, {19, 800}, {9, 10},  {9, 15},
                 {12, 33}, {5, 250},  {5, 25},   {3, 50},   {1, 125}, {1, 175}}; // knot size 1 enlarged stays nearest
    for (const auto &c : cases) {
        TPlateModel plate;
        FillPlate(plate, {13, 6, c.knotSize, clRed, clYellow}, static_cast<unsigned>(c.percent));
        const PlateZoom zoom(13, 6, c.knotSize, plate.Margin(), c.percent);
        const QSize size = zoom.ViewSize();
        PlateViewPainter painter;
        QImage view = NewRaster(size.width(), size.height());
        painter.Draw(view, QRect(QPoint(0, 0), size), plate, zoom);
        const QImage &knots = plate.KnotBitmap();
        const int m = plate.Margin(), k = c.knotSize;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QPoint p = zoom.ToPicture({x, y});
                ASSERT_TRUE(QRect(QPoint(0, 0), zoom.PictureSize()).contains(p)) << x << "," << y;
                if (p.x() < m || p.y() < m || p.x() >= m + 13 * k || p.y() >= m + 6 * k) {
                    // The frame of a picture without labels shows as it is.
                    if (zoom.Nearest() && k <= 8) {
                        ASSERT_EQ(view.pixel(x, y), plate.PlateBitmap().pixel(p)) << c.percent << "% at " << x << "," << y;
                    }
                    continue;
                }
                const QPoint knot((p.x() - m) / k, (p.y() - m) / k);
                const TColor shown = zoom.Nearest() ? FromPixel(view.pixel(x, y))
                                                    : (x - zoom.ViewMargin()) / zoom.ViewKnotSize() == knot.x()
                                                              && (y - zoom.ViewMargin()) / zoom.ViewKnotSize() == knot.y()
                                                          ? (IsWhite(knots.pixel(knot)) ? clRed : clYellow)
                                                          : clBlack;
                ASSERT_EQ(shown, IsWhite(knots.pixel(knot)) ? clRed : clYellow)
                    << "knot size " << k << " at " << c.percent << "%, view " << x << "," << y;
            }
        // Round trip: the view pixels of one picture pixel all show it, and none left out does.
        for (int px = 0; px < zoom.PictureSize().width(); px += 3) {
            const QRect v = zoom.ToView(QRect(px, m, 1, 1));
            if (v.isEmpty()) // shrunk below a pixel a picture pixel may not show
                continue;
            for (int x = std::max(v.left() - 1, 0); x <= std::min(v.right() + 1, size.width() - 1); ++x) {
                const bool inside = x >= v.left() && x <= v.right();
                EXPECT_EQ(zoom.ToPicture({x, v.top()}).x() == px, inside) << c.percent << "% pixel " << px;
            }
        }
    }
}

TEST(PlateView, ZoomSteps)
{
    EXPECT_EQ(PlateZoom::StepUp(100), 125);
    EXPECT_EQ(PlateZoom::StepDown(100), 75);
    EXPECT_EQ(PlateZoom::StepUp(800), 800);
    EXPECT_EQ(PlateZoom::StepDown(10), 10);
    EXPECT_EQ(PlateZoom::StepUp(101), 125); // a fitted zoom steps to the next step
    EXPECT_EQ(PlateZoom::StepDown(101), 100);
    EXPECT_EQ(PlateZoom(5, 5, 9, 10, 5).Percent(), 10);
    EXPECT_EQ(PlateZoom(5, 5, 9, 10, 5000).Percent(), 800);
}
