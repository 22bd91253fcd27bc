#pragma once

#include <QSize>

// The scales at which a picture, turned by its angle, just fits the plate: what 适合字版 and
// 添加图片（适合字版）... set.
namespace knot {

struct PictureFit {
    int RateWidth = 100;  // percent
    int RateHeight = 100; // percent
    // False when even the smallest scale gives a picture larger than the plate; the scales
    // are then that smallest scale.
    bool Fits = true;
};

// The largest scales within the adjustment dialog's range (setting::EffectScale) at which the
// turned picture's sides (GetRotatedSize, then ScaledSide) are at most the plate's width and
// height in knots. With Locked, one scale for both sides, the largest at which both fit.
// An empty picture fits at any scale and keeps 100 %.
PictureFit FitPictureToPlate(QSize Picture, int Angle, int PlateWidth, int PlateHeight, bool Locked);

} // namespace knot
