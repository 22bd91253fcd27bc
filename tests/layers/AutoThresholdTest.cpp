#include "layers/AutoThreshold.h"

#include "layers/ImageEffect.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace knot;

namespace {

using test::Px;

QRgb Grey(int v) { return Px(v, v, v); }

// Pixels of level a on the left `share` of the columns, b on the rest.
QImage TwoLevels(int a, int b, double share)
{
    const int w = 100;
    return test::Picture(w, 60, [=](int x, int) { return Grey(x < share * w ? a : b); });
}

// Two noisy clusters (normal around a and b, clipped to 0..255), half the pixels each.
QImage Bimodal(int a, int b, double sigma, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> left(a, sigma), right(b, sigma);
    return test::Picture(200, 150, [&](int x, int) {
        const double v = x < 100 ? left(random) : right(random);
        return Grey(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    });
}

// How many pixels of the picture the threshold turns into knots.
int Knots(const QImage &source, const TImageEffectData &data)
{
    QImage result;
    ApplyImageEffect(data, source, result);
    int knots = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            knots += (result.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return knots;
}

} // namespace

TEST(AutoThreshold, TwoLevelsSplitInTheMiddle)
{
    struct Case {
        int a, b;
        double share;
        int expected;
    };
    // Multiples of 3 pass the grey conversion unchanged.
    const Case cases[] = {{0, 255, 0.5, 128}, {51, 201, 0.5, 126}, {51, 201, 0.1, 126},
                          {198, 201, 0.7, 200}, {249, 255, 0.5, 252}, {0, 3, 0.5, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b << " share " << c.share);
        EXPECT_EQ(AutoThreshold(TwoLevels(c.a, c.b, c.share), TImageEffectData()), c.expected);
    }
}

TEST(AutoThreshold, BimodalNoiseSplitsBetweenTheModes)
{
    struct Case {
        int a, b;
        double sigma;
    };
    for (const Case c : {Case{60, 190, 12}, Case{30, 120, 8}, Case{150, 240, 5}}) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        const QImage picture = Bimodal(c.a, c.b, c.sigma, 7);
        TImageEffectData data;
        data.ColorSplit = AutoThreshold(picture, data);
        const int middle = (c.a + c.b) / 2;
        EXPECT_NEAR(data.ColorSplit, middle, 6);
        // The cut falls between the clusters: the dark half becomes knots, nearly exactly.
        EXPECT_NEAR(Knots(picture, data), 100 * 150, 10);
    }
}

TEST(AutoThreshold, FewerThanTwoLevelsGiveTheMiddle)
{
    EXPECT_EQ(OtsuThreshold(GreyHistogram{}), 128);
    EXPECT_EQ(AutoThreshold(TwoLevels(30, 30, 0.5), TImageEffectData()), 128);
}

// The levels are counted after the colour steps and the inversion, so the threshold follows them.
TEST(AutoThreshold, CountsLevelsAfterTheColourSteps)
{
    const QImage picture = TwoLevels(39, 120, 0.5);
    TImageEffectData data;
    EXPECT_EQ(AutoThreshold(picture, data), 80);
    data.Invert = true; // 216 and 135
    EXPECT_EQ(AutoThreshold(picture, data), 176);
    data.Invert = false;
    data.Brightness = 100; // both white: one level
    EXPECT_EQ(AutoThreshold(picture, data), 128);
    data.Brightness = 0;
    data.ColorSplit = 200; // the record's own threshold is not what is measured
    data.Angle = 45;       // nor the white corners of a turn
    data.RateWidth = data.RateHeight = 50;
    EXPECT_EQ(AutoThreshold(picture, data), 80);
}

TEST(AutoThreshold, RefusedPictureThrows)
{
    EXPECT_ANY_THROW(AutoThreshold(QImage(), TImageEffectData()));
}
