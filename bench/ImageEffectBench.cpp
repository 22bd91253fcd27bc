// The image layer pipeline on a 4000 x 3000 photo-sized picture, each case timed in pairs
// with its baseline on the same warm buffers: the pair's order alternates, the reported time
// is the case's, and the counter x_memcpy or x_memset is the median of the pairs' ratios.
// Repetitions run in random interleaving (a later --benchmark flag overrides).
//
// - the whole pipeline, 30 degrees, 50 %, every setting on, against a memcpy of the source:
//   as a fresh picture (the two-argument call), into a kept result, and on one thread (also
//   at 0 degrees);
// - a setting change of a layer at 100 % (0 and 30 degrees): the layer's raster remade in
//   place, against a memset of that raster or of the largest plate's picture; and the same
//   with fresh memory each time.
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "layers/ImageEffect.h"
#include "layers/PictureOps.h"
#include "layers/TurnScaleAndGrey.h"
#include "layers/ResultRaster.h"
#include "platform/Raster.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace knot;

namespace {

const QImage &Source() { return knot::bench::NoisePhoto(); }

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

using bench::Paired;

// A memcpy of the source's bytes into a buffer written before.
bench::PictureCopy SourceCopy() { return bench::PictureCopy(Source()); }

// ---- The whole pipeline, 30 degrees, 50 %, every setting on ------------------------------

void BM_Pipeline_30deg_50pct_AllSettings(benchmark::State &state)
{
    const TImageEffectData data = EverySetting();
    QImage picture;
    Paired(
        state, "x_memcpy",
        [&] {
            picture = Source(); // shared, no pixel copy: the pipeline reads it and makes its own
            ApplyImageEffect(data, picture);
            benchmark::DoNotOptimize(picture.constBits());
        },
        SourceCopy());
    state.counters["out_pixels"] = static_cast<double>(picture.width()) * picture.height();
}

void BM_Pipeline_30deg_50pct_AllSettings_IntoKeptResult(benchmark::State &state)
{
    const TImageEffectData data = EverySetting();
    QImage result;
    Paired(
        state, "x_memcpy",
        [&] {
            ApplyImageEffect(data, Source(), result);
            benchmark::DoNotOptimize(result.constBits());
        },
        SourceCopy());
}

// The one pass alone on one thread, what a core does; at 0 degrees it reads the source in order.
void BM_Pipeline_50pct_AllSettings_OneThread(benchmark::State &state)
{
    TImageEffectData data = EverySetting();
    data.Angle = static_cast<int>(state.range(0));
    const GreySteps steps = EffectSteps(data);
    const QSize rotated = GetRotatedSize(4000, 3000, data.Angle);
    QImage out = NewRaster(static_cast<int>(ScaledSide(rotated.width(), 50)),
                           static_cast<int>(ScaledSide(rotated.height(), 50)));
    Paired(
        state, "x_memcpy",
        [&] {
            TurnScaleAndGreyInto(Source(), rotated, rotated.width() / 2, rotated.height() / 2, data.Angle, steps, out,
                                 1);
            benchmark::DoNotOptimize(out.constBits());
        },
        SourceCopy());
}

// ---- A setting change of a layer at 100 % ------------------------------------------------

TImageEffectData LayerAt(int angle)
{
    TImageEffectData d;
    d.Contrast = 20;
    d.Angle = angle;
    return d;
}

// The layer's raster is remade from the source in place, a setting changing each time. The
// second argument picks the memset: 0 of the layer's raster, 1 of the picture of the largest
// plate (500 x 500 knots of 19 pixels, 9,624 pixels square), the plate's own baseline.
void BM_SettingChange_100pct(benchmark::State &state)
{
    TImageEffectData data = LayerAt(static_cast<int>(state.range(0)));
    QImage layer;
    ApplyImageEffect(data, Source(), layer);
    const std::size_t plateBytes = std::size_t{9624} * 9624 * 4;
    std::vector<uchar> buffer(state.range(1) != 0 ? plateBytes : static_cast<std::size_t>(layer.sizeInBytes()), 1);
    Paired(
        state, "x_memset",
        [&] {
            data.Contrast = data.Contrast == 20 ? 21 : 20;
            ApplyImageEffect(data, Source(), layer);
            benchmark::DoNotOptimize(layer.constBits());
        },
        [&] {
            std::memset(buffer.data(), data.Contrast, buffer.size());
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        });
    state.counters["out_pixels"] = static_cast<double>(layer.width()) * layer.height();
}

// The same with a fresh raster every time (no kept result, no spare): what reuse saves.
void BM_SettingChange_100pct_FreshMemory(benchmark::State &state)
{
    TImageEffectData data = LayerAt(static_cast<int>(state.range(0)));
    QImage layer;
    ApplyImageEffect(data, Source(), layer);
    std::vector<uchar> buffer(static_cast<std::size_t>(layer.sizeInBytes()), 1);
    Paired(
        state, "x_memset",
        [&] {
            data.Contrast = data.Contrast == 20 ? 21 : 20;
            layer = QImage();
            DropSpareResultBlock();
            ApplyImageEffect(data, Source(), layer);
            benchmark::DoNotOptimize(layer.constBits());
        },
        [&] {
            std::memset(buffer.data(), data.Contrast, buffer.size());
            benchmark::DoNotOptimize(buffer.data());
            benchmark::ClobberMemory();
        });
}

} // namespace

// Each case with its name and arguments, timed by hand, repeated and summarised.
#define KNOT_PAIRED_BENCHMARK(name)                                                                                   \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

KNOT_PAIRED_BENCHMARK(BM_Pipeline_30deg_50pct_AllSettings);
KNOT_PAIRED_BENCHMARK(BM_Pipeline_30deg_50pct_AllSettings_IntoKeptResult);
KNOT_PAIRED_BENCHMARK(BM_Pipeline_50pct_AllSettings_OneThread)->Arg(0)->Arg(30);
KNOT_PAIRED_BENCHMARK(BM_SettingChange_100pct)->Args({0, 0})->Args({30, 0})->Args({0, 1})->Args({30, 1});
KNOT_PAIRED_BENCHMARK(BM_SettingChange_100pct_FreshMemory)->Arg(0)->Arg(30);

int main(int argc, char **argv)
{
    return knot::bench::RunInterleaved(argc, argv);
}
