#include "plate/KnotDrawing.h"

#include "plate/DarkenColor.h"
#include "platform/Raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// 32-byte stores and compares, used where the processor has them (chosen at run time).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define KNOT_WIDE_STORES 1
#include <immintrin.h>
#else
#define KNOT_WIDE_STORES 0
#endif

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
// short for a copy each, so 2, 4 or 8 of them go in one copy. The group makes a copy a
// multiple of 32 bytes, or close to one, so that wide stores are not wasted, and keeps
// the pictures of every group small enough for the processor's cache.
constexpr int GroupFor(int k)
{
    constexpr int kGroups[] = {1, 8, 8, 4, 4, 4, 4, 4, 2, 4, 4, 4, 2, 4, 4, 2, 1, 2, 2, 2};
    return k >= 0 && k < static_cast<int>(std::size(kGroups)) ? kGroups[k] : 1;
}

std::atomic<bool> wideAllowed{true};

bool HasWideVectors()
{
#if KNOT_WIDE_STORES
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide && wideAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Marks the foreground knots c0 <= c < w of one knot row in bits (bit c of the row: knot
// c) and adds them to their columns' tallies. Sixteen knots at a time where the processor
// has the vector instructions every x86-64 has: at small knot sizes this loop costs a good
// part of drawing the row's cells. A tally holds at most 255 rows. c0 is a multiple of 16.
void MarkKinds(const QRgb *knots, int c0, int w, std::uint64_t *bits, std::uint8_t *tallies)
{
    int c = c0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    for (; c + 16 <= w; c += 16) {
        __m128i white[4];
        for (int i = 0; i < 4; ++i) {
            const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i *>(knots + c + 4 * i));
            white[i] = _mm_cmpeq_epi32(_mm_and_si128(k, colour), colour); // -1 white, 0 ink
        }
        const __m128i bytes =
            _mm_packs_epi16(_mm_packs_epi32(white[0], white[1]), _mm_packs_epi32(white[2], white[3]));
        auto *tally = reinterpret_cast<__m128i *>(tallies + c);
        _mm_storeu_si128(tally, _mm_sub_epi8(_mm_loadu_si128(tally), _mm_cmpeq_epi8(bytes, zero)));
        const auto face = static_cast<std::uint64_t>(~_mm_movemask_epi8(bytes) & 0xFFFF);
        bits[c >> 6] |= face << (c & 63);
    }
#endif
    for (; c < w; ++c) {
        const int face = (knots[c] & 0xFFFFFFu) != 0xFFFFFFu;
        tallies[c] = static_cast<std::uint8_t>(tallies[c] + face);
        bits[c >> 6] |= static_cast<std::uint64_t>(face) << (c & 63);
    }
}

#if KNOT_WIDE_STORES
// MarkKinds 32 knots at a time; returns the first knot it left to MarkKinds.
[[gnu::target("avx2")]] int MarkKindsWide(const QRgb *knots, int w, std::uint64_t *bits, std::uint8_t *tallies)
{
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i zero = _mm256_setzero_si256();
    // The packs below work within 128-bit halves: this puts the knots back in order.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int c = 0;
    for (; c + 32 <= w; c += 32) {
        __m256i white[4];
        for (int i = 0; i < 4; ++i) {
            const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(knots + c + 8 * i));
            white[i] = _mm256_cmpeq_epi32(_mm256_and_si256(k, colour), colour);
        }
        const __m256i packed =
            _mm256_packs_epi16(_mm256_packs_epi32(white[0], white[1]), _mm256_packs_epi32(white[2], white[3]));
        const __m256i bytes = _mm256_permutevar8x32_epi32(packed, order);
        auto *tally = reinterpret_cast<__m256i *>(tallies + c);
        _mm256_storeu_si256(tally, _mm256_sub_epi8(_mm256_loadu_si256(tally), _mm256_cmpeq_epi8(bytes, zero)));
        const auto face = static_cast<std::uint64_t>(~static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes)));
        bits[c >> 6] |= face << (c & 63);
    }
    return c;
}
#endif

// The kinds of one knot row into bits (see MarkKinds); returns its foreground knots.
int RowKinds(const QRgb *knots, int w, std::uint64_t *bits, std::uint8_t *tallies)
{
    std::fill(bits, bits + (w + 63) / 64, 0);
    int c = 0;
#if KNOT_WIDE_STORES
    if (HasWideVectors())
        c = MarkKindsWide(knots, w, bits, tallies);
#endif
    MarkKinds(knots, c, w, bits, tallies);
    int foreground = 0;
    for (int i = 0; i < (w + 63) / 64; ++i)
        foreground += std::popcount(bits[i]);
    return foreground;
}

void AddTallies(std::vector<std::uint8_t> &tallies, int *columns)
{
    for (std::size_t c = 0; c < tallies.size(); ++c)
        columns[c] += tallies[c];
    std::fill(tallies.begin(), tallies.end(), 0);
}

// Eight pixels as one value, at any address, that may stand for pixels of any type.
typedef std::uint32_t PixelChunk __attribute__((vector_size(32), aligned(4), may_alias));

// N pixels from src to dst. Wide: in 32-byte pieces, the last one overlapping the one
// before where N is no multiple of 8 (it writes the same pixels again).
template <std::size_t N, bool Wide>
[[gnu::always_inline]] inline void CopyPixels(QRgb *dst, const QRgb *src)
{
    if constexpr (!Wide || N < 8) {
        std::memcpy(dst, src, N * sizeof(QRgb));
    } else {
        for (std::size_t i = 0; i + 8 <= N; i += 8)
            *reinterpret_cast<PixelChunk *>(dst + i) = *reinterpret_cast<const PixelChunk *>(src + i);
        if constexpr (N % 8 != 0)
            *reinterpret_cast<PixelChunk *>(dst + N - 8) = *reinterpret_cast<const PixelChunk *>(src + N - 8);
    }
}

typedef std::uint32_t PixelHalfChunk __attribute__((vector_size(16), aligned(4), may_alias));

// N pixels of a and then N of b, N four more than a multiple of 8: the two copies share
// the 32-byte piece in their middle, so no store is wasted on an overlap.
template <std::size_t N>
[[gnu::always_inline]] inline void CopyPixelPair(QRgb *dst, const QRgb *a, const QRgb *b)
{
    static_assert(N % 8 == 4);
    for (std::size_t i = 0; i + 8 <= N; i += 8)
        *reinterpret_cast<PixelChunk *>(dst + i) = *reinterpret_cast<const PixelChunk *>(a + i);
    const PixelHalfChunk tail = *reinterpret_cast<const PixelHalfChunk *>(a + N - 4);
    const PixelHalfChunk head = *reinterpret_cast<const PixelHalfChunk *>(b);
    *reinterpret_cast<PixelChunk *>(dst + N - 4) = __builtin_shufflevector(tail, head, 0, 1, 2, 3, 4, 5, 6, 7);
    for (std::size_t i = 4; i + 8 <= N; i += 8)
        *reinterpret_cast<PixelChunk *>(dst + N + i) = *reinterpret_cast<const PixelChunk *>(b + i);
}

constexpr std::size_t kSmallMargin = 10;

struct RowJob {
    uchar *firstLine;           // the row's first pixel line in the picture
    qsizetype stride;           // bytes from one picture line to the next
    const std::uint64_t *bits;  // bit c: knot c is foreground
    int knots;
    const QRgb *patterns;       // [picture][line][group width in pixels], picture: kinds of the group
    const QRgb *panelRow;       // margin pixels left and right of the knots
    int pictureWidth;
    int margin;
};

// One knot row, all its pixel lines, choosing pictures by index rather than by branch
// (knot patterns are as unpredictable as pictures). With K a constant each copy becomes
// a few moves instead of a call; K = 0 is the general case.
template <int K, bool Wide>
[[gnu::always_inline]] inline void DrawKnotRowBody(const RowJob &job, int k)
{
    if constexpr (K != 0)
        k = K;
    constexpr int kGroup = K != 0 ? GroupFor(K) : 1;
    constexpr auto kSpan = static_cast<std::size_t>(K * kGroup);
    constexpr bool kPairs = Wide && K != 0 && kSpan % 8 == 4; // two groups make whole 32-byte pieces
    const int g = K != 0 ? kGroup : GroupFor(k);
    const std::size_t right = static_cast<std::size_t>(job.pictureWidth - job.margin);
    const auto margin = static_cast<std::size_t>(job.margin);
    const auto span = static_cast<std::size_t>(g) * static_cast<std::size_t>(k); // pixels of a group's line
    const std::size_t patternSize = static_cast<std::size_t>(k) * span;
    const int groupCount = job.knots / g;
    const std::uint64_t groupMask = (std::uint64_t{1} << g) - 1;
    for (int cy = 0; cy < k; ++cy) {
        auto *dst = reinterpret_cast<QRgb *>(job.firstLine + cy * job.stride);
        if (margin == kSmallMargin) { // the margin of every plate without labels: no call
            CopyPixels<kSmallMargin, Wide>(dst, job.panelRow);
            CopyPixels<kSmallMargin, Wide>(dst + right, job.panelRow + right);
        } else if (margin > 0) { // a view's knots come without margins
            std::memcpy(dst, job.panelRow, margin * sizeof(QRgb));
            std::memcpy(dst + right, job.panelRow + right, margin * sizeof(QRgb));
        }
        const QRgb *lines = job.patterns + static_cast<std::size_t>(cy) * span;
        QRgb *out = dst + margin;
        // g divides 64: a group never straddles two words.
        const std::uint64_t *bits = job.bits;
        for (int i = 0; i < groupCount;) {
            std::uint64_t word = *bits++;
            const int end = std::min(groupCount, i + 64 / g);
            if constexpr (kPairs) {
                for (; i + 2 <= end; i += 2) {
                    const QRgb *a = lines + (word & groupMask) * patternSize;
                    word >>= g;
                    const QRgb *b = lines + (word & groupMask) * patternSize;
                    word >>= g;
                    CopyPixelPair<kSpan>(out, a, b);
                    out += 2 * span;
                }
            }
            for (; i < end; ++i) {
                const QRgb *picture = lines + (word & groupMask) * patternSize;
                if constexpr (K != 0)
                    CopyPixels<kSpan, Wide>(out, picture);
                else
                    std::memcpy(out, picture, span * sizeof(QRgb));
                word >>= g;
                out += span;
            }
        }
        // The knots after the last whole group: pictures 0 and 1 begin with a whole cell
        // of each kind.
        const std::size_t cellLine = static_cast<std::size_t>(cy) * span;
        for (int c = groupCount * g; c < job.knots; ++c) {
            const std::size_t picture = (job.bits[c >> 6] >> (c & 63)) & 1;
            std::memcpy(out, job.patterns + picture * patternSize + cellLine, static_cast<std::size_t>(k) * sizeof(QRgb));
            out += k;
        }
    }
}

template <int K>
void DrawKnotRow(const RowJob &job, int k)
{
    DrawKnotRowBody<K, false>(job, k);
}

using RowDrawer = void (*)(const RowJob &, int);

template <int... Ks>
constexpr std::array<RowDrawer, sizeof...(Ks) + 1> MakeDrawers(std::integer_sequence<int, Ks...>)
{
    return {&DrawKnotRow<0>, &DrawKnotRow<Ks + 1>...};
}

constexpr auto kRowDrawers = MakeDrawers(std::make_integer_sequence<int, 19>{});

#if KNOT_WIDE_STORES
// The same rows with 32-byte stores: where the picture stays in the processor's cache
// (small knots, a picture of a few dozen megabytes) the number of stores is the limit.
template <int K>
[[gnu::target("avx2")]] void DrawKnotRowWide(const RowJob &job, int k)
{
    DrawKnotRowBody<K, true>(job, k);
}

template <int... Ks>
constexpr std::array<RowDrawer, sizeof...(Ks) + 1> MakeWideDrawers(std::integer_sequence<int, Ks...>)
{
    return {&DrawKnotRow<0>, &DrawKnotRowWide<Ks + 1>...};
}

constexpr auto kWideRowDrawers = MakeWideDrawers(std::make_integer_sequence<int, 19>{});
#endif

struct CellJob {
    uchar *bits; // the picture's first line
    qsizetype stride;
    const QImage *knotRaster;
    QRect knots; // the knots whose cells are drawn
    const QRgb *backCell;
    const QRgb *faceCell;
    int margin;
};

// The cells of a rectangle of knots, line by line; K as in DrawKnotRow.
template <int K>
void DrawCells(const CellJob &job, int k)
{
    if constexpr (K != 0)
        k = K;
    const auto cellPixels = static_cast<std::size_t>(k);
    for (int r = job.knots.top(); r <= job.knots.bottom(); ++r) {
        const auto *kinds = reinterpret_cast<const QRgb *>(job.knotRaster->constScanLine(r));
        uchar *firstLine = job.bits + static_cast<qsizetype>(job.margin + r * k) * job.stride;
        // An edit's cells lie far apart in a picture long out of the cache: ask for all
        // their lines at once rather than wait for each line in turn.
        constexpr auto kPixelBytes = static_cast<qsizetype>(sizeof(QRgb));
        const qsizetype runBytes = static_cast<qsizetype>(job.knots.width()) * k * kPixelBytes;
        const qsizetype runStart = static_cast<qsizetype>(job.margin + job.knots.left() * k) * kPixelBytes;
        for (int cy = 0; cy < k; ++cy)
            for (qsizetype b = 0; b < runBytes + 63; b += 64)
                __builtin_prefetch(firstLine + cy * job.stride + runStart + std::min(b, runBytes - 1), 1);
        for (int cy = 0; cy < k; ++cy) {
            QRgb *out = reinterpret_cast<QRgb *>(firstLine + cy * job.stride) + job.margin + job.knots.left() * k;
            const std::size_t line = static_cast<std::size_t>(cy) * cellPixels;
            for (int c = job.knots.left(); c <= job.knots.right(); ++c) {
                const QRgb *cell = (IsWhite(kinds[c]) ? job.backCell : job.faceCell) + line;
                if constexpr (K != 0)
                    std::memcpy(out, cell, static_cast<std::size_t>(K) * sizeof(QRgb));
                else
                    std::memcpy(out, cell, cellPixels * sizeof(QRgb));
                out += k;
            }
        }
    }
}

using CellDrawer = void (*)(const CellJob &, int);

template <int... Ks>
constexpr std::array<CellDrawer, sizeof...(Ks) + 1> MakeCellDrawers(std::integer_sequence<int, Ks...>)
{
    return {&DrawCells<0>, &DrawCells<Ks + 1>...};
}

constexpr auto kCellDrawers = MakeCellDrawers(std::make_integer_sequence<int, 19>{});

// The frame's pixel at (x, y) of a pw x ph picture with margin m, as Draw draws it: the
// rows are those of FrameRow (the knots' rows take the panel's row).
QRgb FramePixel(int x, int y, int pw, int ph, int m)
{
    const QRgb edge = ToPixel(kPictureEdge);
    if (y == 0 || y == ph - 1)
        return edge;
    const int panelLeft = std::clamp(m - 4, 0, pw);
    const int panelRight = std::clamp(pw - m + 4, panelLeft, pw);
    const bool background = y < m - 4 || y > ph - m + 3;
    const bool panelEdge = !background && (y == m - 4 || y == ph - m + 3);
    if (!background) {
        if (!panelEdge && panelRight - panelLeft > 2 && x > panelLeft && x < panelRight - 1)
            return kWhitePixel;
        if (x >= panelLeft && x < panelRight)
            return ToPixel(kPanelEdge);
    }
    return x == 0 || x == pw - 1 ? edge : ToPixel(kPictureBackground);
}

// Frame pixels x0 <= x < x1 of line y into dst: a few runs of one colour each.
void FrameSpan(QRgb *dst, int y, int x0, int x1, int pw, int ph, int m)
{
    if (x0 >= x1) // most lines of a view show no margin
        return;
    const int panelLeft = std::clamp(m - 4, 0, pw);
    const int panelRight = std::clamp(pw - m + 4, panelLeft, pw);
    std::array<int, 8> cuts{0, 1, panelLeft, panelLeft + 1, panelRight - 1, panelRight, pw - 1, pw};
    std::sort(cuts.begin(), cuts.end());
    int x = x0;
    for (const int cut : cuts) {
        const int end = std::min(cut, x1);
        if (end <= x)
            continue;
        std::fill(dst + (x - x0), dst + (end - x0), FramePixel(x, y, pw, ph, m));
        x = end;
    }
    if (x < x1)
        std::fill(dst + (x - x0), dst + (x1 - x0), FramePixel(x, y, pw, ph, m));
}

// One line of a view's knots: count whole cells, each k pixels of line `line` of its cell.
template <int K>
void ViewCells(QRgb *out, const QRgb *const *cells, int count, std::size_t line, int k)
{
    if constexpr (K != 0)
        k = K;
    for (int i = 0; i < count; ++i, out += k)
        std::memcpy(out, cells[i] + line, static_cast<std::size_t>(k) * sizeof(QRgb));
}

#if KNOT_WIDE_STORES
// Cells too large for a drawer of their own (8 pixels or more): 32 bytes at a time inline,
// the last piece overlapping the one before, rather than a call per cell.
[[gnu::target("avx2")]] void ViewCellsWide(QRgb *out, const QRgb *const *cells, int count, std::size_t line, int k)
{
    for (int i = 0; i < count; ++i, out += k) {
        const QRgb *cell = cells[i] + line;
        for (int x = 0; x + 8 <= k; x += 8)
            *reinterpret_cast<PixelChunk *>(out + x) = *reinterpret_cast<const PixelChunk *>(cell + x);
        if (k % 8 != 0)
            *reinterpret_cast<PixelChunk *>(out + k - 8) = *reinterpret_cast<const PixelChunk *>(cell + k - 8);
    }
}
#endif

using ViewCellDrawer = void (*)(QRgb *, const QRgb *const *, int, std::size_t, int);

template <int... Ks>
constexpr std::array<ViewCellDrawer, sizeof...(Ks) + 1> MakeViewCellDrawers(std::integer_sequence<int, Ks...>)
{
    return {&ViewCells<0>, &ViewCells<Ks + 1>...};
}

constexpr auto kViewCellDrawers = MakeViewCellDrawers(std::make_integer_sequence<int, 24>{});

long long FloorDiv(long long a, long long b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

RowDrawer RowDrawerFor(int k)
{
    if (k >= static_cast<int>(kRowDrawers.size()))
        return kRowDrawers[0];
#if KNOT_WIDE_STORES
    if (HasWideVectors())
        return kWideRowDrawers[static_cast<std::size_t>(k)];
#endif
    return kRowDrawers[static_cast<std::size_t>(k)];
}

} // namespace

void SetWideKnotDrawing(bool allowed)
{
    wideAllowed.store(allowed, std::memory_order_relaxed);
}

bool WideKnotDrawing()
{
    return HasWideVectors();
}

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
    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Whole cells, as an edit's changed knots are: copied cell by cell.
    if (knots && clip.left() >= margin && clip.top() >= margin && clip.right() < margin + w * k
        && clip.bottom() < knotBottom && (clip.left() - margin) % k == 0 && (clip.top() - margin) % k == 0
        && clip.width() % k == 0 && clip.height() % k == 0) {
        const CellJob job{bits,
                          stride,
                          &knotRaster,
                          QRect((clip.left() - margin) / k, (clip.top() - margin) / k, clip.width() / k,
                                clip.height() / k),
                          backCell_.data(),
                          faceCell_.data(),
                          margin};
        const auto drawCells =
            k < static_cast<int>(kCellDrawers.size()) ? kCellDrawers[static_cast<std::size_t>(k)] : kCellDrawers[0];
        drawCells(job, k);
        return;
    }
    const int x0 = clip.left();
    const int x1 = clip.right() + 1;
    const int cellsLeft = std::clamp(margin, x0, x1);
    const int cellsRight = std::clamp(margin + w * k, cellsLeft, x1);
    constexpr int kAhead = 8; // lines asked for before they are written (see DrawCells)
    for (int y = clip.top(); y < std::min(clip.top() + kAhead, clip.bottom() + 1); ++y)
        __builtin_prefetch(bits + y * stride + x0 * static_cast<qsizetype>(sizeof(QRgb)), 1);
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        if (y + kAhead <= clip.bottom())
            __builtin_prefetch(bits + (y + kAhead) * stride + x0 * static_cast<qsizetype>(sizeof(QRgb)), 1);
        auto *dst = reinterpret_cast<QRgb *>(bits + y * stride);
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

void KnotPainter::DrawView(QImage &view, const QRect &area, const QImage &knotRaster, int knotSize, int margin,
                           TColor backColor, TColor faceColor)
{
    const int w = knotRaster.width();
    const int h = knotRaster.height();
    const int k = std::max(knotSize, 0);
    const long long pw = static_cast<long long>(w) * k + 2LL * margin;
    const long long ph = static_cast<long long>(h) * k + 2LL * margin;
    if (area.left() < 0 || area.top() < 0 || area.right() >= pw || area.bottom() >= ph
        || area.width() > view.width() || area.height() > view.height())
        throw std::invalid_argument("KnotPainter::DrawView: the area does not fit the picture or the view");
    if (area.isEmpty())
        return;
    const bool knots = k > 0 && w > 0 && h > 0;
    if (knots)
        PrepareCells(k, backColor, faceColor);
    const int x0 = area.left();
    const int x1 = area.right() + 1;
    const int cellsLeft = std::clamp(margin, x0, x1);
    const int cellsRight = std::clamp(margin + w * k, cellsLeft, x1);
    // Whole cells from the first knot boundary at or after cellsLeft to the last before cellsRight.
    const int firstWhole = cellsLeft == margin ? 0 : (cellsLeft - margin + k - 1) / std::max(k, 1);
    const int endWhole = knots ? (cellsRight - margin) / k : 0;
    const int wholeCells = std::max(endWhole - firstWhole, 0);
    const int wholeLeft = std::min(margin + firstWhole * k, cellsRight);
    const int wholeRight = wholeCells > 0 ? margin + endWhole * k : wholeLeft;
    viewCells_.resize(static_cast<std::size_t>(wholeCells));
    ViewCellDrawer drawCells =
        k < static_cast<int>(kViewCellDrawers.size()) ? kViewCellDrawers[static_cast<std::size_t>(k)] : kViewCellDrawers[0];
    // Past the sizes with row drawers of their own, rows go line by line with wide stores.
    const bool wideLarge = k >= static_cast<int>(kRowDrawers.size()) && HasWideVectors();
#if KNOT_WIDE_STORES
    if (wideLarge)
        drawCells = &ViewCellsWide;
#endif
    const int ipw = static_cast<int>(pw);
    const int iph = static_cast<int>(ph);
    const RowDrawer drawRow = RowDrawerFor(std::max(k, 1));
    int cellRow = -1;
    bool wholeRow = false;
    uchar *lines = view.bits(); // once: scanLine would ask whether to detach on every line
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(lines + static_cast<qsizetype>(y - area.top()) * view.bytesPerLine());
        if (!knots || y < margin || y >= margin + h * k) {
            FrameSpan(dst, y, x0, x1, ipw, iph, margin);
            continue;
        }
        FrameSpan(dst, y, x0, cellsLeft, ipw, iph, margin);
        FrameSpan(dst + (cellsRight - x0), y, cellsRight, x1, ipw, iph, margin);
        const int r = (y - margin) / k;
        const auto *kinds = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        if (r != cellRow) {
            cellRow = r;
            // A knot row the area holds whole: its whole cells as Draw draws a row, every
            // line at once; else its cells found once for the lines shown.
            wholeRow = wholeCells > 0 && !wideLarge && y == margin + r * k && y + k - 1 <= area.bottom();
            if (wholeRow) {
                bits_.resize(static_cast<std::size_t>((wholeCells + 63) / 64));
                tallies_.resize(std::max(tallies_.size(), static_cast<std::size_t>(wholeCells)));
                RowKinds(kinds + firstWhole, wholeCells, bits_.data(), tallies_.data());
                const RowJob job{reinterpret_cast<uchar *>(dst + (wholeLeft - x0)),
                                 view.bytesPerLine(),
                                 bits_.data(),
                                 wholeCells,
                                 patterns_.data(),
                                 nullptr,
                                 wholeCells * k,
                                 0};
                drawRow(job, k);
            } else {
                for (int i = 0; i < wholeCells; ++i)
                    viewCells_[static_cast<std::size_t>(i)] =
                        IsWhite(kinds[firstWhole + i]) ? backCell_.data() : faceCell_.data();
            }
        }
        const std::size_t cellLine = static_cast<std::size_t>((y - margin) % k) * static_cast<std::size_t>(k);
        // The parts of cells at either end of the area.
        for (const auto &[from, to] : {std::pair{cellsLeft, wholeLeft}, std::pair{std::max(wholeRight, wholeLeft), cellsRight}}) {
            for (int x = from; x < to;) {
                const int c = (x - margin) / k;
                const int cx = (x - margin) % k;
                const int n = std::min(k - cx, to - x);
                const QRgb *cell = IsWhite(kinds[c]) ? backCell_.data() : faceCell_.data();
                std::memcpy(dst + (x - x0), cell + cellLine + cx, static_cast<std::size_t>(n) * sizeof(QRgb));
                x += n;
            }
        }
        if (wholeCells > 0 && !wholeRow)
            drawCells(dst + (wholeLeft - x0), viewCells_.data(), wholeCells, cellLine, k);
    }
}

QSize KnotPainter::NearestSize(QSize picture, int percent)
{
    const auto side = [percent](int length) {
        return static_cast<int>((static_cast<long long>(length) * percent + 99) / 100);
    };
    return {side(picture.width()), side(picture.height())};
}

void KnotPainter::DrawNearest(QImage &view, const QRect &area, const QImage &knotRaster, int knotSize, int margin,
                              int percent, TColor backColor, TColor faceColor)
{
    const int w = knotRaster.width();
    const int h = knotRaster.height();
    const int k = std::max(knotSize, 0);
    const long long pw = static_cast<long long>(w) * k + 2LL * margin;
    const long long ph = static_cast<long long>(h) * k + 2LL * margin;
    // Knots of one pixel enlarged by less than 2 are drawn here too, so the shown side may
    // exceed the picture's.
    const int scale = std::max(percent, 100);
    if (percent < 1 || pw > INT_MAX / scale || ph > INT_MAX / scale)
        throw std::invalid_argument("KnotPainter::DrawNearest: no such scale");
    const QSize shown = NearestSize(QSize(static_cast<int>(pw), static_cast<int>(ph)), percent);
    if (!QRect(QPoint(0, 0), shown).contains(area) || area.width() > view.width() || area.height() > view.height())
        throw std::invalid_argument("KnotPainter::DrawNearest: the area does not fit the picture or the view");
    if (area.isEmpty())
        return;
    const QRgb back = ToPixel(backColor);
    const QRgb face = ToPixel(faceColor);
    const int ipw = static_cast<int>(pw);
    const int iph = static_cast<int>(ph);
    const auto toPicture = [percent](int v) { return static_cast<int>(FloorDiv(static_cast<long long>(v) * 100, percent)); };
    // Each view column's colour is one entry of a table: the colour of a knot of the knot
    // row shown (entries 0..w-1), or of the frame beside the knots (entry w + column),
    // which is the same on every knot row.
    const auto aw = static_cast<std::size_t>(area.width());
    nearestColumns_.resize(aw);
    nearestX_.resize(aw);
    nearestTable_.resize(static_cast<std::size_t>(w) + aw);
    for (int x = area.left(); x <= area.right(); ++x) {
        const auto i = static_cast<std::size_t>(x - area.left());
        const int px = toPicture(x);
        const bool knot = k > 0 && px >= margin && px < margin + w * k;
        nearestX_[i] = px;
        nearestColumns_[i] = knot ? (px - margin) / k : w + static_cast<int>(i);
        if (!knot)
            nearestTable_[static_cast<std::size_t>(w) + i] = FramePixel(px, margin, ipw, iph, margin);
    }
    uchar *lines = view.bits();
    const QRgb *shownRow = nullptr; // the last line drawn and the knot row it shows
    int shownKnotRow = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *dst = reinterpret_cast<QRgb *>(lines + static_cast<qsizetype>(y - area.top()) * view.bytesPerLine());
        const int py = toPicture(y);
        if (k <= 0 || py < margin || py >= margin + h * k) {
            for (std::size_t i = 0; i < aw; ++i)
                dst[i] = FramePixel(nearestX_[i], py, ipw, iph, margin);
            continue;
        }
        const int r = (py - margin) / k;
        if (r == shownKnotRow) {
            std::memcpy(dst, shownRow, aw * sizeof(QRgb));
            continue;
        }
        const auto *kinds = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        for (int c = 0; c < w; ++c)
            nearestTable_[static_cast<std::size_t>(c)] = IsWhite(kinds[c]) ? back : face;
        for (std::size_t i = 0; i < aw; ++i)
            dst[i] = nearestTable_[static_cast<std::size_t>(nearestColumns_[i])];
        shownRow = dst;
        shownKnotRow = r;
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
    bits_.resize(static_cast<std::size_t>((w + 63) / 64));
    tallies_.assign(static_cast<std::size_t>(w), 0);
    const RowDrawer drawRow = RowDrawerFor(k);
    uchar *bits = picture.bits(); // once: scanLine would ask whether to detach on every line
    const qsizetype stride = picture.bytesPerLine();
    for (int r = 0; r < h; ++r) {
        const auto *knots = reinterpret_cast<const QRgb *>(knotRaster.constScanLine(r));
        counts.rows[static_cast<std::size_t>(r)] = w - RowKinds(knots, w, bits_.data(), tallies_.data());
        if (r % 255 == 254 || r == h - 1)
            AddTallies(tallies_, counts.columns.data());
        const RowJob job{bits + static_cast<qsizetype>(margin + r * k) * stride,
                         stride,
                         bits_.data(),
                         w,
                         patterns_.data(),
                         panelRow_.data(),
                         pw,
                         margin};
        drawRow(job, k);
    }
}

} // namespace knot
