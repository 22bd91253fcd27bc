#pragma once

#include <QFlags>

namespace knot {

// What one completed change of a plate touched. Views refresh from this, whoever made the
// change: a field, a menu, undo, redo, a design opened or recovered.
enum class PlateChangeFlag : unsigned {
    PlateData = 1U << 0,    // size, knot size, colours
    LayerRecord = 1U << 1,  // a layer's settings (font, size, angle, picture adjustments)
    LayerPlace = 1U << 2,   // a layer's position on the plate
    LayerKnots = 1U << 3,   // knots painted into a layer's raster
    LayerMode = 1U << 4,    // cut out, hidden
    LayerList = 1U << 5,    // layers added or removed
    CurrentLayer = 1U << 6, // which layer is current
    Design = 1U << 7,       // a whole design put in place of everything
};
Q_DECLARE_FLAGS(PlateChanges, PlateChangeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(PlateChanges)

struct PlateChange {
    PlateChanges What;
    int Layer = -1; // the layer a layer change is about; the current one after the change otherwise

    bool Has(PlateChangeFlag Flag) const { return What.testFlag(Flag); }
};

// Everything a view shows may differ.
inline constexpr PlateChanges kWholeDesign = PlateChangeFlag::PlateData | PlateChangeFlag::LayerRecord
                                             | PlateChangeFlag::LayerPlace | PlateChangeFlag::LayerKnots
                                             | PlateChangeFlag::LayerMode | PlateChangeFlag::LayerList
                                             | PlateChangeFlag::CurrentLayer | PlateChangeFlag::Design;

} // namespace knot
