#pragma once

#include "platform/Canvas.h"
#include "textengine/SatinEffect.h"
#include "textengine/SatinFontBase.h"

namespace knot {

// Turns the canvas font by an angle (degrees) for as long as it lives and puts
// the font back on every path, errors included. Angle 0 leaves the font alone.
class TSatinTurnedFont {
public:
    TSatinTurnedFont(RasterCanvas *Canvas, TSatinAngle Angle);
    ~TSatinTurnedFont();
    TSatinTurnedFont(const TSatinTurnedFont &) = delete;
    TSatinTurnedFont &operator=(const TSatinTurnedFont &) = delete;

private:
    RasterCanvas *FCanvas;
    CanvasFont FSaved;
};

// The text engine's public face: measures and draws text with the canvas's
// font at the chosen quality, turned by Effect().Angle() and with the other
// effects. After every call the canvas font and brush style are as they were.
class TSatinFont : public TSatinFontBase {
public:
    explicit TSatinFont(RasterCanvas *ACanvas) : TSatinFontBase(ACanvas) {}

    TSatinEffect &Effect() { return FEffect; }

    // The turned text's box, grown by the shadow's offsets when it is on.
    QSize TextExtent(const QString &Text) override;
    // Draws Text with the top-left of its TextExtent rectangle at (X, Y) and
    // changes nothing outside that rectangle. Empty text draws nothing.
    void TextOut(int X, int Y, const QString &Text);
    // The coverage mask TextOut blends (turned, with outline, spray and
    // mirrors), left in Mask().
    void BuildMask(const QString &Text);

private:
    void PrepareGradient();
    void PrepareNoise();
    void AddNoise(int Amount);
    void PrepareTexture();
    void DrawShadow(int X, int Y);
    void Fill(int X, int Y);

    TSatinEffect FEffect;
};

} // namespace knot
