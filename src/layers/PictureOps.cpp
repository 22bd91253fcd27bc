#include "layers/PictureOps.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace knot {

namespace {

// The pass runs over the destination in tiles of this many columns and rows, so
// that the source pixels a tile reads (a turned patch) stay in the caches.
constexpr int kTileColumns = 32;
constexpr int kTileRows = 32;

constexpr std::array<std::uint8_t, 256> kThird = [] {
    std::array<std::uint8_t, 256> third{};
    for (int i = 0; i < 256; ++i)
        third[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 3);
    return third;
}();

// The destination in tiles, row by row inside each tile; tiles of one band of rows are done
// before the next band, so every row of a band above is complete.
template <typename F> void ForEachTileRow(int width, int height, F rowSegment)
{
    for (int y0 = 0; y0 < height; y0 += kTileRows) {
        const int y1 = std::min(height, y0 + kTileRows);
        for (int x0 = 0; x0 < width; x0 += kTileColumns) {
            const int x1 = std::min(width, x0 + kTileColumns);
            for (int y = y0; y < y1; ++y)
                rowSegment(y, x0, x1);
        }
    }
}

int Clamp255(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

std::int64_t Limit(int v) { return std::clamp(v, -kAdjustmentLimit, kAdjustmentLimit); }

QRgb *RowOf(QImage &picture, int y) { return reinterpret_cast<QRgb *>(picture.scanLine(y)); }

template <typename F> ChannelTable MakeTable(F f)
{
    ChannelTable table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(Clamp255(f(std::int64_t(i))));
    return table;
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

    // Destination row y at the columns whose terms (from ColumnTerms) are termsX[i0..i1-1] and
    // termsY[i0..i1-1], into out[0..i1-i0-1]; pixels outside the source written white.
    void WhiteOutside(int y, const std::vector<std::int64_t> &termsX, const std::vector<std::int64_t> &termsY,
                      std::size_t i0, std::size_t i1, QRgb *out) const
    {
        const std::int64_t dy = std::int64_t(y) - centerY_;
        const std::int64_t rowX = -dy * sin_;
        const std::int64_t rowY = dy * cos_;
        for (std::size_t i = i0; i < i1; ++i) {
            const std::int64_t X = termsX[i] + rowX;
            const std::int64_t Y = termsY[i] + rowY;
            out[i - i0] = static_cast<std::uint64_t>(X) < limitX_ && static_cast<std::uint64_t>(Y) < limitY_
                         ? Pixel(X, Y)
                         : kWhitePixel;
        }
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
    QRgb Pixel(std::int64_t X, std::int64_t Y) const
    {
        const auto *line = reinterpret_cast<const QRgb *>(bits_ + (Y >> 15) * bytesPerLine_);
        return line[X >> 15];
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

std::int64_t MapAdjustment(std::int64_t v, int lo, int hi)
{
    const long double span = static_cast<long double>(hi - lo);
    return RoundEven(span / 200 * (static_cast<long double>(v) + 100) + lo);
}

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

ChannelTable OffsetTable(int offset)
{
    const std::int64_t o = Limit(offset);
    return MakeTable([o](std::int64_t i) { return i + o; });
}

ChannelTable BrightnessTable(int k)
{
    const std::int64_t kk = Limit(k);
    return MakeTable([kk](std::int64_t i) {
        if (kk > 0)
            return i + (((255 - i) * kk) >> 8);
        if (kk < 0)
            return i - ((i * -kk) >> 8);
        return i;
    });
}

ChannelTable ContrastTable(int k)
{
    const std::int64_t kk = Limit(k);
    return MakeTable([kk](std::int64_t i) { return i + ((i - 128) * kk) / 256; });
}

std::array<int, 256> SaturationTable(int s)
{
    const std::int64_t ss = Limit(s);
    std::array<int, 256> a{};
    for (int i = 0; i < 256; ++i)
        a[static_cast<std::size_t>(i)] = static_cast<int>((ss * i) >> 8);
    return a;
}

ChannelTable InversionTable()
{
    return MakeTable([](std::int64_t i) { return 255 - i; });
}

ChannelTable IdentityTable()
{
    return MakeTable([](std::int64_t i) { return i; });
}

ChannelTable Compose(const ChannelTable &a, const ChannelTable &b)
{
    ChannelTable c{};
    for (std::size_t i = 0; i < 256; ++i)
        c[i] = b[a[i]];
    return c;
}

namespace {

// The steps folded into fewer lookups: each channel goes straight to the third of its value
// after its table (what the grey conversion adds up); with saturation, to A of that value, and
// one table over every sum base + A that can occur does the clamp and the third at once.
class FoldedGreySteps {
public:
    explicit FoldedGreySteps(const GreySteps &steps) : grey_(steps.grey)
    {
        for (std::size_t i = 0; i < 256; ++i) {
            redThird_[i] = kThird[steps.red[i]];
            greenThird_[i] = kThird[steps.green[i]];
            blueThird_[i] = kThird[steps.blue[i]];
        }
        if (!steps.saturate)
            return;
        const std::array<int, 256> &a = steps.saturation;
        for (std::size_t i = 0; i < 256; ++i) {
            redA_[i] = a[steps.red[i]];
            greenA_[i] = a[steps.green[i]];
            blueA_[i] = a[steps.blue[i]];
            base_[i] = static_cast<int>(i) - a[i]; // g - A(g); g is at most 255
        }
        const auto [minA, maxA] = std::minmax_element(a.begin(), a.end());
        const auto [minBase, maxBase] = std::minmax_element(base_.begin(), base_.end());
        const int lowest = *minBase + *minA;
        const int highest = *maxBase + *maxA;
        clampThird_.resize(static_cast<std::size_t>(highest - lowest + 1));
        for (int v = lowest; v <= highest; ++v)
            clampThird_[static_cast<std::size_t>(v - lowest)] = kThird[static_cast<std::size_t>(Clamp255(v))];
        for (int &b : base_)
            b -= lowest;
    }

    template <bool Saturate> QRgb operator()(QRgb p) const
    {
        const std::size_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const std::size_t level = std::size_t(redThird_[r]) + greenThird_[g] + blueThird_[b];
        if constexpr (!Saturate) {
            return grey_[level];
        } else {
            const int base = base_[level];
            return grey_[std::size_t(clampThird_[static_cast<std::size_t>(base + redA_[r])])
                         + clampThird_[static_cast<std::size_t>(base + greenA_[g])]
                         + clampThird_[static_cast<std::size_t>(base + blueA_[b])]];
        }
    }

private:
    std::array<QRgb, 256> grey_;
    std::array<std::uint8_t, 256> redThird_{}, greenThird_{}, blueThird_{};
    std::array<int, 256> redA_{}, greenA_{}, blueA_{}, base_{};
    std::vector<std::uint8_t> clampThird_;
};

template <bool Saturate>
QImage TurnScaleAndGrey(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                        QSize scaledSize, const GreySteps &steps)
{
    const ResizeMap map = NearestResizeMap(rotatedSize, scaledSize);
    const FixedRotation rotation(source, centerX, centerY, angle);
    std::vector<std::int64_t> termsX;
    std::vector<std::int64_t> termsY;
    rotation.ColumnTerms(map.columns, termsX, termsY);
    const FoldedGreySteps folded(steps);
    const int width = scaledSize.width();
    const int height = scaledSize.height();
    QImage result = NewRaster(width, height);
    const auto landingRow = [&](int y) { return RowOf(result, steps.mirrorTopBottom ? height - 1 - y : y); };
    std::array<QRgb, kTileColumns> turned{};
    ForEachTileRow(width, height, [&](int y, int x0, int x1) {
        const int n = x1 - x0;
        const int landingX = steps.mirrorLeftRight ? width - x1 : x0;
        QRgb *out = landingRow(y) + landingX;
        const int r = map.rows[static_cast<std::size_t>(y)];
        if (y > 0 && r == map.rows[static_cast<std::size_t>(y) - 1]) {
            const QRgb *above = landingRow(y - 1) + landingX;
            std::copy(above, above + n, out);
            return;
        }
        rotation.WhiteOutside(r, termsX, termsY, static_cast<std::size_t>(x0), static_cast<std::size_t>(x1),
                              turned.data());
        if (steps.mirrorLeftRight) {
            for (int i = 0; i < n; ++i)
                out[n - 1 - i] = folded.operator()<Saturate>(turned[static_cast<std::size_t>(i)]);
        } else {
            for (int i = 0; i < n; ++i)
                out[i] = folded.operator()<Saturate>(turned[static_cast<std::size_t>(i)]);
        }
    });
    return result;
}

} // namespace

QImage TurnScaleAndGrey(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                        QSize scaledSize, const GreySteps &steps)
{
    if (IsEmptySize(rotatedSize) || IsEmptySize(scaledSize))
        return QImage();
    return steps.saturate
               ? TurnScaleAndGrey<true>(source, rotatedSize, centerX, centerY, angle, scaledSize, steps)
               : TurnScaleAndGrey<false>(source, rotatedSize, centerX, centerY, angle, scaledSize, steps);
}

} // namespace knot
