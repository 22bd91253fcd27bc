#pragma once

#include "textengine/SatinBlend.h"
#include "textengine/SatinMask.h"

#include <QSize>
#include <QString>

namespace knot {

class RasterCanvas;

// What measuring and drawing need without effects: the target canvas (not
// owned; its font and brush are read at every call), the mask and the blender.
class TSatinFontBase {
public:
    explicit TSatinFontBase(RasterCanvas *ACanvas) : FCanvas(ACanvas), FMask(this), FBlend(this) {}
    virtual ~TSatinFontBase() = default;
    TSatinFontBase(const TSatinFontBase &) = delete;
    TSatinFontBase &operator=(const TSatinFontBase &) = delete;

    RasterCanvas *Canvas() const { return FCanvas; }
    TSatinMask &Mask() { return FMask; }
    TSatinBlend &Blend() { return FBlend; }

    void SetQuality(TSatinQuality Value) { FMask.SetQuality(Value); }

    // The rectangle TextOut fills; the other two go through it, so effects count.
    virtual QSize TextExtent(const QString &Text) { return FMask.TextExtent(Text); }
    virtual int TextHeight(const QString &Text) { return TextExtent(Text).height(); }
    virtual int TextWidth(const QString &Text) { return TextExtent(Text).width(); }

private:
    RasterCanvas *FCanvas;
    TSatinMask FMask;
    TSatinBlend FBlend;
};

} // namespace knot
