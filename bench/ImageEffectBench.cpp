// The image layer pipeline on a 4000 x 3000 photo-sized picture with every setting in use,
// against copying the source picture's bytes with memcpy in the same run: compare as ratios.
#include "layers/ImageEffect.h"
#include "platform/Raster.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace knot;

namespace {

// Deterministic pseudo-random pixels (a 32-bit xorshift), made once for every benchmark.
const QImage &Source()
{
    static const QImage source = [] {
        QImage p = NewRaster(4000, 3000);
        std::uint32_t state = 2463534242u;
        for (int y = 0; y < p.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(p.scanLine(y));
            for (int x = 0; x < p.width(); ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                row[x] = 0xFF000000u | (state & 0xFFFFFFu);
            }
        }
        return p;
    }();
    return source;
}

TImageEffectData EverySetting()
{
    TImageEffectData d;
    d.Red = 10;
    d.Green = -20;
    d.Blue = 30;
    d.Brightness = 15;
    d.Contrast = 25;
    d.Saturation = -30;
    d.ColorSplit = 128;
    d.Invert = true;
    d.RateWidth = 50;
    d.RateHeight = 50;
    d.Angle = 30;
    d.Flip = true;
    d.Flop = true;
    return d;
}

void BM_ApplyImageEffect_4000x3000_30deg_50pct_AllSettings(benchmark::State &state)
{
    const TImageEffectData data = EverySetting();
    QImage picture;
    for (auto _ : state) {
        picture = Source(); // shared, no pixel copy: the pipeline reads it and makes its own
        ApplyImageEffect(data, picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["out_pixels"] = static_cast<double>(picture.width()) * picture.height();
}

// The same at 100 %: the whole turned canvas (about 23 million pixels) is made.
void BM_ApplyImageEffect_4000x3000_30deg_100pct_AllSettings(benchmark::State &state)
{
    TImageEffectData data = EverySetting();
    data.RateWidth = data.RateHeight = 100;
    QImage picture;
    for (auto _ : state) {
        picture = Source();
        ApplyImageEffect(data, picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["out_pixels"] = static_cast<double>(picture.width()) * picture.height();
}

void BM_MemcpyOfTheSourcePicture(benchmark::State &state)
{
    const QImage &source = Source();
    const auto bytes = static_cast<std::size_t>(source.sizeInBytes());
    std::vector<uchar> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), source.constBits(), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_MemcpyOfTheSourcePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyImageEffect_4000x3000_30deg_50pct_AllSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyImageEffect_4000x3000_30deg_100pct_AllSettings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
