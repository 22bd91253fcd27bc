#pragma once

// What the plate needs from the layer sources and the picture files.
#include "layers/LayerRecords.h"

#include <QImage>
#include <QString>

namespace knot {
void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster);
void ApplyImageEffect(const TImageEffectData &Data, QImage &Picture);
void SavePlatePicture(const QImage &picture, const QString &fileName);
} // namespace knot
