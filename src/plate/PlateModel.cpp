#include "plate/PlateModel.h"

#include "layers/FontLayer.h"
#include "layers/ImageEffect.h"
#include "layers/PictureFile.h"
#include "plate/PlateLabels.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <algorithm>

using namespace knot;

namespace {

[[noreturn]] void ThrowIndexError(int index)
{
    throw KnotError(QStringLiteral("列表索引越界（%1）。").arg(index));
}

} // namespace

TPlateModel::TPlateModel(QObject *parent) : QObject(parent)
{
    UpdatePlateSize();
}

void TPlateModel::SetPlateData(const TPlateGridData &Data)
{
    FPlateWidth = Data.Width;
    FPlateHeight = Data.Height;
    FKnotSize = Data.KnotSize;
    FBackColor = Data.BackColor;
    FFaceColor = Data.FaceColor;
    UpdatePlateSize();
    Paint();
}

TPlateGridData TPlateModel::PlateData() const
{
    return {FPlateWidth, FPlateHeight, FKnotSize, FBackColor, FFaceColor};
}

void TPlateModel::UpdatePlateSize()
{
    FMargin = FKnotSize > 8 ? LabelMargin(FPlateWidth, FPlateHeight) : 10;
    const int w = std::max(FPlateWidth, 0);
    const int h = std::max(FPlateHeight, 0);
    if (FKnotBitmap.width() != w || FKnotBitmap.height() != h)
        FKnotBitmap = NewRaster(w, h);
    const int k = std::max(FKnotSize, 0);
    FPlateBitmap.Resize(w * k + 2 * FMargin, h * k + 2 * FMargin);
    DrawPlate();
}

void TPlateModel::DrawPlate()
{
    FKnotBitmap.fill(kWhitePixel);
    int text = 0;
    int image = 0;
    for (std::size_t i = 0; i < FLayerKinds.size(); ++i) {
        const bool isImage = FLayerKinds[i] == lkImage;
        const int left = isImage ? FImageLayers[static_cast<std::size_t>(image)].Left
                                 : FFontLayers[static_cast<std::size_t>(text)].Left;
        const int top = isImage ? FImageLayers[static_cast<std::size_t>(image)].Top
                                : FFontLayers[static_cast<std::size_t>(text)].Top;
        (isImage ? image : text) += 1;
        SrcAndCopy(FKnotBitmap, left, top, FLayerBitmaps[i]);
    }
    QImage &picture = FPlateBitmap.Image();
    FKnotPainter.Draw(picture, FKnotBitmap, FKnotSize, FMargin, FBackColor, FFaceColor, FCounts);
    if (FKnotSize > 8 && !picture.isNull()) {
        PlateLabelInput labels;
        labels.plateWidth = FPlateWidth;
        labels.plateHeight = FPlateHeight;
        labels.knotSize = FKnotSize;
        labels.margin = FMargin;
        labels.backColor = FBackColor;
        labels.faceColor = FFaceColor;
        labels.rowCounts = FCounts.rows;
        labels.columnCounts = FCounts.columns;
        DrawMarginLabels(picture, labels);
    }
}

// ---- Layers ------------------------------------------------------------------------

QImage TPlateModel::RenderImageLayer(const TImageEffectData &Data, const QImage &Source) const
{
    QImage picture = AsRaster(Source);
    ApplyImageEffect(Data, picture);
    return picture;
}

void TPlateModel::AddFontLayer(const TKnotFontLayerData &Data)
{
    QImage raster;
    RenderFontLayer(Data, raster);
    FLayerKinds.push_back(lkText);
    FFontLayers.push_back(Data);
    FLayerBitmaps.push_back(std::move(raster));
    SetLayerIndex(LayerCount() - 1);
    DrawPlate();
    Paint();
}

void TPlateModel::AddImageLayer(const TKnotImageLayerData &Data, const QImage &Source)
{
    QImage source = AsRaster(Source);
    QImage raster = RenderImageLayer(Data, source);
    FLayerKinds.push_back(lkImage);
    FImageLayers.push_back(Data);
    FImageSources.push_back(std::move(source));
    FLayerBitmaps.push_back(std::move(raster));
    SetLayerIndex(LayerCount() - 1);
    DrawPlate();
    Paint();
}

void TPlateModel::GetFontLayerData(TKnotFontLayerData &Data) const
{
    if (FFontLayerIndex < 0)
        ThrowIndexError(FFontLayerIndex);
    Data = FFontLayers[static_cast<std::size_t>(FFontLayerIndex)];
}

void TPlateModel::SetFontLayerData(const TKnotFontLayerData &Data)
{
    if (FFontLayerIndex < 0)
        return;
    QImage raster = RenderCurrentLayer(&Data, nullptr);
    FFontLayers[static_cast<std::size_t>(FFontLayerIndex)] = Data;
    FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)] = std::move(raster);
    DrawPlate();
    Paint();
}

void TPlateModel::GetImageLayerData(TKnotImageLayerData &Data) const
{
    if (FImageLayerIndex < 0)
        ThrowIndexError(FImageLayerIndex);
    Data = FImageLayers[static_cast<std::size_t>(FImageLayerIndex)];
}

void TPlateModel::SetImageLayerData(const TKnotImageLayerData &Data)
{
    if (FImageLayerIndex < 0)
        return;
    QImage raster = RenderCurrentLayer(nullptr, &Data);
    FImageLayers[static_cast<std::size_t>(FImageLayerIndex)] = Data;
    FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)] = std::move(raster);
    DrawPlate();
    Paint();
}

// Rendered before any record is stored, so a failure leaves the layer as it was. What
// is rendered is the current layer, which the index of the record's kind may not name;
// a record given here takes the place of the stored one of its kind.
QImage TPlateModel::RenderCurrentLayer(const TKnotFontLayerData *Font, const TImageEffectData *Image) const
{
    if (FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkText) {
        QImage raster;
        RenderFontLayer(Font ? *Font : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)], raster);
        return raster;
    }
    const auto i = static_cast<std::size_t>(FImageLayerIndex);
    return RenderImageLayer(Image ? *Image : FImageLayers[i], FImageSources[i]);
}

void TPlateModel::GetImageLayerSource(QImage &Picture) const
{
    if (FImageLayerIndex < 0)
        return;
    Picture = FImageSources[static_cast<std::size_t>(FImageLayerIndex)].copy();
}

bool TPlateModel::IsImageLayer() const
{
    if (FLayerIndex < 0 || FLayerIndex >= LayerCount())
        ThrowIndexError(FLayerIndex);
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage;
}

const QImage &TPlateModel::LayerBitmap(int Index) const
{
    if (Index < 0 || Index >= LayerCount())
        ThrowIndexError(Index);
    return FLayerBitmaps[static_cast<std::size_t>(Index)];
}

void TPlateModel::SetLayerIndex(int Value)
{
    if (Value >= LayerCount())
        return;
    FLayerIndex = -1;
    FFontLayerIndex = -1;
    FImageLayerIndex = -1;
    if (Value < 0)
        return;
    FLayerIndex = Value;
    for (int i = 0; i <= Value; ++i)
        (FLayerKinds[static_cast<std::size_t>(i)] == lkText ? FFontLayerIndex : FImageLayerIndex) += 1;
}

void TPlateModel::DeleteLayer()
{
    if (FLayerIndex < 0)
        return;
    const auto index = static_cast<std::size_t>(FLayerIndex);
    if (FLayerKinds[index] == lkText) {
        FFontLayers.erase(FFontLayers.begin() + FFontLayerIndex);
    } else {
        FImageLayers.erase(FImageLayers.begin() + FImageLayerIndex);
        FImageSources.erase(FImageSources.begin() + FImageLayerIndex);
    }
    FLayerKinds.erase(FLayerKinds.begin() + FLayerIndex);
    FLayerBitmaps.erase(FLayerBitmaps.begin() + FLayerIndex);
    SetLayerIndex(FLayerIndex < LayerCount() ? FLayerIndex : LayerCount() - 1);
    DrawPlate();
    Paint();
}

// ---- Knot editing and moving --------------------------------------------------------

QPoint TPlateModel::PixelToKnot(QPoint P) const
{
    if (FKnotSize <= 0)
        return {0, 0};
    // Cut toward zero, then count from 1; the first pixel of the first cell gives 0.
    auto toKnot = [this](int pixel) { return (pixel - FMargin) / FKnotSize + (pixel > FMargin ? 1 : 0); };
    return {toKnot(P.x()), toKnot(P.y())};
}

std::int32_t &TPlateModel::CurrentLeft()
{
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage
               ? FImageLayers[static_cast<std::size_t>(FImageLayerIndex)].Left
               : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)].Left;
}

std::int32_t &TPlateModel::CurrentTop()
{
    return FLayerKinds[static_cast<std::size_t>(FLayerIndex)] == lkImage
               ? FImageLayers[static_cast<std::size_t>(FImageLayerIndex)].Top
               : FFontLayers[static_cast<std::size_t>(FFontLayerIndex)].Top;
}

QImage *TPlateModel::CurrentRaster(int Column, int Row, QPoint &Pixel)
{
    if (FLayerIndex < 0)
        return nullptr;
    QImage &raster = FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)];
    const long long c = static_cast<long long>(Column) - CurrentLeft();
    const long long r = static_cast<long long>(Row) - CurrentTop();
    if (c < 1 || c > raster.width() || r < 1 || r > raster.height())
        return nullptr;
    Pixel = QPoint(static_cast<int>(c - 1), static_cast<int>(r - 1));
    return &raster;
}

void TPlateModel::SetKnot(int Column, int Row, bool Clear)
{
    QPoint pixel;
    QImage *raster = CurrentRaster(Column, Row, pixel);
    if (!raster)
        return;
    raster->setPixel(pixel, Clear ? kWhitePixel : ToPixel(clBlack));
    DrawPlate();
    Paint();
}

void TPlateModel::ToggleKnot(int Column, int Row)
{
    QPoint pixel;
    QImage *raster = CurrentRaster(Column, Row, pixel);
    if (!raster)
        return;
    const bool white = IsWhite(raster->pixel(pixel));
    raster->setPixel(pixel, white ? ToPixel(clBlack) : kWhitePixel);
    DrawPlate();
    Paint();
}

void TPlateModel::MoveLayer(int DX, int DY)
{
    if (FLayerIndex < 0)
        return;
    // Wrap like the 32-bit fields they are instead of overflowing.
    auto add = [](std::int32_t a, int b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    };
    CurrentLeft() = add(CurrentLeft(), DX);
    CurrentTop() = add(CurrentTop(), DY);
    DrawPlate();
    Paint();
}

void TPlateModel::CenterLayer()
{
    if (FLayerIndex < 0)
        return;
    const QImage &raster = FLayerBitmaps[static_cast<std::size_t>(FLayerIndex)];
    CurrentLeft() = (FPlateWidth - raster.width()) / 2;
    CurrentTop() = (FPlateHeight - raster.height()) / 2;
    DrawPlate();
    Paint();
}

void TPlateModel::SaveToFile(const QString &FileName) const
{
    SavePlatePicture(PlateBitmap(), FileName);
}
