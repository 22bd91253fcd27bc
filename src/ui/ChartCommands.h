#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMenu;
class QPrinter;
class QWidget;
class TPlateDocument;

namespace knot {
class ChartPainter;
}

// 打印..., 打印预览... and 导出图表 PDF...: the chart of the document's plate, after the
// chart settings dialog. A title typed there changes the design (a step of its history).
class TChartCommands : public QObject {
    Q_OBJECT

public:
    TChartCommands(QWidget &window, TPlateDocument &document);

    void AddTo(QMenu &file);

    // Each returns false when the user cancelled or it failed (the error already shown).
    bool Print();
    bool Preview();
    bool ExportPdf();

signals:
    // The chart was written there.
    void Saved(const QString &FileName);

private:
    // The chart as the settings dialog asks for it; nothing when cancelled.
    std::optional<knot::ChartPainter> AskChart();
    QString DesignName() const;
    void PreparePrinter(QPrinter &printer, const knot::ChartPainter &chart) const;

    QWidget &FWindow;
    TPlateDocument &FDocument;
};
