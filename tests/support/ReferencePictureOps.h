#pragma once

#include <QImage>
#include <QSize>

// The plain reference that the one-pass image pipeline (layers/TurnScaleAndGrey.h, ApplyImageEffect)
// is tested against: each step of the pipeline on its own, over the whole picture, pixel by
// pixel straight from its definition, with no tables and no fusing. Slow on purpose; only
// tests use it. An empty picture (null or 0-sized) is left alone by every step.
namespace knot::test {

// A w x h picture filled with white; an empty picture when either side is 0 or less.
QImage NewWhitePicture(int width, int height);

// Nearest-pixel rotation of source into destination (which the caller has sized and filled)
// about the destination point (centerX, centerY), by the fixed-point turn of FixedTurnOf:
// destination pixel (x, y) takes source pixel ((fx + 16383) >> 15, (fy + 16383) >> 15) with
// fx = dx * cos - dy * sin + w * 16384, fy = dx * sin + dy * cos + h * 16384,
// dx = x - centerX, dy = y - centerY; a pixel that falls outside the source keeps its colour.
void RotatePicture(const QImage &source, QImage &destination, int centerX, int centerY, int angle);

// The whole of source resampled into a new picture of the given size by NearestResizeMap
// (same size: a copy). Empty when either is empty.
QImage ResizeNearest(const QImage &source, QSize size);

// The colour steps, in place; parameters as the tables in layers/PictureOps.h take them.
void OffsetChannels(QImage &picture, int red, int green, int blue); // clamp(channel + offset)
void ChangeBrightness(QImage &picture, int k);
void ChangeContrast(QImage &picture, int k);
void ChangeSaturation(QImage &picture, int s);
void ConvertToGrey(QImage &picture); // each channel = red div 3 + green div 3 + blue div 3
void InvertPicture(QImage &picture); // each channel = 255 - channel

// Floyd-Steinberg error diffusion to black and white, with the error in sixteenths of a level:
// rows from the top, even rows left to right and odd rows right to left; a pixel's value is its
// blue level plus floor((gathered + 8) / 16); at least `threshold` makes it white, else black,
// and the difference goes on as 7, 3, 5 and 1 sixteenths to the next pixel along the row and
// to the pixels below behind, below and ahead (none outside the picture).
void DiffuseErrors(QImage &picture, int threshold);

// Column x and column width - 1 - x change places in every row.
void MirrorLeftRight(QImage &picture);
// Row y and row height - 1 - y change places.
void MirrorTopBottom(QImage &picture);

} // namespace knot::test
