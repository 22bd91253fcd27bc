// The adjustment dialog's preview on a 4000 x 3000 photo-sized source at 25 %, 50 % and 100 %:
// the owner's RefreshPreview, and one step of a scroll bar as the user makes it (the text box
// follows and the preview is rendered once), each timed in pairs with copying the source's
// bytes with memcpy into a buffer written before (the pair's order alternates). The reported
// time is the case's; x_memcpy is the median of the pairs' ratios. Repetitions run interleaved.
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "platform/Raster.h"
#include "ui/ImageEffectDialog.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const QImage &Source() { return knot::bench::NoisePhoto(); }

// The dialog as the owner leaves it before showing it: source, settings at this scale, preview.
TfrmImageEffect &DialogAt(int scale)
{
    static TfrmImageEffect dialog;
    TImageEffectData data;
    data.Contrast = 20;
    data.RateWidth = data.RateHeight = scale;
    dialog.SetSourceBitmap(Source());
    dialog.SetEffectData(data);
    dialog.RefreshPreview();
    return dialog;
}

// Times `work` and a memcpy of the source in pairs, alternating which goes first.
template <typename Work> void PairedWithMemcpy(benchmark::State &state, Work work)
{
    knot::bench::Paired(state, "x_memcpy", work, knot::bench::PictureCopy(Source()));
}

void BM_RefreshPreview(benchmark::State &state)
{
    TfrmImageEffect &dialog = DialogAt(static_cast<int>(state.range(0)));
    PairedWithMemcpy(state, [&] {
        dialog.RefreshPreview();
        benchmark::DoNotOptimize(dialog.Preview().constBits());
    });
    state.counters["out_pixels"] = static_cast<double>(dialog.Preview().width()) * dialog.Preview().height();
}

void BM_ScrollBarStep(benchmark::State &state)
{
    TfrmImageEffect &dialog = DialogAt(static_cast<int>(state.range(0)));
    auto *red = dialog.findChild<QScrollBar *>(QStringLiteral("sbRed"));
    int value = 10;
    PairedWithMemcpy(state, [&] {
        value = value == 10 ? 11 : 10;
        red->setValue(value);
        benchmark::DoNotOptimize(dialog.Preview().constBits());
    });
}

} // namespace

BENCHMARK(BM_RefreshPreview)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ScrollBarStep)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return knot::bench::RunInterleaved(argc, argv);
}
