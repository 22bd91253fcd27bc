// Edits redraw only what they change; what they leave must be what a whole redraw
// draws, pixel for pixel, however the edits follow one another.
#include "plate/PlateModel.h"
#include "platform/Raster.h"
#include "support/KnotPaths.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

using namespace knot;

namespace {

constexpr TColor kBlue = MakeColor(0, 0, 255);
constexpr TColor kNavy = MakeColor(0, 0, 128);
constexpr TColor kGreen = MakeColor(0, 128, 0);
constexpr TColor kPurple = MakeColor(128, 0, 128);

// Black, white and a light grey knot, scattered.
QImage RandomRaster(std::mt19937 &gen, int w, int h)
{
    QImage raster = NewRaster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned roll = gen() % 5;
            raster.setPixel(x, y, roll < 2 ? qRgb(0, 0, 0) : roll < 4 ? kWhitePixel : qRgb(250, 250, 250));
        }
    return raster;
}

int Pick(std::mt19937 &gen, int lo, int hi) // lo..hi
{
    return lo + static_cast<int>(gen() % static_cast<unsigned>(hi - lo + 1));
}

struct Snapshot {
    explicit Snapshot(const TPlateModel &plate)
        : picture(plate.PlateBitmap().copy()), knots(plate.KnotBitmap().copy()), counts(plate.Counts())
    {
    }
    QImage picture, knots;
    KnotCounts counts;
};

// Pixels that differ between two pictures of one size and lie outside the region.
int ChangedOutside(const QImage &before, const QImage &after, const QRegion &region)
{
    int outside = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y)))
                ++outside;
    return outside;
}

} // namespace

// Two plates take the same random edits; the second is redrawn whole after each. The
// first, drawn only in part, must show the same picture, knots and counts, and name in
// ChangedRegion every pixel its edit changed. Edits that change few knots draw their cells,
// ones that change many the whole picture: each start must see both.
class PartialRedrawPaths : public KnotPaths {};
INSTANTIATE_TEST_SUITE_P(PartialRedraw, PartialRedrawPaths, testing::Values(true, false), KnotPaths::Name);

TEST_P(PartialRedrawPaths, RandomEditsLeaveWhatAWholeRedrawDraws)
{
    struct Start {
        unsigned seed;
        TPlateGridData plate;
        bool plateLayers = false; // picture layers over the whole plate: a move changes half its knots
        bool modes = false;       // layers are cut out, hidden and shown too
    };
    const Start starts[] = {
        {1, {14, 11, 9, clRed, clYellow}},   // labels, small cells
        {2, {23, 17, 12, kBlue, clWhite}},  // labels, wider cells
        {3, {12, 20, 5, kGreen, clRed}},    // no labels
        {4, {31, 9, 19, clYellow, kNavy}},  // the largest cells
        {5, {40, 33, 10, clRed, clYellow}, true},
        {6, {25, 19, 11, clRed, clYellow}, false, true},
        {7, {40, 33, 10, kBlue, clWhite}, true, true},
    };
    for (const Start &start : starts) {
        int cellEdits = 0;
        int pictureEdits = 0;
        std::mt19937 gen(start.seed);
        TPlateModel partial;
        TPlateModel whole;
        std::optional<QImage> kept; // a copy someone keeps moves the picture to other memory
        auto both = [&](auto &&edit) {
            edit(partial);
            edit(whole);
            whole.DrawPlate();
        };
        both([&](TPlateModel &p) { p.SetPlateData(start.plate); });
        for (int step = 0; step < 120; ++step) {
            const TPlateGridData data = partial.PlateData();
            const int roll = Pick(gen, 0, 99);
            std::string what;
            const QImage before = partial.PlateBitmap().copy();
            if (start.modes && partial.LayerCount() > 0 && Pick(gen, 0, 4) == 0) {
                what = "mode";
                const int index = Pick(gen, 0, partial.LayerCount() - 1);
                TLayerMode mode = partial.LayerMode(index);
                (gen() % 3 == 0 ? mode.Hidden : mode.CutOut) ^= true;
                both([&](TPlateModel &p) { p.SetLayerMode(index, mode); });
            } else if (roll < 12 || partial.LayerCount() == 0) {
                what = "add picture";
                TKnotImageLayerData layer;
                QImage raster;
                if (start.plateLayers) {
                    layer.Left = layer.Top = Pick(gen, -2, 0);
                    raster = RandomRaster(gen, data.Width + 2, data.Height + 2);
                } else {
                    layer.Left = Pick(gen, -4, data.Width);
                    layer.Top = Pick(gen, -4, data.Height);
                    raster = RandomRaster(gen, 2 * Pick(gen, 1, 6), 2 * Pick(gen, 1, 6));
                }
                both([&](TPlateModel &p) { p.AddImageLayer(layer, raster); });
            } else if (roll < 15) {
                what = "add text";
                TKnotFontLayerData text;
                text.Text = QStringLiteral("结");
                text.FontSize = Pick(gen, 6, 14);
                text.Left = Pick(gen, -3, data.Width - 3);
                text.Top = Pick(gen, -3, data.Height - 3);
                both([&](TPlateModel &p) { p.AddFontLayer(text); });
            } else if (roll < 40) {
                what = "toggle";
                const int c = Pick(gen, 0, data.Width + 1), r = Pick(gen, 0, data.Height + 1);
                both([&](TPlateModel &p) { p.ToggleKnot(c, r); });
            } else if (roll < 55) {
                what = "paint";
                const int c = Pick(gen, 1, data.Width), r = Pick(gen, 1, data.Height);
                const bool clear = gen() % 2 == 0;
                both([&](TPlateModel &p) { p.SetKnot(c, r, clear); });
            } else if (roll < 75) {
                what = "move";
                const int dx = Pick(gen, -2, 2), dy = Pick(gen, -2, 2);
                both([&](TPlateModel &p) { p.MoveLayer(dx, dy); });
            } else if (roll < 80) {
                what = "center";
                both([&](TPlateModel &p) { p.CenterLayer(); });
            } else if (roll < 85) {
                what = "delete";
                both([&](TPlateModel &p) { p.DeleteLayer(); });
            } else if (roll < 90) {
                what = "choose layer";
                const int index = Pick(gen, 0, partial.LayerCount() - 1);
                both([&](TPlateModel &p) { p.SetLayerIndex(index); });
            } else if (roll < 94) {
                what = "change picture layer";
                if (partial.ImageLayerIndex() >= 0) {
                    TKnotImageLayerData layer;
                    partial.GetImageLayerData(layer);
                    layer.Invert = !layer.Invert;
                    layer.RateWidth = Pick(gen, 1, 3) * 50;
                    both([&](TPlateModel &p) { p.SetImageLayerData(layer); });
                }
            } else if (roll < 97) {
                what = "keep a copy";
                if (kept)
                    kept.reset();
                else
                    kept = partial.PlateBitmap();
            } else {
                what = "settings";
                TPlateGridData changed = data;
                changed.KnotSize = Pick(gen, 0, 1) ? start.plate.KnotSize : 10;
                changed.BackColor = Pick(gen, 0, 1) ? clRed : kPurple;
                changed.Width = data.Width + Pick(gen, -1, 1);
                both([&](TPlateModel &p) { p.SetPlateData(changed); });
            }
            const std::string where = "seed " + std::to_string(start.seed) + " step " + std::to_string(step) + " (" +
                                      what + ")";
            const Snapshot expected(whole);
            const Snapshot actual(partial);
            ASSERT_EQ(actual.knots, expected.knots) << where;
            ASSERT_EQ(actual.counts.rows, expected.counts.rows) << where;
            ASSERT_EQ(actual.counts.columns, expected.counts.columns) << where;
            ASSERT_EQ(actual.picture, expected.picture) << where;
            if (before.size() == actual.picture.size()) {
                ASSERT_EQ(ChangedOutside(before, actual.picture, partial.ChangedRegion()), 0) << where;
                // A kept copy moves the picture, which draws it whole whatever the edit.
                if (!kept && what != "settings" && before != actual.picture)
                    ++(partial.ChangedRegion() == QRegion(actual.picture.rect()) ? pictureEdits : cellEdits);
            }
        }
        EXPECT_GT(cellEdits, 0) << "seed " << start.seed;
        EXPECT_GT(pictureEdits, 0) << "seed " << start.seed;
    }
}

TEST(PartialRedraw, AKnotEditRedrawsItsCellAndItsTwoCounts)
{
    TPlateModel plate;
    plate.SetPlateData({40, 30, 11, clRed, clYellow});
    QImage layer = NewRaster(40, 30);
    layer.fill(kWhitePixel);
    plate.AddImageLayer(TKnotImageLayerData{}, layer);
    const QImage before = plate.PlateBitmap().copy();
    plate.ToggleKnot(7, 5); // knot (6, 4) from 0
    const QRegion changed = plate.ChangedRegion();
    const int m = plate.Margin();
    EXPECT_TRUE(changed.contains(QRect(m + 6 * 11, m + 4 * 11, 11, 11)));
    EXPECT_EQ(ChangedOutside(before, plate.PlateBitmap(), changed), 0);
    // The cell and two labels, not a band across the plate.
    int area = 0;
    for (const QRect &rect : changed)
        area += rect.width() * rect.height();
    EXPECT_LT(area, 11 * 11 + 2 * 40 * 40);
}

// Layers added in one batch: the plate is drawn once, as the same layers added one by one draw it.
TEST(PartialRedraw, ABatchDrawsOnceAtItsEnd)
{
    TPlateModel batched;
    TPlateModel single;
    int changes = 0;
    QObject::connect(&batched, &TPlateModel::PictureChanged, [&] { ++changes; });
    const QImage untouched = batched.PlateBitmap().copy();
    std::mt19937 gen(5);
    batched.BeginUpdate();
    batched.BeginUpdate(); // batches nest
    for (TPlateModel *plate : {&batched, &single})
        plate->SetPlateData({20, 16, 10, clRed, clYellow});
    for (int i = 0; i < 6; ++i) {
        TKnotImageLayerData layer;
        layer.Left = Pick(gen, -2, 16);
        layer.Top = Pick(gen, -2, 12);
        const QImage raster = RandomRaster(gen, 6, 4);
        batched.AddImageLayer(layer, raster);
        single.AddImageLayer(layer, raster);
    }
    batched.CenterLayer();
    single.CenterLayer();
    batched.EndUpdate();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(batched.PlateBitmap(), untouched); // nothing drawn inside the batch
    batched.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(batched.PlateBitmap(), single.PlateBitmap());
    EXPECT_EQ(batched.Counts().rows, single.Counts().rows);
    batched.EndUpdate(); // an unmatched end does nothing
    EXPECT_EQ(changes, 1);
}
