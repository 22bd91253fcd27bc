#include "plate/KnotDrawing.h"

#include "plate/DarkenColor.h"
#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace knot {

namespace {

constexpr TColor kPictureBackground = 14474460; // 220, 220, 220
constexpr TColor kPictureEdge = 6579300;        // 100, 100, 100
constexpr TColor kPanelEdge = 11842740;         // 180, 180, 180

// Pictures larger than this are written past the cache. Measured: streaming loses on a
// 25 MB picture, which the cache still mostly holds, and wins from 64 MB on.
constexpr qsizetype kStreamingThreshold = qsizetype{48} << 20;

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
    QRgb *line;                // one pixel line is built here, in cache, then written out
    bool stream;               // write lines past the cache: the picture is far larger than it
    int pictureWidth;
    int margin;
    int firstLine;
};

// Writes a finished pixel line into a picture far larger than the cache, with streaming
// stores that skip reading each cache line before overwriting it.
void WriteLine(QRgb *dst, const QRgb *line, std::size_t n)
{
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15u) != 0; ++i)
        dst[i] = line[i];
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + i)));
    for (; i < n; ++i)
        dst[i] = line[i];
#else
    std::memcpy(dst, line, n * sizeof(QRgb));
#endif
}

// One knot row, all its pixel lines, choosing cells by index rather than by branch
// (knot patterns are as unpredictable as pictures). With K a constant each cell copy
// becomes a few moves instead of a call; K = 0 is the general case.
template <int K>
void DrawKnotRow(const RowJob &job, int k)
{
    if constexpr (K != 0)
        k = K;
    const auto width = static_cast<std::size_t>(job.pictureWidth);
    const std::size_t right = static_cast<std::size_t>(job.pictureWidth - job.margin);
    const auto margin = static_cast<std::size_t>(job.margin);
    const auto cellBytes = static_cast<std::size_t>(k) * sizeof(QRgb);
    for (int cy = 0; cy < k; ++cy) {
        auto *dst = reinterpret_cast<QRgb *>(job.picture->scanLine(job.firstLine + cy));
        QRgb *target = job.stream ? job.line : dst;
        if (!job.stream || cy == 0) {
            std::memcpy(target, job.panelRow, margin * sizeof(QRgb));
            std::memcpy(target + right, job.panelRow + right, margin * sizeof(QRgb));
        }
        const std::size_t offset = static_cast<std::size_t>(cy) * static_cast<std::size_t>(k);
        const QRgb *lines[2] = {job.cells[0] + offset, job.cells[1] + offset};
        QRgb *out = target + margin;
        // Locals, so the stores below cannot be taken to change them.
        const std::uint8_t *const kinds = job.kinds;
        const int knots = job.knots;
        for (int c = 0; c < knots; ++c) {
            std::memcpy(out, lines[kinds[c]], cellBytes);
            out += k;
        }
        if (job.stream)
            WriteLine(dst, job.line, width);
    }
}

using RowDrawer = void (*)(const RowJob &, int);

template <int... Ks>
constexpr std::array<RowDrawer, sizeof...(Ks) + 1> MakeDrawers(std::integer_sequence<int, Ks...>)
{
    return {&DrawKnotRow<0>, &DrawKnotRow<Ks + 1>...};
}

constexpr auto kRowDrawers = MakeDrawers(std::make_integer_sequence<int, 19>{});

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
    // Every line below is written whole: a picture of another size would be written past.
    if (static_cast<long long>(w) * k + 2LL * margin != pw || static_cast<long long>(h) * k + 2LL * margin != ph)
        throw std::invalid_argument("KnotPainter::Draw: the picture does not fit the knots, knot size and margin");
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
    const RowDrawer drawRow =
        k < static_cast<int>(kRowDrawers.size()) ? kRowDrawers[static_cast<std::size_t>(k)] : kRowDrawers[0];
    line_.resize(static_cast<std::size_t>(pw));
    const bool stream = picture.sizeInBytes() > kStreamingThreshold;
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
        const RowJob job{&picture, kinds_.data(), w, cells, panelRow_.data(),
                         line_.data(), stream, pw, margin, margin + r * k};
        drawRow(job, k);
    }
#if defined(__SSE2__)
    if (stream)
        _mm_sfence(); // streamed lines are visible before anyone reads the picture
#endif
}

} // namespace knot
