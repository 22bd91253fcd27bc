#include "layers/AutoThreshold.h"

#include "layers/ImageEffect.h"
#include "platform/Raster.h"

#include <algorithm>

namespace knot {

int OtsuThreshold(const GreyHistogram &Histogram)
{
    long double total = 0;
    long double sum = 0;
    int levels = 0;
    for (int i = 0; i < 256; ++i) {
        const auto n = static_cast<long double>(Histogram[static_cast<std::size_t>(i)]);
        total += n;
        sum += n * i;
        levels += Histogram[static_cast<std::size_t>(i)] != 0;
    }
    if (levels < 2)
        return 128;
    // Cut k puts levels 0..k in the dark class. The variance is compared as
    // (sum0 * total - sum * count0)^2 / (count0 * count1), which is exact in long double for
    // any picture that fits in memory, so that a range of equal cuts is recognised as equal.
    long double best = -1;
    int first = 0;
    int last = 0;
    long double count0 = 0;
    long double sum0 = 0;
    for (int k = 0; k < 255; ++k) {
        count0 += static_cast<long double>(Histogram[static_cast<std::size_t>(k)]);
        sum0 += static_cast<long double>(Histogram[static_cast<std::size_t>(k)]) * k;
        const long double count1 = total - count0;
        if (count0 == 0 || count1 == 0)
            continue;
        const long double d = sum0 * total - sum * count0;
        const long double between = d * d / (count0 * count1);
        if (between > best) {
            best = between;
            first = last = k;
        } else if (between == best) {
            last = k;
        }
    }
    // Levels above the cut become white: ColorSplit is the cut plus one.
    return std::clamp((first + last) / 2 + 1, 1, 255);
}

GreyHistogram EffectGreyHistogram(const QImage &Source, const TImageEffectData &Data)
{
    TImageEffectData grey = Data;
    grey.ColorSplit = 0;
    // A picture one pixel wide or high has no pixels at angle 0; any other angle keeps them.
    if (Source.width() >= 2 && Source.height() >= 2)
        grey.Angle = 0;
    grey.Flip = grey.Flop = false;
    QImage levels;
    ApplyImageEffect(grey, Source, levels);
    GreyHistogram histogram{};
    for (int y = 0; y < levels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(levels.constScanLine(y));
        for (int x = 0; x < levels.width(); ++x)
            ++histogram[row[x] & 0xFF]; // grey: the three channels agree
    }
    return histogram;
}

int AutoThreshold(const QImage &Source, const TImageEffectData &Data)
{
    return OtsuThreshold(EffectGreyHistogram(Source, Data));
}

} // namespace knot
