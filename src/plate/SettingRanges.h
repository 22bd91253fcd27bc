#pragma once

#include "plate/PlateRecords.h"

// Where each numeric setting is kept and where it starts: the one table that the
// designer's spin buttons, the command line's parser and its help all read. The plate
// and the renderers themselves take whatever they are given.
namespace knot {

struct SettingRange {
    int minimum;
    int maximum;
    int initial;   // the designer's starting value
    int increment; // one step of the designer's spin button

    constexpr bool Contains(long long value) const { return value >= minimum && value <= maximum; }
};

namespace setting {
inline constexpr SettingRange PlateWidth{8, 500, 32, 1};
inline constexpr SettingRange PlateHeight{8, 500, 32, 1};
inline constexpr SettingRange KnotSize{1, 19, 11, 1};
inline constexpr SettingRange FontSize{5, 220, 12, 1};
inline constexpr SettingRange FontAngle{0, 360, 45, 45};
inline constexpr SettingRange ImageAngle{0, 360, 0, 45};
// A picture layer's scales: the adjustment dialog's, the command line's and design files'
// range; the main window's fields keep the same range with a coarser step.
inline constexpr SettingRange EffectScale{5, 400, 100, 1};
inline constexpr SettingRange LayerScale{EffectScale.minimum, EffectScale.maximum, EffectScale.initial, 10};
inline constexpr SettingRange ColorAdjustment{-100, 100, 0, 1}; // red, green, blue, brightness, contrast, saturation
inline constexpr SettingRange Threshold{0, 255, 0, 1};
// A layer's column and row as the command line takes them (the plate itself takes any).
inline constexpr SettingRange LayerPlacement{-1'000'000, 1'000'000, 0, 1};
// A knot's edge on a printed chart, in millimetres.
inline constexpr SettingRange ChartKnotMm{2, 20, 5, 1};
} // namespace setting

// The plate a new design starts with, in the designer and on the command line.
inline constexpr TPlateGridData kStartingPlate{setting::PlateWidth.initial, setting::PlateHeight.initial,
                                               setting::KnotSize.initial, clRed, clYellow};

} // namespace knot
