#include "platform/Color.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"

#include <gtest/gtest.h>

using namespace knot;

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundEven(2.5L), 2);
    EXPECT_EQ(RoundEven(3.5L), 4);
    EXPECT_EQ(RoundEven(-25.5L), -26);
    EXPECT_EQ(RoundEven(0.49L), 0);
    EXPECT_EQ(RoundEven(-0.51L), -1);
}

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
    EXPECT_EQ(FromPixel(dst.pixel(0, 3)), MakeColor(0x0F, 0xF0, 0x00));
}

TEST(Raster, EllipseStaysInsideItsBox)
{
    QImage r = NewRaster(12, 12);
    r.fill(kWhitePixel);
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
