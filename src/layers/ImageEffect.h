#pragma once

#include "layers/LayerRecords.h"
#include "layers/PictureOps.h"
#include "layers/TurnScaleAndGrey.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// The image layer pipeline: a layer's source picture turned, scaled and adjusted into the
// layer raster, one pixel per knot. The plate and the adjustment dialog's preview both run it.
namespace knot {

// Pictures larger than this many pixels, turned or scaled, are refused with an error.
inline constexpr std::int64_t kMaxEffectPixels = 400'000'000;

// The size of the canvas that holds a W x H picture turned by Angle degrees: the span of the
// four corners (+-(W div 2), +-(H div 2)) turned by RotatePoint, plus 1 each way unless Angle
// is 0 or 360 (so at 0 a picture of odd width or height loses its last column or row).
// A side that does not fit an int comes out as the largest int.
QSize GetRotatedSize(int W, int H, int Angle);

// (X, Y) turned about the origin by Angle degrees, each coordinate rounded half to even.
QPoint RotatePoint(int X, int Y, int Angle);

// A side of Side pixels at Rate percent: RoundEven(Side * Rate / 100); at most 0 means empty.
std::int64_t ScaledSide(std::int64_t Side, int Rate);

// Replaces Picture by the processed picture: turned by Angle on white, scaled by RateWidth and
// RateHeight percent, shifted per channel, adjusted in brightness, contrast and saturation,
// turned grey, optionally inverted and mirrored, and cut at ColorSplit, or with Dither spread
// to black and white by error diffusion (ApplyDither, over the mirrored picture). Throws
// KnotError, with Picture unchanged, when the turned picture would have no pixels (a picture one pixel wide or
// high at angle 0 or 360) or the turned or scaled picture would be absurdly large. A scaled side
// of 0 gives an empty picture.
void ApplyImageEffect(const TImageEffectData &Data, QImage &Picture);

// The same from Source into Out, reusing Out's memory when nobody else holds it and it is
// large enough (then no fresh memory is written), else a spare or a fresh block: a copy of
// Out kept elsewhere is never written. A fresh block has room for the result at any angle
// (at these rates), so that turning a layer step by step stays in its memory. The work is shared among the machine's cores.
// Throws as above with Out unchanged; Source may be Out.
void ApplyImageEffect(const TImageEffectData &Data, const QImage &Source, QImage &Out);

// The same for the pixels of Window alone (result coordinates, clipped to the result): Out
// takes the result's size and its other pixels are whatever its memory held. The plate shows
// a few hundred thousand knots of a layer that may have twenty million pixels, and the preview
// a window of them. With Dither all of it is made: the diffusion carries from pixel to pixel.
// Gives the part made; throws as above with Out unchanged.
QRect ApplyImageEffect(const TImageEffectData &Data, const QImage &Source, QImage &Out, const QRect &Window);

// Makes the pixels of Window in Out, which holds Data's result over Source (as the call
// above leaves it), in place: its other pixels are kept. Nothing for a Dither result, which
// is made whole.
void RenderImageEffectPart(const TImageEffectData &Data, const QImage &Source, QImage &Out, const QRect &Window);

} // namespace knot
