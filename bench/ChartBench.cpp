// The printable chart of the largest plate against saving its JPEG, timed in pairs in the
// same run; both files' sizes are reported.

#include "PairedTiming.h"

#include "chart/ChartPainter.h"
#include "chart/ChartPdf.h"
#include "plate/PlateModel.h"
#include "platform/Raster.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

constexpr int kSide = 500;

// A third of the knots foreground, scattered (the most runs a row can have in practice), and a
// large text over them.
std::unique_ptr<TPlateModel> LargestPlate()
{
    auto plate = std::make_unique<TPlateModel>();
    QImage picture = knot::NewRaster(kSide, kSide);
    std::mt19937 gen(7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.setPixel(x, y, gen() % 3 == 0 ? qRgb(0, 0, 0) : knot::kWhitePixel);
    plate->BeginUpdate();
    plate->SetPlateData({kSide, kSide, 19, knot::clRed, knot::clYellow});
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

void BM_ChartPdfAgainstJpeg(benchmark::State &state)
{
    const auto plate = LargestPlate();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    const QString jpeg = dir.filePath(QStringLiteral("plate.jpg"));
    knot::ChartSettings settings;
    settings.title = QStringLiteral("中国结");
    int pages = 0;
    knot::bench::Paired(
        state, "x_jpeg",
        [&] {
            const knot::ChartPainter chart(knot::ChartPlateOf(*plate, QStringLiteral("中国结")), settings);
            knot::WriteChartPdf(pdf, chart);
            pages = chart.PageCount();
        },
        [&] { plate->SaveToFile(jpeg); });
    state.counters["pages"] = pages;
    state.counters["pdf_MB"] = static_cast<double>(QFile(pdf).size()) / 1e6;
    state.counters["jpeg_MB"] = static_cast<double>(QFile(jpeg).size()) / 1e6;
}

} // namespace

BENCHMARK(BM_ChartPdfAgainstJpeg)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the chart's text needs fonts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
