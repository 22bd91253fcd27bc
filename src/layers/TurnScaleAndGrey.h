#pragma once

#include "layers/PictureOps.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

// The turn and the scale of the image layer pipeline, and the one pass that turns, scales and
// colours (by the folded steps of layers/PictureOps.h) each pixel as it is made, each computed
// to the rounding of the picture type the program was designed with: the fixed-point turn and
// the nearest-pixel resize map. The same steps one at a time, on whole pictures, are the
// tests' reference (tests/support).
namespace knot {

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
//
// With `finished`, the calling thread is handed the rows [first, last) of `out` as they are
// done, from the top of `out` down, each row once, while the other threads go on below: a
// sequential step after the pass (the error diffusion) runs beside it, on rows still in the
// caches. Rows from `last` on may still be in the making.
using FinishedRows = std::function<void(int first, int last)>;
void TurnScaleAndGreyInto(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                          const GreySteps &steps, QImage &out, int threads, const FinishedRows &finished = {});

// The same for the pixels of `window` alone (in `out`, mirrors and all; clipped to it): the
// rest of `out` is not written. Each pixel comes out as the whole pass makes it, so a picture
// can be made a part at a time.
void TurnScaleAndGreyInto(const QImage &source, QSize rotatedSize, int centerX, int centerY, int angle,
                          const GreySteps &steps, QImage &out, const QRect &window, int threads,
                          const FinishedRows &finished = {});

} // namespace knot
