/*
 * Saves a chart as a PDF. The writer first gets its resolution, paper and orientation from the
 * chart's layout, then the painter draws its pages into the device that the temporary-file helper
 * hands over. KnotError and running out of memory both leave as a KnotError whose message names
 * the target file.
 */
#include "chart/ChartPdf.h"

#include "chart/ChartPainter.h"
#include "platform/Error.h"
#include "platform/FileSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace knot {

namespace {
// Coordinates in a PDF are numbers, not pixels: a fine unit keeps shapes exact.
constexpr int kPdfResolution = 1200;
} // namespace

bool IsChartFileName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(kChartFileExtension), Qt::CaseInsensitive);
}

void PrepareChartPdf(QPdfWriter &writer, const ChartPainter &chart)
{
    const ChartPage &page = chart.Layout().page;
    writer.setResolution(kPdfResolution);
    // Zero margins keep the device's origin at the paper's corner, which is where the painter's
    // coordinates start.
    writer.setPageLayout(QPageLayout(
        QPageSize(page.paper == ChartPaper::A4 ? QPageSize::A4 : QPageSize::Letter),
        page.orientation == ChartOrientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
        QMarginsF(0, 0, 0, 0)));
}

void WriteChartPdf(const QString &fileName, const ChartPainter &chart)
{
    try {
        SaveThroughTemporaryFile(fileName, [&chart](QIODevice &device) {
            QPdfWriter writer(&device);
            writer.setCreator(QStringLiteral("KnotPlate"));
            // This has to precede Paint: the first page takes its size when painting begins on the
            // writer.
            PrepareChartPdf(writer, chart);
            chart.Paint(writer);
        });
    } catch (const KnotError &failure) {
        throw KnotError(QCoreApplication::translate("ChartPdf", "无法保存图表“%1”：%2。")
                            .arg(QDir::toNativeSeparators(fileName), failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(QCoreApplication::translate("ChartPdf", "无法保存图表“%1”：内存不足。")
                            .arg(QDir::toNativeSeparators(fileName)));
    }
}

} // namespace knot
