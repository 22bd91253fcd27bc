// The image layer pipeline on a 4000 x 3000 photo-sized picture, each case timed in pairs
// with its baseline on the same warm buffers: the pair's order alternates, the reported time
// is the case's, and the counter x_memcpy or x_memset is the median of the pairs' ratios.
// Repetitions run in random interleaving (a later --benchmark flag overrides).
//
// - the whole pipeline, 30 degrees, 50 %, every setting on, against a memcpy of the source:
//   as a fresh picture (the two-argument call), into a kept result, and on one thread (also
//   at 0 degrees);
// - the whole pipeline with dithering, into a kept result, against a memcpy of the source: at
//   30 degrees and 50 % with every setting on, and at 0 degrees and 100 % (the most pixels
//   for the sequential error diffusion);
// - a setting change of a layer at 100 % (0 and 30 degrees): the layer's raster remade in
//   place, against a memset of that raster or of the largest plate's picture; and the same
//   with fresh memory each time;
// - a step of the angle of a layer at 100 %, against a memcpy of the result's bytes: the
//   first step after loading (the layer as loading makes it, no spare block), and one step
//   after another, the angle rising by 1 degree each time from 0 to 45 and again;
// - the same two steps as the window makes them, on the largest plate (500 x 500 knots at knot
//   size 19) with the photo as its layer: the layer made where the plate shows it and the
//   changed knots redrawn, against the same memcpy.
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "layers/ImageEffect.h"
#include "layers/PictureOps.h"
#include "layers/TurnScaleAndGrey.h"
#include "layers/ResultRaster.h"
#include "plate/PlateModel.h"
#include "platform/Raster.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// ---- The whole pipeline with dithering -----------------------------------------------------

void BM_Pipeline_Dither(benchmark::State &state)
{
    TImageEffectData data = EverySetting();
    data.Dither = true;
    data.Angle = static_cast<int>(state.range(0));
    data.RateWidth = data.RateHeight = static_cast<int>(state.range(1));
    QImage result;
    Paired(
        state, "x_memcpy",
        [&] {
            ApplyImageEffect(data, Source(), result);
            benchmark::DoNotOptimize(result.constBits());
        },
        SourceCopy());
    state.counters["out_pixels"] = static_cast<double>(result.width()) * result.height();
}

// The error diffusion alone over a grey picture of the photo's size, against a memcpy of it.
void BM_DitherAlone_4000x3000(benchmark::State &state)
{
    TImageEffectData grey;
    QImage levels;
    ApplyImageEffect(grey, Source(), levels);
    QImage picture = levels.copy();
    Paired(
        state, "x_memcpy",
        [&] {
            std::memcpy(picture.bits(), levels.constBits(), static_cast<std::size_t>(levels.sizeInBytes()));
            ApplyDither(0, picture);
            benchmark::DoNotOptimize(picture.constBits());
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

// ---- A step of the angle at 100 % ---------------------------------------------------------

// Like Paired, with setup() run untimed before each pair.
template <typename Setup, typename Work, typename Baseline>
void PairedAfterSetup(benchmark::State &state, Setup setup, Work work, Baseline baseline)
{
    baseline();
    std::vector<double> ratios;
    bool workFirst = false;
    for (auto _ : state) {
        setup();
        workFirst = !workFirst;
        const auto t0 = bench::Clock::now();
        workFirst ? work() : baseline();
        const auto t1 = bench::Clock::now();
        workFirst ? baseline() : work();
        const auto t2 = bench::Clock::now();
        const double workTime = workFirst ? bench::Seconds(t0, t1) : bench::Seconds(t1, t2);
        const double baseTime = workFirst ? bench::Seconds(t1, t2) : bench::Seconds(t0, t1);
        state.SetIterationTime(workTime);
        ratios.push_back(workTime / baseTime);
    }
    state.counters["x_memcpy"] = bench::Median(ratios);
}

// A memcpy of the bytes of a layer turned by 1 degree at 100 %, into a buffer written before.
class TurnedCopy {
public:
    TurnedCopy()
    {
        const QSize turned = GetRotatedSize(4000, 3000, 1);
        const auto bytes = static_cast<std::size_t>(turned.width()) * static_cast<std::size_t>(turned.height()) * 4;
        from_.assign(bytes, 2);
        to_.assign(bytes, 1);
    }
    void operator()()
    {
        std::memcpy(to_.data(), from_.data(), to_.size());
        benchmark::DoNotOptimize(to_.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<uchar> from_, to_;
};

// The first change after loading: the layer as loading renders it (over the source, so into a
// block of its own) and no spare block; then the angle goes from 0 to 1.
void BM_AngleStep_100pct_FirstAfterLoading(benchmark::State &state)
{
    TImageEffectData data = LayerAt(0);
    QImage layer;
    PairedAfterSetup(
        state,
        [&] {
            data.Angle = 0;
            layer = QImage();
            DropSpareResultBlock();
            layer = Source();
            ApplyImageEffect(data, layer);
        },
        [&] {
            data.Angle = 1;
            ApplyImageEffect(data, Source(), layer);
            benchmark::DoNotOptimize(layer.constBits());
        },
        TurnedCopy());
}

// One step after another, the angle rising through 0..45 and starting again.
void BM_AngleStep_100pct_Rising(benchmark::State &state)
{
    TImageEffectData data = LayerAt(0);
    QImage layer;
    ApplyImageEffect(data, Source(), layer);
    TurnedCopy copy;
    Paired(
        state, "x_memcpy",
        [&] {
            data.Angle = data.Angle == 45 ? 0 : data.Angle + 1;
            ApplyImageEffect(data, Source(), layer);
            benchmark::DoNotOptimize(layer.constBits());
        },
        [&] { copy(); });
}

// The largest plate with the photo at 100 % as its layer, at angle 0, the plate drawn.
std::unique_ptr<TPlateModel> PlateWithPhoto()
{
    auto plate = std::make_unique<TPlateModel>();
    plate->SetPlateData({500, 500, 19, clRed, clYellow});
    plate->AddImageLayer(TKnotImageLayerData{}, Source());
    return plate;
}

// On the plate: the first step after loading (Arg 1; the loading untimed), or one step after
// another rising through 0..45 (Arg 0).
void BM_PlateAngleStep_100pct(benchmark::State &state)
{
    const bool first = state.range(0) == 1;
    std::unique_ptr<TPlateModel> plate = PlateWithPhoto();
    TKnotImageLayerData data;
    PairedAfterSetup(
        state,
        [&] {
            if (!first)
                return;
            plate.reset();
            DropSpareResultBlock();
            plate = PlateWithPhoto();
            data.Angle = 0;
        },
        [&] {
            data.Angle = data.Angle == 45 ? 0 : data.Angle + 1;
            plate->SetImageLayerData(data);
            benchmark::DoNotOptimize(plate->PlateBitmap().constBits());
        },
        TurnedCopy());
}

} // namespace

// Each case with its name and arguments, timed by hand, repeated and summarised.
#define KNOT_PAIRED_BENCHMARK(name)                                                                                   \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

KNOT_PAIRED_BENCHMARK(BM_Pipeline_30deg_50pct_AllSettings);
KNOT_PAIRED_BENCHMARK(BM_Pipeline_30deg_50pct_AllSettings_IntoKeptResult);
KNOT_PAIRED_BENCHMARK(BM_Pipeline_50pct_AllSettings_OneThread)->Arg(0)->Arg(30);
KNOT_PAIRED_BENCHMARK(BM_Pipeline_Dither)->Args({30, 50})->Args({0, 100});
KNOT_PAIRED_BENCHMARK(BM_DitherAlone_4000x3000);
KNOT_PAIRED_BENCHMARK(BM_AngleStep_100pct_FirstAfterLoading);
KNOT_PAIRED_BENCHMARK(BM_AngleStep_100pct_Rising);
KNOT_PAIRED_BENCHMARK(BM_PlateAngleStep_100pct)->Arg(1)->Arg(0)->Iterations(20);
KNOT_PAIRED_BENCHMARK(BM_SettingChange_100pct)->Args({0, 0})->Args({30, 0})->Args({0, 1})->Args({30, 1});
KNOT_PAIRED_BENCHMARK(BM_SettingChange_100pct_FreshMemory)->Arg(0)->Arg(30);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the plate's numbered margin needs fonts
    return knot::bench::RunInterleaved(argc, argv);
}
