#include "layers/ImageEffect.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <ostream>
#include <memory>
#include <new>

using namespace knot;

namespace {

// A picture of one colour; with neutral settings an even-sized picture becomes a
// raster of the same size, black staying black and white staying white.
QImage Solid(int w, int h, QRgb pixel = ToPixel(clBlack))
{
    QImage image = NewRaster(w, h);
    image.fill(pixel);
    return image;
}

TKnotImageLayerData At(int left, int top)
{
    TKnotImageLayerData data;
    data.Left = left;
    data.Top = top;
    return data;
}

TKnotFontLayerData Text(const char *text)
{
    TKnotFontLayerData data;
    data.Text = QString::fromUtf8(text);
    data.FontName = QStringLiteral("WenQuanYi Zen Hei");
    data.FontSize = 12;
    return data;
}

// Foreground knots as a W x H grid of '#' and '.'.
std::string Knots(const TPlateModel &plate)
{
    std::string out;
    const QImage &k = plate.KnotBitmap();
    for (int y = 0; y < k.height(); ++y) {
        for (int x = 0; x < k.width(); ++x)
            out += IsWhite(k.pixel(x, y)) ? '.' : '#';
        out += '\n';
    }
    return out;
}

bool Foreground(const TPlateModel &plate, int column, int row) // 1-based, like the knot editing
{
    return !IsWhite(plate.KnotBitmap().pixel(column - 1, row - 1));
}

struct ChangeCounter {
    explicit ChangeCounter(TPlateModel &plate)
    {
        QObject::connect(&plate, &TPlateModel::PictureChanged, [this] { ++count; });
    }
    int count = 0;
};

constexpr TColor kBlue = 0xFF0000;

void UseSmallPlate(TPlateModel &plate, int w = 8, int h = 8, int k = 4)
{
    plate.SetPlateData({w, h, k, clRed, clYellow});
}

// Everything a caller can see of a plate, deep-copied.
struct PlateState {
    explicit PlateState(const TPlateModel &plate)
        : data(plate.PlateData()), margin(plate.Margin()), layers(plate.LayerCount()), index(plate.LayerIndex()),
          knots(plate.KnotBitmap().copy()), picture(plate.PlateBitmap().copy()), rows(plate.Counts().rows)
    {
        for (int i = 0; i < layers; ++i)
            rasters.push_back(plate.LayerBitmap(i).copy());
    }
    bool operator==(const PlateState &) const = default;

    TPlateGridData data;
    int margin, layers, index;
    QImage knots, picture;
    std::vector<int> rows;
    std::vector<QImage> rasters;
};

void PrintTo(const PlateState &s, std::ostream *os)
{
    *os << s.data.Width << "x" << s.data.Height << " knot " << s.data.KnotSize << ", margin " << s.margin << ", "
        << s.layers << " layers, picture " << s.picture.width() << "x" << s.picture.height();
}

} // namespace

TEST(PlateModel, StartsEmptyWithAllBackgroundKnots)
{
    TPlateModel plate;
    EXPECT_EQ(plate.LayerCount(), 0);
    EXPECT_EQ(plate.LayerIndex(), -1);
    EXPECT_EQ(plate.PlateData(), (TPlateGridData{32, 32, 9, clRed, clYellow}));
    EXPECT_EQ(plate.KnotBitmap().size(), QSize(32, 32));
    EXPECT_EQ(plate.Counts().rows, std::vector<int>(32, 32));
    EXPECT_EQ(plate.Counts().columns, std::vector<int>(32, 0));
    const int m = plate.Margin();
    EXPECT_GT(m, 10); // knot size 9 carries the numbered margin
    EXPECT_EQ(plate.PlateBitmap().size(), QSize(32 * 9 + 2 * m, 32 * 9 + 2 * m));
}

TEST(PlateModel, PictureSizeFollowsTheSettings)
{
    TPlateModel plate;
    plate.SetPlateData({32, 32, 8, clRed, clYellow});
    EXPECT_EQ(plate.Margin(), 10);
    EXPECT_EQ(plate.PlateBitmap().size(), QSize(276, 276));
    plate.SetPlateData({40, 12, 1, clRed, clYellow});
    EXPECT_EQ(plate.PlateBitmap().size(), QSize(60, 32));
    // Knot size 1: each knot is the single pixel at (10 + c, 10 + r).
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(10, 10)), clRed);
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(49, 21)), clRed);
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(0, 0)), TColor(6579300));
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(3, 3)), TColor(14474460));
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(6, 6)), TColor(11842740));
    EXPECT_EQ(FromPixel(plate.PlateBitmap().pixel(9, 9)), clWhite);
    plate.SetPlateData({32, 32, 9, clRed, clYellow});
    EXPECT_GT(plate.Margin(), 10);
}

TEST(PlateModel, LayersComposeByAndWhereverTheyLie)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    ChangeCounter changes(plate);
    plate.AddImageLayer(At(-3, 1), Solid(6, 2)); // only columns 4..6 of it reach the plate
    EXPECT_EQ(changes.count, 1);
    plate.AddImageLayer(At(1, 2), Solid(2, 4));
    EXPECT_EQ(Knots(plate), "........\n"
                            "###.....\n"
                            "###.....\n"
                            ".##.....\n"
                            ".##.....\n"
                            ".##.....\n"
                            "........\n"
                            "........\n");
    EXPECT_EQ(plate.Counts().rows[1], 5);
    EXPECT_EQ(plate.Counts().columns[1], 5);
    // Any non-white pixel is ink, however light.
    plate.AddImageLayer(At(6, 6), Solid(2, 2, qRgb(254, 254, 254)));
    EXPECT_TRUE(Foreground(plate, 7, 7));
    EXPECT_EQ(plate.LayerIndex(), 2);
}

// A cut-out layer's ink makes background knots after every ordinary layer is combined,
// wherever it stands in the order; a hidden layer, of either mode, counts for nothing.
TEST(PlateModel, CutOutLayersClearTheirInkAndHiddenLayersCountForNothing)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    QImage ring = Solid(4, 4, kWhitePixel); // ink on the outline, white inside
    for (int i = 0; i < 4; ++i)
        for (QPoint p : {QPoint(i, 0), QPoint(i, 3), QPoint(0, i), QPoint(3, i)})
            ring.setPixel(p, ToPixel(clBlack));
    plate.AddImageLayer(At(2, 2), ring); // below the filled square, and cut out
    plate.AddImageLayer(At(1, 1), Solid(6, 6));
    const QImage filled = plate.PlateBitmap().copy();
    ChangeCounter changes(plate);
    plate.SetLayerMode(0, {.CutOut = true});
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(Knots(plate), "........\n"
                            ".######.\n"
                            ".#....#.\n"
                            ".#.##.#.\n"
                            ".#.##.#.\n"
                            ".#....#.\n"
                            ".######.\n"
                            "........\n");
    EXPECT_EQ(plate.Counts().rows[2], 6);
    EXPECT_EQ(plate.LayerIndex(), 1); // the current layer stays
    EXPECT_EQ(plate.LayerMode(0), (TLayerMode{.CutOut = true}));

    // Hidden, the cut-out layer cuts nothing; the square hidden too, nothing is left.
    plate.SetLayerMode(0, {.CutOut = true, .Hidden = true});
    EXPECT_EQ(plate.PlateBitmap(), filled);
    plate.SetLayerMode(1, {.Hidden = true});
    EXPECT_EQ(plate.Counts().columns, std::vector<int>(8, 0));
    // Knots cannot be painted on a hidden layer.
    plate.SetKnot(3, 3, false);
    EXPECT_EQ(plate.LayerBitmap(1), Solid(6, 6));
    // A cut-out layer alone leaves every knot background.
    plate.SetLayerMode(0, {.CutOut = true});
    EXPECT_EQ(plate.Counts().columns, std::vector<int>(8, 0));
    plate.SetLayerMode(1, {});
    plate.SetLayerMode(0, {});
    EXPECT_EQ(plate.PlateBitmap(), filled);
    EXPECT_EQ(plate.Layer(0).Mode, TLayerMode{});

    // A mode travels with a layer taken off and put back, and with a whole design.
    plate.SetLayerMode(0, {.CutOut = true});
    const QImage cut = plate.PlateBitmap().copy();
    TPlateLayer layer = plate.Layer(0);
    plate.RemoveLayer(0);
    plate.InsertLayer(0, layer);
    EXPECT_EQ(plate.PlateBitmap(), cut);
    TPlateModel copy;
    copy.SetDesign(plate.Design());
    EXPECT_EQ(copy.PlateBitmap(), cut);
    EXPECT_THROW(plate.SetLayerMode(2, {}), KnotError);
}

TEST(PlateModel, LayerIndicesFollowTheKindsAlongTheLayerOrder)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    plate.AddFontLayer(Text("A"));
    plate.AddImageLayer(At(0, 0), Solid(2, 2));
    plate.AddFontLayer(Text("B"));
    EXPECT_EQ(plate.LayerIndex(), 2);
    EXPECT_EQ(plate.FontLayerIndex(), 1);
    EXPECT_EQ(plate.ImageLayerIndex(), 0);
    EXPECT_FALSE(plate.IsImageLayer());

    plate.SetLayerIndex(3); // beyond the last layer: ignored
    EXPECT_EQ(plate.LayerIndex(), 2);
    plate.SetLayerIndex(0);
    EXPECT_EQ(plate.FontLayerIndex(), 0);
    EXPECT_EQ(plate.ImageLayerIndex(), -1);
    plate.SetLayerIndex(-7);
    EXPECT_EQ(plate.LayerIndex(), -1);
    EXPECT_EQ(plate.FontLayerIndex(), -1);
    EXPECT_EQ(plate.ImageLayerIndex(), -1);
    TKnotFontLayerData font;
    EXPECT_THROW(plate.GetFontLayerData(font), KnotError);
    EXPECT_THROW(plate.IsImageLayer(), KnotError);

    plate.SetLayerIndex(2);
    plate.DeleteLayer(); // the last: the new last layer becomes current
    EXPECT_EQ(plate.LayerIndex(), 1);
    EXPECT_TRUE(plate.IsImageLayer());
    EXPECT_EQ(plate.FontLayerIndex(), 0);
    EXPECT_EQ(plate.ImageLayerIndex(), 0);

    plate.SetLayerIndex(0);
    plate.DeleteLayer(); // in the middle: the one that followed takes its place
    EXPECT_EQ(plate.LayerIndex(), 0);
    EXPECT_TRUE(plate.IsImageLayer());
    plate.DeleteLayer();
    EXPECT_EQ(plate.LayerIndex(), -1);
    EXPECT_EQ(plate.LayerCount(), 0);
    EXPECT_EQ(plate.Counts().rows, std::vector<int>(8, 8));
}

TEST(PlateModel, RecordsAreReadAndReplacedForTheCurrentLayerOfTheirKind)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    ChangeCounter changes(plate);
    plate.AddImageLayer(At(0, 0), Solid(4, 4));
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    EXPECT_EQ(data, At(0, 0));
    data.Brightness = 100; // all white: no knots
    plate.SetImageLayerData(data);
    EXPECT_EQ(Knots(plate).find('#'), std::string::npos);
    TKnotImageLayerData back;
    plate.GetImageLayerData(back);
    EXPECT_EQ(back, data);
    QImage source;
    plate.GetImageLayerSource(source);
    EXPECT_EQ(source, Solid(4, 4));

    // No text layer at or before the current one: nothing changes, nothing redraws.
    const int before = changes.count;
    plate.SetFontLayerData(Text("X"));
    EXPECT_EQ(changes.count, before);
    TKnotFontLayerData font;
    EXPECT_THROW(plate.GetFontLayerData(font), KnotError);
}

TEST(PlateModel, ALayerThatCannotBeRenderedChangesNothing)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    plate.AddImageLayer(At(0, 0), Solid(4, 4));
    ChangeCounter changes(plate);
    // One pixel wide at angle 0 has nothing left to turn.
    EXPECT_THROW(plate.AddImageLayer(At(0, 0), Solid(1, 5)), KnotError);
    EXPECT_EQ(plate.LayerCount(), 1);
    EXPECT_EQ(plate.LayerIndex(), 0);

    EXPECT_EQ(changes.count, 0);

    // A scale that leaves no pixel is not a failure: the layer just has no knots.
    TKnotImageLayerData tiny;
    plate.GetImageLayerData(tiny);
    tiny.RateWidth = tiny.RateHeight = 5;
    plate.SetImageLayerData(tiny);
    EXPECT_EQ(plate.LayerBitmap(0).width() * plate.LayerBitmap(0).height(), 0);
    EXPECT_EQ(Knots(plate).find('#'), std::string::npos);
    plate.SetKnot(1, 1, false); // nothing to paint on
    EXPECT_EQ(Knots(plate).find('#'), std::string::npos);
}

TEST(PlateModel, KnotEditsLiveInTheCurrentLayerRaster)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    plate.AddImageLayer(At(2, 2), Solid(4, 4, kWhitePixel)); // covers knots 3..6
    plate.AddImageLayer(At(0, 0), Solid(2, 2));              // covers knots 1..2, current
    ChangeCounter changes(plate);

    plate.SetKnot(4, 4, false); // outside the current layer: nothing, not even a redraw
    EXPECT_FALSE(Foreground(plate, 4, 4));
    EXPECT_EQ(changes.count, 0);

    plate.SetLayerIndex(0);
    plate.SetKnot(4, 4, false);
    EXPECT_TRUE(Foreground(plate, 4, 4));
    EXPECT_EQ(changes.count, 1);
    plate.SetKnot(6, 6, false);
    plate.SetKnot(6, 6, true);
    EXPECT_FALSE(Foreground(plate, 6, 6));

    // The edit moves with the layer, survives leaving the plate and coming back.
    plate.MoveLayer(100, 0);
    EXPECT_FALSE(Foreground(plate, 4, 4));
    plate.MoveLayer(-99, 1);
    EXPECT_TRUE(Foreground(plate, 5, 5));
    plate.CenterLayer(); // 4 x 4 on 8 x 8
    EXPECT_TRUE(Foreground(plate, 4, 4));

    // Survives shrinking the plate below it and growing it again.
    plate.SetPlateData({8, 8, 4, clRed, clYellow});
    plate.SetPlateData({8, 8, 2, clRed, clYellow});
    EXPECT_TRUE(Foreground(plate, 4, 4));

    // Clearing where another layer also inks leaves a foreground knot.
    plate.SetLayerIndex(1);
    plate.MoveLayer(2, 2); // black 2 x 2 now on knots 3..4
    plate.SetLayerIndex(0);
    plate.SetKnot(4, 4, true);
    EXPECT_TRUE(Foreground(plate, 4, 4));

    // Rendering the layer again drops the edits.
    plate.SetLayerIndex(0);
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    plate.SetKnot(3, 3, false);
    plate.SetLayerIndex(1);
    plate.MoveLayer(10, 10);
    plate.SetLayerIndex(0);
    plate.SetImageLayerData(data);
    EXPECT_FALSE(Foreground(plate, 3, 3));
}

TEST(PlateModel, ToggleFlipsWhiteAndInkButTurnsGreyWhite)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    QImage picture = Solid(4, 2, kWhitePixel);
    picture.setPixel(1, 0, ToPixel(clBlack));
    picture.setPixel(2, 0, qRgb(120, 120, 120));
    plate.AddImageLayer(At(0, 0), picture);
    plate.ToggleKnot(1, 1);
    plate.ToggleKnot(2, 1);
    plate.ToggleKnot(3, 1);
    EXPECT_EQ(Knots(plate).substr(0, 4), "#...");
    plate.ToggleKnot(1, 1);
    plate.ToggleKnot(2, 1);
    plate.ToggleKnot(3, 1);
    EXPECT_EQ(Knots(plate).substr(0, 4), ".##.");
}

TEST(PlateModel, CenterUsesDivisionThatCutsTowardZero)
{
    TPlateModel plate; // 32 x 32
    plate.AddImageLayer(At(5, 5), Solid(20, 10));
    plate.CenterLayer();
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    EXPECT_EQ(data.Left, 6);
    EXPECT_EQ(data.Top, 11);
    plate.AddImageLayer(At(0, 0), Solid(38, 2)); // 38 pixels give a 38-wide raster
    plate.CenterLayer();
    plate.GetImageLayerData(data);
    EXPECT_EQ(data.Left, -3); // (32 - 38) div 2
}

TEST(PlateModel, PixelToKnotCountsFromOneInsideTheKnotArea)
{
    TPlateModel plate;
    plate.SetPlateData({32, 32, 8, clRed, clYellow});
    const std::vector<std::pair<int, int>> cases = {{10, 0}, {11, 1}, {17, 1}, {18, 2}, {25, 2},
                                                    {26, 3}, {9, 0},  {3, 0},  {2, -1}, {0, -1},
                                                    {400, 49}};
    for (const auto &[pixel, knot] : cases) {
        EXPECT_EQ(plate.PixelToKnot(QPoint(pixel, pixel)), QPoint(knot, knot)) << pixel;
    }
}

TEST(PlateModel, OperationsOnNoCurrentLayerDoNothing)
{
    TPlateModel plate;
    ChangeCounter changes(plate);
    plate.SetKnot(1, 1, false);
    plate.ToggleKnot(1, 1);
    plate.MoveLayer(1, 1);
    plate.CenterLayer();
    plate.DeleteLayer();
    plate.SetFontLayerData(Text("A"));
    plate.SetImageLayerData(At(0, 0));
    EXPECT_EQ(changes.count, 0);
}

TEST(PlateModel, LayersAtTheEndsOfIntComposeToNothing)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    const int ends[] = {INT_MIN, INT_MIN + 2, INT_MAX - 2, INT_MAX};
    for (int left : ends)
        for (int top : {0, INT_MIN, INT_MAX})
            plate.AddImageLayer(At(left, top), Solid(4, 4));
    plate.AddImageLayer(At(0, INT_MIN + 3), Solid(4, 4));
    EXPECT_EQ(Knots(plate).find('#'), std::string::npos);
    // The wrapping move takes a layer from one end of int to the other and back.
    plate.AddImageLayer(At(INT_MAX - 1, 2), Solid(2, 2));
    plate.MoveLayer(3, 0);
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    EXPECT_EQ(data.Left, INT_MIN + 1);
    EXPECT_EQ(Knots(plate).find('#'), std::string::npos);
    plate.MoveLayer(INT_MAX, 0); // INT_MIN + 1 + INT_MAX = 0
    EXPECT_EQ(Knots(plate), "........\n"
                            "........\n"
                            "##......\n"
                            "##......\n"
                            "........\n"
                            "........\n"
                            "........\n"
                            "........\n");
}

TEST(PlateModel, ACopyOfThePictureIsASnapshot)
{
    auto plate = std::make_unique<TPlateModel>();
    UseSmallPlate(*plate);
    const QImage kept = plate->PlateBitmap();
    const QImage expected = kept.copy();

    plate->AddImageLayer(At(0, 0), Solid(4, 4));
    plate->SetPlateData({8, 8, 4, clRed, clYellow}); // same size: the buffer is reused
    EXPECT_NE(plate->PlateBitmap(), expected);
    EXPECT_EQ(kept, expected);

    plate->SetPlateData({8, 8, 3, clRed, clYellow}); // smaller: fits in the kept memory
    const QImage keptSmall = plate->PlateBitmap();
    const QImage expectedSmall = keptSmall.copy();
    plate->SetPlateData({40, 40, 9, kBlue, clYellow}); // the buffer grows
    plate->AddImageLayer(At(5, 5), Solid(10, 10));
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(keptSmall, expectedSmall);

    // What the plate shows after moving between blocks is what a fresh plate draws.
    TPlateModel fresh;
    fresh.SetPlateData({40, 40, 9, kBlue, clYellow});
    fresh.AddImageLayer(At(0, 0), Solid(4, 4));
    fresh.AddImageLayer(At(5, 5), Solid(10, 10));
    EXPECT_EQ(plate->PlateBitmap(), fresh.PlateBitmap());

    // A kept layer raster is a snapshot too: the knot edit goes to the layer's own copy.
    const QImage layer = plate->LayerBitmap(1);
    plate->SetKnot(7, 7, true);
    EXPECT_FALSE(Foreground(*plate, 7, 7));
    EXPECT_EQ(layer, Solid(10, 10));

    const QImage last = plate->PlateBitmap();
    const QImage expectedLast = last.copy();
    plate.reset();
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(last, expectedLast);
}

TEST(PlateModel, APlateThatCannotBeAllocatedLeavesEverythingAsItWas)
{
    struct Case {
        const char *what;
        TPlateGridData data;
        std::size_t limit; // raster allocations above this fail (0: none)
    };
    const Case cases[] = {
        {"knot raster", {400, 400, 1, clRed, kBlue}, 100'000},
        {"picture", {8, 8, 200, clRed, kBlue}, 100'000}, // the knot raster stays
        {"picture wider than a raster can be", {1, 1, 70'000'000, clRed, kBlue}, 0},
        {"picture side past int", {100'000, 1, 100'000, clRed, kBlue}, 0},
        {"knot raster wider than a raster can be", {70'000'000, 1, 1, clRed, kBlue}, 0},
    };
    for (const Case &c : cases) {
        TPlateModel plate;
        UseSmallPlate(plate);
        plate.AddImageLayer(At(1, 1), Solid(4, 2));
        const PlateState before(plate);
        ChangeCounter changes(plate);
        {
            std::optional<RasterAllocationLimit> limit;
            if (c.limit)
                limit.emplace(c.limit);
            EXPECT_THROW(plate.SetPlateData(c.data), std::bad_alloc) << c.what;
        }
        EXPECT_EQ(PlateState(plate), before) << c.what;
        EXPECT_EQ(changes.count, 0) << c.what;
        // The next redraw draws the plate as it was, inside its picture.
        plate.DrawPlate();
        EXPECT_EQ(PlateState(plate), before) << c.what;
        plate.MoveLayer(1, 0);
        EXPECT_TRUE(Foreground(plate, 6, 2)) << c.what;
    }
}

TEST(PlateModel, AChangeWhoseRedrawCannotGetMemoryChangesNothing)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    plate.AddImageLayer(At(1, 1), Solid(4, 2));
    plate.AddImageLayer(At(3, 3), Solid(2, 2, kWhitePixel));
    // With a copy of the picture kept, a redraw needs new memory for the picture; it
    // cannot have it (layer rasters of a few pixels still can).
    const QImage kept = plate.PlateBitmap();
    const PlateState before(plate);
    ChangeCounter changes(plate);
    const RasterAllocationLimit limit(1000);
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    data.Invert = true;
    const std::pair<const char *, std::function<void()>> changesToTry[] = {
        {"AddImageLayer", [&] { plate.AddImageLayer(At(0, 0), Solid(2, 2)); }},
        {"SetImageLayerData", [&] { plate.SetImageLayerData(data); }},
        {"SetKnot", [&] { plate.SetKnot(4, 4, false); }},
        {"ToggleKnot", [&] { plate.ToggleKnot(4, 4); }},
        {"MoveLayer", [&] { plate.MoveLayer(1, 1); }},
        {"CenterLayer", [&] { plate.CenterLayer(); }},
        {"DeleteLayer", [&] { plate.DeleteLayer(); }},
        {"SetPlateData", [&] { plate.SetPlateData({8, 8, 4, kBlue, clRed}); }},
        {"DrawPlate", [&] { plate.DrawPlate(); }},
    };
    for (const auto &[name, change] : changesToTry) {
        EXPECT_THROW(change(), std::bad_alloc) << name;
        EXPECT_EQ(PlateState(plate), before) << name;
        TKnotImageLayerData now;
        plate.GetImageLayerData(now);
        EXPECT_EQ(now, At(3, 3)) << name;
    }
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(kept, before.picture);
}

TEST(PlateModel, NewPictureSettingsReuseTheLayersRasterUnlessACopyIsKept)
{
    TPlateModel plate;
    UseSmallPlate(plate);
    plate.AddImageLayer(At(0, 0), Solid(4, 4));
    TKnotImageLayerData data;
    plate.GetImageLayerData(data);
    data.Invert = true;
    plate.SetImageLayerData(data);
    const uchar *memory = plate.LayerBitmap(0).constBits();
    data.Invert = false;
    plate.SetImageLayerData(data);
    EXPECT_EQ(plate.LayerBitmap(0).constBits(), memory);
    EXPECT_EQ(plate.LayerBitmap(0), Solid(4, 4));

    const QImage kept = plate.LayerBitmap(0);
    data.Invert = true;
    plate.SetImageLayerData(data);
    EXPECT_EQ(kept, Solid(4, 4)); // written elsewhere
    EXPECT_EQ(plate.LayerBitmap(0), Solid(4, 4, kWhitePixel));
    EXPECT_FALSE(Foreground(plate, 1, 1));
}

// A picture layer larger than the plate is made, after a change of its settings, only where
// the plate shows it. The knots, a move that brings unmade pixels onto the plate, the raster
// asked for, a knot edit and the layer whole are all as if it had been made whole.
TEST(PlateModel, APictureLayerMadeWhereThePlateShowsItIsExactEverywhere)
{
    std::uint32_t seed = 7;
    QImage photo = NewRaster(90, 70);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8));
    TKnotImageLayerData turned = At(-20, -10);
    turned.Angle = 33;
    turned.Contrast = 40;
    turned.Flop = true;
    turned.ColorSplit = 120;
    QImage whole;
    ApplyImageEffect(turned, photo, whole);

    TPlateModel lazy;
    TPlateModel made; // the layer put in whole
    for (TPlateModel *plate : {&lazy, &made})
        UseSmallPlate(*plate, 24, 20, 3);
    lazy.AddImageLayer(At(-20, -10), photo);
    lazy.SetImageLayerData(turned);
    TPlateLayer layer;
    layer.Kind = lkImage;
    layer.Image = turned;
    layer.Source = photo;
    layer.Raster = whole;
    layer.Edited = false;
    made.InsertLayer(0, layer);
    EXPECT_EQ(Knots(lazy), Knots(made));
    EXPECT_TRUE(lazy.LayerRecord(0).Raster.isNull());
    EXPECT_EQ(lazy.LayerSize(0), whole.size());

    for (const QPoint step : {QPoint(15, 0), QPoint(0, 12), QPoint(-30, -25), QPoint(40, 9)}) {
        lazy.MoveLayer(step.x(), step.y());
        made.MoveLayer(step.x(), step.y());
        EXPECT_EQ(Knots(lazy), Knots(made)) << step.x() << "," << step.y();
    }
    TPlateModel added; // made in part when added, then moved as far in one step
    UseSmallPlate(added, 24, 20, 3);
    added.AddImageLayer(turned, photo);
    added.MoveLayer(25, -4);
    EXPECT_EQ(Knots(added), Knots(made));
    EXPECT_EQ(added.LayerBitmap(0), whole);

    lazy.ToggleKnot(10, 5); // the layer now lies at (5, -14)
    made.ToggleKnot(10, 5);
    EXPECT_EQ(lazy.LayerBitmap(0), made.LayerBitmap(0));
    EXPECT_NE(lazy.LayerBitmap(0), whole);
    EXPECT_EQ(lazy.Layer(0).Raster, made.Layer(0).Raster);
    EXPECT_EQ(Knots(lazy), Knots(made));

    lazy.SetImageLayerData(turned); // unedited again, made in part again
    EXPECT_EQ(lazy.Layer(0).Raster, whole);
    EXPECT_EQ(lazy.Design().Layers[0].Raster, whole);
}
