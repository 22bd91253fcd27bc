#pragma once

#include "layers/LayerRecords.h"

#include <QImage>

namespace knot {

// Replaces the raster (size and every pixel) with the layer's text at one
// pixel per knot: black on white, turned by the record's angle, inside an
// 8-pixel white border. The same record always gives the same raster.
void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster);

} // namespace knot
