#pragma once

#include "plate/KnotDrawing.h"
#include "plate/PlateLabels.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <vector>

class TPlateModel;

namespace knot {

// Where a plate picture's pixels show in a view of it at a zoom (a percentage). Knots and
// margin are drawn at their own sizes times the zoom, rounded, so every knot keeps whole,
// equal cells; knots that would be under 2 pixels show one pixel per view pixel instead,
// taken from the picture pixel under it. At 100 the view is the picture.
class PlateZoom {
public:
    static constexpr int kMinPercent = 10;
    static constexpr int kMaxPercent = 800;

    PlateZoom() = default;
    // percent is held to kMinPercent..kMaxPercent.
    PlateZoom(int plateWidth, int plateHeight, int knotSize, int margin, int percent);

    int Percent() const { return percent_; }
    bool Nearest() const { return nearest_; }
    int ViewKnotSize() const { return viewKnot_; } // 0 when Nearest
    int ViewMargin() const { return viewMargin_; }
    QSize ViewSize() const { return view_; }
    QSize PictureSize() const { return picture_; }

    // The picture pixel a view pixel shows (anywhere, inside the view or not), and the view
    // pixels that show the pixels of a picture rectangle (inside the view).
    QPoint ToPicture(QPoint view) const;
    QRect ToView(const QRect &picture) const;

    // The zooms Ctrl+wheel and the keys step through.
    static int StepUp(int percent);
    static int StepDown(int percent);

private:
    struct Axis {
        int knots = 0, k = 0, m = 0, ks = 0, ms = 0;
        long long ToPicture(long long v) const;
        long long FirstView(long long p) const; // the first view pixel at or after picture pixel p
    };
    long long FirstView(const Axis &axis, long long p) const;
    long long ToPicture(const Axis &axis, long long v) const;

    int percent_ = 100;
    bool nearest_ = false;
    int viewKnot_ = 0;
    int viewMargin_ = 0;
    QSize picture_;
    QSize view_;
    Axis x_, y_;
};

// Draws a part of a plate's view at a zoom into an image that holds only that part: the
// knots from the plate's knot raster with the plate's own painter steps, and the numbered
// margin where the zoomed margin holds it, so that at 100 the view is the plate picture
// pixel for pixel. Keeps its cells and scratch between calls.
class PlateViewPainter {
public:
    // Draws the view pixels of area (inside zoom.ViewSize()) into target's top-left.
    void Draw(QImage &target, const QRect &area, const TPlateModel &plate, const PlateZoom &zoom);

    // Whether the view at this zoom shows the margin's numbers and counts.
    static bool ShowsLabels(const TPlateModel &plate, const PlateZoom &zoom);

    // Where the view shows the counts of the rows and columns whose counts differ between
    // before and the plate's counts now (old and new places): an edit repaints these.
    QRegion CountsChanged(const TPlateModel &plate, const PlateZoom &zoom, const KnotCounts &before) const;

private:
    PlateLabelInput LabelInput(const TPlateModel &plate, const PlateZoom &zoom) const;

    KnotPainter knots_;
    MarginLabelPainter labels_;
};

} // namespace knot
