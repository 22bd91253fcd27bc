#include "chart/ChartLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace knot {

namespace {

int Digits(int n)
{
    int digits = 1;
    for (; n >= 10; n /= 10)
        ++digits;
    return digits;
}

// A digit's width in the label font, with room to spare for the widest digit of the faces used.
constexpr double kDigitWidth = 0.65;

// Knots of one direction in bands: the whole plate when it fits, else as many as fit with
// an overlap on both sides, in whole tens where at least ten fit, so that no ten-knot band
// of the plate is cut.
int BlockSize(int plate, int fit)
{
    if (plate <= fit)
        return plate;
    int size = fit - 2 * kChartOverlap;
    if (size >= 10)
        size -= size % 10;
    if (size < 1)
        throw std::invalid_argument("LayOutChart: the page holds no block");
    return size;
}

} // namespace

QSizeF PaperSizeMm(ChartPaper paper, ChartOrientation orientation)
{
    const QSizeF portrait = paper == ChartPaper::A4 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
    return orientation == ChartOrientation::Portrait ? portrait : portrait.transposed();
}

ChartLayout LayOutChart(int columns, int rows, const ChartPage &page)
{
    if (columns < 1 || rows < 1 || !(page.knotMm > 0) || page.marginMm < 0)
        throw std::invalid_argument("LayOutChart: no plate or no knot size");
    ChartLayout at;
    at.page = page;
    at.pageMm = PaperSizeMm(page.paper, page.orientation);
    at.marginMm = page.marginMm;
    at.knotMm = page.knotMm;
    at.labelFontMm = std::clamp(page.knotMm * 0.5, 1.6, 4.0);
    at.headerMm = 8;
    const double digit = kDigitWidth * at.labelFontMm;
    const double gap = 0.3 * at.labelFontMm + 0.5;
    at.rowNumberMm = Digits(rows) * digit + gap;
    at.rowCountMm = Digits(columns) * digit + gap; // a row counts at most its columns
    // Upright column numbers where the widest fits over its knot, else turned.
    at.columnNumbersTurned = Digits(columns) * digit > 0.95 * page.knotMm;
    const int countDigits = Digits(rows);
    at.columnNumberMm = at.columnNumbersTurned ? Digits(columns) * digit + gap : 1.2 * at.labelFontMm + gap;
    at.columnCountsTurned = countDigits * digit > 0.95 * page.knotMm;
    at.columnCountMm = at.columnCountsTurned ? countDigits * digit + gap : 1.2 * at.labelFontMm + gap;

    const double printableWidth = at.pageMm.width() - 2 * at.marginMm;
    const double besideKnots = printableWidth - 2 * at.rowNumberMm - at.rowCountMm;
    // The run lists take about a third of the width, down to a fifth where large knots need
    // the room for a block of a few knots with its overlaps.
    if (page.runLists)
        at.runListMm = std::clamp(besideKnots - (2 * kChartOverlap + 10) * page.knotMm, 0.2 * printableWidth,
                                  0.35 * printableWidth);
    const double knotsWidth = besideKnots - at.runListMm;
    const double knotsHeight =
        at.pageMm.height() - 2 * at.marginMm - at.headerMm - 2 * at.columnNumberMm - at.columnCountMm;
    // The small allowance keeps a knot that fits exactly from being lost to rounding.
    at.fitColumns = std::max(0, static_cast<int>(std::floor(knotsWidth / page.knotMm + 1e-9)));
    at.fitRows = std::max(0, static_cast<int>(std::floor(knotsHeight / page.knotMm + 1e-9)));
    at.blockColumns = BlockSize(columns, at.fitColumns);
    at.blockRows = BlockSize(rows, at.fitRows);
    at.bandsAcross = (columns + at.blockColumns - 1) / at.blockColumns;
    at.bandsDown = (rows + at.blockRows - 1) / at.blockRows;

    const auto span = [](int band, int size, int count) {
        return KnotSpan{band * size, std::min((band + 1) * size, count) - 1};
    };
    const auto shown = [](KnotSpan own, int count) {
        return KnotSpan{std::max(own.first - kChartOverlap, 0), std::min(own.last + kChartOverlap, count - 1)};
    };
    at.blocks.reserve(static_cast<std::size_t>(at.bandsAcross) * static_cast<std::size_t>(at.bandsDown));
    for (int down = 0; down < at.bandsDown; ++down)
        for (int across = 0; across < at.bandsAcross; ++across) {
            ChartBlock block;
            block.columns = span(across, at.blockColumns, columns);
            block.rows = span(down, at.blockRows, rows);
            block.shownColumns = shown(block.columns, columns);
            block.shownRows = shown(block.rows, rows);
            at.blocks.push_back(block);
        }
    return at;
}

} // namespace knot
