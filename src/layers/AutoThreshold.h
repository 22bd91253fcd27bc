#pragma once

#include "layers/LayerRecords.h"

#include <QImage>
#include <array>
#include <cstdint>

// The automatic black/white threshold (自动 beside 黑白分割): Otsu's threshold of the grey
// levels the pipeline makes before its threshold step.
namespace knot {

using GreyHistogram = std::array<std::uint64_t, 256>;

// The threshold, as ColorSplit takes it (a level at least this becomes white), that splits the
// counted levels into two classes of the largest between-class variance. Where a range of cuts
// shares that variance (no level between two clusters) the cut lies in the middle of the range.
// A histogram of fewer than two distinct levels gives 128: dark pictures become knots, light
// ones background.
int OtsuThreshold(const GreyHistogram &Histogram);

// The grey levels of Source after the record's colour steps and inversion, at the record's
// scales and without its threshold. The angle is left out: the white corners a turn adds are
// not the picture's. Throws KnotError when the pipeline refuses the picture.
GreyHistogram EffectGreyHistogram(const QImage &Source, const TImageEffectData &Data);

// OtsuThreshold of EffectGreyHistogram: the ColorSplit for this source and these settings.
int AutoThreshold(const QImage &Source, const TImageEffectData &Data);

} // namespace knot
