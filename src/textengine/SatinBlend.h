#pragma once

#include "platform/Color.h"
#include "textengine/SatinPersistent.h"
#include "textengine/SatinTypes.h"

#include <QImage>

namespace knot {

class TSatinFontBase;
class TSatinMask;

// Puts a coverage mask onto the owner's canvas at (X, Y): in one colour, or
// through the per-pixel colours of Foreground (a raster of exactly the mask's
// size). With a solid canvas brush the mask's rectangle is first painted in
// the brush colour; otherwise the canvas is the background.
class TSatinBlend : public TSatinPersistent {
public:
    explicit TSatinBlend(TSatinFontBase *AOwner) : FOwner(AOwner) {}
    TSatinBlend(const TSatinBlend &) = delete;
    TSatinBlend &operator=(const TSatinBlend &) = delete;

    QString ClassName() const override { return QStringLiteral("TSatinBlend"); }
    void Assign(const TSatinPersistent &Source) override;

    QImage &Foreground() { return FForeground; }
    const QImage &Foreground() const { return FForeground; }

    void BlendColor(int X, int Y, TColor Color, TSatinAlpha Alpha, const TSatinMask &Mask);
    // SatinEInvalidForeBmp, before anything is drawn, when Foreground does not fit the mask.
    void BlendBitmap(int X, int Y, TSatinAlpha Alpha, const TSatinMask &Mask);

private:
    QImage FForeground;
    TSatinFontBase *FOwner;
};

} // namespace knot
