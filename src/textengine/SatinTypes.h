#pragma once

#include <cstdint>

// Value types of the anti-aliased text engine. The ranges are contracts for
// callers: setters store what they are given.
namespace knot {

// Oversampling of the coverage mask: factor 4, 3, 2, 1.
enum TSatinQuality : std::uint8_t { fqHigh, fqMedium, fqLow, fqNone };

using TSatinAlpha = std::uint8_t;        // 0..100, opacity in percent
using TSatinBlurStrength = std::uint8_t; // 0..100, percent, 0 = no blur
using TSatinOffset = std::int8_t;        // -20..20, shadow offset in pixels
using TSatinSprayRange = std::uint8_t;   // 0..100, spray radius in mask pixels
using TSatinAngle = std::int16_t;        // -360..360 degrees, counter-clockwise

enum TSatinGradualStyle : std::uint8_t {
    satingsLeftToRight,
    satingsRightToLeft,
    satingsTopToBottom,
    satingsBottomToTop,
    satingsCenterToLeftRight,
    satingsCenterToTopBottom,
};

enum TSatinTextureMode : std::uint8_t { tmTiled, tmStretched, tmCenter, tmNormal };

constexpr int QualityFactor(TSatinQuality quality)
{
    switch (quality) {
    case fqHigh: return 4;
    case fqMedium: return 3;
    case fqLow: return 2;
    default: return 1;
    }
}

} // namespace knot
