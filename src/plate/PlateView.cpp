/*
 * Converts between the pixels of a plate picture and those of a zoomed view, and paints parts of
 * that view. PlateZoom settles its mode and its view sizes once, in the constructor; both mapping
 * directions then work one axis at a time, by a plain percentage in nearest mode and cell by cell
 * otherwise. PlateViewPainter passes those same sizes to the knot and label painters. Drawing and
 * finding changed counts share one label test and one label input, so the areas to repaint match
 * what was drawn.
 */
#include "plate/PlateView.h"

#include "plate/PlateModel.h"
#include "platform/Rounding.h"

#include <algorithm>
#include <array>
#include <climits>
#include <stdexcept>

namespace knot {

namespace {

// Must stay ascending, since both step functions stop at the first match. The ends equal
// kMinPercent and kMaxPercent.
constexpr std::array kSteps{10, 15, 20, 25, 33, 50, 67, 75, 100, 125, 150, 200, 250, 300, 400, 500, 600, 700, 800};

long long FloorDiv(long long a, long long b)
{
    // Plain division rounds towards zero, which would be wrong left of or above the view: -7 / 2
    // gives -3, this gives -4. The divisor must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

long long CeilDiv(long long a, long long b)
{
    return -FloorDiv(-a, b);
}

int Scaled(int length, int percent)
{
    // Each length is rounded by itself, before it is multiplied by a knot count: 9 at 125 percent
    // is 11.25, so each cell gets 11 pixels and 32 knots take 352, not 360.
    return static_cast<int>(RoundEven(static_cast<long double>(length) * percent / 100));
}

} // namespace

PlateZoom::PlateZoom(int plateWidth, int plateHeight, int knotSize, int margin, int percent)
    : percent_(std::clamp(percent, kMinPercent, kMaxPercent))
{
    const int k = std::max(knotSize, 0);
    picture_ = QSize(std::max(plateWidth, 0) * k + 2 * margin, std::max(plateHeight, 0) * k + 2 * margin);
    // Under 2 pixels a knot's outline and inside can no longer both show.
    nearest_ = static_cast<long long>(k) * percent_ < 200;
    // Knots of 9 pixels at 20 percent give 180 and come here, leaving the view's knot and margin
    // at 0; at 25 percent they give 225 and keep cells. A knot size of 0 always comes here, so
    // Axis never divides by a zero cell size.
    if (nearest_) {
        view_ = KnotPainter::NearestSize(picture_, percent_);
    } else {
        viewKnot_ = Scaled(k, percent_);
        // At least 1, because Axis::ToPicture divides by it.
        viewMargin_ = std::max(Scaled(margin, percent_), 1);
        view_ = QSize(plateWidth * viewKnot_ + 2 * viewMargin_, plateHeight * viewKnot_ + 2 * viewMargin_);
    }
    x_ = {std::max(plateWidth, 0), k, margin, viewKnot_, viewMargin_};
    y_ = {std::max(plateHeight, 0), k, margin, viewKnot_, viewMargin_};
}

// Margins scale as lines, each cell maps onto its cell: a view pixel shows a pixel of the
// knot it lies on.
long long PlateZoom::Axis::ToPicture(long long v) const
{
    const long long cellsEnd = ms + static_cast<long long>(knots) * ks;
    if (v < ms || m == 0)
        return FloorDiv(v * m, ms);
    // The whole cells are counted first, then the offset inside the cell is scaled. With m 20, k
    // 9, ms 40 and ks 18, view pixel 81 is 5 pixels into cell 2, giving 20 + 18 + 5 * 9 / 18 = 40.
    if (v < cellsEnd)
        return m + (v - ms) / ks * k + (v - ms) % ks * k / ks;
    return m + static_cast<long long>(knots) * k + FloorDiv((v - cellsEnd) * m, ms);
}

// The inverse of ToPicture, rounded up where that rounds down. With the same numbers picture pixel
// 40 gives 40 + 36 + 4 = 80, and view pixel 79 still shows 39. In a shrunken cell the result can
// be the next cell's first pixel, when no view pixel shows p.
long long PlateZoom::Axis::FirstView(long long p) const
{
    const long long cellsEnd = m + static_cast<long long>(knots) * k;
    if (p < m)
        return CeilDiv(p * ms, std::max(m, 1));
    if (p < cellsEnd)
        return ms + (p - m) / k * ks + CeilDiv((p - m) % k * ks, k);
    return ms + static_cast<long long>(knots) * ks + CeilDiv((p - cellsEnd) * ms, std::max(m, 1));
}

long long PlateZoom::ToPicture(const Axis &axis, long long v) const
{
    return nearest_ ? FloorDiv(v * 100, percent_) : axis.ToPicture(v);
}

long long PlateZoom::FirstView(const Axis &axis, long long p) const
{
    // At 20 percent picture pixel 15 first shows at view pixel 3, and 16 to 20 at view pixel 4.
    return nearest_ ? CeilDiv(p * percent_, 100) : axis.FirstView(p);
}

QPoint PlateZoom::ToPicture(QPoint view) const
{
    // At 10 percent a far-off view coordinate grows tenfold and can leave the range of int.
    const auto clampInt = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    return {clampInt(ToPicture(x_, view.x())), clampInt(ToPicture(y_, view.y()))};
}

QRect PlateZoom::ToView(const QRect &picture) const
{
    const QRect inside = picture & QRect(QPoint(0, 0), picture_);
    if (inside.isEmpty())
        return {};
    const long long left = FirstView(x_, inside.left());
    // QRect's right and bottom are inclusive, so one is added to get the edge after the rectangle.
    // Taking both edges from FirstView makes neighbouring rectangles meet without gap or overlap;
    // one whose pixels are all skipped comes out empty.
    const long long right = FirstView(x_, static_cast<long long>(inside.right()) + 1);
    const long long top = FirstView(y_, inside.top());
    const long long bottom = FirstView(y_, static_cast<long long>(inside.bottom()) + 1);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top))
           & QRect(QPoint(0, 0), view_);
}

int PlateZoom::StepUp(int percent)
{
    // Strictly greater, so a zoom between steps moves to the next one: 100 and 110 both go to 125.
    for (const int step : kSteps)
        if (step > percent)
            return step;
    return kMaxPercent;
}

int PlateZoom::StepDown(int percent)
{
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step)
        if (*step < percent)
            return *step;
    return kMinPercent;
}

bool PlateViewPainter::ShowsLabels(const TPlateModel &plate, const PlateZoom &zoom)
{
    // The numbers are drawn at one size: the zoomed plate shows them where the picture
    // does and its margin holds them, which a smaller view's does not.
    const TPlateGridData data = plate.PlateData();
    return data.KnotSize > 8 && !zoom.Nearest() && zoom.ViewKnotSize() > 8 && zoom.ViewMargin() >= plate.Margin();
}

PlateLabelInput PlateViewPainter::LabelInput(const TPlateModel &plate, const PlateZoom &zoom) const
{
    const TPlateGridData data = plate.PlateData();
    PlateLabelInput labels;
    labels.plateWidth = data.Width;
    labels.plateHeight = data.Height;
    // Knot size and margin are the view's, while the counts and colours are the plate's own.
    labels.knotSize = zoom.ViewKnotSize();
    labels.margin = zoom.ViewMargin();
    labels.backColor = data.BackColor;
    labels.faceColor = data.FaceColor;
    labels.rowCounts = plate.Counts().rows;
    labels.columnCounts = plate.Counts().columns;
    return labels;
}

void PlateViewPainter::Draw(QImage &target, const QRect &area, const TPlateModel &plate, const PlateZoom &zoom)
{
    if (area.isEmpty())
        return;
    const TPlateGridData data = plate.PlateData();
    const QImage &knots = plate.KnotBitmap();
    if (zoom.Nearest()) {
        // Nearest mode needs the unzoomed knot size and margin along with the percentage; DrawView
        // below takes sizes already zoomed.
        knots_.DrawNearest(target, area, knots, data.KnotSize, plate.Margin(), zoom.Percent(), data.BackColor,
                           data.FaceColor);
        return;
    }
    knots_.DrawView(target, area, knots, zoom.ViewKnotSize(), zoom.ViewMargin(), data.BackColor, data.FaceColor);
    if (ShowsLabels(plate, zoom))
        labels_.DrawView(target, area, zoom.ViewSize(), LabelInput(plate, zoom));
}

QRegion PlateViewPainter::CountsChanged(const TPlateModel &plate, const PlateZoom &zoom, const KnotCounts &before) const
{
    QRegion region;
    if (!ShowsLabels(plate, zoom))
        return region;
    const KnotCounts &now = plate.Counts();
    // With other dimensions the counts no longer pair up by index, so the whole view is repainted.
    if (now.rows.size() != before.rows.size() || now.columns.size() != before.columns.size())
        return QRegion(QRect(QPoint(0, 0), zoom.ViewSize()));
    const PlateLabelInput input = LabelInput(plate, zoom);
    QRect rows, columns; // one strip each side, as the plate's own redraw does
    for (std::size_t r = 0; r < now.rows.size(); ++r)
        if (now.rows[r] != before.rows[r]) {
            // Old and new counts may cover different widths, as 10 and 9 do, so both places are
            // joined; otherwise remains of the old number could stay.
            rows |= labels_.RowCountRect(input, zoom.ViewSize(), static_cast<int>(r), before.rows[r]);
            rows |= labels_.RowCountRect(input, zoom.ViewSize(), static_cast<int>(r), now.rows[r]);
        }
    for (std::size_t c = 0; c < now.columns.size(); ++c)
        if (now.columns[c] != before.columns[c]) {
            columns |= labels_.ColumnCountRect(input, zoom.ViewSize(), static_cast<int>(c), before.columns[c]);
            columns |= labels_.ColumnCountRect(input, zoom.ViewSize(), static_cast<int>(c), now.columns[c]);
        }
    region += rows;
    region += columns;
    return region;
}

} // namespace knot
