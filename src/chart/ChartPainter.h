#pragma once

#include "chart/ChartLayout.h"
#include "platform/Color.h"

#include <QCoreApplication>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class TPlateModel;

namespace knot {

// What a chart shows besides the plate.
struct ChartSettings {
    ChartPage page;
    QString title;
    QString backName; // the cords' names; empty: the colour box's name of the colour
    QString faceName;
};

// The plate as the chart reads it: a snapshot, so the chart may outlive changes of the plate.
struct ChartPlate {
    QImage knots; // the knot raster: white is a background knot
    std::vector<int> rowCounts;    // background knots of each row
    std::vector<int> columnCounts; // foreground knots of each column
    TColor backColor = clRed;
    TColor faceColor = clYellow;
    QString designName;
};
ChartPlate ChartPlateOf(const TPlateModel &plate, const QString &designName);

// The printable chart of a plate: page 1 the overview, then one page per block of knots.
// Paints onto any device (PDF writer, printer, preview, image) at the device's resolution,
// with the page's top-left corner at the device's origin; everything is shapes and text.
class ChartPainter {
    Q_DECLARE_TR_FUNCTIONS(ChartPainter)

public:
    // Throws std::invalid_argument when the page holds no block (see LayOutChart).
    ChartPainter(ChartPlate plate, ChartSettings settings);

    const ChartLayout &Layout() const { return layout_; }
    int PageCount() const { return 1 + static_cast<int>(layout_.blocks.size()); }
    QString BackName() const { return backName_; }
    QString FaceName() const { return faceName_; }

    // Page 0 is the overview. The painter must be active on its device.
    void PaintPage(QPainter &painter, int page) const;
    // The pages from first to last (0-based; -1: to the end), a new one started before each
    // but the first.
    void Paint(QPagedPaintDevice &device, int first = 0, int last = -1) const;

    // Where a block's page draws a knot it shows, in millimetres from the page's corner.
    QRectF KnotRectMm(int page, int column, int row) const;
    // A row's runs of like knots over some columns, left to right: "5红 3黄 7红".
    QString RunList(int row, KnotSpan columns) const;

private:
    bool IsFace(int column, int row) const;
    void PaintOverview(QPainter &painter, double scale) const;
    void PaintBlock(QPainter &painter, double scale, int page) const;

    ChartPlate plate_;
    ChartSettings settings_;
    ChartLayout layout_;
    QString backName_, faceName_;   // as the legend shows them
    QString backShort_, faceShort_; // as the run lists show them
};

} // namespace knot
