/*
 * Paints a coverage mask onto the owner's canvas. BlendColor and BlendBitmap check what they need
 * and share BlendOnto, which fills the background if the brush asks for it, clips the mask to the
 * raster and mixes pixel by pixel. Without an owner or a canvas, both do nothing.
 */
#include "textengine/SatinBlend.h"

#include "platform/Canvas.h"
#include "platform/PixelMix.h"
#include "platform/Raster.h"
#include "textengine/SatinFontBase.h"
#include "textengine/SatinMask.h"

#include <algorithm>

namespace knot {

namespace {

// The source colours come from foreground when there is one, else all are color.
void BlendOnto(RasterCanvas &canvas, int x, int y, TSatinAlpha alpha, const TSatinMask &mask,
               const QImage *foreground, QRgb color)
{
    QImage &target = canvas.Raster();
    const int w = mask.Width();
    const int h = mask.Height();
    if (target.isNull() || w <= 0 || h <= 0)
        return;
    if (canvas.Brush().Style == bsSolid)
        FillBox(target, x, y, x + w, y + h, canvas.Brush().Color);
    // Percent to a 0..256 scale, so that 100 keeps coverage whole: 255 * 256 >> 8 = 255. At 50, k
    // is 128 and full coverage gives 127.
    const int k = alpha * 256 / 100;
    // Mask columns that land on the raster: with x = -3 the first is 3, drawn at 0; with x = 95 on
    // a raster 100 wide the last is 4.
    const int c0 = std::max(0, -x), c1 = std::min(w, target.width() - x);
    const int r0 = std::max(0, -y), r1 = std::min(h, target.height() - y);
    for (int r = r0; r < r1; ++r) {
        const std::uint8_t *coverage = mask.ScanLine(r);
        auto *row = reinterpret_cast<QRgb *>(target.scanLine(y + r));
        const auto *colors = foreground ? reinterpret_cast<const QRgb *>(foreground->constScanLine(r)) : nullptr;
        for (int c = c0; c < c1; ++c) {
            const int a = (coverage[c] * k) >> 8;
            if (a == 0)
                continue;
            // The raster format wants the top byte at 0xff, whatever the foreground holds there.
            const QRgb s = colors ? colors[c] | 0xFF000000u : color;
            row[x + c] = a == 255 ? s : MixPixel(row[x + c], s, a);
        }
    }
}

} // namespace

void TSatinBlend::Assign(const TSatinPersistent &Source)
{
    const auto *source = dynamic_cast<const TSatinBlend *>(&Source);
    if (!source) {
        TSatinPersistent::Assign(Source);
        return;
    }
    FForeground = source->FForeground.copy();
}

void TSatinBlend::BlendColor(int X, int Y, TColor Color, TSatinAlpha Alpha, const TSatinMask &Mask)
{
    if (!FOwner || !FOwner->Canvas())
        return;
    BlendOnto(*FOwner->Canvas(), X, Y, Alpha, Mask, nullptr, ToPixel(Color & 0xFFFFFFu));
}

void TSatinBlend::BlendBitmap(int X, int Y, TSatinAlpha Alpha, const TSatinMask &Mask)
{
    if (!FOwner || !FOwner->Canvas())
        return;
    // An empty mask leaves no raster to make: an empty foreground fits it.
    const bool emptyMask = Mask.Width() <= 0 || Mask.Height() <= 0;
    // BlendOnto reads the foreground's rows as QRgb by the mask's indices, so both size and format
    // must match.
    const bool fits = emptyMask ? FForeground.isNull() || FForeground.size() == QSize(Mask.Width(), Mask.Height())
                                : FForeground.size() == QSize(Mask.Width(), Mask.Height())
                                      && FForeground.format() == kRasterFormat;
    // Thrown before BlendOnto, whose brush fill would already have changed the canvas.
    if (!fits)
        throw SatinEInvalidForeBmp();
    BlendOnto(*FOwner->Canvas(), X, Y, Alpha, Mask, &FForeground, 0);
}

} // namespace knot
