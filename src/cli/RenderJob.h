#pragma once

#include "chart/ChartPainter.h"
#include "layers/LayerRecords.h"
#include "plate/PlateRecords.h"
#include "plate/SettingRanges.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

class TPlateModel;

namespace knot::cli {

// One layer as the command line describes it, in the order given.
struct LayerRequest {
    enum class Kind { Text, Image };
    Kind kind = Kind::Text;
    QString imagePath;          // image layers
    TKnotFontLayerData text;    // text layers (Left/Top: placement)
    TKnotImageLayerData image;  // image layers (Left/Top: placement)
    bool center = false;
    bool cutOut = false; // its ink makes background knots
};

struct RenderJob {
    QString output;
    QString design;     // a design file the plate starts from ("" for none)
    QString saveDesign; // where to save the design the options describe ("" for nowhere)
    TPlateGridData plate = kStartingPlate;
    unsigned plateFieldsGiven = 0; // a bit per plate option given, in the record's order
    std::vector<LayerRequest> layers;
    ChartSettings chart;  // when the output is a chart (.pdf)
    QString chartOption;  // the first chart option given ("" for none)
};

struct UsageError {
    QString message;
};

// Reads the arguments that follow "render".
std::variant<RenderJob, UsageError> ParseRenderArguments(const QStringList &arguments);

// Gives the plate the job's design file, if any, its settings (over the design's, those
// given) and then its layers in order, each centred when asked, and draws the picture once
// at the end, however many layers there are. A design or picture that cannot be loaded or
// a layer that cannot be rendered throws (KnotError, std::bad_alloc); the plate then holds
// the layers before it.
void BuildPlate(const RenderJob &job, TPlateModel &plate);

// The family a text layer given on the command line is drawn in: the installed family that
// bears the name in any language, under its own name; for no name or one no installed family
// bears, the face the designer starts with (StartingFontFamily), so both draw the same plate.
QString FamilyToDraw(const QString &family);

// The chart's settings as given, the title the design's own when --title gives none.
ChartSettings ChartSettingsOf(const RenderJob &job, const TPlateModel &plate);

// One line for each family named by --font that is not installed, so the default is used.
QStringList MissingFontWarnings(const RenderJob &job);

// ---- The options of "render", one table that the parser and --help both read ----

// Left or top: the field of that name in either kind of layer.
struct PlacementField {
    std::int32_t TKnotImageLayerData::*image;
    std::int32_t TKnotFontLayerData::*text;
};

// What the options that set no field of a record do.
enum class RenderAction { Output, Design, SaveDesign, AddImageLayer, AddTextLayer, Center, CutOut, Paper, Orientation };

// Where an option's value goes. The record decides where the option may stand: plate fields
// anywhere, image layer fields after --image, text layer fields after --text, placements
// and --center and --cut-out after either. Integer fields take a number, colours a colour, strings the
// next argument, bools nothing (the option sets them).
using OptionTarget = std::variant<std::int32_t TPlateGridData::*, TColor TPlateGridData::*,
                                  std::int32_t TKnotImageLayerData::*, bool TKnotImageLayerData::*,
                                  std::int32_t TKnotFontLayerData::*, bool TKnotFontLayerData::*,
                                  QString TKnotFontLayerData::*, PlacementField, RenderAction,
                                  double ChartPage::*, QString ChartSettings::*>;

struct RenderOption {
    const char *name;          // "--width"
    const char *argument;      // what --help calls the value ("N"), UTF-8, untranslated; nullptr for a switch
    OptionTarget target;
    const SettingRange *range; // integer options: the values accepted; nullptr otherwise
    const char *help;          // UTF-8, untranslated; --help adds the range and the default; nullptr: not listed
};

// In the order --help lists them.
std::span<const RenderOption> RenderOptions();

// An option's help and the name of its value as --help and the manual page show them, in the
// interface language; empty when the row has none.
QString OptionHelp(const RenderOption &option);
QString OptionArgument(const RenderOption &option);

enum class OptionScope { Job, ImageLayer, TextLayer, AnyLayer };
OptionScope ScopeOf(const RenderOption &option);
// An option of the chart only, which needs a .pdf output.
bool IsChartOption(const RenderOption &option);

// The value an integer or colour option has when it is not given, as the parser leaves it:
// the starting plate's or a new layer record's; empty for other options.
QString DefaultText(const RenderOption &option);

// The colour names a colour option takes (the 16 standard ones, space-separated).
QString ColorNames();

} // namespace knot::cli
