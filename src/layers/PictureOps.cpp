#include "layers/PictureOps.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <utility>

namespace knot {

namespace {

constexpr QRgb kBlackPixel = 0xFF000000u;

constexpr std::array<std::uint8_t, 256> kThird = [] {
    std::array<std::uint8_t, 256> third{};
    for (int i = 0; i < 256; ++i)
        third[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
    return third;
}();

int Clamp255(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

std::int64_t Limit(int v) { return std::clamp(v, -kAdjustmentLimit, kAdjustmentLimit); }

template <typename F> ChannelTable MakeTable(F f)
{
    ChannelTable table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Clamp255(f(std::int64_t(i))));
    return table;
}

// A mapped adjustment as the picture operations take it.
int Adjustment(std::int32_t v, int lo, int hi)
{
    return static_cast<int>(std::clamp<std::int64_t>(MapAdjustment(v, lo, hi), -kAdjustmentLimit, kAdjustmentLimit));
}

// The three products of the threshold's L, each rounded to long double as the sum takes them.
struct LumaProducts {
    std::array<long double, 256> red{}, green{}, blue{};

    LumaProducts()
    {
        for (int i = 0; i < 256; ++i) {
            red[static_cast<std::size_t>(i)] = 0.3L * i;
            green[static_cast<std::size_t>(i)] = 0.59L * i;
            blue[static_cast<std::size_t>(i)] = 0.11L * i;
        }
    }
    // L = RoundEven(0.3 * red + 0.59 * green + 0.11 * blue), its low 8 bits.
    std::int64_t Level(std::size_t r, std::size_t g, std::size_t b) const
    {
        return RoundEven(red[r] + green[g] + blue[b]) & 0xFF;
    }
};

// What the threshold makes of each grey level: on a grey pixel L is its level (the formula is
// applied all the same).
std::array<QRgb, 256> ColorSplitGreyTable(int ColorSplit, const LumaProducts &luma)
{
    std::array<QRgb, 256> table{};
    for (std::size_t i = 0; i < 256; ++i)
        table[i] = luma.Level(i, i, i) >= ColorSplit ? kWhitePixel : kBlackPixel;
    return table;
}

} // namespace

std::int64_t MapAdjustment(std::int64_t v, int lo, int hi)
{
    const long double span = static_cast<long double>(hi - lo);
    return RoundEven(span / 200 * (static_cast<long double>(v) + 100) + lo);
}

ChannelTable OffsetTable(int offset)
{
    const std::int64_t o = Limit(offset);
    return MakeTable([o](std::int64_t i) { return i + o; });
}

ChannelTable BrightnessTable(int k)
{
    const std::int64_t kk = Limit(k);
    return MakeTable([kk](std::int64_t i) {
        if (kk > 0)
            return i + (((255 - i) * kk) >> 8);
        if (kk < 0)
            return i - ((i * -kk) >> 8);
        return i;
    });
}

ChannelTable ContrastTable(int k)
{
    const std::int64_t kk = Limit(k);
    return MakeTable([kk](std::int64_t i) { return i + ((i - 128) * kk) / 256; });
}

std::array<int, 256> SaturationTable(int s)
{
    const std::int64_t ss = Limit(s);
    std::array<int, 256> a{};
    for (int i = 0; i < 256; ++i)
        a[static_cast<std::size_t>(i)] = static_cast<int>((ss * i) >> 8);
    return a;
}

ChannelTable InversionTable()
{
    return MakeTable([](std::int64_t i) { return 255 - i; });
}

ChannelTable IdentityTable()
{
    return MakeTable([](std::int64_t i) { return i; });
}

ChannelTable Compose(const ChannelTable &a, const ChannelTable &b)
{
    ChannelTable c{};
    for (std::size_t i = 0; i < 256; ++i)
        c[i] = b[a[i]];
    return c;
}

void ApplyColorSplit(int ColorSplit, QImage &Picture)
{
    if (ColorSplit == 0 || IsEmptyPicture(Picture))
        return;
    if (Picture.format() != kRasterFormat)
        Picture = Picture.convertToFormat(kRasterFormat);
    const LumaProducts luma;
    const std::array<QRgb, 256> greyResult = ColorSplitGreyTable(ColorSplit, luma);
    const int width = Picture.width();
    for (int y = 0; y < Picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(Picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            const unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r == g && g == b)
                row[x] = greyResult[r];
            else
                row[x] = luma.Level(r, g, b) >= ColorSplit ? kWhitePixel : kBlackPixel;
        }
    }
}

// The colour steps in their order (offsets, brightness, contrast, saturation, grey,
// inversion, threshold) work pixel by pixel and the mirrors only move pixels, so one pass
// with the steps' tables composed gives what the steps give one after another.
GreySteps EffectSteps(const TImageEffectData &Data)
{
    GreySteps steps;
    steps.red = steps.green = steps.blue = IdentityTable();
    if (Data.Red != 0 || Data.Green != 0 || Data.Blue != 0) {
        steps.red = OffsetTable(Adjustment(Data.Red, -255, 255));
        steps.green = OffsetTable(Adjustment(Data.Green, -255, 255));
        steps.blue = OffsetTable(Adjustment(Data.Blue, -255, 255));
    }
    const auto then = [&steps](const ChannelTable &table) {
        steps.red = Compose(steps.red, table);
        steps.green = Compose(steps.green, table);
        steps.blue = Compose(steps.blue, table);
    };
    if (Data.Brightness != 0)
        then(BrightnessTable(Adjustment(Data.Brightness, -256, 256)));
    if (Data.Contrast != 0)
        then(ContrastTable(Adjustment(Data.Contrast, -256, 256)));
    // The test matters: saturation 0 (s = 255) changes pixels.
    steps.saturate = Data.Saturation != 0;
    if (steps.saturate)
        steps.saturation = SaturationTable(Adjustment(Data.Saturation, 0, 510));
    // The grey level becomes the final pixel: inverted, then cut at the threshold (unless the
    // error diffusion cuts it after the pass).
    const ChannelTable level = Data.Invert ? InversionTable() : IdentityTable();
    const bool cut = Data.ColorSplit != 0 && !Data.Dither;
    std::array<QRgb, 256> split{};
    if (cut)
        split = ColorSplitGreyTable(Data.ColorSplit, LumaProducts());
    for (std::size_t i = 0; i < 256; ++i) {
        const QRgb v = level[i];
        steps.grey[i] = cut ? split[v] : (kBlackPixel | (v << 16) | (v << 8) | v);
    }
    steps.mirrorLeftRight = Data.Flip;
    steps.mirrorTopBottom = Data.Flop;
    return steps;
}

int DitherThreshold(int ColorSplit)
{
    return ColorSplit == 0 ? 128 : std::clamp(ColorSplit, 1, 255);
}

namespace {

// One row of the error diffusion in direction Step (+1 or -1). `above` holds the error in
// sixteenths that the row above left for this one; `below` receives, once per entry, what this
// row leaves for the next, with one spare entry each side where error leaving the picture lands.
// Along the row the error travels in registers (the same integer sums in another order), so no
// pixel waits on a store of the one before.
template <int Step> void DitherRow(QRgb *row, int width, int threshold, const int *above, int *below)
{
    // s >= threshold exactly when the sum in sixteenths, u = 16 * s + (0..15), reaches this.
    const int limit = 16 * threshold;
    int x = Step > 0 ? 0 : width - 1;
    int ahead = 0;  // 7e of the pixel before, for this one
    int behind = 0; // what the next row's pixel under this one has gathered so far
    int under = 0;  // ... and under the one after it
    for (int n = 0; n < width; ++n, x += Step) {
        // Only `ahead` waits on the pixel before; the rest of u is loaded meanwhile.
        const int u = 16 * static_cast<int>(row[x] & 0xFFu) + above[x] + 8 + ahead;
        const int s = u >> 4;
        // All ones when white, by arithmetic, not a branch: a photo's pixels would mispredict
        // half the time.
        const int white = (limit - 1 - u) >> 31;
        row[x] = kBlackPixel | (static_cast<QRgb>(white) & 0xFFFFFFu);
        const int e = s - (white & 255);
        ahead = 7 * s - (white & (7 * 255));
        below[x - Step] = behind + 3 * e;
        behind = under + 5 * e;
        under = e;
    }
    below[x - Step] = behind;
    below[x] = under;
}

} // namespace

ErrorDiffusion::ErrorDiffusion(int ColorSplit, int width)
    : threshold_(DitherThreshold(ColorSplit)), width_(width),
      errors_(2 * (static_cast<std::size_t>(width) + 2), 0), above_(errors_.data() + 1),
      below_(above_ + width + 2)
{
}

void ErrorDiffusion::Rows(uchar *bits, qsizetype bytesPerLine, int first, int last)
{
    for (int y = first; y < last; ++y) {
        auto *row = reinterpret_cast<QRgb *>(bits + static_cast<qsizetype>(y) * bytesPerLine);
        if (y % 2 == 0)
            DitherRow<1>(row, width_, threshold_, above_, below_);
        else
            DitherRow<-1>(row, width_, threshold_, above_, below_);
        std::swap(above_, below_);
    }
}

void ApplyDither(int ColorSplit, QImage &Picture)
{
    if (IsEmptyPicture(Picture))
        return;
    if (Picture.format() != kRasterFormat)
        Picture = Picture.convertToFormat(kRasterFormat);
    ErrorDiffusion diffusion(ColorSplit, Picture.width());
    diffusion.Rows(Picture.bits(), Picture.bytesPerLine(), 0, Picture.height());
}

FoldedGreySteps::FoldedGreySteps(const GreySteps &steps) : grey_(steps.grey)
{
    for (std::size_t i = 0; i < 256; ++i) {
        redThird_[i] = kThird[steps.red[i]];
        greenThird_[i] = kThird[steps.green[i]];
        blueThird_[i] = kThird[steps.blue[i]];
    }
    if (!steps.saturate)
        return;
    const std::array<int, 256> &a = steps.saturation;
    for (std::size_t i = 0; i < 256; ++i) {
        redA_[i] = a[steps.red[i]];
        greenA_[i] = a[steps.green[i]];
        blueA_[i] = a[steps.blue[i]];
        base_[i] = static_cast<int>(i) - a[i]; // g - A(g); g is at most 255
    }
    const auto [minA, maxA] = std::minmax_element(a.begin(), a.end());
    const auto [minBase, maxBase] = std::minmax_element(base_.begin(), base_.end());
    const int lowest = *minBase + *minA;
    const int highest = *maxBase + *maxA;
    clampThird_.resize(static_cast<std::size_t>(highest - lowest + 1));
    for (int v = lowest; v <= highest; ++v)
        clampThird_[static_cast<std::size_t>(v - lowest)] = kThird[static_cast<std::size_t>(Clamp255(v))];
    for (int &b : base_)
        b -= lowest;
}

} // namespace knot
