/*
 * Draws text by building a coverage mask and blending colour through it onto the canvas. TextOut
 * places text and shadow inside the measured rectangle, has BuildMask make the mask, draws the
 * shadow from a copy of it, blurs the original if asked and lets Fill choose the colours. The
 * order matters, because these steps share one mask, one foreground image and the canvas state.
 */
#include "textengine/SatinFont.h"

#include "platform/Canvas.h"
#include "textengine/SatinForeground.h"

#include <algorithm>
#include <cstdlib>

namespace knot {

namespace {

// Puts the canvas brush style back however the drawing ends.
class KeptBrushStyle {
public:
    explicit KeptBrushStyle(RasterCanvas &canvas) : canvas_(canvas), style_(canvas.Brush().Style) {}
    ~KeptBrushStyle() { canvas_.Brush().Style = style_; }
    KeptBrushStyle(const KeptBrushStyle &) = delete;
    KeptBrushStyle &operator=(const KeptBrushStyle &) = delete;

private:
    RasterCanvas &canvas_;
    TBrushStyle style_;
};

} // namespace

// For angle 0 a null canvas is stored, which turns both the constructor and the destructor into
// no-ops.
TSatinTurnedFont::TSatinTurnedFont(RasterCanvas *Canvas, TSatinAngle Angle) : FCanvas(Angle != 0 ? Canvas : nullptr)
{
    if (!FCanvas)
        return;
    FSaved = FCanvas->Font();
    FontDescription turned = FSaved.Handle();
    // Escapement counts tenths of a degree, so 45 degrees become 450.
    turned.escapement = Angle * 10;
    FCanvas->Font().SetHandle(turned);
}

TSatinTurnedFont::~TSatinTurnedFont()
{
    if (FCanvas)
        FCanvas->Font() = FSaved;
}

QSize TSatinFont::TextExtent(const QString &Text)
{
    QSize size(0, 0);
    if (Canvas()) {
        // Lives just for this block, so the canvas font is restored as soon as the measuring is
        // done.
        const TSatinTurnedFont turned(Canvas(), FEffect.Angle());
        size = TSatinFontBase::TextExtent(Text);
    }
    const TSatinShadow &shadow = FEffect.Shadow();
    // The sign is irrelevant for the size: offsets of -3 and 2 add 3 to the width and 2 to the
    // height.
    if (shadow.Enabled())
        size += QSize(std::abs(shadow.OffsetX()), std::abs(shadow.OffsetY()));
    return size;
}

void TSatinFont::BuildMask(const QString &Text)
{
    const TSatinTurnedFont turned(Canvas(), FEffect.Angle());
    TSatinMask &mask = Mask();
    // Rebuilds the mask from the text, so effects of an earlier drawing do not pile up. The later
    // steps change it in place, each working on the result of the one before.
    mask.DrawText(Text);
    if (FEffect.Outline())
        mask.DoOutline();
    if (FEffect.Spray() > 0)
        mask.DoSpray(FEffect.Spray());
    if (FEffect.HorzMirror())
        mask.DoHorzMirror();
    if (FEffect.VertMirror())
        mask.DoVertMirror();
}

void TSatinFont::TextOut(int X, int Y, const QString &Text)
{
    if (!Canvas() || Text.isEmpty())
        return;
    const TSatinShadow &shadow = FEffect.Shadow();
    int textX = X, textY = Y;
    if (shadow.Enabled()) {
        // An offset of -3 puts the text at X + 3 and the shadow at X; an offset of 2 leaves the
        // text at X and puts the shadow at X + 2.
        textX += std::max(0, -int(shadow.OffsetX()));
        textY += std::max(0, -int(shadow.OffsetY()));
    }
    BuildMask(Text);
    // Must come before DrawShadow, which changes the brush style.
    const KeptBrushStyle keptBrushStyle(*Canvas());
    if (shadow.Enabled())
        DrawShadow(X + std::max(0, int(shadow.OffsetX())), Y + std::max(0, int(shadow.OffsetY())));
    // Runs after the shadow has copied the mask, or the shadow would be blurred twice.
    if (FEffect.Blur() > 0)
        Mask().DoBlur(FEffect.Blur());
    Fill(textX, textY);
}

void TSatinFont::DrawShadow(int X, int Y)
{
    // The shadow carries the mask effects but not the text's own blur.
    const TSatinShadow &shadow = FEffect.Shadow();
    TSatinMask shadowMask(this);
    shadowMask.Assign(Mask());
    if (shadow.Blur() > 0)
        shadowMask.DoBlur(shadow.Blur());
    // Both alphas are percentages: 70 and 50 give 70 * 50 / 100 = 35, with fractions dropped.
    Blend().BlendColor(X, Y, shadow.Color(), static_cast<TSatinAlpha>(shadow.Alpha() * FEffect.Alpha() / 100),
                       shadowMask);
    // The text then blends over the canvas with its shadow on it.
    Canvas()->Brush().Style = bsClear;
}

void TSatinFont::Fill(int X, int Y)
{
    const int noise = FEffect.Noise();
    const TSatinTexture &texture = FEffect.Texture();
    // The first match wins: texture, gradient, noise alone, plain colour. An enabled texture with
    // no picture falls through to the gradient.
    if (texture.Enabled() && !texture.Picture().Empty()) {
        PrepareTexture();
        if (noise > 0)
            AddNoise(noise);
    } else if (FEffect.Gradual().Enabled()) {
        PrepareGradient();
        if (noise > 0)
            AddNoise(noise);
    } else if (noise > 0) {
        PrepareNoise();
    } else {
        // One colour needs no foreground image, so this branch blends directly and returns.
        Blend().BlendColor(X, Y, Canvas()->Font().Color(), FEffect.Alpha(), Mask());
        return;
    }
    Blend().BlendBitmap(X, Y, FEffect.Alpha(), Mask());
}

void TSatinFont::PrepareGradient()
{
    // The knot:: prefix is needed because the member of the same name hides the free function.
    if (Canvas() && FEffect.Gradual().Enabled())
        knot::PrepareGradient(Blend().Foreground(), Mask().Width(), Mask().Height(), FEffect.Gradual());
}

void TSatinFont::PrepareNoise()
{
    // Uses the canvas without a test; TextOut has already returned if there is none.
    knot::PrepareNoise(Blend().Foreground(), Mask().Width(), Mask().Height(), Canvas()->Font().Color(),
                       FEffect.Noise());
}

void TSatinFont::AddNoise(int Amount) { knot::AddNoise(Blend().Foreground(), Amount); }

void TSatinFont::PrepareTexture()
{
    if (Canvas() && FEffect.Texture().Enabled())
        knot::PrepareTexture(Blend().Foreground(), Mask().Width(), Mask().Height(), Canvas()->Font().Color(),
                             FEffect.Texture());
}

} // namespace knot
