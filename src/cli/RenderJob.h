#pragma once

#include "layers/LayerRecords.h"
#include "plate/SettingRanges.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace knot::cli {

// One layer as the command line describes it, in the order given.
struct LayerRequest {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    QString imagePath;          // image layers
    TKnotFontLayerData text;    // text layers (Left/Top: placement)
    TKnotImageLayerData image;  // image layers (Left/Top: placement)
    bool center = false;
};

struct RenderJob {
    QString output;
    TPlateGridData plate = kStartingPlate;
    std::vector<LayerRequest> layers;
};

struct UsageError {
    QString message;
};

// Reads the arguments that follow "render".
std::variant<RenderJob, UsageError> ParseRenderArguments(const QStringList &arguments);

} // namespace knot::cli
