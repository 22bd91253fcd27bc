#pragma once

#include "platform/FontDescription.h"

#include <QImage>
#include <QString>

namespace knot {

// Draws text white (grey level 255) onto a Format_Grayscale8 raster, without
// anti-aliasing. (x, y) is the top-left of the text cell, the reference point:
// the text is turned about it by the description's escapement, counter-clockwise
// on screen for a positive angle. Nothing else of the raster is touched.
// Control characters are left out, as in MeasureTextCell.
void DrawGlyphs(QImage &grey, int x, int y, const FontDescription &font, const QString &text);

} // namespace knot
