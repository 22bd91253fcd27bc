#pragma once

#include <QRgb>
#include <cstdint>
#include <optional>
#include <span>
#include <QString>

// A colour as the plate stores it: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

namespace knot {

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clYellow = 0x00FFFF;

constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr TColor MakeColor(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The pixel value of a colour in the raster format (0xffRRGGBB).
constexpr QRgb ToPixel(TColor c)
{
    return 0xFF000000u | (static_cast<QRgb>(RedOf(c)) << 16) | (static_cast<QRgb>(GreenOf(c)) << 8)
           | static_cast<QRgb>(BlueOf(c));
}
constexpr TColor FromPixel(QRgb p)
{
    return MakeColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                     static_cast<int>(p & 0xFF));
}

// The 16 standard colours, in their usual order, with their English names.
struct NamedColor {
    const char *name;
    TColor color;
};
std::span<const NamedColor> StandardColors();

// The name the colour box gives a standard colour, in the interface language ("红色" in
// Chinese); empty for any other colour.
QString ChineseColorName(TColor color);

// One of the 16 standard colour names (black, maroon, ... white) or #RRGGBB.
std::optional<TColor> ParseColor(const QString &text);

} // namespace knot
