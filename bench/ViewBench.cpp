// The zoomed plate view against a memset of the viewport's pixels: a zoom step and a
// one-screen scroll of the largest plate (500 x 500 knots, knot size 19) draw one viewport
// of 1200 x 800 pixels from the knots. Pairs are timed on warm buffers, their order
// alternating; x_memset is the median ratio of the pairs.
#include "PairedTiming.h"
#include "plate/PlateModel.h"
#include "plate/PlateView.h"
#include "platform/Raster.h"

#include <QGuiApplication>

#include <cstring>
#include <memory>
#include <random>

namespace {

constexpr int kSide = 500;
constexpr int kKnotSize = 19;
constexpr QSize kViewport(1200, 800);

std::unique_ptr<TPlateModel> LargestPlate()
{
    auto plate = std::make_unique<TPlateModel>();
    QImage picture = knot::NewRaster(kSide, kSide);
    std::mt19937 gen(7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.setPixel(x, y, gen() % 3 == 0 ? qRgb(0, 0, 0) : knot::kWhitePixel);
    plate->BeginUpdate();
    plate->SetPlateData({kSide, kSide, kKnotSize, knot::clRed, knot::clYellow});
    plate->AddImageLayer(TKnotImageLayerData{}, picture);
    plate->EndUpdate();
    return plate;
}

knot::PlateZoom ZoomOf(const TPlateModel &plate, int percent)
{
    return {kSide, kSide, kKnotSize, plate.Margin(), percent};
}

// The viewport at the middle of the view, as a zoom around the middle leaves it.
QRect Middle(const knot::PlateZoom &zoom)
{
    const QSize view = zoom.ViewSize();
    QRect area(QPoint(0, 0), kViewport.boundedTo(view));
    area.moveCenter(QPoint(view.width() / 2, view.height() / 2));
    return area & QRect(QPoint(0, 0), view);
}

struct Viewport {
    QImage buffer = knot::NewRaster(kViewport.width(), kViewport.height());
    std::vector<uchar> memsetTarget = std::vector<uchar>(static_cast<std::size_t>(buffer.sizeInBytes()), 1);
    int fill = 0;
    void Memset()
    {
        std::memset(memsetTarget.data(), ++fill & 0xFF, memsetTarget.size());
        benchmark::DoNotOptimize(memsetTarget.data());
        benchmark::ClobberMemory();
    }
};

// From the step below to the zoom given and back, one step each time: each draw is at
// another knot size than the last.
void BM_ZoomStep(benchmark::State &state)
{
    const auto plate = LargestPlate();
    knot::PlateViewPainter painter;
    Viewport view;
    const int percent = static_cast<int>(state.range(0));
    const knot::PlateZoom zooms[] = {ZoomOf(*plate, knot::PlateZoom::StepDown(percent)), ZoomOf(*plate, percent)};
    int next = 0;
    knot::bench::Paired(
        state, "x_memset",
        [&] {
            const knot::PlateZoom &zoom = zooms[next];
            next ^= 1;
            painter.Draw(view.buffer, Middle(zoom), *plate, zoom);
            benchmark::ClobberMemory();
        },
        [&] { view.Memset(); });
    state.counters["view_knot"] = zooms[1].ViewKnotSize();
}

// One screen to the right and back (down and back when the view is no wider than a screen).
void BM_ScrollScreen(benchmark::State &state)
{
    const auto plate = LargestPlate();
    knot::PlateViewPainter painter;
    Viewport view;
    const knot::PlateZoom zoom = ZoomOf(*plate, static_cast<int>(state.range(0)));
    const QRect first = Middle(zoom);
    const QSize size = zoom.ViewSize();
    QRect second = first.translated(kViewport.width(), 0);
    if (second.right() >= size.width())
        second = first.translated(-kViewport.width(), 0);
    if (second.left() < 0)
        second = first.translated(0, first.top() >= kViewport.height() ? -kViewport.height() : kViewport.height());
    second &= QRect(QPoint(0, 0), size);
    const QRect areas[] = {first, second};
    int next = 0;
    knot::bench::Paired(
        state, "x_memset",
        [&] {
            painter.Draw(view.buffer, areas[next], *plate, zoom);
            next ^= 1;
            benchmark::ClobberMemory();
        },
        [&] { view.Memset(); });
}

// The least any drawing of the viewport that stores its pixels costs: one line kept in the
// cache copied into every line, nothing read from the knots. Against the same memset it
// shows how far plain stores are from memset's own on this machine (the viewport stays in
// the cache, where memset is at its fastest).
void BM_ViewportLineCopyFloor(benchmark::State &state)
{
    Viewport view;
    std::vector<QRgb> line(static_cast<std::size_t>(kViewport.width()), 0xFF123456u);
    knot::bench::Paired(
        state, "x_memset",
        [&] {
            for (int y = 0; y < kViewport.height(); ++y)
                std::memcpy(view.buffer.scanLine(y), line.data(), line.size() * sizeof(QRgb));
            benchmark::ClobberMemory();
        },
        [&] { view.Memset(); });
}

} // namespace

BENCHMARK(BM_ViewportLineCopyFloor)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomStep)->Arg(15)->Arg(25)->Arg(50)->Arg(100)->Arg(125)->Arg(250)->Arg(800)->Iterations(400)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollScreen)->Arg(10)->Arg(25)->Arg(50)->Arg(100)->Arg(250)->Arg(800)->Iterations(400)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the numbered margin needs fonts
    return knot::bench::RunInterleaved(argc, argv);
}
