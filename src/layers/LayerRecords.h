#pragma once

#include <QString>
#include <cstdint>

// The records a layer is made from; callers hand them to the plate by copy.

struct TKnotFontLayerData {
    QString Text;
    QString FontName;
    std::int32_t FontSize = 12; // points
    bool Bold = false;
    std::int32_t Angle = 0; // degrees, counter-clockwise on screen
    std::int32_t Left = 0;  // plate column of the raster's left pixel column, from 0
    std::int32_t Top = 0;   // plate row of the raster's top pixel row, from 0

    bool operator==(const TKnotFontLayerData &) const = default;
};

struct TImageEffectData {
    std::int32_t Red = 0;        // -100..100
    std::int32_t Green = 0;      // -100..100
    std::int32_t Blue = 0;       // -100..100
    std::int32_t Brightness = 0; // -100..100
    std::int32_t Contrast = 0;   // -100..100
    std::int32_t Saturation = 0; // -100..100
    std::int32_t ColorSplit = 0; // 0..255, 0 = no threshold
    bool Invert = false;
    bool Dither = false; // error diffusion instead of the plain threshold
    std::int32_t RateWidth = 100;  // percent
    std::int32_t RateHeight = 100; // percent
    std::int32_t Angle = 0;        // degrees, 0..360, counter-clockwise on screen
    bool Flip = false;             // mirror left-right
    bool Flop = false;             // mirror top-bottom

    bool operator==(const TImageEffectData &) const = default;
};

// The adjustment settings followed by the placement, so the settings part can be
// exchanged with the adjustment dialog as it stands.
struct TKnotImageLayerData : TImageEffectData {
    std::int32_t Left = 0;
    std::int32_t Top = 0;

    bool operator==(const TKnotImageLayerData &) const = default;
};
