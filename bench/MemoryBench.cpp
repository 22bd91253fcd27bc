// The designer's peak memory with a photo on the largest plate, as a ratio to the plate
// picture: a 500 x 500 plate at knot size 19, the 4000 x 3000 photo at 100 % as its layer,
// then the angle stepped as the window's spin button steps it. The process's peak resident
// memory (VmHWM) is reset before the plate is made and read after the steps, so it counts
// everything the plate holds at its worst moment, the source photo included, and nothing
// of earlier runs. Time is not the figure here: peak_x_picture is.
#include "NoisePhoto.h"
#include "plate/PlateModel.h"
#include "platform/Raster.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include <memory>

namespace {

constexpr int kSide = 500;
constexpr int kKnotSize = 19;

// The peak resident set in bytes since the last reset, or -1 where /proc does not say.
double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    return -1;
}

void ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_PeakWithPhotoAngleSteps(benchmark::State &state)
{
    const int steps = static_cast<int>(state.range(0));
    const QImage &photo = knot::bench::NoisePhoto();
    double ratio = 0;
    for (auto _ : state) {
        ResetPeakResident();
        auto plate = std::make_unique<TPlateModel>();
        plate->SetPlateData({kSide, kSide, kKnotSize, knot::clRed, knot::clYellow});
        TKnotImageLayerData data;
        plate->AddImageLayer(data, photo);
        for (int i = 1; i <= steps; ++i) {
            data.Angle = (45 * i) % 360;
            plate->SetImageLayerData(data);
        }
        const double picture = static_cast<double>(plate->PlateBitmap().sizeInBytes());
        ratio = PeakResidentBytes() / picture;
        benchmark::DoNotOptimize(plate->PlateBitmap().constBits());
    }
    state.counters["peak_x_picture"] = ratio;
}

} // namespace

BENCHMARK(BM_PeakWithPhotoAngleSteps)->Arg(0)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the numbered margin needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
