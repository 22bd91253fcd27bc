#pragma once

#include "plate/PlateLayer.h"

#include <QByteArray>
#include <QString>

#include <vector>

// design.json: the records of a design and where its pictures lie in the container. Both
// directions check the same ranges and throw KnotError whose message is the reason only.
namespace knot {

// Where one layer's pictures lie in the container.
struct LayerEntries {
    QString raster;     // empty: the layer's raster is empty
    QString source;     // a picture layer's source picture
    QString sourceName; // the file the source was loaded from; empty when it was made in memory
};

// A design as design.json gives it: the records, and no pictures yet.
struct DesignOutline {
    TPlateDesign design;
    std::vector<LayerEntries> entries; // one per layer
};

// Refuses a design whose records a design file may not hold: settings outside their
// ranges, too many layers, a current layer that is not one of them, a text too long.
void CheckDesignRecords(const TPlateDesign &design);

// Refuses one layer more on a design of count layers when a design file could not keep it:
// checked before a layer is added, so that every design made can be saved.
void CheckRoomForLayer(qsizetype count);

QByteArray DesignJson(const TPlateDesign &design, const std::vector<LayerEntries> &entries);

// Refuses what is not design.json of this program (of this or an older version), whole,
// with every field of the right type and in its range.
DesignOutline ParseDesignJson(const QByteArray &json);

} // namespace knot
