// Saving and opening the largest design: a 500 x 500 plate at knot size 19, a layer of a
// 4000 x 3000 photo (a JPEG of noise, loaded from its file) and twelve text layers. Each case
// is timed in pairs with its baseline, the pair's order alternating; the counters are the
// medians of the pairs' ratios, by the wall clock and by the process's processor time (x_..._cpu:
// the work of every thread, whatever else the machine runs; opening decodes a large source
// picture on a second thread, which the wall clock counts once and the processor time in full).
//
// - open (LoadDesignFile) against decoding its pictures and inflating its rasters alone: the
//   JPEG decoded from bytes in memory and each raster's PNG decoded by Qt's reader from bytes
//   in memory, as the file holds them, into the format the PNG is in (x_decode; the goal is
//   at most 1.2). Each side first lets go, untimed, of what it made the time before;
// - save (SaveDesignFile) against encoding its rasters as PNG alone (x_encode).
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "document/DesignFile.h"
#include "document/RasterPng.h"
#include "layers/FontLayer.h"
#include "layers/ImageEffect.h"
#include "layers/ResultRaster.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

using namespace knot;

namespace {

const TPlateDesign &LargestDesign()
{
    static const TPlateDesign design = [] {
        TPlateDesign d;
        d.Plate = {500, 500, 19, clRed, clYellow};

        TPlateLayer photo;
        photo.Kind = lkImage;
        QBuffer jpeg(&photo.File.Bytes);
        jpeg.open(QIODevice::WriteOnly);
        EncodeJpeg(bench::NoisePhoto(), jpeg);
        photo.File.Name = QStringLiteral("photo.jpg");
        photo.Source = DecodeJpeg(photo.File.Bytes);
        ApplyImageEffect(photo.Image, photo.Source, photo.Raster);
        d.Layers.push_back(photo);

        const QString texts[] = {QStringLiteral("中国结"), QStringLiteral("吉祥如意"), QStringLiteral("福"),
                                 QStringLiteral("Knot 2024")};
        for (int i = 0; i < 12; ++i) {
            TPlateLayer text;
            text.Font.Text = texts[i % 4];
            text.Font.FontSize = 30 + 10 * (i % 5);
            text.Font.Angle = 45 * (i % 3);
            text.Font.Left = (i % 4) * 120;
            text.Font.Top = (i / 4) * 160;
            RenderFontLayer(text.Font, text.Raster);
            d.Layers.push_back(text);
        }
        d.LayerIndex = 12;
        return d;
    }();
    return design;
}

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// bench::Paired's pairs, also timed by the processor: counters `ratio` and `ratio`_cpu. Before each
// side, untimed, `release` lets go of what the last pair made, so neither side times freeing it.
template <typename Work, typename Baseline, typename Release>
void PairedWithProcessor(benchmark::State &state, const std::string &ratio, Work work, Baseline baseline,
                         Release release)
{
    baseline();
    std::vector<double> wall, processor, baseWall;
    bool workFirst = false;
    for (auto _ : state) {
        workFirst = !workFirst;
        double w[2], p[2]; // [0] the work, [1] the baseline
        for (int side : {workFirst ? 0 : 1, workFirst ? 1 : 0}) {
            release(side);
            const double p0 = ProcessSeconds();
            const auto t0 = bench::Clock::now();
            side == 0 ? work() : baseline();
            w[side] = bench::Seconds(t0, bench::Clock::now());
            p[side] = ProcessSeconds() - p0;
        }
        state.SetIterationTime(w[0]);
        wall.push_back(w[0] / w[1]);
        processor.push_back(p[0] / p[1]);
        baseWall.push_back(w[1]);
    }
    state.counters[ratio] = bench::Median(wall);
    state.counters[ratio + "_cpu"] = bench::Median(processor);
    state.counters["baseline_ms"] = bench::Median(baseWall) * 1000;
}

// A place for the design file, written once.
struct SavedDesign {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("largest.knotplate"));
    SavedDesign() { SaveDesignFile(LargestDesign(), path); }
};

const SavedDesign &Saved()
{
    static const SavedDesign saved;
    return saved;
}

void BM_OpenLargestDesign(benchmark::State &state)
{
    const TPlateDesign &design = LargestDesign();
    std::vector<QByteArray> pngs;
    for (const TPlateLayer &layer : design.Layers)
        pngs.push_back(EncodeRasterPng(layer.Raster));
    TPlateDesign opened;
    std::vector<QImage> decoded(pngs.size() + 1);
    PairedWithProcessor(
        state, "x_decode",
        [&] {
            opened = LoadDesignFile(Saved().path);
            benchmark::DoNotOptimize(opened.Layers.data());
        },
        [&] {
            decoded[0] = DecodeJpeg(design.Layers[0].File.Bytes);
            for (size_t i = 0; i < pngs.size(); ++i)
                decoded[i + 1] = QImage::fromData(pngs[i], "png");
            benchmark::DoNotOptimize(decoded.data());
        },
        [&](int side) {
            if (side == 0) {
                opened = TPlateDesign();
                DropSpareResultBlock(); // the open's rasters find no memory kept: as cold as the baseline's
            } else {
                decoded.assign(decoded.size(), QImage());
            }
        });
    state.counters["file_MB"] = double(QFile(Saved().path).size()) / 1e6;
}

void BM_SaveLargestDesign(benchmark::State &state)
{
    const TPlateDesign &design = LargestDesign();
    const QString path = Saved().dir.filePath(QStringLiteral("saved-again.knotplate"));
    std::vector<QByteArray> pngs(design.Layers.size());
    PairedWithProcessor(
        state, "x_encode", [&] { SaveDesignFile(design, path); },
        [&] {
            for (size_t i = 0; i < pngs.size(); ++i)
                pngs[i] = EncodeRasterPng(design.Layers[i].Raster);
            benchmark::DoNotOptimize(pngs.data());
        },
        [&](int side) {
            if (side == 1)
                pngs.assign(pngs.size(), QByteArray());
        });
}

} // namespace

// A pair takes about a second: a fixed number of pairs per repetition, so that the median of
// the ratios is over several pairs.
#define KNOT_PAIRED_BENCHMARK(name)                                                                                   \
    BENCHMARK(name)                                                                                                   \
        ->UseManualTime()                                                                                             \
        ->Unit(benchmark::kMillisecond)                                                                               \
        ->Iterations(7)                                                                                               \
        ->Repetitions(3)                                                                                              \
        ->ReportAggregatesOnly(true)

KNOT_PAIRED_BENCHMARK(BM_OpenLargestDesign);
KNOT_PAIRED_BENCHMARK(BM_SaveLargestDesign);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // fonts for the text layers
    return bench::RunInterleaved(argc, argv);
}
