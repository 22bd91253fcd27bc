// Undo and redo against writing the plate's picture once with memset, on the largest
// plate: 500 x 500 knots of size 19, a 4000 x 3000 photo layer and two text layers. Steps
// undo and redo in turns, each timed in a pair with a memset of a warm buffer the size of
// the picture (x_memset is the median of the pairs' ratios). The history's size after
// 1,000 knot edits and after 100 mixed steps is given in bytes.
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "document/PlateDocument.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

TKnotFontLayerData Text(const char *text, int left, int top)
{
    TKnotFontLayerData data;
    data.Text = QString::fromUtf8(text);
    data.FontName = QStringLiteral("AR PL UMing CN");
    data.FontSize = 60;
    data.Left = left;
    data.Top = top;
    return data;
}

std::unique_ptr<TPlateDocument> LargestDesign()
{
    auto doc = std::make_unique<TPlateDocument>();
    doc->SetPlateData({500, 500, 19, knot::clRed, knot::clYellow});
    TKnotImageLayerData photo;
    photo.RateWidth = 12; // 480 x 360 knots: most of the plate
    photo.RateHeight = 12;
    photo.ColorSplit = 128;
    doc->AddImageLayer(photo, knot::bench::NoisePhoto());
    doc->AddFontLayer(Text("福", 100, 100));
    doc->AddFontLayer(Text("中国结", 150, 300));
    doc->UndoStack().clear();
    return doc;
}

class PictureMemset {
public:
    explicit PictureMemset(const QImage &picture) : bytes_(static_cast<std::size_t>(picture.sizeInBytes()), 1) {}
    void operator()()
    {
        std::memset(bytes_.data(), ++fill_ & 0xFF, bytes_.size());
        benchmark::DoNotOptimize(bytes_.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<unsigned char> bytes_;
    int fill_ = 0;
};

// One step done, then undone and redone in turns.
template <typename Step>
void UndoRedo(benchmark::State &state, Step step)
{
    const auto doc = LargestDesign();
    const int steps = doc->UndoStack().count();
    step(*doc);
    if (doc->UndoStack().count() != steps + 1)
        state.SkipWithError("the step changed nothing");
    PictureMemset baseline(doc->Plate().PlateBitmap());
    bool undo = true;
    knot::bench::Paired(
        state, "x_memset",
        [&] {
            undo ? doc->UndoStack().undo() : doc->UndoStack().redo();
            undo = !undo;
        },
        baseline);
}

void BM_UndoRedoKnotToggle(benchmark::State &state)
{
    UndoRedo(state, [](TPlateDocument &doc) { doc.ToggleKnot(170, 320); });
}

void BM_UndoRedoOneKnotMove(benchmark::State &state)
{
    UndoRedo(state, [](TPlateDocument &doc) { doc.MoveLayer(1, 0); });
}

// The photo covers most of the plate: moving it a knot changes about half the knots.
void BM_UndoRedoPhotoMove(benchmark::State &state)
{
    UndoRedo(state, [](TPlateDocument &doc) {
        doc.SetLayerIndex(0);
        doc.MoveLayer(1, 0);
    });
}

void BM_HistorySize(benchmark::State &state)
{
    for (auto _ : state) {
        const auto doc = LargestDesign();
        for (int i = 0; i < 1000; ++i)
            doc->ToggleKnot(160 + i % 40, 310 + i / 40);
        state.counters["bytes_1000_knot_edits"] = static_cast<double>(doc->HistoryBytes());

        const auto mixed = LargestDesign();
        std::mt19937 gen(5);
        for (int i = 0; i < 100; ++i) {
            mixed->SetLayerIndex(static_cast<int>(gen() % 3));
            mixed->EndEdit();
            switch (gen() % 5) {
            case 0: mixed->MoveLayer(1, 1); break;
            case 1: mixed->ToggleKnot(160 + static_cast<int>(gen() % 40), 310 + static_cast<int>(gen() % 20)); break;
            case 2:
                if (mixed->Plate().IsImageLayer()) {
                    TKnotImageLayerData data = mixed->Plate().Layer(mixed->Plate().LayerIndex()).Image;
                    data.ColorSplit = 100 + static_cast<int>(gen() % 100);
                    mixed->ApplyImageSettings(data);
                } else {
                    TKnotFontLayerData data = mixed->Plate().Layer(mixed->Plate().LayerIndex()).Font;
                    data.FontSize = 40 + static_cast<int>(gen() % 40);
                    mixed->SetFontLayerData(data);
                }
                break;
            case 3: mixed->CenterLayer(); break;
            default: mixed->SetPlateData({500, 500, 15 + static_cast<int>(gen() % 5), knot::clRed, knot::clYellow});
            }
        }
        state.counters["steps_mixed"] = mixed->UndoStack().count();
        state.counters["bytes_100_mixed_steps"] = static_cast<double>(mixed->HistoryBytes());
    }
}

} // namespace

BENCHMARK(BM_UndoRedoKnotToggle)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoOneKnotMove)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoPhotoMove)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistorySize)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv); // text layers and the numbered margin need fonts
    return knot::bench::RunInterleaved(argc, argv);
}
