/*
 * Turns the arguments of "render" into a RenderJob, and later a RenderJob into a filled plate. One
 * table drives the parsing and the help texts: the type of a row's target decides which value is
 * read, where the option may stand and where the value goes. ParseRenderArguments goes through the
 * arguments once from left to right, finds the row with RowFor and stores the value with Apply, so
 * a layer option changes the layer added last. Mistakes travel as thrown Usage objects and leave
 * as a UsageError. Files are not opened until BuildPlate, which loads the design, reads the
 * pictures and adds the layers within one update batch.
 */
#include "cli/RenderJob.h"

#include "chart/ChartPdf.h"
#include "document/DesignFile.h"
#include "document/DesignSchema.h"
#include "layers/PictureFile.h"
#include "layers/PictureFormats.h"
#include "plate/PlateModel.h"
#include "platform/Color.h"
#include "platform/FontDescription.h"
#include "platform/FontFamilyNames.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>

namespace knot::cli {

namespace {

// Joins several lambdas into one visitor, so that std::visit picks the one whose parameter is the
// row's target type. An exact match wins over a generic (auto) lambda. Apply has no generic one,
// so a new alternative in OptionTarget does not compile until Apply handles it, while ScopeOf and
// DefaultText would quietly take their fallback.
template <typename... F> struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the base classes from the lambdas in the braces, whose types have no names a caller
// could write.
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

namespace s = setting;
using K = LayerRequest::Kind;
using Image = TKnotImageLayerData;
using Text = TKnotFontLayerData;

// A row per option, and per kind of layer for --angle, whose ranges differ in the designer;
// in the order --help lists them. The texts are translated where they are shown.
const std::array kOptions = std::to_array<RenderOption>({
    {"-o", QT_TRANSLATE_NOOP("RenderJob", "文件"), RenderAction::Output, nullptr, nullptr},
    {"--output", QT_TRANSLATE_NOOP("RenderJob", "文件"), RenderAction::Output, nullptr, nullptr},
    {"--width", "N", &TPlateGridData::Width, &s::PlateWidth, QT_TRANSLATE_NOOP("RenderJob", "宽度（结数）")},
    {"--height", "N", &TPlateGridData::Height, &s::PlateHeight, QT_TRANSLATE_NOOP("RenderJob", "高度（结数）")},
    {"--knot-size", "K", &TPlateGridData::KnotSize, &s::KnotSize, QT_TRANSLATE_NOOP("RenderJob", "每个结的像素大小")},
    {"--back-color", "C", &TPlateGridData::BackColor, nullptr, QT_TRANSLATE_NOOP("RenderJob", "背景结颜色")},
    {"--face-color", "C", &TPlateGridData::FaceColor, nullptr, QT_TRANSLATE_NOOP("RenderJob", "前景结颜色")},
    {"--design", QT_TRANSLATE_NOOP("RenderJob", "文件"), RenderAction::Design, nullptr,
     QT_TRANSLATE_NOOP(
         "RenderJob",
         "从设计文件（.knotplate）开始：它的字版设置和全部图层；其后给出的字版选项和图层在它之上修改、添加")},
    {"--save-design", QT_TRANSLATE_NOOP("RenderJob", "文件"), RenderAction::SaveDesign, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "另把这些选项描述的设计保存为设计文件（.knotplate）")},

    {"--image", QT_TRANSLATE_NOOP("RenderJob", "文件"), RenderAction::AddImageLayer, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "图片图层")},
    {"--angle", "DEG", &Image::Angle, &s::ImageAngle, QT_TRANSLATE_NOOP("RenderJob", "逆时针旋转的角度")},
    {"--scale-width", "P", &Image::RateWidth, &s::EffectScale, QT_TRANSLATE_NOOP("RenderJob", "横向缩放百分比")},
    {"--scale-height", "P", &Image::RateHeight, &s::EffectScale, QT_TRANSLATE_NOOP("RenderJob", "纵向缩放百分比")},
    {"--red", "V", &Image::Red, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "红色通道调整")},
    {"--green", "V", &Image::Green, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "绿色通道调整")},
    {"--blue", "V", &Image::Blue, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "蓝色通道调整")},
    {"--brightness", "V", &Image::Brightness, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "亮度")},
    {"--contrast", "V", &Image::Contrast, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "对比度")},
    {"--saturation", "V", &Image::Saturation, &s::ColorAdjustment, QT_TRANSLATE_NOOP("RenderJob", "饱和度")},
    {"--threshold", "T", &Image::ColorSplit, &s::Threshold, QT_TRANSLATE_NOOP("RenderJob", "黑白分界（0 为不分界）")},
    {"--invert", nullptr, &Image::Invert, nullptr, QT_TRANSLATE_NOOP("RenderJob", "反相")},
    {"--dither", nullptr, &Image::Dither, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "抖动：误差扩散成黑白点，代替黑白分界（分界值为 0 时以 128 为界）")},
    {"--flip", nullptr, &Image::Flip, nullptr, QT_TRANSLATE_NOOP("RenderJob", "左右翻转")},
    {"--flop", nullptr, &Image::Flop, nullptr, QT_TRANSLATE_NOOP("RenderJob", "上下翻转")},

    {"--text", QT_TRANSLATE_NOOP("RenderJob", "文字"), RenderAction::AddTextLayer, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "文字图层")},
    {"--font", QT_TRANSLATE_NOOP("RenderJob", "字体族"), &Text::FontName, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "字体族；默认为程序的默认字体，未安装的字体族也改用它")},
    {"--font-size", "PT", &Text::FontSize, &s::FontSize, QT_TRANSLATE_NOOP("RenderJob", "字号（磅）")},
    {"--bold", nullptr, &Text::Bold, nullptr, QT_TRANSLATE_NOOP("RenderJob", "粗体")},
    {"--angle", "DEG", &Text::Angle, &s::FontAngle, QT_TRANSLATE_NOOP("RenderJob", "逆时针旋转的角度")},
    {"--vertical", nullptr, &Text::Vertical, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "竖排：从上到下，每字直立，多行从右到左成列")},

    {"--left", "N", PlacementField{&Image::Left, &Text::Left}, &s::LayerPlacement,
     QT_TRANSLATE_NOOP("RenderJob", "图层左上角所在的列（从 0 起）")},
    {"--top", "N", PlacementField{&Image::Top, &Text::Top}, &s::LayerPlacement,
     QT_TRANSLATE_NOOP("RenderJob", "图层左上角所在的行（从 0 起）")},
    {"--center", nullptr, RenderAction::Center, nullptr, QT_TRANSLATE_NOOP("RenderJob", "把图层放在字版正中")},
    {"--cut-out", nullptr, RenderAction::CutOut, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "镂空：图层有墨处的结在其他图层合成之后成为背景结")},

    {"--paper", QT_TRANSLATE_NOOP("RenderJob", "纸张"), RenderAction::Paper, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "纸张：A4 或 Letter")},
    {"--orientation", QT_TRANSLATE_NOOP("RenderJob", "方向"), RenderAction::Orientation, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "方向：portrait（纵向）或 landscape（横向）")},
    {"--chart-knot-mm", "MM", &ChartPage::knotMm, &s::ChartKnotMm,
     QT_TRANSLATE_NOOP("RenderJob", "每个结在纸上的边长（毫米，可带小数）")},
    {"--title", QT_TRANSLATE_NOOP("RenderJob", "文字"), &ChartSettings::title, nullptr,
     QT_TRANSLATE_NOOP("RenderJob", "图表的标题")},
});

// Between the items of a list in a message.
QString ListSeparator()
{
    return QCoreApplication::translate("RenderJob", "、");
}

// The reading position that the parser's loop shares with the value readers. `at` is the next
// unread argument, so a value taken by a reader is not seen again as an option. The list is held
// by reference and must outlive the cursor.
struct Cursor {
    const QStringList &args;
    qsizetype at = 0;
    bool done() const { return at >= args.size(); }
};

// Thrown inside the parser only; becomes the UsageError result.
struct Usage {
    QString message;
};

// Takes the next argument whatever it looks like. A leading dash is not special: "--left -5"
// passes "-5" on to the number check, and "--text --bold" makes a layer with the text "--bold".
QString Value(Cursor &cursor, const QString &option)
{
    if (cursor.done())
        throw Usage{QCoreApplication::translate("RenderJob", "%1 后面缺少取值。").arg(option)};
    return cursor.args[cursor.at++];
}

// Reads a whole decimal number: toInt reports failure through `ok` for empty text, trailing
// characters such as "12px", fractions and values too large for an int, and the range is checked
// after that.
int IntValue(Cursor &cursor, const QString &option, const SettingRange &range)
{
    const QString text = Value(cursor, option);
    bool ok = false;
    const int value = text.toInt(&ok);
    // The user's text is filled in last. Chained arg calls each work on the result so far, so a
    // "%3" typed by the user would otherwise be replaced by the maximum.
    if (!ok || !range.Contains(value))
        throw Usage{QCoreApplication::translate("RenderJob", "%1 的取值必须是 %2 到 %3 之间的整数，而不是“%4”。")
                        .arg(option)
                        .arg(range.minimum)
                        .arg(range.maximum)
                        .arg(text)};
    return value;
}

double MillimetreValue(Cursor &cursor, const QString &option, const SettingRange &range)
{
    const QString text = Value(cursor, option);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value >= range.minimum && value <= range.maximum))
        throw Usage{QCoreApplication::translate("RenderJob", "%1 的取值必须是 %2 到 %3 之间的数，而不是“%4”。")
                        .arg(option)
                        .arg(range.minimum)
                        .arg(range.maximum)
                        .arg(text)};
    return value;
}

// One of the words an option takes, in any letter case.
int ChoiceValue(Cursor &cursor, const QString &option, const QStringList &choices)
{
    const QString text = Value(cursor, option);
    // Returns the position in `choices`, not the word, so callers depend on the order of the list
    // they pass: with A4 and Letter, "a4" gives 0 and "LETTER" gives 1.
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (text.compare(choices[i], Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    // The arg overload with several strings replaces its markers in one pass, so a percent sign in
    // the user's text is left as typed.
    throw Usage{QCoreApplication::translate("RenderJob", "%1 的取值必须是 %2 之一，而不是“%3”。")
                    .arg(option, choices.join(ListSeparator()), text)};
}

TColor ColorValue(Cursor &cursor, const QString &option)
{
    const QString text = Value(cursor, option);
    // ParseColor alone decides what counts as a colour; an empty result becomes the usage message.
    if (const auto color = ParseColor(text))
        return *color;
    throw Usage{
        QCoreApplication::translate("RenderJob", "%1 的取值必须是 16 种标准颜色名之一（%2）或 #RRGGBB，而不是“%3”。")
            .arg(option, ColorNames(), text)};
}

// Tells whether an option of this scope may follow a layer of this kind. Apart from AnyLayer, it
// compares two yes/no answers: TextLayer with a text layer is false == false, which matches. Job
// would match a text layer in the same way, so RowFor deals with Job before calling this.
bool Matches(OptionScope scope, K kind)
{
    return scope == OptionScope::AnyLayer || (scope == OptionScope::ImageLayer) == (kind == K::Image);
}

// The row for an option where it stands: a job-wide one anywhere, a layer one after a layer
// of a kind it applies to.
const RenderOption &RowFor(const QString &option, const RenderJob &job)
{
    // Remembers a row that has the right name but does not fit the current layer. It serves the
    // choice of message below: still null after the loop means that no row has the name.
    const RenderOption *layerRow = nullptr;
    for (const RenderOption &row : kOptions) {
        if (option != QLatin1String(row.name))
            continue;
        const OptionScope scope = ScopeOf(row);
        // The loop goes on after a row that does not fit, because a name may have several rows.
        // For --angle after --text, the image row is passed over and the later text row is
        // returned; after --image, the first one fits at once.
        if (scope == OptionScope::Job || (!job.layers.empty() && Matches(scope, job.layers.back().kind)))
            return row;
        layerRow = &row;
    }
    if (!layerRow)
        throw Usage{QCoreApplication::translate("RenderJob", "未知的选项“%1”。").arg(option)};
    // Comes before the message about kinds: without a layer, no kind would be the right one to
    // name.
    if (job.layers.empty())
        throw Usage{
            QCoreApplication::translate("RenderJob", "%1 是图层选项，必须跟在 --image 或 --text 之后。").arg(option)};
    // Two messages are enough here. With a layer present, a Job or AnyLayer row would already have
    // been returned, so the scope left is ImageLayer or TextLayer.
    throw Usage{ScopeOf(*layerRow) == OptionScope::TextLayer
                    ? QCoreApplication::translate("RenderJob", "%1 只用于文字图层（--text）。").arg(option)
                    : QCoreApplication::translate("RenderJob", "%1 只用于图片图层（--image）。").arg(option)};
}

// The plate fields in the record's order, a bit each.
unsigned PlateFieldBit(std::int32_t TPlateGridData::*field)
{
    // Gives the bit that plateFieldsGiven keeps for the field. BuildPlate tests the same numbers,
    // so both places must change together: --width with --back-color gives 1 | 8 = 9. An integer
    // field other than Width and Height ends up at 4, so a further one in the table would need a
    // case of its own.
    return field == &TPlateGridData::Width ? 1U : field == &TPlateGridData::Height ? 2U : 4U;
}

unsigned PlateFieldBit(TColor TPlateGridData::*field)
{
    return field == &TPlateGridData::BackColor ? 8U : 16U;
}

// Reads the value the row calls for and stores it in the job. Switches take nothing from the
// cursor. A repeated option overwrites the earlier value, while each --image or --text adds
// another layer.
void Apply(const RenderOption &row, const QString &option, Cursor &c, RenderJob &job)
{
    // RowFor has checked that the current layer, if the row needs one, is of its kind.
    const auto layer = [&job]() -> LayerRequest & { return job.layers.back(); };
    // The first chart option is kept by name because it cannot be judged yet: -o, which decides
    // whether the output is a chart, may still follow.
    if (IsChartOption(row) && job.chartOption.isEmpty())
        job.chartOption = option;
    std::visit(Overloaded{
                   [&](std::int32_t TPlateGridData::*field) {
                       // The range is dereferenced unchecked, so a row whose target is an integer
                       // field, a placement or the knot's size in millimetres must have one in the
                       // table.
                       job.plate.*field = IntValue(c, option, *row.range);
                       // Records that the option was given, even when its value equals the
                       // starting plate's. BuildPlate needs the difference, as a value that was
                       // given replaces the design's and a default does not.
                       job.plateFieldsGiven |= PlateFieldBit(field);
                   },
                   [&](TColor TPlateGridData::*field) {
                       job.plate.*field = ColorValue(c, option);
                       job.plateFieldsGiven |= PlateFieldBit(field);
                   },
                   [&](std::int32_t Image::*field) { layer().image.*field = IntValue(c, option, *row.range); },
                   [&](bool Image::*field) { layer().image.*field = true; },
                   [&](std::int32_t Text::*field) { layer().text.*field = IntValue(c, option, *row.range); },
                   [&](bool Text::*field) { layer().text.*field = true; },
                   [&](QString Text::*field) { layer().text.*field = Value(c, option); },
                   [&](PlacementField field) {
                       const int value = IntValue(c, option, *row.range);
                       (layer().kind == K::Text ? layer().text.*field.text : layer().image.*field.image) = value;
                       // The later of the two wins. "--center --left 3" puts the layer at column
                       // 3, while "--left 3 --center" sets the flag again and centres it.
                       layer().center = false;
                   },
                   [&](RenderAction action) {
                       switch (action) {
                       case RenderAction::Output:
                           // The extension is not checked here but after the loop, together with
                           // the check for a missing output.
                           job.output = Value(c, option);
                           break;
                       case RenderAction::Design:
                           job.design = Value(c, option);
                           break;
                       case RenderAction::SaveDesign:
                           job.saveDesign = Value(c, option);
                           // Checked at once, unlike the output's name, since no other option has
                           // a bearing on it.
                           if (!job.saveDesign.endsWith(QLatin1String(kDesignFileExtension), Qt::CaseInsensitive))
                               throw Usage{
                                   QCoreApplication::translate("RenderJob", "%1 的文件扩展名必须是 %2，而不是“%3”。")
                                       .arg(option, QLatin1String(kDesignFileExtension), job.saveDesign)};
                           break;
                       case RenderAction::AddImageLayer: {
                           // A new request starts from the record's defaults and takes over
                           // nothing from the layer before it.
                           LayerRequest added;
                           added.kind = K::Image;
                           added.imagePath = Value(c, option);
                           // From here on this is the layer that RowFor checks against and that
                           // later layer options change. The path is merely stored; BuildPlate
                           // reads the file.
                           job.layers.push_back(added);
                           break;
                       }
                       case RenderAction::AddTextLayer: {
                           LayerRequest added;
                           added.kind = K::Text;
                           added.text.Text = Value(c, option);
                           // Trimmed for the test only: text of nothing but white space is
                           // refused, while other text keeps its leading and trailing spaces.
                           if (added.text.Text.trimmed().isEmpty())
                               throw Usage{QCoreApplication::translate("RenderJob", "%1 的文字不能为空。").arg(option)};
                           job.layers.push_back(added);
                           break;
                       }
                       case RenderAction::Center:
                           // Left and Top keep their values; BuildPlate centres the layer after
                           // adding it, which overrides them.
                           layer().center = true;
                           break;
                       case RenderAction::CutOut:
                           layer().cutOut = true;
                           break;
                       case RenderAction::Paper:
                           // The first word must stay A4, as index 0 is what selects it.
                           job.chart.page.paper = ChoiceValue(c, option, {QStringLiteral("A4"), QStringLiteral("Letter")}) == 0
                                                      ? ChartPaper::A4
                                                      : ChartPaper::Letter;
                           break;
                       case RenderAction::Orientation:
                           job.chart.page.orientation =
                               ChoiceValue(c, option, {QStringLiteral("portrait"), QStringLiteral("landscape")}) == 0
                                   ? ChartOrientation::Portrait
                                   : ChartOrientation::Landscape;
                           break;
                       }
                   },
                   [&](double ChartPage::*field) { job.chart.page.*field = MillimetreValue(c, option, *row.range); },
                   [&](QString ChartSettings::*field) { job.chart.*field = Value(c, option); },
               },
               row.target);
}

// Lists what -o accepts: the extensions of the picture formats that have an encoder, then the
// chart's. As the chart's extension is always added, takeLast has an element to take. Three
// extensions a, b and c read "a、b 或 c" before translation.
QString SavableExtensions()
{
    QStringList extensions;
    for (const PictureFormat &format : PictureFormats())
        if (format.encode)
            extensions += format.extensions;
    extensions += QLatin1String(kChartFileExtension);
    const QString last = extensions.takeLast();
    //: the last of a list of alternatives
    return QCoreApplication::translate("RenderJob", "%1 或 %2").arg(extensions.join(ListSeparator()), last);
}

// Writes a colour in a form that the colour options take back: the name of the first standard
// colour equal to it, or else #RRGGBB.
QString ColorText(TColor color)
{
    for (const NamedColor &standard : StandardColors())
        if (standard.color == color)
            return QLatin1String(standard.name);
    // Each channel is padded to two hexadecimal digits, without which small values would shift the
    // others: red 10, green 200 and blue 255 give "#0AC8FF".
    return QStringLiteral("#%1%2%3")
        .arg(RedOf(color), 2, 16, QLatin1Char('0'))
        .arg(GreenOf(color), 2, 16, QLatin1Char('0'))
        .arg(BlueOf(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

std::span<const RenderOption> RenderOptions()
{
    // A view of the static table, not a copy, so it may be kept for as long as the program runs.
    return kOptions;
}

QString OptionHelp(const RenderOption &option)
{
    // The table holds source texts that are marked for translation only; looking them up here, at
    // each call, gives the language in use at that moment. The context must stay "RenderJob", the
    // one they are marked with.
    return option.help ? QCoreApplication::translate("RenderJob", option.help) : QString();
}

QString OptionArgument(const RenderOption &option)
{
    // Names such as "N" or "DEG" are not marked for translation; translate hands back a text it
    // has no entry for, so they come out unchanged.
    return option.argument ? QCoreApplication::translate("RenderJob", option.argument) : QString();
}

OptionScope ScopeOf(const RenderOption &option)
{
    // The scope follows from the target's type and is not stored in the row. The generic lambda
    // covers the chart's fields, which may stand anywhere on the command line.
    return std::visit(Overloaded{
                          [](std::int32_t TPlateGridData::*) { return OptionScope::Job; },
                          [](TColor TPlateGridData::*) { return OptionScope::Job; },
                          [](std::int32_t Image::*) { return OptionScope::ImageLayer; },
                          [](bool Image::*) { return OptionScope::ImageLayer; },
                          [](std::int32_t Text::*) { return OptionScope::TextLayer; },
                          [](bool Text::*) { return OptionScope::TextLayer; },
                          [](QString Text::*) { return OptionScope::TextLayer; },
                          [](PlacementField) { return OptionScope::AnyLayer; },
                          [](RenderAction action) {
                              // --center and --cut-out change a layer that exists already. --image
                              // and --text count as Job although they concern layers, since they
                              // start one and must be accepted before there is any.
                              return action == RenderAction::Center || action == RenderAction::CutOut ? OptionScope::AnyLayer
                                                                                                      : OptionScope::Job;
                          },
                          [](auto) { return OptionScope::Job; },
                      },
                      option.target);
}

bool IsChartOption(const RenderOption &option)
{
    // Paper and orientation are set through actions, as their words have to be turned into enum
    // values; the other chart options are recognised below by the type of field they fill.
    if (const auto *action = std::get_if<RenderAction>(&option.target))
        return *action == RenderAction::Paper || *action == RenderAction::Orientation;
    return std::holds_alternative<double ChartPage::*>(option.target)
           || std::holds_alternative<QString ChartSettings::*>(option.target);
}

QString DefaultText(const RenderOption &option)
{
    // Fresh objects of the same types the parser starts from, so that the numbers and colours
    // shown are those an omitted option really leaves.
    const RenderJob job;
    const LayerRequest layer;
    // For a placement the image record's value is shown; the text record's is not looked at.
    // Switches and text fields go to the generic lambda and have no default to show.
    return std::visit(Overloaded{
                          [&](std::int32_t TPlateGridData::*field) { return QString::number(job.plate.*field); },
                          [&](TColor TPlateGridData::*field) { return ColorText(job.plate.*field); },
                          [&](std::int32_t Image::*field) { return QString::number(layer.image.*field); },
                          [&](std::int32_t Text::*field) { return QString::number(layer.text.*field); },
                          [&](PlacementField field) { return QString::number(layer.image.*field.image); },
                          [&](double ChartPage::*field) { return QString::number(job.chart.page.*field); },
                          [](RenderAction action) {
                              // These two words are written out here, not read from job.chart, so
                              // a change to the page a chart starts with must be made here as
                              // well.
                              return action == RenderAction::Paper         ? QStringLiteral("A4")
                                     : action == RenderAction::Orientation ? QStringLiteral("portrait")
                                                                           : QString();
                          },
                          [](auto) { return QString(); },
                      },
                      option.target);
}

QString ColorNames()
{
    QStringList names;
    for (const NamedColor &standard : StandardColors())
        names += QLatin1String(standard.name);
    return names.join(u' ');
}

std::variant<RenderJob, UsageError> ParseRenderArguments(const QStringList &arguments)
{
    RenderJob job;
    Cursor cursor{arguments};
    // Only Usage is caught; other exceptions, such as std::bad_alloc, pass on to the caller.
    try {
        while (!cursor.done()) {
            // The cursor moves past the option before Apply runs, so that Value finds the argument
            // after it.
            const QString option = arguments[cursor.at++];
            // RowFor runs before Apply changes the job, so an option is checked against the layers
            // that stand before it.
            Apply(RowFor(option, job), option, cursor, job);
        }
        // Reached as well for an empty argument list and for an output given as "".
        if (job.output.isEmpty())
            throw Usage{QCoreApplication::translate(
                "RenderJob", "缺少输出文件：请用 -o 文件名.jpg、-o 文件名.bmp、-o 文件名.png 或 -o 图表.pdf。")};
        if (!IsSavablePictureName(job.output) && !IsChartFileName(job.output))
            throw Usage{QCoreApplication::translate("RenderJob", "-o 的文件扩展名必须是 %1，而不是“%2”。")
                            .arg(SavableExtensions(), job.output)};
        // Possible only now that the output is known: "--paper A4 -o x.pdf" is accepted, and with
        // x.png the message names --paper.
        if (!job.chartOption.isEmpty() && !IsChartFileName(job.output))
            throw Usage{QCoreApplication::translate("RenderJob", "%1 只用于图表：输出文件的扩展名须为 %2。")
                            .arg(job.chartOption, QLatin1String(kChartFileExtension))};
    } catch (const Usage &usage) {
        return UsageError{usage.message};
    }
    return job;
}

QString FamilyToDraw(const QString &family)
{
    if (!IsFontFamilyInstalled(family))
        return StartingFontFamily();
    // Its own name, the same under every locale, goes into a saved design; a foundry Qt
    // named stays, as it picks among the families of that name.
    const QString own = InstalledFamilyNamed(family);
    // The name is kept as given when it has no own name to replace it, or when removing the
    // foundry changes it. "Name [Foundry]" therefore stays whole, while a plain localized name
    // becomes the family's own.
    return own.isEmpty() || FamilyWithoutFoundry(family) != family ? family : own;
}

QStringList MissingFontWarnings(const RenderJob &job)
{
    QStringList warnings;
    for (const LayerRequest &layer : job.layers) {
        const QString &family = layer.text.FontName;
        // An empty name means that --font was not given, so taking the default needs no warning.
        // The test for an installed family is the one FamilyToDraw makes, so a warning appears
        // just where a named family is replaced.
        if (layer.kind != LayerRequest::Kind::Text || family.isEmpty() || IsFontFamilyInstalled(family))
            continue;
        const QString warning = QCoreApplication::translate("RenderJob", "字体族“%1”未安装，改用默认字体“%2”。")
                                    .arg(family, LocalizedFamilyName(StartingFontFamily(), QLocale()));
        // Two layers that name the same missing family give one line. Comparing whole lines is
        // enough, as the replacement named in them is the same.
        if (!warnings.contains(warning))
            warnings << warning;
    }
    return warnings;
}

ChartSettings ChartSettingsOf(const RenderJob &job, const TPlateModel &plate)
{
    ChartSettings chart = job.chart;
    // The plate is asked for its title at the time of the call, so BuildPlate should have filled
    // it before. An empty --title counts as none.
    if (chart.title.isEmpty())
        chart.title = plate.Title();
    return chart;
}

void BuildPlate(const RenderJob &job, TPlateModel &plate)
{
    // One batch: each layer would otherwise redraw the whole plate.
    plate.BeginUpdate();
    // EndUpdate has to match BeginUpdate on both ways out, so failures are caught, the batch is
    // closed and the same exception goes on to the caller.
    try {
        if (job.design.isEmpty()) {
            // Without a design the whole record is used, with the starting plate's values in the
            // fields that were not given.
            plate.SetPlateData(job.plate);
        } else {
            // With a design, fields that were not given must keep its values, as job.plate holds
            // mere defaults there. For a design of 60 by 40 and --height 50, just bit 2 is set and
            // the plate becomes 60 by 50. The changes are made to the loaded copy, so the plate
            // receives them in one step, and a design that fails to load leaves the plate's
            // settings alone.
            TPlateDesign design = LoadDesignFile(job.design);
            const std::pair<unsigned, std::int32_t TPlateGridData::*> numbers[] = {
                {1U, &TPlateGridData::Width}, {2U, &TPlateGridData::Height}, {4U, &TPlateGridData::KnotSize}};
            for (const auto &[bit, field] : numbers)
                if (job.plateFieldsGiven & bit)
                    design.Plate.*field = job.plate.*field;
            // Colours are handled apart from the loop because a pointer to a TColor member has
            // another type than those in the array.
            if (job.plateFieldsGiven & 8U)
                design.Plate.BackColor = job.plate.BackColor;
            if (job.plateFieldsGiven & 16U)
                design.Plate.FaceColor = job.plate.FaceColor;
            plate.SetDesign(design);
        }
        for (const LayerRequest &layer : job.layers) {
            // Asked before the layer's picture is read, with the count as it stands by then, so
            // layers that came with the design are included.
            CheckRoomForLayer(plate.LayerCount());
            if (layer.kind == LayerRequest::Kind::Image) {
                // The file's bytes go with the layer, so a saved design brings it back as read.
                const SourceFile file = ReadPictureFile(layer.imagePath);
                plate.AddImageLayer(layer.image, DecodePictureFile(file, layer.imagePath), file);
            } else {
                // A copy, because the job is const and must keep the name as typed, which
                // MissingFontWarnings reads. The plate gets the family really drawn.
                TKnotFontLayerData text = layer.text;
                text.FontName = FamilyToDraw(text.FontName);
                plate.AddFontLayer(text);
            }
            // CenterLayer takes no index and relies on the layer just added being the current one,
            // so this must come before the next is added. The mode below depends on LayerIndex in
            // the same way.
            if (layer.center)
                plate.CenterLayer();
            if (layer.cutOut)
                plate.SetLayerMode(plate.LayerIndex(), TLayerMode{.CutOut = true});
        }
    } catch (...) {
        // Without this the plate would stay in its batch after a failure.
        plate.EndUpdate();
        throw;
    }
    plate.EndUpdate();
}

} // namespace knot::cli
