/*
 * Command lines written as string lists go through ParseRenderArguments, which gives a RenderJob
 * or a UsageError, and a job then goes to BuildPlate, which fills a TPlateModel. Some tests check
 * hand-written command lines against the parsed fields or the words of the error. Others walk the
 * table from RenderOptions() and hold the parser and the help text to the ranges and defaults
 * found there: Contexts makes an option legal, Parsed runs the parser and FieldOf reads the field
 * back. The drawing tests compare a built plate with one made by separate model calls, using
 * picture and design files in temporary folders.
 */
#include "cli/RenderJob.h"

#include "cli/Commands.h"
#include "document/DesignFile.h"
#include "layers/PictureFile.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/FontDescription.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

using namespace knot;
using namespace knot::cli;

namespace {

// The bytes are read as UTF-8, so Chinese text and font names in the tables equal the
// QStringLiteral values they are later compared with.
QStringList Args(const std::vector<const char *> &list)
{
    QStringList out;
    for (const char *a : list)
        out << QString::fromUtf8(a);
    return out;
}

// A text layer as the command line draws it when no --font is given.
TKnotFontLayerData WithFont(TKnotFontLayerData text, const QString &family)
{
    // The record came in by value, so setting the family here leaves the job's own layer as the
    // parser made it.
    text.FontName = family;
    return text;
}

} // namespace

// With -o alone the job is complete: a plate of 32 by 32 knots of size 11 and an empty layer list.
// The members of TPlateGridData run width, height, knot size, back colour, face colour, which
// matters for reading the brace lists below.
TEST(RenderJob, DefaultsAndPlateOptions)
{
    auto parsed = ParseRenderArguments(Args({"-o", "a.jpg"}));
    // std::get throws when the variant holds the other type. Asserting first ends the test with a
    // plain failure instead of an exception, and the other tests here keep the same order.
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const RenderJob defaults = std::get<RenderJob>(parsed);
    EXPECT_EQ(defaults.plate, (TPlateGridData{32, 32, 11, clRed, clYellow}));
    EXPECT_TRUE(defaults.layers.empty());

    // The same fields from options, with -o last and its extension in capitals. Width 500, height
    // 8 and knot size 1 are ends of their ranges. A colour may be a name or #RRGGBB: navy gives 0,
    // 0, 128 and #FF8000 gives 255, 128, 0.
    parsed = ParseRenderArguments(Args({"--width", "500", "--height", "8", "--knot-size", "1", "--back-color",
                                        "navy", "--face-color", "#FF8000", "-o", "x.BMP"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    EXPECT_EQ(std::get<RenderJob>(parsed).plate,
              (TPlateGridData{500, 8, 1, MakeColor(0, 0, 128), MakeColor(255, 128, 0)}));
}

// An option belongs to the layer most recently opened by --image or --text. Here --angle appears
// twice: 30 comes after --image and lands on the picture, 45 comes after --text and lands on the
// text.
TEST(RenderJob, LayerOptionsApplyToTheLayerBeforeThemInOrder)
{
    // The numbers given to the picture layer all differ, so two options whose fields were swapped
    // would show up in the comparison.
    auto parsed = ParseRenderArguments(Args({"-o", "p.jpeg", "--image", "a.jpg", "--angle", "30", "--scale-width",
                                             "50", "--scale-height", "400", "--red", "-100", "--green", "5",
                                             "--blue", "100", "--brightness", "1", "--contrast", "2",
                                             "--saturation", "3", "--threshold", "128", "--invert", "--dither", "--flip",
                                             "--flop", "--left", "-3", "--top", "7", "--text", "福", "--font",
                                             "AR PL UMing CN", "--font-size", "220", "--bold", "--angle", "45",
                                             "--center", "--vertical", "--cut-out"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const RenderJob job = std::get<RenderJob>(parsed);
    // Fatal, because the elements are taken by index right after it.
    ASSERT_EQ(job.layers.size(), 2u);
    const LayerRequest &image = job.layers[0];
    EXPECT_EQ(image.kind, LayerRequest::Kind::Image);
    EXPECT_EQ(image.imagePath, QStringLiteral("a.jpg"));
    // Option names and field names differ in places: --threshold sets ColorSplit, and
    // --scale-width and --scale-height set RateWidth and RateHeight.
    TKnotImageLayerData expected;
    expected.Angle = 30;
    expected.RateWidth = 50;
    expected.RateHeight = 400;
    expected.Red = -100;
    expected.Green = 5;
    expected.Blue = 100;
    expected.Brightness = 1;
    expected.Contrast = 2;
    expected.Saturation = 3;
    expected.ColorSplit = 128;
    expected.Invert = expected.Dither = expected.Flip = expected.Flop = true;
    expected.Left = -3;
    expected.Top = 7;
    EXPECT_EQ(image.image, expected);
    // --center and --cut-out were given after --text, so they must not reach back to the picture.
    // They are kept in the request itself, beside the layer record.
    EXPECT_FALSE(image.center);
    EXPECT_FALSE(image.cutOut);

    const LayerRequest &text = job.layers[1];
    EXPECT_EQ(text.kind, LayerRequest::Kind::Text);
    EXPECT_EQ(text.text.Text, QStringLiteral("福"));
    EXPECT_EQ(text.text.FontName, QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(text.text.FontSize, 220);
    EXPECT_TRUE(text.text.Bold);
    EXPECT_EQ(text.text.Angle, 45);
    EXPECT_TRUE(text.text.Vertical);
    EXPECT_TRUE(text.center);
    EXPECT_TRUE(text.cutOut);
}

TEST(RenderJob, UsageErrorsNameTheOptionAndTheAcceptedRange)
{
    struct Case {
        std::vector<const char *> args;
        // Fragments the message has to contain, not the whole sentence, so its wording may change
        // as long as the option and its limits are still named.
        std::vector<const char *> mustMention;
    };
    // Numeric rows mostly sit one step outside a range: width 7 under 8, height 501 over 500, knot
    // size 20 over 19, chart knot 1.9 under 2. Rows about placement expect the options that must
    // come first, so --cut-out ahead of --text is refused although a layer follows. The rest cover
    // blank text, an option without its value, unknown names, and output types: --title with a
    // .jpg has to be answered with .pdf.
    const std::vector<Case> cases = {
        {{"-o", "a.jpg", "--width", "7"}, {"--width", "8", "500"}},
        {{"-o", "a.jpg", "--height", "501"}, {"--height", "8", "500"}},
        {{"-o", "a.jpg", "--knot-size", "20"}, {"--knot-size", "1", "19"}},
        {{"-o", "a.jpg", "--knot-size", "abc"}, {"--knot-size", "1", "19"}},
        {{"-o", "a.jpg", "--back-color", "orange"}, {"--back-color", "#RRGGBB"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--scale-width", "4"}, {"--scale-width", "5", "400"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--threshold", "256"}, {"--threshold", "0", "255"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--contrast", "-101"}, {"--contrast", "-100", "100"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--angle", "361"}, {"--angle", "0", "360"}},
        {{"-o", "a.jpg", "--text", "A", "--font-size", "4"}, {"--font-size", "5", "220"}},
        {{"-o", "a.jpg", "--angle", "30"}, {"--angle", "--image", "--text"}},
        {{"-o", "a.jpg", "--text", "A", "--invert"}, {"--invert", "--image"}},
        {{"-o", "a.jpg", "--text", "A", "--dither"}, {"--dither", "--image"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--bold"}, {"--bold", "--text"}},
        {{"-o", "a.jpg", "--image", "x.jpg", "--vertical"}, {"--vertical", "--text"}},
        {{"-o", "a.jpg", "--cut-out", "--text", "A"}, {"--cut-out", "--image", "--text"}},
        {{"-o", "a.jpg", "--text", "  "}, {"--text"}},
        {{"-o", "a.jpg", "--width"}, {"--width"}},
        {{"-o", "a.gif"}, {"-o", ".jpg", ".bmp", ".png"}},
        {{"--width", "10"}, {"-o"}},
        {{"-o", "a.jpg", "--sideways"}, {"--sideways"}},
        {{"-o", "a.pdf", "--paper", "A3"}, {"--paper", "A4", "Letter", "A3"}},
        {{"-o", "a.pdf", "--orientation", "up"}, {"--orientation", "portrait", "landscape"}},
        {{"-o", "a.pdf", "--chart-knot-mm", "1.9"}, {"--chart-knot-mm", "2", "20"}},
        {{"-o", "a.pdf", "--chart-knot-mm", "5mm"}, {"--chart-knot-mm", "2", "20"}},
        {{"-o", "a.jpg", "--title", "福"}, {"--title", ".pdf"}},
        {{"-o", "a.doc"}, {"-o", ".pdf"}},
    };
    for (const Case &c : cases) {
        const auto parsed = ParseRenderArguments(Args(c.args));
        // All rows share this line, so the command line is printed to tell which one was accepted
        // by mistake.
        ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << Args(c.args).join(u' ').toStdString();
        const QString message = std::get<UsageError>(parsed).message;
        for (const char *word : c.mustMention)
            EXPECT_TRUE(message.contains(QString::fromUtf8(word)))
                << message.toStdString() << " lacks " << word;
    }
}

// The chart settings come from the defaults when no option sets them, here A4, portrait and 5 mm a
// knot.
TEST(RenderJob, ChartOptions)
{
    auto parsed = ParseRenderArguments(Args({"-o", "a.PDF", "--width", "40"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const ChartSettings defaults = std::get<RenderJob>(parsed).chart;
    EXPECT_EQ(defaults.page.paper, ChartPaper::A4);
    EXPECT_EQ(defaults.page.orientation, ChartOrientation::Portrait);
    EXPECT_EQ(defaults.page.knotMm, 5);

    // Paper and orientation are matched whatever their case. The chart options come before the -o
    // that names the PDF, so their order relative to it must not matter.
    parsed = ParseRenderArguments(Args({"--paper", "letter", "--orientation", "Landscape", "--chart-knot-mm", "7.5",
                                        "--title", "福 字", "-o", "c.pdf"}));
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const ChartSettings chart = std::get<RenderJob>(parsed).chart;
    EXPECT_EQ(chart.page.paper, ChartPaper::Letter);
    EXPECT_EQ(chart.page.orientation, ChartOrientation::Landscape);
    // Exact comparison of doubles is fine here, since 5 and 7.5 are both held exactly in binary.
    EXPECT_EQ(chart.page.knotMm, 7.5);
    EXPECT_EQ(chart.title, QStringLiteral("福 字"));
}

// A chart of a design is titled as the design is, unless --title says otherwise; a design
// without a title of its own, or none, gives no title.
TEST(RenderJob, TheChartTakesTheDesignsTitle)
{
    QTemporaryDir dir;
    const QString titled = dir.filePath(QStringLiteral("titled.knotplate"));
    const QString untitled = dir.filePath(QStringLiteral("untitled.knotplate"));
    TPlateDesign design;
    design.Plate = kStartingPlate;
    // Saved before the title is set below, so one design object yields both the untitled and the
    // titled file.
    SaveDesignFile(design, untitled);
    design.Title = QStringLiteral("吉祥");
    SaveDesignFile(design, titled);

    const struct {
        std::vector<const char *> args;
        const char *title;
    } cases[] = {
        {{"--design", "titled.knotplate", "-o", "c.pdf"}, "吉祥"},
        {{"--design", "titled.knotplate", "--title", "如意", "-o", "c.pdf"}, "如意"},
        {{"--design", "untitled.knotplate", "-o", "c.pdf"}, ""},
        {{"-o", "c.pdf"}, ""},
    };
    for (const auto &c : cases) {
        QStringList args = Args(c.args);
        // The folder's path is known only at run time, so the table holds bare file names and this
        // loop completes the ones ending in .knotplate. The other arguments stay as they are.
        for (QString &arg : args)
            if (arg.endsWith(QLatin1String(".knotplate")))
                arg = dir.filePath(arg);
        const auto parsed = ParseRenderArguments(args);
        ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
        const RenderJob &job = std::get<RenderJob>(parsed);
        TPlateModel plate;
        // ChartSettingsOf takes the plate as well as the job, so the plate has to be built before
        // the title is asked for.
        BuildPlate(job, plate);
        EXPECT_EQ(ChartSettingsOf(job, plate).title, QString::fromUtf8(c.title)) << args.join(u' ').toStdString();
    }
}

// ---- The option table against the parser and --help -----------------------------------------

namespace {

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the lambda that fits the type held in the variant.
template <typename... F> struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} work out its base classes from the lambdas passed in, whose types have no
// names to write.
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

// The arguments that put an option where it may stand: after a layer of each kind it applies to.
std::vector<QStringList> Contexts(const RenderOption &option)
{
    // Chart options are settled first because they need a PDF as output, while the contexts below
    // write a JPEG.
    if (IsChartOption(option))
        return {QStringList{QStringLiteral("-o"), QStringLiteral("a.pdf")}};
    const QStringList plate{QStringLiteral("-o"), QStringLiteral("a.jpg")};
    const QStringList image = plate + QStringList{QStringLiteral("--image"), QStringLiteral("x.jpg")};
    const QStringList text = plate + QStringList{QStringLiteral("--text"), QStringLiteral("A")};
    // An option for either kind of layer gets two contexts and is therefore tested on both. The
    // picture context comes first, and the help test takes its default from that one.
    switch (ScopeOf(option)) {
    case OptionScope::Job:
        return {plate};
    case OptionScope::ImageLayer:
        return {image};
    case OptionScope::TextLayer:
        return {text};
    case OptionScope::AnyLayer:
        return {image, text};
    }
    return {};
}

// The value of the option's field in a parsed job, as text; empty for options without one.
QString FieldOf(const RenderOption &option, const RenderJob &job)
{
    const auto number = [](std::int32_t v) { return QString::number(v); };
    // Hexadecimal without a prefix. The help test turns the colour it reads into the same form, so
    // both sides compare as text.
    const auto colour = [](TColor c) { return QString::number(c, 16); };
    // The option's target is a pointer to a member, and visiting it applies that pointer to the
    // parsed job. Layer options read the last layer, so the job must have one, as the layer
    // contexts from Contexts provide. The generic lambda loses to an exact match, so it catches
    // just the remaining targets and gives an empty string.
    return std::visit(Overloaded{
                          [&](std::int32_t TPlateGridData::*f) { return number(job.plate.*f); },
                          [&](TColor TPlateGridData::*f) { return colour(job.plate.*f); },
                          [&](std::int32_t TKnotImageLayerData::*f) { return number(job.layers.back().image.*f); },
                          [&](std::int32_t TKnotFontLayerData::*f) { return number(job.layers.back().text.*f); },
                          [&](PlacementField f) {
                              // A placement field carries one member pointer for each kind of
                              // layer, and the kind of the last layer decides which is used.
                              const LayerRequest &l = job.layers.back();
                              return number(l.kind == LayerRequest::Kind::Image ? l.image.*f.image : l.text.*f.text);
                          },
                          [&](double ChartPage::*f) { return QString::number(job.chart.page.*f); },
                          [](auto) { return QString(); },
                      },
                      option.target);
}

RenderJob Parsed(const QStringList &arguments)
{
    auto parsed = ParseRenderArguments(arguments);
    // ADD_FAILURE records the refusal and lets the function go on to return a value. A fatal
    // ASSERT cannot be used in a function that returns something.
    if (const auto *usage = std::get_if<UsageError>(&parsed))
        ADD_FAILURE() << arguments.join(u' ').toStdString() << ": " << usage->message.toStdString();
    return std::holds_alternative<RenderJob>(parsed) ? std::get<RenderJob>(parsed) : RenderJob{};
}

// The lines of the help that describe the option: they start with its name and, if it takes
// one, its value.
QStringList HelpLinesOf(const RenderOption &option)
{
    QString head = QLatin1String(option.name);
    if (option.argument)
        head += u' ' + QString::fromUtf8(option.argument);
    QStringList lines;
    // Indentation is trimmed, and the space after the head keeps a name from matching a longer one
    // that starts the same way, as --font does with --font-size.
    for (const QString &line : HelpText().split(u'\n'))
        if (line.trimmed().startsWith(head + u' '))
            lines += line;
    return lines;
}

} // namespace

// Ties the table to the parser: both ends of a range must be accepted and arrive unchanged in the
// field, and the next integer beyond either end must be refused. A new option with a range is
// covered without touching this test.
TEST(RenderOptions, EveryRangeIsTheParsersBoundary)
{
    for (const RenderOption &option : RenderOptions()) {
        if (!option.range)
            continue;
        const QString name = QLatin1String(option.name);
        const SettingRange range = *option.range;
        for (const QStringList &context : Contexts(option)) {
            for (const int inside : {range.minimum, range.maximum}) {
                const RenderJob job = Parsed(context + QStringList{name, QString::number(inside)});
                // Fields are compared as text. A double that is whole prints without decimals, so
                // 2.0 becomes "2" and equals the integer's text.
                EXPECT_EQ(FieldOf(option, job), QString::number(inside)) << option.name;
            }
            // Adding 1LL does the sum in long long, so a range that ends at the limit of int would
            // not overflow.
            for (const long long outside : {range.minimum - 1LL, range.maximum + 1LL}) {
                const auto parsed = ParseRenderArguments(context + QStringList{name, QString::number(outside)});
                ASSERT_TRUE(std::holds_alternative<UsageError>(parsed)) << option.name << " " << outside;
                const QString message = std::get<UsageError>(parsed).message;
                // Both ends have to be named whichever one was crossed.
                for (const QString &word : {name, QString::number(range.minimum), QString::number(range.maximum)})
                    EXPECT_TRUE(message.contains(word)) << message.toStdString();
            }
        }
    }
}

TEST(RenderOptions, HelpShowsEachOptionWithTheParsersRangeAndDefault)
{
    for (const RenderOption &option : RenderOptions()) {
        // Options without help text are left out of --help on purpose of the table, so there is no
        // line to look for.
        if (!option.help)
            continue;
        const QStringList lines = HelpLinesOf(option);
        ASSERT_FALSE(lines.isEmpty()) << option.name << " is not in --help";
        // Options of both layer kinds under one name (--angle) have a line each.
        const auto own = [&](const QString &line) {
            // For 0 to 360 the line must contain “，0..360”. The comma in front matters: without
            // it, 0..100 would also be found inside -100..100.
            return !option.range
                || line.contains(QStringLiteral("，%1..%2").arg(option.range->minimum).arg(option.range->maximum));
        };
        const auto line = std::find_if(lines.begin(), lines.end(), own);
        ASSERT_NE(line, lines.end()) << option.name << ": no line with its range in " << lines.join(u'\n').toStdString();

        // The default is what the parser leaves in the field when the option is not given, so the
        // help is checked against real behaviour and not against a second table.
        const QString parsedDefault = FieldOf(option, Parsed(Contexts(option).front()));
        // Options without a numeric or colour field, such as switches, come back empty and have no
        // default to compare.
        if (parsedDefault.isEmpty())
            continue;
        const qsizetype at = line->indexOf(QStringLiteral("默认 "));
        ASSERT_GE(at, 0) << line->toStdString();
        // The marker is three characters long, two ideographs and a space, so at + 3 is where the
        // value starts. It runs to the next “，”: from “默认 11，” this takes 11.
        const QString shown = line->mid(at + 3).section(u'，', 0, 0);
        // Help may write a colour in a form ParseColor reads, so it is parsed before comparing.
        // Text it cannot read becomes 0x1000000, one past the largest 24-bit value, and so cannot
        // equal a 24-bit default.
        if (std::holds_alternative<TColor TPlateGridData::*>(option.target))
            EXPECT_EQ(QString::number(ParseColor(shown).value_or(0x1000000), 16), parsedDefault) << line->toStdString();
        else
            EXPECT_EQ(shown, parsedDefault) << line->toStdString();
    }
}

// Twenty layers, text and pictures, some centred: one picture drawn, the one the same
// steps draw one by one.
TEST(RenderJob, BuildPlateDrawsOnceWhateverTheLayers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("stripes.bmp"));
    QImage stripes(40, 30, QImage::Format_RGB32);
    // A checkerboard of cells 3 pixels wide and 2 high: x = 3, y = 0 gives 1 and is black, x = 3,
    // y = 2 gives 1 + 1 and is white.
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 3 + y / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    ASSERT_TRUE(stripes.save(picture));
    QStringList args = Args({"--width", "60", "--height", "40", "--knot-size", "10", "-o", "a.jpg"});
    // Layers 3, 7, 11, 15 and 19 are pictures and the other fifteen are text. Layers 0, 5, 10 and
    // 15 are centred, and 6 and 13 are cut out. The checks further down rely on these positions.
    for (int i = 0; i < 20; ++i) {
        if (i % 4 == 3)
            args << QStringLiteral("--image") << picture << QStringLiteral("--scale-width") << QStringLiteral("40");
        else
            args << QStringLiteral("--text") << QString::number(i) << QStringLiteral("--font-size")
                 << QString::number(8 + i);
        args << QStringLiteral("--left") << QString::number(i * 3) << QStringLiteral("--top") << QString::number(i);
        if (i % 5 == 0)
            args << QStringLiteral("--center");
        if (i % 7 == 6)
            args << QStringLiteral("--cut-out");
    }
    const auto parsed = ParseRenderArguments(args);
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    const RenderJob &job = std::get<RenderJob>(parsed);

    TPlateModel built;
    int drawn = 0;
    // Connected before the build, so the counter sees each PictureChanged that BuildPlate causes.
    // A count of 1 shows that the layers were added as one batch.
    QObject::connect(&built, &TPlateModel::PictureChanged, [&drawn] { ++drawn; });
    BuildPlate(job, built);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(built.LayerCount(), 20);

    TPlateModel stepByStep;
    stepByStep.SetPlateData(job.plate);
    // The reference plate, made with separate calls and no batch around them. For each layer the
    // order is add, centre, then mode, and the last two act on the layer just added, which is the
    // current one.
    for (const LayerRequest &layer : job.layers) {
        if (layer.kind == LayerRequest::Kind::Image)
            stepByStep.AddImageLayer(layer.image, LoadPictureFile(picture));
        else
            stepByStep.AddFontLayer(WithFont(layer.text, StartingFontFamily()));
        if (layer.center)
            stepByStep.CenterLayer();
        if (layer.cutOut)
            stepByStep.SetLayerMode(stepByStep.LayerIndex(), {.CutOut = true});
    }
    // Layer 6 is the first with --cut-out, since 6 % 7 is 6.
    EXPECT_EQ(built.LayerMode(6), (TLayerMode{.CutOut = true}));
    EXPECT_EQ(built.PlateBitmap(), stepByStep.PlateBitmap());

    // A picture that cannot be loaded: the error comes out, and the plate is drawn with
    // the layers before it, not left inside its batch.
    RenderJob broken = job;
    // Layer 3 is the first picture, so exactly three text layers come before the failure.
    broken.layers[3].imagePath = folder.filePath(QStringLiteral("missing.bmp"));
    TPlateModel partial;
    EXPECT_THROW(BuildPlate(broken, partial), KnotError);
    EXPECT_EQ(partial.LayerCount(), 3);
    RenderJob firstThree = job;
    // The same job cut to its first three layers gives the picture the interrupted build has to
    // match.
    firstThree.layers.resize(3);
    TPlateModel expected;
    BuildPlate(firstThree, expected);
    EXPECT_EQ(partial.PlateBitmap(), expected.PlateBitmap());
}

// A design file already full: a layer more on the command line is refused with the reason,
// before anything is drawn, as the window refuses it.
TEST(RenderJob, NoLayerPastWhatADesignFileKeeps)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TPlateModel source;
    source.SetPlateData({16, 16, 2, clRed, clYellow});
    TKnotFontLayerData text;
    text.Text = QStringLiteral("福");
    source.AddFontLayer(WithFont(text, StartingFontFamily()));
    TPlateDesign full = source.Design();
    // One rendered layer is copied until the design is at its limit, which spares drawing the text
    // again for each of them.
    full.Layers.resize(kMaxDesignLayers, full.Layers.back());
    const QString design = folder.filePath(QStringLiteral("full.knotplate"));
    SaveDesignFile(full, design);

    const auto parsed = ParseRenderArguments(
        {QStringLiteral("--design"), design, QStringLiteral("--text"), QStringLiteral("福"), QStringLiteral("-o"),
         folder.filePath(QStringLiteral("a.png"))});
    ASSERT_TRUE(std::holds_alternative<RenderJob>(parsed));
    TPlateModel plate;
    // Caught by hand and not with EXPECT_THROW, because the message has to name the limit as well.
    try {
        BuildPlate(std::get<RenderJob>(parsed), plate);
        ADD_FAILURE() << "layer " << kMaxDesignLayers + 1 << " was added";
    } catch (const KnotError &refused) {
        EXPECT_TRUE(refused.message().contains(QString::number(kMaxDesignLayers))) << refused.message().toStdString();
    }
    // The refused layer leaves the plate with the full set it took from the design.
    EXPECT_EQ(plate.LayerCount(), kMaxDesignLayers);
}
