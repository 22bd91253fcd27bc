#pragma once

#include "platform/Color.h"

#include <QImage>
#include <QRect>
#include <span>
#include <vector>

// The numbered margin of plates whose knot cells are larger than 8 pixels.
namespace knot {

struct LabelLines;

// Margin in pixels that holds the labels of a width x height plate.
int LabelMargin(int plateWidth, int plateHeight);

struct PlateLabelInput {
    int plateWidth = 0;  // W, knots
    int plateHeight = 0; // H, knots
    int knotSize = 0;    // K, pixels
    int margin = 0;      // M, pixels
    TColor backColor = 0;
    TColor faceColor = 0;
    std::span<const int> rowCounts;    // H entries: background knots of each row
    std::span<const int> columnCounts; // W entries: foreground knots of each column
};

// Draws the numbers, counts and the two colour dots onto the plate picture.
void DrawMarginLabels(QImage &platePicture, const PlateLabelInput &input);

// Qt fonts the labels have been drawn and measured with since the program started:
// the label texts are rasterised with one font, made once.
int LabelFontLookups();

// The labels of one plate picture, redrawn in part after a change of a few counts.
class MarginLabelPainter {
public:
    // Draws every label, as DrawMarginLabels does.
    void Draw(QImage &platePicture, const PlateLabelInput &input);

    // Draws only the pixels inside the areas (which must not overlap), leaving them as Draw
    // leaves them, over a picture whose pixels there are as the knot painter draws them.
    void DrawArea(QImage &platePicture, const PlateLabelInput &input, std::span<const QRect> areas);

    // Draws the labels of a picture of the given size inside area (which must lie inside it)
    // into view, whose top-left pixel is area's; view holds there what the knot painter's
    // DrawView draws. Throws std::invalid_argument when area does not fit.
    void DrawView(QImage &view, const QRect &area, QSize picture, const PlateLabelInput &input);

    // Where the count of a row or a column is drawn when it is the count given.
    QRect RowCountRect(const PlateLabelInput &input, QSize picture, int row, int count) const;
    QRect ColumnCountRect(const PlateLabelInput &input, QSize picture, int column, int count) const;

private:
    // The pixels a colour dot sets, whatever lies under it.
    struct Dot {
        QRect box; // the dot's box and a little room around it
        TColor pen = 0;
        TColor brush = 0;
        std::vector<QRgb> pixels; // box.width() x box.height(); 0 where the dot leaves the picture alone
    };

    // Where the labels go, kept for the plate and picture it was worked out for.
    struct Placement {
        int plateWidth = -1, plateHeight = -1, knotSize = -1, margin = -1;
        QSize picture;
        int columnShift = 0, hc = 0, rowShift = 0, wr = 0;
    };
    const Placement &PlacementFor(const PlateLabelInput &input, QSize picture) const;

    // The picture (size pixels) or the part of it at origin that platePicture holds.
    void Paint(QImage &platePicture, QPoint origin, QSize size, const PlateLabelInput &input,
               std::span<const QRect> areas, bool whole);
    static void NoteDot(Dot &dot, const QRect &box, TColor pen, TColor brush);
    void PaintDot(const LabelLines &picture, Dot &dot, const QRect &box, TColor pen, TColor brush,
                  const QRect &area, bool whole);

    Dot dots_[2];
    mutable Placement placement_;
};

} // namespace knot
