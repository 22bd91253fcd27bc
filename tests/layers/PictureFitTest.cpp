/*
 * Checks the choice of the two rates that scale a turned picture to fill a plate without
 * overrunning it. The first test recomputes the scaled sides from GetRotatedSize and ScaledSide
 * and asks whether one step more would still fit. The second sends the chosen rates through
 * ApplyImageEffect and measures the picture that comes out, and the last covers a picture of size
 * zero.
 */
#include "layers/PictureFit.h"

#include "layers/ImageEffect.h"
#include "plate/SettingRanges.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

using namespace knot;

namespace {

// The limits are inclusive, so a side exactly as long as the plate fits. The size passed in must
// be the one after turning.
bool SidesFit(QSize turned, int rateWidth, int rateHeight, int plateWidth, int plateHeight)
{
    return ScaledSide(turned.width(), rateWidth) <= plateWidth && ScaledSide(turned.height(), rateHeight) <= plateHeight;
}

} // namespace

// Every picture, plate and angle: the turned, scaled picture fits, and one percent more on a
// side (both sides with the lock) would not, unless the range ends there.
TEST(PictureFit, JustFitsTheTurnedPicture)
{
    // The extremes push the rates to both ends: unturned, 2 x 2 would need 25000 percent to fill
    // 500 x 500, while 3 x 5000 would need 0.16 percent to fit a height of 8.
    const QSize pictures[] = {{2, 2}, {37, 91}, {101, 7}, {640, 480}, {4000, 3000}, {3, 5000}};
    const QSize plates[] = {{8, 8}, {32, 32}, {500, 120}, {13, 499}, {500, 500}};
    const int angles[] = {0, 1, 30, 45, 90, 135, 180, 270, 359, 360};
    const int top = setting::EffectScale.maximum;
    const int bottom = setting::EffectScale.minimum;
    for (const QSize picture : pictures)
        for (const QSize plate : plates)
            for (const int angle : angles)
                for (const bool locked : {false, true}) {
                    SCOPED_TRACE(testing::Message() << picture.width() << "x" << picture.height() << " on "
                                                    << plate.width() << "x" << plate.height() << " at " << angle
                                                    << (locked ? " locked" : ""));
                    const QSize turned = GetRotatedSize(picture.width(), picture.height(), angle);
                    const PictureFit fit = FitPictureToPlate(picture, angle, plate.width(), plate.height(), locked);
                    ASSERT_GE(fit.RateWidth, bottom);
                    ASSERT_LE(fit.RateWidth, top);
                    ASSERT_GE(fit.RateHeight, bottom);
                    ASSERT_LE(fit.RateHeight, top);
                    if (locked)
                        EXPECT_EQ(fit.RateWidth, fit.RateHeight);
                    EXPECT_EQ(fit.Fits, SidesFit(turned, fit.RateWidth, fit.RateHeight, plate.width(), plate.height()));
                    if (!fit.Fits) {
                        // Only a picture too large even at the smallest scale fails, and gets that scale.
                        EXPECT_FALSE(SidesFit(turned, bottom, bottom, plate.width(), plate.height()));
                        // Without the lock one side may still fit at a larger rate, so only one of
                        // the two has to sit at the minimum.
                        EXPECT_TRUE(fit.RateWidth == bottom || fit.RateHeight == bottom);
                        continue;
                    }
                    if (locked) {
                        // With one shared rate it is enough that either side overruns at the next
                        // step; the other may have room left. At the top of the range there is no
                        // next step to try.
                        if (fit.RateWidth < top)
                            EXPECT_FALSE(SidesFit(turned, fit.RateWidth + 1, fit.RateWidth + 1, plate.width(),
                                                  plate.height()));
                        continue;
                    }
                    if (fit.RateWidth < top)
                        EXPECT_GT(ScaledSide(turned.width(), fit.RateWidth + 1), plate.width());
                    if (fit.RateHeight < top)
                        EXPECT_GT(ScaledSide(turned.height(), fit.RateHeight + 1), plate.height());
                }
}

// The pipeline's own result at the fitted scales lies within the plate and touches a side.
TEST(PictureFit, PipelineResultFitsThePlate)
{
    const QImage picture = test::Picture(123, 77, [](int x, int y) { return test::Px(x, y, 0); });
    for (const int angle : {0, 30, 90, 200})
        for (const bool locked : {false, true}) {
            SCOPED_TRACE(testing::Message() << angle << (locked ? " locked" : ""));
            const PictureFit fit = FitPictureToPlate(picture.size(), angle, 40, 25, locked);
            ASSERT_TRUE(fit.Fits);
            TImageEffectData data;
            data.Angle = angle;
            data.RateWidth = fit.RateWidth;
            data.RateHeight = fit.RateHeight;
            QImage result = picture;
            ApplyImageEffect(data, result);
            EXPECT_LE(result.width(), 40);
            EXPECT_LE(result.height(), 25);
            // Rates are whole percents, so a side can jump past the limit: at angle 0 the width of
            // 123 goes from 39.36 at 32 percent to 40.59 at 33. One pixel short therefore counts
            // as full.
            EXPECT_TRUE(result.width() >= 39 || result.height() >= 24); // no room left for a larger scale
        }
}

TEST(PictureFit, EmptyPictureKeepsFullScale)
{
    const PictureFit fit = FitPictureToPlate(QSize(0, 0), 45, 32, 32, true);
    EXPECT_TRUE(fit.Fits);
    EXPECT_EQ(fit.RateWidth, 100);
    EXPECT_EQ(fit.RateHeight, 100);
}
