#include "plate/KnotDrawing.h"

#include "plate/DarkenColor.h"
#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace knot {

namespace {

constexpr TColor kPictureBackground = 14474460; // 220, 220, 220
constexpr TColor kPictureEdge = 6579300;        // 100, 100, 100
constexpr TColor kPanelEdge = 11842740;         // 180, 180, 180

std::vector<QRgb> DrawCell(int k, TColor color)
{
    QImage cell = NewRaster(k, k);
    cell.fill(kWhitePixel); // the panel shows through the corners of round knots
    if (k >= 5)
        DrawFilledEllipse(cell, 0, 0, k, k, DarkenColor(color, 0.6), color);
    else if (k >= 3)
        DrawFilledBox(cell, 0, 0, k, k, DarkenColor(color, 0.8), color); // 1 x 1 corners: square
    else if (k == 2)
        DrawFilledBox(cell, 0, 0, k, k, color, color);
    else
        cell.setPixel(0, 0, ToPixel(color));
    std::vector<QRgb> pixels(static_cast<std::size_t>(k) * k);
    for (int y = 0; y < k; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * k, cell.constScanLine(y),
                    static_cast<std::size_t>(k) * sizeof(QRgb));
    return pixels;
}

struct RowJob {
    QImage *picture;
    const std::uint8_t *kinds; // per knot of the row: 0 background, 1 foreground
    int knots;
    const QRgb *const *cells;  // the two cells, by kind
    const QRgb *panelRow;      // margin pixels left and right of the knots
    int pictureWidth;
    int margin;
    int firstLine;
};

// One knot row, all its pixel lines, choosing cells by index rather than by branch
// (knot patterns are as unpredictable as pictures). K is a constant here so that
// each cell copy becomes a few moves instead of a call.
template <int K>
void DrawKnotRowFixed(const RowJob &job)
{
    const std::size_t right = static_cast<std::size_t>(job.pictureWidth - job.margin);
    for (int cy = 0; cy < K; ++cy) {
        auto *dst = reinterpret_cast<QRgb *>(job.picture->scanLine(job.firstLine + cy));
        std::memcpy(dst, job.panelRow, static_cast<std::size_t>(job.margin) * sizeof(QRgb));
        const QRgb *lines[2] = {job.cells[0] + cy * K, job.cells[1] + cy * K};
        QRgb *out = dst + job.margin;
        for (int c = 0; c < job.knots; ++c) {
            std::memcpy(out, lines[job.kinds[c]], K * sizeof(QRgb));
            out += K;
        }
        std::memcpy(dst + right, job.panelRow + right, static_cast<std::size_t>(job.margin) * sizeof(QRgb));
    }
}

void DrawKnotRowAnySize(const RowJob &job, int k)
{
    const std::size_t right = static_cast<std::size_t>(job.pictureWidth - job.margin);
    const auto bytes = static_cast<std::size_t>(k) * sizeof(QRgb);
    for (int cy = 0; cy < k; ++cy) {
        auto *dst = reinterpret_cast<QRgb *>(job.picture->scanLine(job.firstLine + cy));
        std::memcpy(dst, job.panelRow, static_cast<std::size_t>(job.margin) * sizeof(QRgb));
        const std::size_t offset = static_cast<std::size_t>(cy) * static_cast<std::size_t>(k);
        const QRgb *lines[2] = {job.cells[0] + offset, job.cells[1] + offset};
        QRgb *out = dst + job.margin;
        for (int c = 0; c < job.knots; ++c) {
            std::memcpy(out, lines[job.kinds[c]], bytes);
            out += k;
        }
        std::memcpy(dst + right, job.panelRow + right, static_cast<std::size_t>(job.margin) * sizeof(QRgb));
    }
}

using RowDrawer = void (*)(const RowJob &);

template <int... Ks>
constexpr std::array<RowDrawer, sizeof...(Ks) + 1> MakeDrawers(std::integer_sequence<int, Ks...>)
{
    return {nullptr, &DrawKnotRowFixed<Ks + 1>...};
}

constexpr auto kFixedDrawers = MakeDrawers(std::make_integer_sequence<int, 19>{});

} // namespace

void KnotPainter::PrepareCells(int knotSize, TColor backColor, TColor faceColor)
{
    if (knotSize == cellSize_ && backColor == cellBack_ && faceColor == cellFace_)
        return;
    backCell_ = DrawCell(knotSize, backColor);
    faceCell_ = DrawCell(knotSize, faceColor);
    cellSize_ = knotSize;
    cellBack_ = backColor;
    cellFace_ = faceColor;
}

void KnotPainter::PrepareFrameRows(int pictureWidth, int margin)
{
    if (pictureWidth == frameWidth_ && margin == frameMargin_)
        return;
    const auto width = static_cast<std::size_t>(pictureWidth);
    const QRgb edge = ToPixel(kPictureEdge);
    edgeRow_.assign(width, edge);
    backgroundRow_.assign(width, ToPixel(kPictureBackground));
    backgroundRow_.front() = edge;
    backgroundRow_.back() = edge;
    // The panel is the box (M - 4, .)-(PW - M + 4, .): its edge columns are M - 4 and PW - M + 3.
    const int panelLeft = std::clamp(margin - 4, 0, pictureWidth);
    const int panelRight = std::clamp(pictureWidth - margin + 4, panelLeft, pictureWidth);
    panelEdgeRow_ = backgroundRow_;
    std::fill(panelEdgeRow_.begin() + panelLeft, panelEdgeRow_.begin() + panelRight, ToPixel(kPanelEdge));
    panelRow_ = panelEdgeRow_;
    if (panelRight - panelLeft > 2)
        std::fill(panelRow_.begin() + panelLeft + 1, panelRow_.begin() + panelRight - 1, kWhitePixel);
    frameWidth_ = pictureWidth;
    frameMargin_ = margin;
}

void KnotPainter::Draw(QImage &picture, const QImage &knotRaster, int knotSize, int margin, TColor backColor,
                       TColor faceColor, KnotCounts &counts)
{
    const int w = knotRaster.width();
    const int h = knotRaster.height();
    counts.rows.assign(static_cast<std::size_t>(h), 0);
    counts.columns.assign(static_cast<std::size_t>(w), 0);
    if (picture.isNull())
        return;
    const int pw = picture.width();
    const int ph = picture.height();
    const int k = std::max(knotSize, 0);
    PrepareFrameRows(pw, margin);

    auto copyRow = [&](int y, const std::vector<QRgb> &row) {
        if (y >= 0 && y < ph)
            std::memcpy(picture.scanLine(y), row.data(), row.size() * sizeof(QRgb));
    };
    const int knotTop = margin;
    const int knotBottom = std::min(margin + h * k, ph);
    for (int y = 0; y < knotTop && y < ph; ++y) {
        if (y == 0)
            copyRow(y, edgeRow_);
        else if (y < margin - 4)
            copyRow(y, backgroundRow_);
        else if (y == margin - 4)
            copyRow(y, panelEdgeRow_);
        else
            copyRow(y, panelRow_);
    }
    for (int y = std::max(knotBottom, 0); y < ph; ++y) {
        if (y == ph - 1)
            copyRow(y, edgeRow_);
        else if (y > ph - margin + 3)
            copyRow(y, backgroundRow_);
        else if (y == ph - margin + 3)
            copyRow(y, panelEdgeRow_);
        else
            copyRow(y, panelRow_);
    }
    if (k == 0 || w == 0 || h == 0)
        return;

    PrepareCells(k, backColor, faceColor);
    const QRgb *cells[2] = {backCell_.data(), faceCell_.data()};
    kinds_.resize(static_cast<std::size_t>(w));
    int *columns = counts.columns.data();
    const RowDrawer fixed = k < static_cast<int>(kFixedDrawers.size()) ? kFixedDrawers[static_cast<std::size_t>(k)] : nullptr;
    for (int r = 0; r < h; ++r) {
        const auto *knots = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        int foreground = 0;
        for (int c = 0; c < w; ++c) {
            const int face = (knots[c] & 0xFFFFFFu) != 0xFFFFFFu;
            kinds_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(face);
            columns[c] += face;
            foreground += face;
        }
        counts.rows[static_cast<std::size_t>(r)] = w - foreground;
        const RowJob job{&picture, kinds_.data(), w, cells, panelRow_.data(), pw, margin, margin + r * k};
        if (fixed)
            fixed(job);
        else
            DrawKnotRowAnySize(job, k);
    }
}

} // namespace knot
