#pragma once

#include "layers/LayerRecords.h"
#include "layers/PictureFile.h"
#include "plate/PlateRecords.h"

#include <QImage>
#include <QString>
#include <vector>

enum TLayerKind : int { lkText = 0, lkImage = 1 };

// How a layer counts in the plate. An ordinary layer adds its ink as foreground knots; a
// cut-out layer's ink makes background knots after every ordinary layer is combined; a
// hidden layer keeps its place and record and counts for nothing.
struct TLayerMode {
    bool CutOut = false;
    bool Hidden = false;

    bool Ordinary() const { return !CutOut && !Hidden; }
    bool operator==(const TLayerMode &) const = default;
};

// One layer whole, as the plate holds it: what undo keeps of a deleted layer and what a
// design file stores. The raster is the layer as it shows, knot edits included; it is
// not rendered again from the record when the layer is put back.
struct TPlateLayer {
    TLayerKind Kind = lkText;
    TKnotFontLayerData Font;   // a text layer's record
    TKnotImageLayerData Image; // a picture layer's record
    QImage Source;             // a picture layer's decoded picture, in the raster format
    knot::SourceFile File;     // a picture layer's file as loaded (may be empty when made in memory)
    QImage Raster;             // the layer's raster, one pixel per knot, white = no knot
    // The raster may differ from what its record renders (knot edits, or read from a file):
    // whoever replaces it must keep it to bring it back.
    bool Edited = true;
    TLayerMode Mode;

    // Where the raster's top-left pixel lies on the plate, from the record of its kind.
    std::int32_t Left() const { return Kind == lkImage ? Image.Left : Font.Left; }
    std::int32_t Top() const { return Kind == lkImage ? Image.Top : Font.Top; }
};

// A whole design: the plate's settings, its layers bottom to top and the current layer
// (-1 for none). Design files are read into and written from this.
struct TPlateDesign {
    TPlateGridData Plate;
    std::vector<TPlateLayer> Layers;
    int LayerIndex = -1;
    QString Title; // the chart's title; empty: the design's name
};

// Gives each picture layer that has no raster and no knot edits the raster its record makes
// of its source (TPlateModel::DesignLeavingPictureRasters leaves them so). On any thread.
// Throws as ApplyImageEffect.
void MakePictureRasters(TPlateDesign &Design);
