/*
 * Turns a picture file into an image layer scaled, thresholded and centred for the plate. Trigger
 * asks for the file and shows errors; AddFittedPicture reads and decodes it, lets
 * FitPictureForPlate work out the layer data, and changes the document only in its last call.
 */
#include "ui/FitPictureCommand.h"

#include "document/PlateDocument.h"
#include "layers/AutoThreshold.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFile.h"
#include "layers/PictureFit.h"
#include "platform/BmpWriter.h"
#include "platform/Raster.h"
#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/PictureFileDialogs.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace knot {

FittedPicture FitPictureForPlate(const QImage &Picture, const TPlateGridData &Plate)
{
    FittedPicture fitted{Picture, {}, false};
    TKnotImageLayerData &data = fitted.Data; // neutral: no adjustment, 0 degrees
    PictureFit fit = FitPictureToPlate(Picture.size(), data.Angle, Plate.Width, Plate.Height, true);
    if (!fit.Fits) {
        // Keeps the proportions: 4000 x 2000 on a 200 x 200 plate becomes 200 x 100. The scales
        // are then computed again, because they apply to the shrunk copy.
        fitted.Picture = AsRaster(Picture.scaled(Plate.Width, Plate.Height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        fitted.Shrunk = true;
        fit = FitPictureToPlate(fitted.Picture.size(), data.Angle, Plate.Width, Plate.Height, true);
    }
    const QImage &picture = fitted.Picture;
    data.RateWidth = fit.RateWidth;
    data.RateHeight = fit.RateHeight;
    // Must follow the scales: the threshold is worked out from the data set so far.
    data.ColorSplit = AutoThreshold(picture, data);
    // Centred as 图层居中 centres the raster the pipeline will make.
    const QSize turned = GetRotatedSize(picture.width(), picture.height(), data.Angle);
    // Computed in 64 bits and kept from going negative. With a plate 300 wide and a scaled width
    // of 200, Left becomes 50.
    const std::int64_t width = std::max<std::int64_t>(ScaledSide(turned.width(), data.RateWidth), 0);
    const std::int64_t height = std::max<std::int64_t>(ScaledSide(turned.height(), data.RateHeight), 0);
    data.Left = static_cast<std::int32_t>((Plate.Width - width) / 2);
    data.Top = static_cast<std::int32_t>((Plate.Height - height) / 2);
    return fitted;
}

// A shrunk picture is kept as a BMP of itself, named after the file it came from, so the
// layer list and a saved design still say which picture it is.
static SourceFile ShrunkSource(const QImage &Picture, const QString &FileName)
{
    // "rose.jpg" becomes "rose（缩小）.bmp".
    const QString name =
        QCoreApplication::translate("FitPictureCommand", "%1（缩小）.bmp").arg(QFileInfo(FileName).completeBaseName());
    SourceFile source{name, {}};
    // The buffer writes straight into source.Bytes, so source is declared first and outlives it.
    QBuffer buffer(&source.Bytes);
    buffer.open(QIODevice::WriteOnly);
    EncodeBmp(Picture, buffer);
    return source;
}

} // namespace knot

TFitPictureCommand::TFitPictureCommand(QWidget &window, TPlateDocument &document)
    : QObject(&window), FWindow(window), FDocument(document), FAction(new QAction(this))
{
    FAction->setText(tr("添加图片（适合字版）(&F)..."));
    FAction->setObjectName(QStringLiteral("actAddFittedPicture"));
    FAction->setStatusTip(tr("载入图片，缩放到适合字版、自动黑白分割并居中"));
    connect(FAction, &QAction::triggered, this, [this] { Trigger(); });
}

bool TFitPictureCommand::Trigger()
{
    TOpenPictureDialog dialog(&FWindow);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Trigger runs from a signal, and an exception must not escape into Qt's event loop.
    try {
        AddFittedPicture(dialog.selectedFiles().constFirst());
        return true;
    } catch (...) {
        TApplication::ShowException(std::current_exception());
        return false;
    }
}

void TFitPictureCommand::AddFittedPicture(const QString &FileName)
{
    if (!knot::IsLoadablePictureName(FileName))
        throw knot::UnsupportedPictureFormat();
    // This and the name check come before reading, so a refusal costs no file access or decoding.
    FDocument.CheckRoomForLayer();
    knot::TBusyCursor busy;
    // The file's bytes go with the layer, as with 打开图片...
    const knot::SourceFile file = knot::ReadPictureFile(FileName);
    const QImage picture = knot::DecodePictureFile(file, FileName);
    const knot::FittedPicture fitted = knot::FitPictureForPlate(picture, FDocument.Plate().PlateData());
    // The stored bytes must match the picture the scales and threshold were made for, so a shrunk
    // picture brings its own BMP instead of the original file.
    FDocument.AddImageLayer(fitted.Data, fitted.Picture, fitted.Shrunk ? knot::ShrunkSource(fitted.Picture, FileName) : file);
}
