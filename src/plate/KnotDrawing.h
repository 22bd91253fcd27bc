#pragma once

#include "platform/Color.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

namespace knot {

// Knots of each row and column, counted while the knots are drawn.
struct KnotCounts {
    std::vector<int> rows;    // background knots of each row
    std::vector<int> columns; // foreground knots of each column
};

// Whether the painters may use 32-byte vector instructions where the processor has them
// (the default). Off, every painter takes its plain path, which draws the same pixels:
// tests switch it off to run that path on machines that would never take it.
void SetWideKnotDrawing(bool allowed);
bool WideKnotDrawing();

// Draws the framed knot panel of the plate picture, one cell per knot of the knot
// raster (white: a background knot, any other colour: a foreground knot).
// Each kind of cell is drawn once and copied into place, so a redraw costs about
// what writing the picture's pixels once costs.
class KnotPainter {
public:
    // The picture must be knotRaster's size times knotSize plus margin on each side;
    // any other throws std::invalid_argument and draws nothing.
    void Draw(QImage &picture, const QImage &knotRaster, int knotSize, int margin, TColor backColor,
              TColor faceColor, KnotCounts &counts);

    // Draws only the pixels inside area, as Draw draws them; counts nothing.
    void DrawArea(QImage &picture, const QImage &knotRaster, int knotSize, int margin, TColor backColor,
                  TColor faceColor, const QRect &area);

    // Draws the part area of the picture Draw would draw at this knot size and margin into
    // view, whose top-left pixel becomes area's: a view of a zoomed plate needs no picture of
    // the whole plate. area must lie inside that picture and fit in view, else this throws
    // std::invalid_argument and draws nothing.
    void DrawView(QImage &view, const QRect &area, const QImage &knotRaster, int knotSize, int margin,
                  TColor backColor, TColor faceColor);

    // The same picture shown at percent by nearest pixels: view pixel (x, y) of the shown
    // picture takes the colour of the knot (or frame) under picture pixel
    // (floor(x * 100 / percent), ...), so knots under two view pixels stay crisp. area is in
    // the shown picture, whose size is NearestSize; throws as DrawView.
    void DrawNearest(QImage &view, const QRect &area, const QImage &knotRaster, int knotSize, int margin,
                     int percent, TColor backColor, TColor faceColor);
    static QSize NearestSize(QSize picture, int percent);

private:
    const std::vector<QRgb> &FrameRow(int y, int pictureHeight, int margin) const;
    void PrepareCells(int knotSize, TColor backColor, TColor faceColor);
    void PrepareFrameRows(int pictureWidth, int margin);

    int cellSize_ = -1;
    TColor cellBack_ = 0;
    TColor cellFace_ = 0;
    std::vector<QRgb> backCell_; // knotSize x knotSize pixels, row after row
    std::vector<QRgb> faceCell_;
    std::vector<QRgb> patterns_; // each run of kinds of a group of knots, drawn: [kinds][line][pixels]

    int frameWidth_ = -1;
    int frameMargin_ = -1;
    std::vector<QRgb> edgeRow_;       // the outermost ring
    std::vector<QRgb> backgroundRow_; // picture background between edge and panel
    std::vector<QRgb> panelEdgeRow_;  // top and bottom edge of the knot panel
    std::vector<QRgb> panelRow_;      // inside the panel: white between the panel's edges

    std::vector<const QRgb *> viewCells_; // the cell of each knot of a view's row
    std::vector<int> nearestColumns_;      // each view column's entry of nearestTable_
    std::vector<QRgb> nearestTable_;       // a knot row's colours, then the frame's
    std::vector<int> nearestX_;            // the picture column under each view column
    std::vector<std::uint64_t> bits_;     // one knot row: bit c set when knot c is foreground
    std::vector<std::uint8_t> tallies_;   // foreground knots of each column in the last rows
};

} // namespace knot
