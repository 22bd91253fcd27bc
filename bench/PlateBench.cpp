// Redrawing the largest plate against writing its picture buffer once with memset,
// in the same run: the ratio is what counts, not the bare times.
#include "plate/PlateModel.h"
#include "platform/Raster.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

constexpr int kSide = 500;

// A plate with a layer that makes about a third of the knots foreground, scattered.
TPlateModel &LargestPlate(int knotSize)
{
    static TPlateModel plate;
    static bool layered = false;
    if (!layered) {
        QImage picture = knot::NewRaster(kSide, kSide);
        std::mt19937 gen(7);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                picture.setPixel(x, y, gen() % 3 == 0 ? qRgb(0, 0, 0) : knot::kWhitePixel);
        plate.SetPlateData({kSide, kSide, knotSize, knot::clRed, knot::clYellow});
        plate.AddImageLayer(TKnotImageLayerData{}, picture);
        layered = true;
    }
    plate.SetPlateData({kSide, kSide, knotSize, knot::clRed, knot::clYellow});
    return plate;
}

void BM_MemsetPicture(benchmark::State &state)
{
    TPlateModel &plate = LargestPlate(static_cast<int>(state.range(0)));
    QImage &picture = const_cast<QImage &>(plate.PlateBitmap());
    uchar *bits = picture.bits();
    const auto bytes = static_cast<std::size_t>(picture.sizeInBytes());
    for (auto _ : state) {
        std::memset(bits, static_cast<int>(state.iterations() & 0xFF), bytes);
        benchmark::ClobberMemory();
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_DrawPlate(benchmark::State &state)
{
    TPlateModel &plate = LargestPlate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plate.DrawPlate();
        benchmark::ClobberMemory();
    }
}

// A copy of the picture kept across each redraw: the redraw moves to the buffer's
// retained second block instead of writing fresh memory each time.
void BM_DrawPlateWhileACopyIsKept(benchmark::State &state)
{
    TPlateModel &plate = LargestPlate(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QImage kept = plate.PlateBitmap();
        plate.DrawPlate();
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_MemsetPicture)->Arg(1)->Arg(5)->Arg(8)->Arg(19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlate)->Arg(1)->Arg(5)->Arg(8)->Arg(19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlateWhileACopyIsKept)->Arg(8)->Arg(19)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the numbered margin needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
