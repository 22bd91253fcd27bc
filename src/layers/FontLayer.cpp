#include "layers/FontLayer.h"

#include "layers/ResultRaster.h"
#include "platform/Canvas.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "textengine/SatinFont.h"

#include <cstdint>

namespace knot {

namespace {

constexpr int kBorder = 8;

// A plate is at most 500 knots a side, one pixel per knot: a text raster far
// beyond these could never be shown, and it would take seconds and gigabytes
// to draw. Qt's scan converter also counts in 16.16 fixed point below 32768.
constexpr qint64 kMaxTextRasterSide = 30000;
constexpr qint64 kMaxTextRasterPixels = 100'000'000;

static_assert(kMaxTextLength == kMaxTextRasterSide);

void CheckTextLength(const QString &text)
{
    if (text.size() > kMaxTextLength)
        throw KnotError(QStringLiteral("文字太长：这段文字有 %1 个字符，文字层最多只能有 %2 个字符。")
                            .arg(text.size())
                            .arg(kMaxTextLength));
}

void CheckTextRasterSize(qint64 width, qint64 height)
{
    if (width >= 0 && height >= 0 && width <= kMaxTextRasterSide && height <= kMaxTextRasterSide && width * height <= kMaxTextRasterPixels)
        return;
    throw KnotError(QStringLiteral("文字太长或字号太大：这段文字要画成 %1 × %2 像素，"
                                   "文字层最多只能每边 %3 像素、共 1 亿像素。请减少文字或改小字号。")
                        .arg(width)
                        .arg(height)
                        .arg(kMaxTextRasterSide));
}

} // namespace

void RenderFontLayer(const TKnotFontLayerData &Data, QImage &Raster)
{
    CheckTextLength(Data.Text);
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
    // Before the raster is touched: a refused text leaves the layer as it was.
    CheckTextRasterSize(qint64(extent.width()) + 2 * kBorder, qint64(extent.height()) + 2 * kBorder);
    // Rewriting memory costs a fraction of fresh memory, and at large sizes a text layer
    // is tens of megabytes, remade on every change of its settings.
    Raster = ResultRaster(extent.width() + 2 * kBorder, extent.height() + 2 * kBorder, Raster, QImage());
    canvas.Brush().Color = clWhite;
    canvas.Pen().Color = clWhite;
    canvas.Rectangle(0, 0, Raster.width(), Raster.height());
    canvasFont.SetColor(clBlack);
    font.TextOut(kBorder, kBorder, Data.Text);
}

} // namespace knot
