/*
 * Checks how a blender combines a coverage mask, an opacity and a colour or foreground image with
 * the canvas beneath. Each case loads a small mask, sets the canvas brush, calls BlendColor or
 * BlendBitmap at a position, and reads the pixels back from the raster. The brush decides the
 * background: a solid one supplies its colour, a clear one leaves the canvas pixels in place.
 * Rejected foregrounds, clipping, empty masks and copying are covered as well.
 */
#include "textengine/SatinFontBase.h"
#include "textengine/SatinTestSupport.h"

#include <gtest/gtest.h>

using namespace knot;
using namespace knot::test;

namespace {

// A blender over a 6 x 4 white canvas.
struct BlendOnCanvas {
    // The order of these members matters: the canvas is built over the raster and the base takes
    // the canvas's address, so each must exist before the next.
    QImage raster = WhiteRaster(6, 4);
    RasterCanvas canvas{raster};
    TSatinFontBase base{&canvas};
    TSatinMask mask{nullptr};
    TSatinBlend &blend() { return base.Blend(); }
    TColor at(int x, int y) const { return FromPixel(raster.pixel(x, y)); }
};

TColor Grey(int v) { return MakeColor(v, v, v); }

} // namespace

TEST(SatinBlend, CoverageBlendsEachChannelByTheFormula)
{
    // The opacity becomes k = alpha x 256 / 100 rounded down, and the ink is scaled to coverage x
    // k / 256, also rounded down. Alpha 50 gives k = 128, and full ink 255 x 128 / 256 = 127.
    struct Case {
        int alpha, coverage;
        TColor background, color, expected;
    };
    const std::vector<Case> cases{
        {100, 255, clWhite, clBlack, clBlack},            // full ink reaches the colour exactly
        {100, 0, clWhite, clBlack, clWhite},              // no ink keeps the background
        {100, 128, clWhite, clBlack, Grey(127)},          // 255 + floor(-255 x 128 / 256)
        {70, 255, clWhite, clBlack, Grey(255 - 178)},     // k = 179, coverage 178: never exact
        {100, 1, clWhite, clBlack, Grey(254)},            // faint ink still marks the pixel
        {50, 255, Grey(0), MakeColor(255, 100, 3), MakeColor(126, 49, 1)}, // coverage 127
        {0, 255, clWhite, clBlack, clWhite},
    };
    for (const Case &c : cases) {
        BlendOnCanvas b;
        // The canvas starts white, so the case on Grey(0) holds only because the solid brush
        // colour replaces the canvas as background.
        b.canvas.Brush().Color = c.background;
        Load(b.mask, {{c.coverage}});
        b.blend().BlendColor(2, 1, c.color, static_cast<TSatinAlpha>(c.alpha), b.mask);
        EXPECT_EQ(b.at(2, 1), c.expected) << "alpha " << c.alpha << " coverage " << c.coverage;
    }
}

TEST(SatinBlend, ASolidBrushRepaintsTheRectangleAClearOneKeepsTheCanvas)
{
    for (TBrushStyle style : {bsSolid, bsClear}) {
        BlendOnCanvas b;
        b.raster.fill(ToPixel(clYellow));
        b.canvas.Brush().Color = clRed;
        b.canvas.Brush().Style = style;
        // Placed at (1, 1), this 2 x 2 mask covers (1, 1) to (2, 2), with its only ink at (2, 1).
        Load(b.mask, {{0, 255}, {0, 0}});
        b.blend().BlendColor(1, 1, clBlack, 0, b.mask); // alpha 0: the box is still written
        const TColor background = style == bsSolid ? clRed : clYellow;
        EXPECT_EQ(b.at(1, 1), background);
        EXPECT_EQ(b.at(2, 2), background);
        EXPECT_EQ(b.at(2, 1), background);
        EXPECT_EQ(b.at(0, 0), clYellow); // outside the rectangle
        EXPECT_EQ(b.at(3, 1), clYellow);
    }
}

TEST(SatinBlend, BitmapTakesEachPixelFromTheForeground)
{
    BlendOnCanvas b;
    b.canvas.Brush().Style = bsClear;
    Load(b.mask, {{255, 128}});
    QImage &fore = b.blend().Foreground();
    // Foreground returns a reference, so this replaces the image held by the blender. It is 2 x 1
    // to match the mask.
    fore = NewRaster(2, 1);
    fore.setPixel(0, 0, ToPixel(clRed));
    fore.setPixel(1, 0, ToPixel(Grey(0)));
    b.blend().BlendBitmap(4, 3, 100, b.mask);
    EXPECT_EQ(b.at(4, 3), clRed);
    EXPECT_EQ(b.at(5, 3), Grey(127));
}

TEST(SatinBlend, AForegroundOfTheWrongSizeIsRefusedBeforeDrawing)
{
    // The mask is 2 x 1, so these are too narrow, too tall and empty.
    for (const QSize size : {QSize(1, 1), QSize(2, 2), QSize(0, 0)}) {
        BlendOnCanvas b;
        b.canvas.Brush().Color = clRed;
        Load(b.mask, {{255, 255}});
        b.blend().Foreground() = NewRaster(size.width(), size.height());
        try {
            b.blend().BlendBitmap(0, 0, 100, b.mask);
            ADD_FAILURE() << size.width() << "x" << size.height();
        } catch (const SatinEInvalidForeBmp &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid foreground bitmap!"));
        }
        EXPECT_EQ(b.at(0, 0), clWhite); // the solid brush did not paint either
    }
    BlendOnCanvas b;
    Load(b.mask, {{255}});
    // The size is right here; the pixel format alone causes the refusal.
    b.blend().Foreground() = QImage(1, 1, QImage::Format_RGB888);
    EXPECT_THROW(b.blend().BlendBitmap(0, 0, 100, b.mask), SatinEInvalidForeBmp);
}

TEST(SatinBlend, MasksPartlyOffTheCanvasAreClippedAndEmptyOnesChangeNothing)
{
    BlendOnCanvas b;
    b.canvas.Brush().Style = bsClear;
    Load(b.mask, {{255, 255, 255}, {255, 255, 255}});
    // Mask columns fall on x = -2, -1 and 0, and rows on y = 3 and 4, which leaves just (0, 3) on
    // the canvas.
    b.blend().BlendColor(-2, 3, clBlack, 100, b.mask);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.at(x, y), x == 0 && y == 3 ? clBlack : clWhite) << x << "," << y;

    BlendOnCanvas e;
    e.mask.Downsample(QImage(), QSize(0, 3));
    e.blend().BlendColor(0, 0, clBlack, 100, e.mask);
    e.blend().BlendBitmap(0, 0, 100, e.mask); // an empty foreground fits an empty mask
    EXPECT_EQ(e.raster, WhiteRaster(6, 4));
}

TEST(SatinBlend, AssignCopiesTheForeground)
{
    TSatinBlend source(nullptr), copy(nullptr);
    source.Foreground() = NewRaster(3, 2);
    source.Foreground().fill(ToPixel(clRed));
    copy.Assign(source);
    EXPECT_EQ(copy.Foreground(), source.Foreground());
    TSatinMask mask(nullptr);
    // Assign takes the shared base type, so a mask compiles as a source and is turned down at run
    // time.
    EXPECT_THROW(copy.Assign(mask), SatinEConvertError);
}
