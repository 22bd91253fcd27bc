#include "plate/PlateLabels.h"

#include "plate/DarkenColor.h"
#include "platform/Canvas.h"
#include "platform/FontDescription.h"
#include "platform/PixelMix.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"
#include "textengine/SatinMeasure.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace knot {

// A picture's pixel lines, found once: QImage::scanLine asks whether to detach on
// every call, and the labels of a plate are thousands of short runs.
// The picture may be a view that holds only a part of it, whose top-left pixel is the
// picture's origin; lines and pixels are named in the picture's coordinates.
struct LabelLines {
    LabelLines(QImage &picture, QPoint origin) : bits(picture.bits()), stride(picture.bytesPerLine()), origin(origin) {}
    // Pixel x of line y is At(y)[x - origin.x()].
    QRgb *At(int y) const { return reinterpret_cast<QRgb *>(bits + (y - origin.y()) * stride); }
    uchar *bits;
    qsizetype stride;
    QPoint origin;
};

namespace {

constexpr int kLabelPoints = 8;
constexpr TColor kCountColor = 9844993; // red 1, green 57, blue 150
constexpr int kTurnedEscapement = 900;  // column labels read upward

std::atomic<int> fontLookups{0};

// The coverage of one label text as runs of equal, non-zero coverage: drawing a label
// then costs its inked pixels, not its box.
struct LabelMask {
    struct Run {
        int y, x0, x1;
        int coverage;
    };
    int width = 0;
    int height = 0;
    std::vector<Run> runs;
};

// The masks of the label texts (numbers), kept for the life of the program: they
// depend only on the number and the direction, the font being fixed. They are
// rasterised as the text engine rasterises a text without oversampling or effects,
// but with one Qt font made once instead of a font look-up per text.
class LabelMasks {
public:
    static LabelMasks &Shared()
    {
        static LabelMasks masks;
        return masks;
    }

    const LabelMask &Get(int number, bool turned)
    {
        auto &byNumber = masks_[turned ? 1 : 0];
        if (number >= 0 && number < kIndexed) {
            const auto i = static_cast<std::size_t>(number);
            if (i >= byNumber.size())
                byNumber.resize(std::max(i + 1, byNumber.size() * 2));
            if (!byNumber[i])
                byNumber[i] = std::make_unique<LabelMask>(Build(number, turned));
            return *byNumber[i];
        }
        auto &others = others_[turned ? 1 : 0];
        auto found = others.find(number);
        if (found == others.end())
            found = others.emplace(number, Build(number, turned)).first;
        return found->second;
    }

    // No mask built so far is wider or taller than this.
    int Extent() const { return extent_; }

private:
    static constexpr int kIndexed = 1 << 20;

    LabelMasks()
    {
        CanvasFont canvasFont;
        canvasFont.SetSize(kLabelPoints);
        description_ = canvasFont.Handle();
    }

    const QFont &Font()
    {
        if (!font_) {
            font_ = ToQFont(description_);
            fontLookups.fetch_add(1, std::memory_order_relaxed);
        }
        return *font_;
    }

    LabelMask Build(int number, bool turned)
    {
        const QString text = QString::number(number);
        const QFont &font = Font();
        const QFontMetrics metrics(font, &measuring_);
        const int width = metrics.horizontalAdvance(text);
        const int height = metrics.height();
        QSize size(width, height);
        QPoint origin(0, 0);
        if (turned) {
            const TRotatedBox box =
                RotateTextBox(width, height, kTurnedEscapement * std::numbers::pi_v<long double> / 1800);
            size = box.Size;
            origin = box.Origin;
        }
        LabelMask mask;
        mask.width = std::max(size.width(), 0);
        mask.height = std::max(size.height(), 0);
        extent_ = std::max({extent_, mask.width, mask.height});
        if (mask.width == 0 || mask.height == 0)
            return mask;
        QImage work(size, QImage::Format_Grayscale8);
        if (work.isNull())
            throw std::bad_alloc();
        work.fill(0);
        {
            QPainter painter(&work);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.translate(origin.x(), origin.y());
            if (turned)
                painter.rotate(-kTurnedEscapement / 10.0);
            painter.drawText(QPoint(0, QFontMetrics(font, &work).ascent()), text);
        }
        for (int y = 0; y < mask.height; ++y) {
            const std::uint8_t *line = work.constScanLine(y);
            for (int x = 0; x < mask.width;) {
                const int coverage = line[x];
                int end = x + 1;
                while (end < mask.width && line[end] == coverage)
                    ++end;
                if (coverage != 0)
                    mask.runs.push_back({y, x, end, coverage});
                x = end;
            }
        }
        return mask;
    }

    FontDescription description_;
    std::optional<QFont> font_;
    QImage measuring_{1, 1, QImage::Format_Grayscale8};
    std::vector<std::unique_ptr<LabelMask>> masks_[2];
    std::unordered_map<int, LabelMask> others_[2];
    int extent_ = 0;
};

// The mask in one colour at (x, y), only inside clip (which lies inside the picture).
void Blend(const LabelLines &picture, int x, int y, const LabelMask &mask, TColor color, const QRect &clip)
{
    if (x > clip.right() || y > clip.bottom() || static_cast<long long>(x) + mask.width <= clip.left()
        || static_cast<long long>(y) + mask.height <= clip.top())
        return;
    const QRgb pixel = ToPixel(color & 0xFFFFFFu);
    for (const LabelMask::Run &run : mask.runs) {
        const int py = y + run.y;
        if (py < clip.top() || py > clip.bottom())
            continue;
        const int x0 = std::max(x + run.x0, clip.left());
        const int x1 = std::min(x + run.x1, clip.right() + 1);
        if (x0 >= x1)
            continue;
        QRgb *row = picture.At(py);
        const int ox = picture.origin.x();
        if (run.coverage == 255) {
            std::fill(row + (x0 - ox), row + (x1 - ox), pixel);
        } else {
            for (int px = x0 - ox; px < x1 - ox; ++px)
                row[px] = MixPixel(row[px], pixel, run.coverage);
        }
    }
}

int HalfOf(int span) { return static_cast<int>(RoundEven(span / 2.0L)); }

// Where the labels of a plate go, as offsets from the knot cells and the picture's edges.
struct Layout {
    int pw, ph, m, k;
    int columnShift; // a, columns: centres the turned "0" on its cell
    int hc;          // height of the turned number of rows
    int rowShift;    // a, rows
    int wr;          // width of the number of columns

    Layout(const PlateLabelInput &in, QSize picture, LabelMasks &masks)
        : pw(picture.width()), ph(picture.height()), m(in.margin), k(in.knotSize),
          columnShift(HalfOf(k - masks.Get(0, true).width)), hc(masks.Get(in.plateHeight, true).height),
          rowShift(HalfOf(k - masks.Get(0, false).height)), wr(masks.Get(in.plateWidth, false).width)
    {
    }
    Layout(QSize picture, int margin, int knotSize, int columnShift, int hc, int rowShift, int wr)
        : pw(picture.width()), ph(picture.height()), m(margin), k(knotSize), columnShift(columnShift), hc(hc),
          rowShift(rowShift), wr(wr)
    {
    }

    QRect ColumnDot() const { return QRect(QPoint(m - 13, ph - hc - 5), QPoint(m - 5, ph - hc + 3)); }
    QRect RowDot() const { return QRect(QPoint(pw - wr - 5, m - 13), QPoint(pw - wr + 3, m - 5)); }
    int ColumnX(int c) const { return m + c * k + columnShift; }
    int RowY(int r) const { return m + r * k + rowShift; }
};

void CheckCounts(const PlateLabelInput &input)
{
    if (std::ssize(input.columnCounts) < input.plateWidth || std::ssize(input.rowCounts) < input.plateHeight)
        throw std::invalid_argument("DrawMarginLabels: fewer knot counts than rows or columns");
}

// The labels whose box may reach into [lo, hi]: those whose start lies in
// (lo - extent - k, hi], for starts first + i * k.
std::pair<int, int> Candidates(int lo, int hi, int first, int k, int extent, int count)
{
    if (k <= 0)
        return {0, count};
    const auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const long long from = floorDiv(static_cast<long long>(lo) - extent - first, k);
    const long long to = floorDiv(static_cast<long long>(hi) - first, k) + 1;
    return {static_cast<int>(std::clamp<long long>(from, 0, count)),
            static_cast<int>(std::clamp<long long>(to, 0, count))};
}

} // namespace

int LabelFontLookups()
{
    return fontLookups.load(std::memory_order_relaxed);
}

int LabelMargin(int plateWidth, int plateHeight)
{
    const int n = plateHeight < plateWidth ? plateWidth : plateHeight;
    return 2 * LabelMasks::Shared().Get(n, false).width + 28;
}

void DrawMarginLabels(QImage &platePicture, const PlateLabelInput &input)
{
    MarginLabelPainter().Draw(platePicture, input);
}

void MarginLabelPainter::Draw(QImage &platePicture, const PlateLabelInput &input)
{
    CheckCounts(input);
    if (platePicture.isNull())
        return;
    const QRect whole = platePicture.rect();
    Paint(platePicture, QPoint(0, 0), platePicture.size(), input, {&whole, 1}, true);
}

void MarginLabelPainter::DrawArea(QImage &platePicture, const PlateLabelInput &input, std::span<const QRect> areas)
{
    CheckCounts(input);
    std::vector<QRect> clipped;
    for (const QRect &rect : areas)
        if (const QRect inside = rect & platePicture.rect(); !inside.isEmpty())
            clipped.push_back(inside);
    if (!clipped.empty())
        Paint(platePicture, QPoint(0, 0), platePicture.size(), input, clipped, false);
}

void MarginLabelPainter::DrawView(QImage &view, const QRect &area, QSize picture, const PlateLabelInput &input)
{
    CheckCounts(input);
    if (!QRect(QPoint(0, 0), picture).contains(area) || area.width() > view.width() || area.height() > view.height())
        throw std::invalid_argument("MarginLabelPainter::DrawView: the area does not fit the picture or the view");
    if (!area.isEmpty())
        Paint(view, area.topLeft(), picture, input, {&area, 1}, false);
}

// An edit asks where hundreds of counts go; the layout is worked out once per plate.
const MarginLabelPainter::Placement &MarginLabelPainter::PlacementFor(const PlateLabelInput &input,
                                                                      QSize picture) const
{
    Placement &p = placement_;
    if (p.plateWidth != input.plateWidth || p.plateHeight != input.plateHeight || p.knotSize != input.knotSize
        || p.margin != input.margin || p.picture != picture) {
        const Layout at(input, picture, LabelMasks::Shared());
        p = {input.plateWidth, input.plateHeight, input.knotSize, input.margin, picture,
             at.columnShift,   at.hc,             at.rowShift,     at.wr};
    }
    return p;
}

QRect MarginLabelPainter::RowCountRect(const PlateLabelInput &input, QSize picture, int row, int count) const
{
    LabelMasks &masks = LabelMasks::Shared();
    const Placement &p = PlacementFor(input, picture);
    const Layout at(picture, input.margin, input.knotSize, p.columnShift, p.hc, p.rowShift, p.wr);
    const LabelMask &mask = masks.Get(count, false);
    return QRect(at.pw - at.wr - 5, at.RowY(row), mask.width, mask.height);
}

QRect MarginLabelPainter::ColumnCountRect(const PlateLabelInput &input, QSize picture, int column, int count) const
{
    LabelMasks &masks = LabelMasks::Shared();
    const Placement &p = PlacementFor(input, picture);
    const Layout at(picture, input.margin, input.knotSize, p.columnShift, p.hc, p.rowShift, p.wr);
    const LabelMask &mask = masks.Get(count, true);
    return QRect(at.ColumnX(column), at.ph - at.hc - 5, mask.width, mask.height);
}

// Notes the pixels the dot sets, drawn on a picture of its own over a colour it does not
// use (so that pixels it sets to what lies under them are noted too).
void MarginLabelPainter::NoteDot(Dot &dot, const QRect &box, TColor pen, TColor brush)
{
    dot.box = box.adjusted(-2, -2, 2, 2); // room for an outline drawn a pixel wide of the box
    dot.pen = pen;
    dot.brush = brush;
    dot.pixels.assign(static_cast<std::size_t>(dot.box.width()) * static_cast<std::size_t>(dot.box.height()), 0);
    QImage scratch = NewRaster(dot.box.width(), dot.box.height());
    if (scratch.isNull())
        throw std::bad_alloc();
    QRgb unused = 0xFF000000u;
    while (unused == ToPixel(pen) || unused == ToPixel(brush))
        ++unused;
    scratch.fill(unused);
    const QPoint at = box.topLeft() - dot.box.topLeft();
    DrawFilledEllipse(scratch, at.x(), at.y(), at.x() + box.width(), at.y() + box.height(), pen, brush);
    for (int y = 0; y < scratch.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        QRgb *noted = dot.pixels.data() + static_cast<std::size_t>(y) * dot.box.width();
        for (int x = 0; x < scratch.width(); ++x)
            if ((row[x] & 0xFFFFFFu) != (unused & 0xFFFFFFu))
                noted[x] = row[x] | 0xFF000000u;
    }
}

void MarginLabelPainter::PaintDot(const LabelLines &picture, Dot &dot, const QRect &box, TColor pen, TColor brush,
                                  const QRect &area, bool whole)
{
    if (whole || dot.box != box.adjusted(-2, -2, 2, 2) || dot.pen != pen || dot.brush != brush)
        NoteDot(dot, box, pen, brush);
    const QRect part = dot.box & area; // area lies inside the picture
    for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb *row = picture.At(y);
        const QRgb *noted = dot.pixels.data() + static_cast<std::size_t>(y - dot.box.top()) * dot.box.width();
        for (int x = part.left(); x <= part.right(); ++x)
            if (noted[x - dot.box.left()] != 0)
                row[x - picture.origin.x()] = noted[x - dot.box.left()];
    }
}

void MarginLabelPainter::Paint(QImage &picture, QPoint origin, QSize size, const PlateLabelInput &input,
                               std::span<const QRect> areas, bool whole)
{
    LabelMasks &masks = LabelMasks::Shared();
    const Layout at(input, size, masks);
    const int w = std::max(input.plateWidth, 0), h = std::max(input.plateHeight, 0);
    // Labels keep to the margin: the numbers before the knot cells end 8 pixels short of
    // them, whatever their size, and those after them and the counts begin at lines that do
    // not depend on the label. Where none of these lines lies among the cells and the dots
    // stay out, areas among the cells (most of a partial redraw's) have nothing to draw.
    const QRect cells(at.m, at.m, std::max(w * at.k, 0), std::max(h * at.k, 0));
    const long long cellsRight = static_cast<long long>(at.m) + static_cast<long long>(w) * at.k;
    const long long cellsBottom = static_cast<long long>(at.m) + static_cast<long long>(h) * at.k;
    const bool cellsClear = !whole && at.ph - at.m + 8 >= cellsBottom && at.ph - at.hc - 5 >= cellsBottom
                            && at.pw - at.m + 8 >= cellsRight && at.pw - at.wr - 5 >= cellsRight
                            && !cells.intersects(at.ColumnDot().adjusted(-2, -2, 2, 2))
                            && !cells.intersects(at.RowDot().adjusted(-2, -2, 2, 2));
    // A view among the knots (most of a scroll's) draws nothing: not even the masks are looked up.
    if (cellsClear && std::all_of(areas.begin(), areas.end(), [&](const QRect &area) { return cells.contains(area); }))
        return;
    // Every mask first, so that the extent covers every label that may be drawn.
    for (int c = 0; c < w; ++c) {
        masks.Get(c + 1, true);
        masks.Get(input.columnCounts[c], true);
    }
    for (int r = 0; r < h; ++r) {
        masks.Get(r + 1, false);
        masks.Get(input.rowCounts[r], false);
    }
    const int extent = masks.Extent();
    const LabelLines lines(picture, origin);

    for (const QRect &area : areas) {
        if (cellsClear && cells.contains(area))
            continue;
        // Columns: numbers above and below the knot area, foreground counts at the bottom.
        PaintDot(lines, dots_[0], at.ColumnDot(), DarkenColor(input.faceColor, 0.6), input.faceColor, area, whole);
        const auto [c0, c1] =
            whole ? std::pair{0, w} : Candidates(area.left(), area.right(), at.ColumnX(0), at.k, extent, w);
        for (int c = c0; c < c1; ++c) {
            const LabelMask &number = masks.Get(c + 1, true);
            const int x = at.ColumnX(c);
            Blend(lines, x, at.m - number.height - 8, number, clBlack, area);
            Blend(lines, x, at.ph - at.m + 8, number, clBlack, area);
            Blend(lines, x, at.ph - at.hc - 5, masks.Get(input.columnCounts[c], true), kCountColor, area);
        }

        // Rows: numbers left and right of the knot area, background counts at the right.
        PaintDot(lines, dots_[1], at.RowDot(), DarkenColor(input.backColor, 0.6), input.backColor, area, whole);
        const auto [r0, r1] =
            whole ? std::pair{0, h} : Candidates(area.top(), area.bottom(), at.RowY(0), at.k, extent, h);
        for (int r = r0; r < r1; ++r) {
            const LabelMask &number = masks.Get(r + 1, false);
            const int y = at.RowY(r);
            Blend(lines, at.m - number.width - 8, y, number, clBlack, area);
            Blend(lines, at.pw - at.m + 8, y, number, clBlack, area);
            Blend(lines, at.pw - at.wr - 5, y, masks.Get(input.rowCounts[r], false), kCountColor, area);
        }
    }
}

} // namespace knot
