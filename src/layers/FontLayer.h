#pragma once

#include "layers/LayerRecords.h"

#include <QImage>

namespace knot {

// The longest text a text layer takes. Every character that inks takes a pixel or more, so
// a longer text cannot fit a raster's side either; refusing it before measuring also keeps
// Qt's 26.6 fixed-point advances far from overflowing.
inline constexpr qsizetype kMaxTextLength = 30000;

// Replaces the raster (size and every pixel) with the layer's text at one
// pixel per knot: black on white, turned by the record's angle, inside an
// 8-pixel white border. The same record always gives the same raster. A text
// of more than 30000 characters, or whose raster would be more than 30000
// pixels on a side or 100 million pixels in all, is refused with a KnotError
// before anything is drawn, the raster left as it was.
void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster);

} // namespace knot
