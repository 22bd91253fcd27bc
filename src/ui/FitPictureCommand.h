#pragma once

#include "layers/LayerRecords.h"
#include "plate/PlateRecords.h"

#include <QImage>
#include <QObject>
#include <QString>

class QAction;
class QWidget;
class TPlateDocument;

namespace knot {

// A new image layer made from a picture for a plate: the scales at which the picture just fits
// the plate (one scale for both sides, so nothing is stretched), the automatic threshold at
// those scales, and the place that centres it. A picture too large for the plate even at the
// smallest scale (a photo on a small plate: scales are whole percents) is first shrunk to the
// plate by averaging, which also gives calmer knots than picking every twentieth pixel.
struct FittedPicture {
    QImage Picture; // the layer's source: the picture given, or its shrunk copy
    TKnotImageLayerData Data;
    bool Shrunk = false;
};
// Throws KnotError when the pipeline refuses the picture.
FittedPicture FitPictureForPlate(const QImage &Picture, const TPlateGridData &Plate);

} // namespace knot

// 添加图片（适合字版）...: a picture from the open dialog of 打开图片... becomes a layer that
// fits the plate, cut at the automatic threshold and centred, as one step of the history.
class TFitPictureCommand : public QObject {
    Q_OBJECT

public:
    TFitPictureCommand(QWidget &window, TPlateDocument &document);

    // The command's action (objectName actAddFittedPicture), owned by the command.
    QAction *Action() const { return FAction; }

    // Asks for a file and adds it; false when the user cancelled or it failed (shown).
    bool Trigger();
    // Adds the file as a fitted layer, with the file's bytes unless the picture had to be
    // shrunk. Throws KnotError naming the file, with the design unchanged, when it cannot be
    // read, decoded or processed.
    void AddFittedPicture(const QString &FileName);

private:
    QWidget &FWindow;
    TPlateDocument &FDocument;
    QAction *FAction;
};
