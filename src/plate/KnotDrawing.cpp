#include "plate/KnotDrawing.h"

#include "plate/DarkenColor.h"
#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>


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

// Knots drawn together from one pre-drawn picture of their kinds: small cells are too
// short for a copy each, so 2, 4 or 8 of them go in one copy of a few dozen bytes.
constexpr int GroupFor(int k)
{
    return k == 1 ? 8 : k <= 5 ? 4 : k <= 8 ? 2 : 1;
}

// The kinds of each group of g knots as one number, bit j the kind of knot j: the bytes
// of a group read as one word and gathered into its top byte by one multiplication.
void GroupKinds(const std::uint8_t *kinds, std::uint8_t *groups, int groupCount, int g)
{
    for (int i = 0; i < groupCount; ++i, kinds += g) {
        std::uint64_t word = 0;
        std::memcpy(&word, kinds, static_cast<std::size_t>(g)); // little-endian: knot j in byte j
        // Byte j (bit 8j) meets multiplier bit 7 (8 - j) on bit 56 + j; no carry reaches the top byte.
        groups[i] = static_cast<std::uint8_t>((word * 0x0102040810204080ull) >> 56);
    }
}

struct RowJob {
    QImage *picture;
    const std::uint8_t *groups; // per group of knots: the index of its picture (bit j: knot j is foreground)
    int groupCount;
    const std::uint8_t *kinds;  // per knot: 0 background, 1 foreground; used after the last whole group
    int knots;
    const QRgb *patterns;       // [picture][line][group width in pixels]
    const QRgb *panelRow;       // margin pixels left and right of the knots
    int pictureWidth;
    int margin;
    int firstLine;
};

// One knot row, all its pixel lines, choosing pictures by index rather than by branch
// (knot patterns are as unpredictable as pictures). With K a constant each copy becomes
// a few moves instead of a call; K = 0 is the general case.
template <int K>
void DrawKnotRow(const RowJob &job, int k)
{
    if constexpr (K != 0)
        k = K;
    constexpr int kGroup = K != 0 ? GroupFor(K) : 1;
    const int g = K != 0 ? kGroup : GroupFor(k);
    const std::size_t right = static_cast<std::size_t>(job.pictureWidth - job.margin);
    const auto margin = static_cast<std::size_t>(job.margin);
    const auto span = static_cast<std::size_t>(g) * static_cast<std::size_t>(k); // pixels of a group's line
    const std::size_t patternSize = static_cast<std::size_t>(k) * span;
    // Locals, so the stores below cannot be taken to change them.
    const std::uint8_t *const groups = job.groups;
    const int groupCount = job.groupCount;
    for (int cy = 0; cy < k; ++cy) {
        auto *dst = reinterpret_cast<QRgb *>(job.picture->scanLine(job.firstLine + cy));
        std::memcpy(dst, job.panelRow, margin * sizeof(QRgb));
        std::memcpy(dst + right, job.panelRow + right, margin * sizeof(QRgb));
        const QRgb *lines = job.patterns + static_cast<std::size_t>(cy) * span;
        QRgb *out = dst + margin;
        for (int i = 0; i < groupCount; ++i) {
            std::memcpy(out, lines + groups[i] * patternSize, span * sizeof(QRgb));
            out += span;
        }
        // The knots after the last whole group: pictures 0 and 1 begin with a whole cell
        // of each kind.
        const std::size_t cellLine = static_cast<std::size_t>(cy) * span;
        for (int c = groupCount * g; c < job.knots; ++c) {
            const std::size_t picture = job.kinds[c] ? static_cast<std::size_t>(1) : 0;
            std::memcpy(out, job.patterns + picture * patternSize + cellLine, static_cast<std::size_t>(k) * sizeof(QRgb));
            out += k;
        }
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
    const int g = GroupFor(knotSize);
    const auto k = static_cast<std::size_t>(knotSize);
    const std::size_t span = static_cast<std::size_t>(g) * k;
    patterns_.resize((std::size_t{1} << g) * k * span);
    QRgb *out = patterns_.data();
    for (int p = 0; p < (1 << g); ++p)
        for (std::size_t cy = 0; cy < k; ++cy)
            for (int j = 0; j < g; ++j, out += k)
                std::memcpy(out, ((p >> j) & 1 ? faceCell_ : backCell_).data() + cy * k, k * sizeof(QRgb));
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

// The rows above and below the knots: edge, background, the panel's edge, panel.
const std::vector<QRgb> &KnotPainter::FrameRow(int y, int pictureHeight, int margin) const
{
    if (y == 0 || y == pictureHeight - 1)
        return edgeRow_;
    if (y < margin - 4 || y > pictureHeight - margin + 3)
        return backgroundRow_;
    if (y == margin - 4 || y == pictureHeight - margin + 3)
        return panelEdgeRow_;
    return panelRow_;
}

void KnotPainter::DrawArea(QImage &picture, const QImage &knotRaster, int knotSize, int margin, TColor backColor,
                           TColor faceColor, const QRect &area)
{
    const int w = knotRaster.width();
    const int h = knotRaster.height();
    const int k = std::max(knotSize, 0);
    const QRect clip = area & picture.rect();
    if (clip.isEmpty())
        return;
    const int pw = picture.width();
    const int ph = picture.height();
    if (static_cast<long long>(w) * k + 2LL * margin != pw || static_cast<long long>(h) * k + 2LL * margin != ph)
        throw std::invalid_argument("KnotPainter::DrawArea: the picture does not fit the knots, knot size and margin");
    PrepareFrameRows(pw, margin);
    const bool knots = k > 0 && w > 0 && h > 0;
    if (knots)
        PrepareCells(k, backColor, faceColor);
    const int knotBottom = std::min(margin + h * k, ph);
    const int x0 = clip.left();
    const int x1 = clip.right() + 1;
    const int cellsLeft = std::clamp(margin, x0, x1);
    const int cellsRight = std::clamp(margin + w * k, cellsLeft, x1);
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(picture.scanLine(y));
        if (!knots || y < margin || y >= knotBottom) {
            const QRgb *row = FrameRow(y, ph, margin).data();
            std::memcpy(dst + x0, row + x0, static_cast<std::size_t>(x1 - x0) * sizeof(QRgb));
            continue;
        }
        std::memcpy(dst + x0, panelRow_.data() + x0, static_cast<std::size_t>(cellsLeft - x0) * sizeof(QRgb));
        std::memcpy(dst + cellsRight, panelRow_.data() + cellsRight,
                    static_cast<std::size_t>(x1 - cellsRight) * sizeof(QRgb));
        const int r = (y - margin) / k;
        const std::size_t cellLine = static_cast<std::size_t>((y - margin) % k) * static_cast<std::size_t>(k);
        const auto *kinds = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        for (int x = cellsLeft; x < cellsRight;) {
            const int c = (x - margin) / k;
            const int cx = (x - margin) % k;
            const int n = std::min(k - cx, cellsRight - x);
            const QRgb *cell = IsWhite(kinds[c]) ? backCell_.data() : faceCell_.data();
            std::memcpy(dst + x, cell + cellLine + cx, static_cast<std::size_t>(n) * sizeof(QRgb));
            x += n;
        }
    }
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

    const int knotBottom = std::min(margin + h * k, ph);
    for (int y = 0; y < ph; ++y) {
        if (y < margin || y >= knotBottom)
            std::memcpy(picture.scanLine(y), FrameRow(y, ph, margin).data(), static_cast<std::size_t>(pw) * sizeof(QRgb));
    }
    if (k == 0 || w == 0 || h == 0)
        return;

    PrepareCells(k, backColor, faceColor);
    const int g = GroupFor(k);
    const int groupCount = w / g;
    kinds_.resize(static_cast<std::size_t>(w));
    groups_.resize(static_cast<std::size_t>(groupCount));
    int *columns = counts.columns.data();
    const RowDrawer drawRow =
        k < static_cast<int>(kRowDrawers.size()) ? kRowDrawers[static_cast<std::size_t>(k)] : kRowDrawers[0];
    for (int r = 0; r < h; ++r) {
        const auto *knots = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        int foreground = 0;
        for (int c = 0; c < w; ++c) {
            const int face = (knots[c] & 0xFFFFFFu) != 0xFFFFFFu;
            kinds_[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(face);
            columns[c] += face;
            foreground += face;
        }
        if (g > 1)
            GroupKinds(kinds_.data(), groups_.data(), groupCount, g);
        counts.rows[static_cast<std::size_t>(r)] = w - foreground;
        const std::uint8_t *groups = g > 1 ? groups_.data() : kinds_.data(); // a group of one is its kind
        const RowJob job{&picture,          groups, groupCount, kinds_.data(), w, patterns_.data(),
                         panelRow_.data(), pw,     margin,     margin + r * k};
        drawRow(job, k);
    }
}

} // namespace knot
