#pragma once

#include "plate/SettingRanges.h"

#include <QSizeF>
#include <vector>

// How a plate is split onto printed pages: plain arithmetic in millimetres, no painting.
namespace knot {

enum class ChartPaper { A4, Letter };
enum class ChartOrientation { Portrait, Landscape };

// The page and the knots' size on it; what the layout depends on besides the plate's size.
struct ChartPage {
    ChartPaper paper = ChartPaper::A4;
    ChartOrientation orientation = ChartOrientation::Portrait;
    double marginMm = 10;
    double knotMm = setting::ChartKnotMm.initial; // edge of one knot's cell on paper
    bool runLists = false; // room on the right for each row's runs
};

inline constexpr int kChartOverlap = 2; // knots shown again from each neighbouring block

// Knots from first to last, both included, 0-based.
struct KnotSpan {
    int first = 0;
    int last = -1;
    int Count() const { return last - first + 1; }
    bool Contains(int i) const { return i >= first && i <= last; }
};

// One page's part of the plate: its own knots, and those it shows with the overlaps.
struct ChartBlock {
    KnotSpan columns, rows;           // this block's own knots: every knot is in exactly one
    KnotSpan shownColumns, shownRows; // with the overlap knots of its neighbours
};

struct ChartLayout {
    ChartPage page;
    QSizeF pageMm;
    double marginMm = 0;
    double knotMm = 0;
    double labelFontMm = 0;    // height of the numbers' font
    double headerMm = 0;       // the page's heading line
    double rowNumberMm = 0;    // width of the row numbers' band, left and right
    double rowCountMm = 0;     // width of the row counts' band, right of the numbers
    double columnNumberMm = 0; // height of the column numbers' band, above and below
    double columnCountMm = 0;  // height of the column counts' band, below the numbers
    double runListMm = 0;      // width of the run lists, 0 without them
    bool columnNumbersTurned = false; // the column numbers read bottom to top
    bool columnCountsTurned = false;
    int fitColumns = 0, fitRows = 0;  // knots a page's block holds across and down
    int blockColumns = 0, blockRows = 0; // a block's own knots (the last ones may be fewer)
    int bandsAcross = 0, bandsDown = 0;
    std::vector<ChartBlock> blocks; // row of blocks after row, left to right; page 2 onward

    double KnotsLeftMm() const { return marginMm + rowNumberMm; }
    double KnotsTopMm() const { return marginMm + headerMm + columnNumberMm; }
};

QSizeF PaperSizeMm(ChartPaper paper, ChartOrientation orientation);

// Splits a plate of columns x rows knots. Throws std::invalid_argument when the page cannot
// hold a block with its overlaps (a knot size or margin outside the ranges the program offers).
ChartLayout LayOutChart(int columns, int rows, const ChartPage &page);

} // namespace knot
