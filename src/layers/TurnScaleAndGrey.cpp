#include "layers/TurnScaleAndGrey.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

namespace knot {

namespace {

// The pass runs over the destination in tiles of this many columns and rows, so
// that the source pixels a tile reads (a turned patch) stay in the caches.
constexpr int kTileColumns = 32;
constexpr int kTileRows = 32;
// How many rows of a tile ahead the pass asks for source pixels.
constexpr int kPrefetchRows = 4;

// GCC drops __builtin_prefetch in the pass's loop, so on x86 the instruction is written out.
inline void PrefetchLine(const void *p)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char *>(p)));
#else
    __builtin_prefetch(p);
#endif
}

// The fixed-point walk of the rotation. With X = fx + 16383 and Y = fy + 16383, a destination
// pixel takes source pixel (X >> 15, Y >> 15) when 0 <= X < w * 32768 and 0 <= Y < h * 32768;
// one unsigned comparison per coordinate tests both bounds.
class FixedRotation {
public:
    FixedRotation(const QImage &source, int centerX, int centerY, int angle)
        : source_(AsRaster(source)), centerX_(centerX), centerY_(centerY)
    {
        const FixedTurn turn = FixedTurnOf(angle);
        sin_ = turn.sin;
        cos_ = turn.cos;
        const std::int64_t w = IsEmptyPicture(source_) ? 0 : source_.width();
        const std::int64_t h = IsEmptyPicture(source_) ? 0 : source_.height();
        offsetX_ = w * 16384 + 16383;
        offsetY_ = h * 16384 + 16383;
        limitX_ = static_cast<std::uint64_t>(w) * 32768;
        limitY_ = static_cast<std::uint64_t>(h) * 32768;
        if (w > 0 && h > 0) {
            bits_ = source_.constBits();
            bytesPerLine_ = source_.bytesPerLine();
        }
    }

    // A destination row of the turned picture: its parts of the sums, and the span of columns
    // whose pixels lie inside the source (the column parts change monotonically along a row).
    struct Row {
        std::int64_t x = 0;
        std::int64_t y = 0;
        std::size_t first = 0;
        std::size_t last = 0;
    };

    Row RowOf(int y, const std::vector<std::int64_t> &termsX, const std::vector<std::int64_t> &termsY) const
    {
        Row row;
        const std::int64_t dy = std::int64_t(y) - centerY_;
        row.x = -dy * sin_;
        row.y = dy * cos_;
        const auto [firstX, lastX] = InsideSpan(termsX, row.x, limitX_, cos_ >= 0);
        const auto [firstY, lastY] = InsideSpan(termsY, row.y, limitY_, sin_ >= 0);
        row.first = std::max(firstX, firstY);
        row.last = std::max(row.first, std::min(lastX, lastY));
        return row;
    }

    // Asks for the source pixels of columns [first, last) of the row to be brought into the
    // caches: along a turned row each pixel lies on another source line, too scattered for the
    // hardware to guess, so without this the pass waits on memory.
    void Prefetch(const Row &row, const std::vector<std::int64_t> &termsX, const std::vector<std::int64_t> &termsY,
                  std::size_t first, std::size_t last) const
    {
        first = std::max(first, row.first);
        last = std::min(last, row.last);
        for (std::size_t i = first; i < last; ++i)
            PrefetchLine(Address(row, termsX[i], termsY[i]));
    }

    // The source pixel of a column inside the row's span.
    QRgb Pixel(const Row &row, std::int64_t termX, std::int64_t termY) const
    {
        return *Address(row, termX, termY);
    }

    const QRgb *Address(const Row &row, std::int64_t termX, std::int64_t termY) const
    {
        const std::int64_t X = termX + row.x;
        const std::int64_t Y = termY + row.y;
        return reinterpret_cast<const QRgb *>(bits_ + (Y >> 15) * bytesPerLine_) + (X >> 15);
    }

    // The column parts dx * cos + w * 16384 + 16383 and dx * sin + h * 16384 + 16383.
    void ColumnTerms(const std::vector<int> &columns, std::vector<std::int64_t> &termsX,
                     std::vector<std::int64_t> &termsY) const
    {
        termsX.resize(columns.size());
        termsY.resize(columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::int64_t dx = std::int64_t(columns[i]) - centerX_;
            termsX[i] = dx * cos_ + offsetX_;
            termsY[i] = dx * sin_ + offsetY_;
        }
    }

private:
    // The indices i with 0 <= terms[i] + add < limit, terms rising or falling.
    static std::pair<std::size_t, std::size_t> InsideSpan(const std::vector<std::int64_t> &terms, std::int64_t add,
                                                          std::uint64_t limit, bool rising)
    {
        const auto top = static_cast<std::int64_t>(limit);
        const auto at = [&terms](auto it) { return static_cast<std::size_t>(it - terms.begin()); };
        if (rising)
            return {at(std::partition_point(terms.begin(), terms.end(), [&](std::int64_t t) { return t + add < 0; })),
                    at(std::partition_point(terms.begin(), terms.end(), [&](std::int64_t t) { return t + add < top; }))};
        return {at(std::partition_point(terms.begin(), terms.end(), [&](std::int64_t t) { return t + add >= top; })),
                at(std::partition_point(terms.begin(), terms.end(), [&](std::int64_t t) { return t + add >= 0; }))};
    }

    QImage source_;
    int centerX_;
    int centerY_;
    std::int64_t sin_ = 0;
    std::int64_t cos_ = 0;
    std::int64_t offsetX_ = 0;
    std::int64_t offsetY_ = 0;
    std::uint64_t limitX_ = 0;
    std::uint64_t limitY_ = 0;
    const uchar *bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

// One direction of the enlarging resize: D(x) = S(c) for the largest c with RoundEven(c * o) <= x.
std::vector<int> EnlargeMap(int from, int to)
{
    const float ratio = static_cast<float>(static_cast<long double>(to) / from);
    const auto start = [ratio](int c) { return RoundEven(static_cast<long double>(c) * ratio); };
    std::vector<int> map(static_cast<std::size_t>(to));
    int c = 0;
    for (int x = 0; x < to; ++x) {
        while (c + 1 < from && start(c + 1) <= x)
            ++c;
        map[static_cast<std::size_t>(x)] = c;
    }
    return map;
}

// One direction of the shrinking resize: D(x) = S((x * step) >> 16), step = (from * 65536) div to.
std::vector<int> ShrinkMap(int from, int to)
{
    const std::int64_t step = (std::int64_t(from) * 65536) / to;
    std::vector<int> map(static_cast<std::size_t>(to));
    for (int x = 0; x < to; ++x)
        map[static_cast<std::size_t>(x)] = static_cast<int>((std::int64_t(x) * step) >> 16);
    return map;
}

std::vector<int> IdentityMap(int n)
{
    std::vector<int> map(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        map[static_cast<std::size_t>(i)] = i;
    return map;
}

bool IsEmptySize(QSize size) { return size.width() <= 0 || size.height() <= 0; }

} // namespace

FixedTurn FixedTurnOf(int angle)
{
    const long double t = static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180;
    return {RoundEven(std::sin(t) * 32768), RoundEven(std::cos(t) * 32768)};
}

ResizeMap NearestResizeMap(QSize from, QSize to)
{
    ResizeMap map;
    if (IsEmptySize(from) || IsEmptySize(to))
        return map;
    if (from == to) {
        map.columns = IdentityMap(to.width());
        map.rows = IdentityMap(to.height());
    } else if (to.width() >= from.width() && to.height() >= from.height()) {
        map.columns = EnlargeMap(from.width(), to.width());
        map.rows = EnlargeMap(from.height(), to.height());
    } else {
        map.columns = ShrinkMap(from.width(), to.width());
        map.rows = ShrinkMap(from.height(), to.height());
    }
    return map;
}

namespace {

template <bool Saturate> void Colour(const FoldedGreySteps &folded, const QRgb *in, QRgb *out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = folded.operator()<Saturate>(in[i]);
}

// The pass over the destination: bands of kTileRows rows, each done by whichever thread
// takes it, every band a pure function of the inputs, so the pixels are the same however many
// threads share the work.
class TurnScaleAndGreyPass {
public:
    TurnScaleAndGreyPass(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                         const GreySteps &steps, QImage &out, const QRect &window)
        : rotation_(source, centerX, centerY, angle), folded_(steps), width_(out.width()), height_(out.height()),
          mirrorLeftRight_(steps.mirrorLeftRight), mirrorTopBottom_(steps.mirrorTopBottom), saturate_(steps.saturate)
    {
        // The window where the pixels land, as the columns and rows the pass makes before the mirrors.
        xStart_ = mirrorLeftRight_ ? width_ - 1 - window.right() : window.left();
        xEnd_ = xStart_ + window.width();
        yStart_ = mirrorTopBottom_ ? height_ - 1 - window.bottom() : window.top();
        yEnd_ = yStart_ + window.height();
        map_ = NearestResizeMap(rotatedSize, out.size());
        rotation_.ColumnTerms(map_.columns, termsX_, termsY_);
        outside_ = saturate_ ? folded_.operator()<true>(kWhitePixel) : folded_.operator()<false>(kWhitePixel);
        bits_ = out.bits();
        bytesPerLine_ = out.bytesPerLine();
    }

    int Bands() const { return (yEnd_ - yStart_ + kTileRows - 1) / kTileRows; }

    // The band taken i-th: from the top of `out` down, so that finished rows come in order.
    int BandTaken(int i) const { return mirrorTopBottom_ ? Bands() - 1 - i : i; }

    // The rows [first, last) of `out` that the band taken i-th writes.
    std::pair<int, int> RowsOfBandTaken(int i) const
    {
        const auto [y0, y1] = RowsOfBand(BandTaken(i));
        return mirrorTopBottom_ ? std::pair{height_ - y1, height_ - y0} : std::pair{y0, y1};
    }

    void Band(int band) const
    {
        if (saturate_)
            Band<true>(band);
        else
            Band<false>(band);
    }

private:
    // A destination row: the row above again, or the columns [first, last) inside the source.
    struct RowPlan {
        bool repeat = false;
        FixedRotation::Row row;
    };

    // The rows [first, last) band makes, before the mirrors.
    std::pair<int, int> RowsOfBand(int band) const
    {
        const int y0 = yStart_ + band * kTileRows;
        return {y0, std::min(yEnd_, y0 + kTileRows)};
    }

    template <bool Saturate> void Band(int band) const
    {
        const auto [y0, y1] = RowsOfBand(band);
        std::array<RowPlan, kTileRows> plans{};
        for (int y = y0; y < y1; ++y) {
            RowPlan &plan = plans[static_cast<std::size_t>(y - y0)];
            const int r = map_.rows[static_cast<std::size_t>(y)];
            // The first row of a band is always made: the band above may not be done yet.
            plan.repeat = y > y0 && r == map_.rows[static_cast<std::size_t>(y) - 1];
            if (!plan.repeat)
                plan.row = rotation_.RowOf(r, termsX_, termsY_);
        }
        std::array<QRgb, kTileColumns> made{};
        std::array<QRgb, kTileColumns> turned{};
        for (int x0 = xStart_; x0 < xEnd_; x0 += kTileColumns) {
            const int x1 = std::min(xEnd_, x0 + kTileColumns);
            const auto n = static_cast<std::size_t>(x1 - x0);
            const int landingX = mirrorLeftRight_ ? width_ - x1 : x0;
            for (int y = y0; y < y1; ++y) {
                // The row kPrefetchRows further on, in this tile or the next.
                const int ahead = y + kPrefetchRows < y1 ? y + kPrefetchRows : y + kPrefetchRows - (y1 - y0);
                const int aheadX = y + kPrefetchRows < y1 ? x0 : x0 + kTileColumns;
                const RowPlan &next = plans[static_cast<std::size_t>(ahead - y0)];
                if (ahead < y1 && !next.repeat && aheadX < xEnd_)
                    rotation_.Prefetch(next.row, termsX_, termsY_, std::size_t(aheadX),
                                       std::size_t(std::min(xEnd_, aheadX + kTileColumns)));
                const RowPlan &plan = plans[static_cast<std::size_t>(y - y0)];
                QRgb *out = LandingRow(y) + landingX;
                if (plan.repeat) {
                    const QRgb *above = LandingRow(y - 1) + landingX;
                    std::copy(above, above + n, out);
                    continue;
                }
                const std::size_t first = std::clamp(plan.row.first, std::size_t(x0), std::size_t(x1));
                const std::size_t last = std::clamp(plan.row.last, first, std::size_t(x1));
                QRgb *target = mirrorLeftRight_ ? made.data() : out;
                std::fill(target, target + (first - std::size_t(x0)), outside_);
                for (std::size_t i = first; i < last; ++i)
                    turned[i - first] = rotation_.Pixel(plan.row, termsX_[i], termsY_[i]);
                Colour<Saturate>(folded_, turned.data(), target + (first - std::size_t(x0)), last - first);
                std::fill(target + (last - std::size_t(x0)), target + n, outside_);
                if (mirrorLeftRight_)
                    std::reverse_copy(made.data(), made.data() + n, out);
            }
        }
    }

    QRgb *LandingRow(int y) const
    {
        const int landing = mirrorTopBottom_ ? height_ - 1 - y : y;
        return reinterpret_cast<QRgb *>(bits_ + static_cast<qsizetype>(landing) * bytesPerLine_);
    }

    FixedRotation rotation_;
    FoldedGreySteps folded_;
    ResizeMap map_;
    std::vector<std::int64_t> termsX_;
    std::vector<std::int64_t> termsY_;
    QRgb outside_ = kWhitePixel;
    int width_;
    int height_;
    int xStart_ = 0;
    int xEnd_ = 0;
    int yStart_ = 0;
    int yEnd_ = 0;
    bool mirrorLeftRight_;
    bool mirrorTopBottom_;
    bool saturate_;
    uchar *bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
};

// Runs band(0 .. bands - 1) on this thread and up to threads - 1 others, returning when all
// are done. Threads that cannot be started leave their share to the others.
// The same, and on this thread finished(i) for i = 0 .. bands - 1 in order, each as soon as
// band i is done; while it is not, this thread takes bands of its own.
template <typename F, typename G> void ShareBandsInOrder(int bands, int threads, const F &band, const G &finished)
{
    std::atomic<int> next{0};
    std::vector<std::atomic<bool>> done(static_cast<std::size_t>(bands));
    const auto take = [&] {
        const int b = next.fetch_add(1, std::memory_order_relaxed);
        if (b >= bands)
            return false;
        band(b);
        done[static_cast<std::size_t>(b)].store(true, std::memory_order_release);
        return true;
    };
    std::vector<std::thread> helpers;
    try {
        const int count = std::clamp(threads, 1, std::max(bands, 1)) - 1;
        helpers.reserve(static_cast<std::size_t>(count));
        for (int t = 0; t < count; ++t)
            helpers.emplace_back([&take] {
                while (take()) {
                }
            });
    } catch (...) {
    }
    for (int b = 0; b < bands; ++b) {
        while (!done[static_cast<std::size_t>(b)].load(std::memory_order_acquire))
            if (!take())
                std::this_thread::yield(); // band b is another thread's, nearly done
        finished(b);
    }
    for (std::thread &helper : helpers)
        helper.join();
}

template <typename F> void ShareBands(int bands, int threads, const F &band)
{
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int b = next.fetch_add(1, std::memory_order_relaxed); b < bands;
             b = next.fetch_add(1, std::memory_order_relaxed))
            band(b);
    };
    std::vector<std::thread> helpers;
    try {
        const int count = std::clamp(threads, 1, std::max(bands, 1)) - 1;
        helpers.reserve(static_cast<std::size_t>(count));
        for (int t = 0; t < count; ++t)
            helpers.emplace_back(work);
    } catch (...) {
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace

void TurnScaleAndGreyInto(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                          const GreySteps &steps, QImage &out, int threads, const FinishedRows &finished)
{
    TurnScaleAndGreyInto(source, rotatedSize, centerX, centerY, angle, steps, out, out.rect(), threads, finished);
}

void TurnScaleAndGreyInto(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                          const GreySteps &steps, QImage &out, const QRect &window, int threads,
                          const FinishedRows &finished)
{
    const QRect part = window & out.rect();
    if (IsEmptySize(rotatedSize) || IsEmptyPicture(out) || part.isEmpty())
        return;
    const TurnScaleAndGreyPass pass(source, rotatedSize, centerX, centerY, angle, steps, out, part);
    const auto band = [&pass](int i) { pass.Band(pass.BandTaken(i)); };
    if (!finished) {
        ShareBands(pass.Bands(), threads, band);
        return;
    }
    ShareBandsInOrder(pass.Bands(), threads, band, [&](int i) {
        const auto [first, last] = pass.RowsOfBandTaken(i);
        finished(first, last);
    });
}

QImage TurnScaleAndGrey(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                        QSize scaledSize, const GreySteps &steps)
{
    if (IsEmptySize(rotatedSize) || IsEmptySize(scaledSize))
        return QImage();
    QImage out = NewRaster(scaledSize.width(), scaledSize.height());
    TurnScaleAndGreyInto(source, rotatedSize, centerX, centerY, angle, steps, out, 1);
    return out;
}

} // namespace knot
