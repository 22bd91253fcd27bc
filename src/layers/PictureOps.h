#pragma once

#include "platform/Raster.h"

#include <QImage>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

// The pieces the image layer pipeline is built from, each computed to the rounding of the
// picture type the program was designed with: the fixed-point turn, the nearest-pixel resize
// map, the 256-entry tables of the colour steps, and the one pass that applies them all. A
// picture is a QImage in kRasterFormat; a null or 0-sized QImage is an empty picture. The same
// steps one at a time, on whole pictures, are the tests' reference (tests/support).
//
// Parameters of the colour steps are already mapped onto their ranges (MapAdjustment). Values
// beyond +-kAdjustmentLimit act as that limit, which gives the same pixels: every such value
// already drives each channel to 0 or 255 (or leaves it where the step leaves it at any size).
namespace knot {

inline constexpr int kAdjustmentLimit = 1 << 20;

inline bool IsEmptyPicture(const QImage &picture)
{
    return picture.isNull() || picture.width() <= 0 || picture.height() <= 0;
}

// An adjustment value v (-100..100 as edited) mapped onto lo..hi:
// RoundEven((hi - lo) / 200 * (v + 100) + lo), evaluated in long double.
std::int64_t MapAdjustment(std::int64_t v, int lo, int hi);

// sin and cos of angle degrees in 15-bit fixed point: RoundEven(sin t * 32768), RoundEven(cos t * 32768).
struct FixedTurn {
    std::int64_t sin = 0;
    std::int64_t cos = 0;
};
FixedTurn FixedTurnOf(int angle);

// Which source column feeds each destination column, and which source row each destination
// row, in the nearest-pixel resize of a picture of size `from` into one of size `to` (neither
// empty). Same size: the identity. Enlarging in both directions (to >= from each way): with
// the single-precision ratios o = to / from, D(x) = S(c) for the largest c with
// RoundEven(c * o) <= x (what writing runs of RoundEven(o + 0.5) pixels from RoundEven(c * o)
// on, in order, leaves behind). Otherwise, in 16.16 fixed point for both directions:
// step = (from * 65536) div to, D(x) = S((x * step) >> 16).
struct ResizeMap {
    std::vector<int> columns; // to.width() entries
    std::vector<int> rows;    // to.height() entries
};
ResizeMap NearestResizeMap(QSize from, QSize to);

// The colour steps as tables over a channel's value i, so that they compose into one pass.
using ChannelTable = std::array<std::uint8_t, 256>;

// Channel offset: clamp(i + offset), each channel with an offset of its own.
ChannelTable OffsetTable(int offset);
// Brightness k (-256..256): k > 0: clamp(i + (((255 - i) * k) >> 8));
// k < 0: clamp(i - ((i * -k) >> 8)); the same table for the three channels.
ChannelTable BrightnessTable(int k);
// Contrast k (-256..256): clamp(i + ((i - 128) * k) div 256), the division truncating.
ChannelTable ContrastTable(int k);
// Saturation s (0..510): A(i) = (s * i) >> 8; with g = red div 3 + green div 3 + blue div 3,
// each channel becomes clamp(g + A(channel) - A(g)).
std::array<int, 256> SaturationTable(int s);
// Each channel = 255 - channel.
ChannelTable InversionTable();

// Colour steps that end in the grey conversion, composed: the three channel tables (offsets,
// brightness and contrast composed, or identities), the saturation step when `saturate`, the
// grey conversion (red = green = blue = red div 3 + green div 3 + blue div 3), then `grey` turns each grey level into the final pixel (inversion,
// threshold); the mirrors only choose where each pixel lands.
struct GreySteps {
    ChannelTable red{};
    ChannelTable green{};
    ChannelTable blue{};
    bool saturate = false;
    std::array<int, 256> saturation{}; // A(i), as SaturationTable gives it
    std::array<QRgb, 256> grey{};
    bool mirrorLeftRight = false;
    bool mirrorTopBottom = false;
};
ChannelTable IdentityTable();
// Table b applied after table a.
ChannelTable Compose(const ChannelTable &a, const ChannelTable &b);

// In one pass, each pixel turned, scaled, coloured and placed as it is made:
// - turned: destination pixel (x, y) of a white picture of rotatedSize takes source pixel
//   (sx, sy) = ((fx + 16383) >> 15, (fy + 16383) >> 15) with fx = dx * cos - dy * sin + w * 16384,
//   fy = dx * sin + dy * cos + h * 16384, dx = x - centerX, dy = y - centerY (fixed point as in
//   FixedTurnOf), and stays white where (sx, sy) falls outside the source; a positive angle turns
//   counter-clockwise on screen;
// - scaled to scaledSize by NearestResizeMap (the same size: no resize);
// - then the grey steps, and the mirrors (column x and width - 1 - x change places; row y and
//   height - 1 - y).
// The same pixels as the steps one after another, since every colour step works pixel by
// pixel. Empty when either size is empty.
QImage TurnScaleAndGrey(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                        QSize scaledSize, const GreySteps &steps);

// The same pass written into `out`, whose size is the scaled size: a kRasterFormat picture
// that nobody else holds (bits() must not copy). The rows are shared among up to `threads`
// threads, the calling one among them, and the call returns when all are done; the pixels do
// not depend on the number. Pixels outside the source get the steps' one white result.
void TurnScaleAndGreyInto(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                          const GreySteps &steps, QImage &out, int threads);

} // namespace knot
