// The plate's redraws against writing its picture buffer once with memset. Each
// iteration times one memset and one redraw of the same, warm buffer, in a random order;
// the counters give the median of those pairs' ratios (x_memset), so a busy machine
// slows both sides of a pair alike. The reported time is the redraw's processor time.
#include "PairedTiming.h"
#include "plate/PlateLabels.h"
#include "plate/PlateModel.h"
#include "platform/Raster.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 500;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The thread's processor time, not the wall clock's: on a shared machine a pair whose
// thread was put aside for other work would say nothing of the code.
template <typename F>
double Seconds(F &&f)
{
    const double start = ThreadSeconds();
    f();
    benchmark::ClobberMemory();
    return ThreadSeconds() - start;
}

// Runs memset of the plate's picture and the change in pairs, in a random order.
template <typename Change>
void RunPairs(benchmark::State &state, TPlateModel &plate, Change &&change)
{
    auto memsetPicture = [&plate, fill = 0]() mutable {
        QImage &picture = const_cast<QImage &>(plate.PlateBitmap());
        std::memset(picture.bits(), ++fill & 0xFF, static_cast<std::size_t>(picture.sizeInBytes()));
    };
    // Warm: both touch their memory once before timing. A memset leaves garbage on the
    // picture, so the plate is drawn again before the change.
    memsetPicture();
    plate.DrawPlate();
    change();
    std::mt19937 order(11);
    std::vector<double> ratios, baseline, subject;
    for (auto _ : state) {
        double b = 0, s = 0;
        if (order() % 2) {
            b = Seconds(memsetPicture);
            plate.DrawPlate(); // untimed: the change starts from a drawn plate
            s = Seconds(change);
        } else {
            s = Seconds(change);
            b = Seconds(memsetPicture);
            plate.DrawPlate();
        }
        state.SetIterationTime(s);
        ratios.push_back(s / b);
        baseline.push_back(b);
        subject.push_back(s);
    }
    state.counters["x_memset"] = Median(ratios);
    state.counters["memset_ms"] = Median(baseline) * 1e3;
    state.counters["ms"] = Median(subject) * 1e3;
    state.counters["MB"] = static_cast<double>(plate.PlateBitmap().sizeInBytes()) / 1e6;
}

// A 500 x 500 plate with a layer that makes about a third of the knots foreground,
// scattered, and above it a text layer, the current one, that the edits work on.
std::unique_ptr<TPlateModel> LargestPlate(int knotSize)
{
    auto plate = std::make_unique<TPlateModel>();
    QImage picture = knot::NewRaster(kSide, kSide);
    std::mt19937 gen(7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.setPixel(x, y, gen() % 3 == 0 ? qRgb(0, 0, 0) : knot::kWhitePixel);
    plate->BeginUpdate();
    plate->SetPlateData({kSide, kSide, knotSize, knot::clRed, knot::clYellow});
    plate->AddImageLayer(TKnotImageLayerData{}, picture);
    TKnotFontLayerData text;
    text.Text = QStringLiteral("中国结");
    text.FontSize = 60;
    text.Left = 150;
    text.Top = 200;
    plate->AddFontLayer(text);
    plate->EndUpdate();
    return plate;
}

void BM_FullRedraw(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    RunPairs(state, *plate, [&] { plate->DrawPlate(); });
    // Fonts the labels made in this whole program, every plate and redraw so far.
    state.counters["label_fonts"] = knot::LabelFontLookups();
}

// The least a redraw that copies its pixels can cost: every line of the picture copied
// from one line kept in the cache, no knots read, nothing counted. Against the same memset,
// it shows how far plain stores are from memset's own on this machine and picture.
void BM_LineCopyFloor(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    const QImage &picture = plate->PlateBitmap();
    std::vector<QRgb> line(static_cast<std::size_t>(picture.width()), knot::kWhitePixel);
    RunPairs(state, *plate, [&] {
        auto &target = const_cast<QImage &>(picture);
        uchar *bits = target.bits();
        for (int y = 0; y < target.height(); ++y)
            std::memcpy(bits + y * target.bytesPerLine(), line.data(), line.size() * sizeof(QRgb));
    });
}

// Knots of the text layer, one after another, so that each edit changes a knot.
QPoint NextKnot(const TPlateModel &plate, int &i)
{
    const QImage &raster = plate.LayerBitmap(plate.LayerIndex());
    TKnotFontLayerData text;
    plate.GetFontLayerData(text);
    const int n = ++i * 7919 % (raster.width() * raster.height());
    return {text.Left + 1 + n % raster.width(), text.Top + 1 + n / raster.width()};
}

void BM_ToggleKnot(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    int i = 0;
    RunPairs(state, *plate, [&] {
        const QPoint knot = NextKnot(*plate, i);
        plate->ToggleKnot(knot.x(), knot.y());
    });
}

void BM_PaintKnot(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    int i = 0;
    RunPairs(state, *plate, [&] {
        const QPoint knot = NextKnot(*plate, i);
        plate->SetKnot(knot.x(), knot.y(), i % 2 == 0);
    });
}

void BM_MoveLayer(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    int step = 1;
    RunPairs(state, *plate, [&] {
        plate->MoveLayer(step, 0);
        step = -step;
    });
}

// A picture layer over the whole plate whose knots, along each row, change kind from one
// to the next in `percent` of the places, at random: moving it a knot sideways changes that
// share of the knots, scattered. At 50 it is a photo split into two colours, half its knots
// changing with the move. Timed against a whole redraw of the same plate, the pair's order
// alternating, on warm memory (x_redraw: the median of the pairs' ratios).
void BM_MoveWholePlateLayer(benchmark::State &state)
{
    const auto percent = static_cast<unsigned>(state.range(0));
    QImage photo = knot::NewRaster(kSide + 2, kSide + 2);
    std::mt19937 gen(3);
    for (int y = 0; y < photo.height(); ++y) {
        bool face = gen() % 2 == 0;
        for (int x = 0; x < photo.width(); ++x) {
            if (gen() % 100 < percent)
                face = !face;
            photo.setPixel(x, y, face ? qRgb(0, 0, 0) : knot::kWhitePixel);
        }
    }
    TPlateModel plate;
    plate.BeginUpdate();
    plate.SetPlateData({kSide, kSide, 19, knot::clRed, knot::clYellow});
    TKnotImageLayerData layer;
    layer.Left = -1;
    layer.Top = -1;
    plate.AddImageLayer(layer, photo);
    plate.EndUpdate();
    if (plate.LayerBitmap(0).size() != photo.size())
        state.SkipWithError("the layer does not cover the plate");
    int step = 1;
    knot::bench::Paired(
        state, "x_redraw",
        [&] {
            plate.MoveLayer(step, 0);
            step = -step;
        },
        [&] { plate.DrawPlate(); });
    state.counters["MB"] = static_cast<double>(plate.PlateBitmap().sizeInBytes()) / 1e6;
}

// The command line's way: settings and 20 text layers in one batch, drawn once; against
// the same with one layer. Counts the pictures drawn.
void BM_TwentyLayersInOneBatch(benchmark::State &state)
{
    const auto layers = static_cast<int>(state.range(0));
    std::vector<double> times;
    int drawn = 0;
    for (auto _ : state) {
        TPlateModel plate;
        QObject::connect(&plate, &TPlateModel::PictureChanged, [&drawn] { ++drawn; });
        const double s = Seconds([&] {
            plate.BeginUpdate();
            plate.SetPlateData({kSide, kSide, 19, knot::clRed, knot::clYellow});
            for (int i = 0; i < layers; ++i) {
                TKnotFontLayerData text;
                text.Text = QStringLiteral("结");
                text.FontSize = 40;
                text.Left = (i % 5) * 90;
                text.Top = (i / 5) * 90;
                plate.AddFontLayer(text);
            }
            plate.EndUpdate();
        });
        state.SetIterationTime(s);
        times.push_back(s);
    }
    state.counters["ms"] = Median(times) * 1e3;
    state.counters["pictures_per_plate"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
}

// The same plate twice, its text layer ordinary in one and cut out in the other: a whole
// redraw of the cut-out plate against the ordinary one's (x_ordinary). A cut-out layer
// costs one more pass over the knots it covers; the plate with none runs as before.
void BM_FullRedrawWithACutOutLayer(benchmark::State &state)
{
    const auto ordinary = LargestPlate(static_cast<int>(state.range(0)));
    const auto cutOut = LargestPlate(static_cast<int>(state.range(0)));
    cutOut->SetLayerMode(1, {.CutOut = true});
    cutOut->DrawPlate();
    knot::bench::Paired(
        state, "x_ordinary", [&] { cutOut->DrawPlate(); }, [&] { ordinary->DrawPlate(); });
}

// A copy of the picture kept across each redraw: the redraw moves to the buffer's
// retained second block instead of writing fresh memory each time.
void BM_DrawPlateWhileACopyIsKept(benchmark::State &state)
{
    const auto plate = LargestPlate(static_cast<int>(state.range(0)));
    RunPairs(state, *plate, [&] {
        const QImage kept = plate->PlateBitmap();
        plate->DrawPlate();
    });
}

} // namespace

BENCHMARK(BM_ToggleKnot)->Arg(19)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintKnot)->Arg(19)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveLayer)->Arg(19)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveWholePlateLayer)
    ->Arg(50)->Arg(30)->Arg(15)->Arg(12)->Arg(10)
    ->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Arg(19)->Arg(11)->Arg(8)->Arg(5)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCopyFloor)->Arg(19)->Arg(11)->Arg(8)->Arg(5)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
// Its memset fits in the cache: its ratio says little, its time is the figure.
BENCHMARK(BM_FullRedraw)->Arg(1)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedrawWithACutOutLayer)->Arg(19)->Arg(5)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlateWhileACopyIsKept)->Arg(19)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyLayersInOneBatch)->Arg(1)->Arg(20)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the numbered margin needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
