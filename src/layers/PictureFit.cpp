#include "layers/PictureFit.h"

#include "layers/ImageEffect.h"
#include "plate/SettingRanges.h"

#include <algorithm>

namespace knot {

namespace {

// The largest rate in the range whose scaled side is at most `room`, or 0 when none is.
// ScaledSide rounds, so the side grows with the rate but not always by one: search, do not divide.
int LargestRate(std::int64_t side, int room)
{
    const SettingRange range = setting::EffectScale;
    int low = range.minimum - 1; // the largest rate known to fit (minimum - 1: none yet)
    int high = range.maximum + 1; // the smallest rate known not to fit
    while (high - low > 1) {
        const int rate = low + (high - low) / 2;
        if (ScaledSide(side, rate) <= room)
            low = rate;
        else
            high = rate;
    }
    return low < range.minimum ? 0 : low;
}

} // namespace

PictureFit FitPictureToPlate(QSize Picture, int Angle, int PlateWidth, int PlateHeight, bool Locked)
{
    PictureFit fit;
    if (Picture.width() <= 0 || Picture.height() <= 0)
        return fit;
    const QSize turned = GetRotatedSize(Picture.width(), Picture.height(), Angle);
    const int minimum = setting::EffectScale.minimum;
    const int width = LargestRate(turned.width(), PlateWidth);
    const int height = LargestRate(turned.height(), PlateHeight);
    fit.Fits = width > 0 && height > 0;
    if (Locked)
        fit.RateWidth = fit.RateHeight = std::max(std::min(width, height), minimum);
    else {
        fit.RateWidth = std::max(width, minimum);
        fit.RateHeight = std::max(height, minimum);
    }
    return fit;
}

} // namespace knot
