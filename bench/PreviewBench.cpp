// The adjustment dialog's preview on a 4000 x 3000 photo-sized source at 25 %, 50 % and 100 %:
// the owner's RefreshPreview, one step of a scroll bar as the user makes it (the text box
// follows and the preview is rendered once), and the dialog's opening as 更多设置 opens it (the
// layer's source from the plate, the settings, the first preview; the closing after it is not
// timed), each timed in pairs with copying the source's bytes with memcpy into a buffer written
// before (the pair's order alternates). The reported time is the case's; x_memcpy is the median
// of the pairs' ratios. Repetitions run interleaved. The dialog is shown, so that its preview
// makes what its scroll box shows at its real size. BM_OpenDialogCopyingSource opens as the
// designer did before the dialog shared the plate's source and made only what it shows: with a
// copy of the source and a pass of the pipeline over the whole result.
#include "NoisePhoto.h"
#include "PairedTiming.h"
#include "plate/PlateModel.h"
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
    if (!dialog.isVisible()) {
        dialog.show();
        QCoreApplication::processEvents();
    }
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
        benchmark::DoNotOptimize(dialog.ShownPreview().constBits());
    });
    state.counters["out_pixels"] = static_cast<double>(dialog.ShownPreview().width()) * dialog.ShownPreview().height();
}

void BM_ScrollBarStep(benchmark::State &state)
{
    TfrmImageEffect &dialog = DialogAt(static_cast<int>(state.range(0)));
    auto *red = dialog.findChild<QScrollBar *>(QStringLiteral("sbRed"));
    int value = 10;
    PairedWithMemcpy(state, [&] {
        value = value == 10 ? 11 : 10;
        red->setValue(value);
        benchmark::DoNotOptimize(dialog.ShownPreview().constBits());
    });
}

// A plate with the photo as its image layer at this scale.
TPlateModel &PlateWithPhoto(int scale)
{
    static TPlateModel plate;
    static int shownScale = -1;
    if (shownScale < 0) {
        TKnotImageLayerData data;
        data.RateWidth = data.RateHeight = scale;
        plate.AddImageLayer(data, Source());
    } else if (shownScale != scale) {
        TKnotImageLayerData data;
        plate.GetImageLayerData(data);
        data.RateWidth = data.RateHeight = scale;
        plate.SetImageLayerData(data);
    }
    shownScale = scale;
    return plate;
}

// What 更多设置 does before the dialog is shown, timed against the memcpy baseline; then the
// dialog is shown and closed, untimed, so that every opening starts from a closed dialog.
void OpenDialog(benchmark::State &state, bool copySource)
{
    TPlateModel &plate = PlateWithPhoto(static_cast<int>(state.range(0)));
    static TfrmImageEffect dialog;
    knot::bench::PictureCopy baseline(Source());
    baseline();
    dialog.show(); // the scroll box takes its real size
    dialog.hide();
    std::vector<double> ratios;
    bool openFirst = false;
    for (auto _ : state) {
        openFirst = !openFirst;
        const auto open = [&] {
            if (!copySource) {
                dialog.ShowLayer(plate);
                return;
            }
            TKnotImageLayerData data;
            plate.GetImageLayerData(data);
            QImage source;
            plate.GetImageLayerSource(source);
            dialog.SetSourceBitmap(source.copy());
            dialog.SetPlate(plate.PlateData());
            dialog.SetEffectData(data);
            dialog.RefreshPreview();
            benchmark::DoNotOptimize(dialog.Preview().constBits()); // made whole
        };
        const auto t0 = knot::bench::Clock::now();
        openFirst ? open() : baseline();
        const auto t1 = knot::bench::Clock::now();
        openFirst ? baseline() : open();
        const auto t2 = knot::bench::Clock::now();
        const double openTime = openFirst ? knot::bench::Seconds(t0, t1) : knot::bench::Seconds(t1, t2);
        const double baseTime = openFirst ? knot::bench::Seconds(t1, t2) : knot::bench::Seconds(t0, t1);
        state.SetIterationTime(openTime);
        ratios.push_back(openTime / baseTime);
        state.PauseTiming();
        dialog.show();
        dialog.hide();
        state.ResumeTiming();
    }
    state.counters["x_memcpy"] = knot::bench::Median(ratios);
}

void BM_OpenDialog(benchmark::State &state) { OpenDialog(state, false); }
void BM_OpenDialogCopyingSource(benchmark::State &state) { OpenDialog(state, true); }

} // namespace

BENCHMARK(BM_OpenDialog)
    ->Arg(25)
    ->Arg(100)
    ->Iterations(20) // the untimed showing between openings would run for minutes
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenDialogCopyingSource)
    ->Arg(25)
    ->Arg(100)
    ->Iterations(20) // the untimed showing between openings would run for minutes
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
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
