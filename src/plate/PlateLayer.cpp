/*
 * Renders a design's missing picture rasters in place.
 */
#include "plate/PlateLayer.h"

#include "layers/ImageEffect.h"

void MakePictureRasters(TPlateDesign &Design)
{
    // A throw midway leaves earlier layers' new rasters in place.
    for (TPlateLayer &layer : Design.Layers)
        if (layer.Kind == lkImage && !layer.Edited && layer.Raster.isNull())
            knot::ApplyImageEffect(layer.Image, layer.Source, layer.Raster);
}
