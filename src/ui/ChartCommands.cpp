/*
 * Puts the chart's print, preview and PDF export into a menu and runs them. The three commands
 * begin alike: AskChart shows the settings dialog and returns a finished painter, or nothing when
 * the user cancels or the chart can't be made. Printing and preview then set up a printer from the
 * chart's page before their own dialog opens, while the export asks for a path and writes there.
 * Errors are caught and shown within each command, so callers see only true or false.
 */
#include "ui/ChartCommands.h"

#include "chart/ChartPainter.h"
#include "chart/ChartPdf.h"
#include "document/PlateDocument.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/ChartDialog.h"
#include "ui/PictureFileDialogs.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

TChartCommands::TChartCommands(QWidget &window, TPlateDocument &document)
    : QObject(&window), FWindow(window), FDocument(document)
{
}

void TChartCommands::AddTo(QMenu &file)
{
    const auto add = [&](const char *name, const QString &text, const QKeySequence &keys, auto handler) {
        QAction *action = file.addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        // The window holds the action as well as the menu, so the shortcut works by way of the
        // window and doesn't depend on the menu.
        FWindow.addAction(action);
    };
    add("actPrint", tr("打印(&R)..."), QKeySequence::Print, [this] { Print(); });
    add("actPrintPreview", tr("打印预览(&V)..."), QKeySequence(), [this] { Preview(); });
    add("actExportChart", tr("导出图表 PDF(&D)..."), QKeySequence(), [this] { ExportPdf(); });
}

QString TChartCommands::DesignName() const
{
    // Only the last suffix is dropped: "rose.v2.abc" gives "rose.v2". A design without a file name
    // gives an empty string, for which the callers put in their own default.
    return FDocument.FileName().isEmpty() ? QString() : QFileInfo(FDocument.FileName()).completeBaseName();
}

std::optional<knot::ChartPainter> TChartCommands::AskChart()
{
    TChartDialog dialog(&FWindow, FDocument.Plate().Title(), DesignName());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    try {
        // The painter gets its title from the dialog's settings, not from the plate, so it already
        // carries the new title although the document is changed only afterwards.
        knot::ChartPainter chart(knot::ChartPlateOf(FDocument.Plate(), DesignName()), dialog.Settings());
        // Only a chart that can be made takes the title into the design.
        FDocument.SetTitle(dialog.DesignTitle());
        return chart;
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return std::nullopt;
    }
}

// The printer paints the whole sheet: the chart keeps its own margins.
void TChartCommands::PreparePrinter(QPrinter &printer, const knot::ChartPainter &chart) const
{
    const knot::ChartPage &page = chart.Layout().page;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(page.paper == knot::ChartPaper::A4 ? QPageSize::A4 : QPageSize::Letter));
    printer.setPageOrientation(page.orientation == knot::ChartOrientation::Portrait ? QPageLayout::Portrait
                                                                                     : QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(DesignName().isEmpty() ? tr("结艺图表") : DesignName());
}

bool TChartCommands::Print()
{
    // A title accepted here stays in the design even if the print dialog is then cancelled.
    const auto chart = AskChart();
    if (!chart)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, *chart);
    QPrintDialog dialog(&printer, &FWindow);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    // Limits the page range the user can enter to the pages the chart really has.
    dialog.setMinMax(1, chart->PageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        // Declared inside the try block so that an exception restores the normal cursor before the
        // handler opens its message box.
        knot::TBusyCursor busy;
        // The pages the user chose, numbered from 1; none chosen: all.
        const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
        // Paint counts pages from 0 and takes the last page inclusively, with -1 for no limit: a
        // choice of 3 to 5 becomes 2 and 4, and no choice becomes 0 and -1.
        chart->Paint(printer, range ? printer.fromPage() - 1 : 0, range ? printer.toPage() - 1 : -1);
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
    return true;
}

bool TChartCommands::Preview()
{
    const auto chart = AskChart();
    if (!chart)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, *chart);
    QPrintPreviewDialog dialog(&printer, &FWindow);
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(tr("打印预览"));
    // The preview asks for painting from within its own exec, possibly more than once, so errors
    // are caught here and not around exec. Holding the chart by reference works because it is
    // declared before the dialog and outlives it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&chart](QPrinter *target) {
        try {
            chart->Paint(*target);
        } catch (...) {
            TApplication::ShowException(std::current_exception());
        }
    });
    return dialog.exec() == QDialog::Accepted;
}

bool TChartCommands::ExportPdf()
{
    const auto chart = AskChart();
    if (!chart)
        return false;
    const QString extension = QLatin1String(knot::kChartFileExtension);
    QFileDialog dialog(&FWindow, tr("导出图表 PDF"), QString(), tr("PDF 图表文件 (*%1)").arg(extension));
    knot::MakeWidgetDialog(dialog, QStringLiteral("dlgChartPdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(extension.mid(1));
    const QString name = DesignName();
    dialog.selectFile((name.isEmpty() ? tr("未命名") : name) + extension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().constFirst();
    if (!knot::IsChartFileName(path))
        path += extension;
    try {
        knot::TBusyCursor busy;
        knot::WriteChartPdf(path, *chart);
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
    // Reached only when the writing has succeeded, so a listener can count on the file being
    // there.
    emit Saved(path);
    return true;
}
