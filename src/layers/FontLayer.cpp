#include "layers/FontLayer.h"

#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "textengine/SatinFont.h"

#include <cstdint>

namespace knot {

namespace {
constexpr int kBorder = 8;
}

void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster)
{
    RasterCanvas canvas(Raster);
    TSatinFont font(&canvas);
    font.SetQuality(fqNone);
    CanvasFont &canvasFont = canvas.Font();
    canvasFont.SetName(IsFontFamilyInstalled(Data.FontName) ? Data.FontName : DefaultFontFamily());
    canvasFont.SetSize(Data.FontSize);
    canvasFont.SetStyle(Data.Bold ? TFontStyles{fsBold} : TFontStyles{0});
    canvasFont.SetColor(clBlack);
    // The engine's angle is 16 bits wide: the record hands over its low half.
    font.Effect().SetAngle(static_cast<TSatinAngle>(static_cast<std::uint16_t>(Data.Angle & 0xFFFF)));

    const QSize extent = font.TextExtent(Data.Text);
    Raster = NewRaster(extent.width() + 2 * kBorder, extent.height() + 2 * kBorder);
    canvas.Brush().Color = clWhite;
    canvas.Pen().Color = clWhite;
    canvas.Rectangle(0, 0, Raster.width(), Raster.height());
    canvasFont.SetColor(clBlack);
    font.TextOut(kBorder, kBorder, Data.Text);
}

} // namespace knot
