/*
 * Tests the images that supply a colour for each text pixel: gradients, random noise and textures.
 * Each Prepare function sizes the image it is given and fills it from the settings, whereas
 * AddNoise alters an existing image in place. Exact pixel values are expected for gradients and
 * textures. Noise is checked by its range, and by repeating the draw from the same seed of the
 * shared generator.
 */
#include "platform/Raster.h"
#include "platform/SharedRandom.h"
#include "textengine/SatinEffect.h"
#include "textengine/SatinForeground.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace knot;

namespace {

// Reading one channel is enough for the white to black gradients, where all three are equal.
std::vector<int> RedAlongRow(const QImage &image, int row)
{
    std::vector<int> values;
    for (int c = 0; c < image.width(); ++c)
        values.push_back(RedOf(FromPixel(image.pixel(c, row))));
    return values;
}

std::vector<int> RedDownColumn(const QImage &image, int column)
{
    std::vector<int> values;
    for (int r = 0; r < image.height(); ++r)
        values.push_back(RedOf(FromPixel(image.pixel(column, r))));
    return values;
}

// An enabled gradient (settings objects are not copied, so it lives on the heap).
std::unique_ptr<TSatinGradual> Gradient(TSatinGradualStyle style, TColor start = clWhite, TColor end = clBlack)
{
    // Callers pass the dereferenced temporary straight on. It lives until the end of that
    // statement, so the gradient may be read only during the call.
    auto g = std::make_unique<TSatinGradual>();
    g->SetEnabled(true);
    g->SetStyle(style);
    g->SetStartColor(start);
    g->SetEndColor(end);
    return g;
}

} // namespace

TEST(SatinForeground, GradientsStepFromTheirFirstColourAndStopShortOfTheLast)
{
    QImage fore;
    PrepareGradient(fore, 3, 10, *Gradient(satingsTopToBottom));
    ASSERT_EQ(fore.size(), QSize(3, 10));
    // Each row moves by 255 / 10 = 25.5, with the distance cut to a whole number: row 1 is 255 -
    // 25 = 230 and row 9 is 255 - 229 = 26, short of the final 0.
    EXPECT_EQ(RedDownColumn(fore, 2), (std::vector<int>{255, 230, 204, 179, 153, 128, 102, 77, 51, 26}));
    EXPECT_EQ(RedAlongRow(fore, 4), (std::vector<int>{153, 153, 153}));

    PrepareGradient(fore, 5, 2, *Gradient(satingsCenterToLeftRight));
    // The half width is rounded up, so 5 columns give 3 steps of 255 / 3 = 85. The outer columns
    // hold the end colour and the middle stops at 170.
    EXPECT_EQ(RedAlongRow(fore, 1), (std::vector<int>{0, 85, 170, 85, 0}));

    PrepareGradient(fore, 4, 1, *Gradient(satingsLeftToRight));
    EXPECT_EQ(RedAlongRow(fore, 0), (std::vector<int>{255, 192, 128, 64}));
    PrepareGradient(fore, 4, 1, *Gradient(satingsRightToLeft));
    // The reversed style runs from the end colour at the left, so 0 is exact and the start colour
    // 255 is the one not reached.
    EXPECT_EQ(RedAlongRow(fore, 0), (std::vector<int>{0, 63, 127, 191}));
    PrepareGradient(fore, 1, 4, *Gradient(satingsBottomToTop));
    EXPECT_EQ(RedDownColumn(fore, 0), (std::vector<int>{0, 63, 127, 191}));
    PrepareGradient(fore, 2, 4, *Gradient(satingsCenterToTopBottom));
    // Four rows make halves of 2, and one step is 255 / 2 cut to 127.
    EXPECT_EQ(RedDownColumn(fore, 1), (std::vector<int>{0, 127, 127, 0}));
}

TEST(SatinForeground, GradientChannelsMoveSeparately)
{
    QImage fore;
    PrepareGradient(fore, 2, 1, *Gradient(satingsLeftToRight, MakeColor(10, 200, 0), MakeColor(20, 100, 255)));
    // Column 1 of 2 is halfway: 10 + 5, 200 - 50, and 0 + 127 after cutting 127.5.
    EXPECT_EQ(FromPixel(fore.pixel(1, 0)), MakeColor(15, 150, 127));
}

TEST(SatinForeground, NoiseSpreadsEachChannelAroundTheFontColour)
{
    QImage fore;
    // Seeded so that the second image below can be drawn from the same sequence.
    RandomSeed(7);
    PrepareNoise(fore, 20, 10, MakeColor(100, 0, 250), 11);
    ASSERT_EQ(fore.size(), QSize(20, 10));
    bool varied = false;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 20; ++c) {
            const TColor p = FromPixel(fore.pixel(c, r));
            // An amount of 11 shifts a channel by -5 to 5, giving 95 to 105 here. Blue can reach
            // 250 + 5 = 255 without clamping.
            EXPECT_GE(RedOf(p), 95);
            EXPECT_LE(RedOf(p), 105);
            EXPECT_LE(GreenOf(p), 5); // clamped at 0
            EXPECT_GE(BlueOf(p), 245);
            EXPECT_LE(BlueOf(p), 255);
            // One red value unlike the first pixel's is enough to show that the image is not a
            // flat colour.
            varied |= RedOf(p) != RedOf(FromPixel(fore.pixel(0, 0)));
        }
    EXPECT_TRUE(varied);

    QImage again;
    RandomSeed(7);
    PrepareNoise(again, 20, 10, MakeColor(100, 0, 250), 11);
    EXPECT_EQ(again, fore);
}

TEST(SatinForeground, AddedNoiseStaysWithinHalfTheAmount)
{
    QImage fore = NewRaster(8, 8);
    fore.fill(ToPixel(MakeColor(128, 255, 0)));
    // No seed is needed, as the bounds hold for any sequence. An even amount is lopsided: 6 shifts
    // by -3 to 2, so 128 becomes 125 to 130, while 255 and 0 are clamped at the ends of the range.
    AddNoise(fore, 6);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const TColor p = FromPixel(fore.pixel(c, r));
            EXPECT_GE(RedOf(p), 125);
            EXPECT_LE(RedOf(p), 130);
            EXPECT_GE(GreenOf(p), 252);
            EXPECT_LE(BlueOf(p), 2);
        }
}

TEST(SatinForeground, TexturesArePlacedByTheirMode)
{
    QImage tile = NewRaster(2, 2);
    tile.fill(ToPixel(clRed));
    // One odd pixel in the lower right corner reveals where each copy of the tile begins.
    tile.setPixel(1, 1, ToPixel(clYellow));
    TSatinTexture texture;
    texture.SetEnabled(true);
    texture.Picture().SetGraphic(tile);
    const QRgb f = ToPixel(clBlack), r = ToPixel(clRed), y = ToPixel(clYellow);
    struct Case {
        TSatinTextureMode mode;
        std::vector<std::vector<QRgb>> expected; // 5 x 3 foreground
    };
    // Centring rounds the free space down: (5 - 2) / 2 = 1 column and (3 - 2) / 2 = 0 rows, which
    // puts the yellow pixel at (2, 1). Pixels the tile does not reach keep the font colour.
    const std::vector<Case> cases{
        {tmTiled, {{r, r, r, r, r}, {r, y, r, y, r}, {r, r, r, r, r}}},
        {tmNormal, {{r, r, f, f, f}, {r, y, f, f, f}, {f, f, f, f, f}}},
        {tmCenter, {{f, r, r, f, f}, {f, r, y, f, f}, {f, f, f, f, f}}},
    };
    for (const Case &c : cases) {
        texture.SetMode(c.mode);
        QImage fore;
        PrepareTexture(fore, 5, 3, clBlack, texture);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col)
                EXPECT_EQ(fore.pixel(col, row), c.expected[row][col]) << int(c.mode) << ": " << col << "," << row;
    }
    // Stretched to 4 x 6, each tile pixel covers a block of 2 x 3, so yellow begins at (2, 3). The
    // pixels on both sides of that corner are pure colours, so the scaling does not blend
    // neighbours.
    texture.SetMode(tmStretched);
    QImage fore;
    PrepareTexture(fore, 4, 6, clBlack, texture);
    EXPECT_EQ(fore.pixel(0, 0), r);
    EXPECT_EQ(fore.pixel(3, 5), y);
    EXPECT_EQ(fore.pixel(2, 3), y);
    EXPECT_EQ(fore.pixel(1, 2), r);
}

TEST(SatinForeground, TransparentTexturePixelsKeepTheFontColour)
{
    // The format needs an alpha channel, or the transparent fill would be lost.
    QImage tile(1, 1, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    TSatinTexture texture;
    texture.Picture().SetGraphic(tile);
    QImage fore;
    PrepareTexture(fore, 3, 3, clYellow, texture);
    EXPECT_EQ(FromPixel(fore.pixel(1, 1)), clYellow);
}
