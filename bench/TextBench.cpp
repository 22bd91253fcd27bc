// Text rendering costs, each against writing the same pixels once with memset
// in the same run: compare the pairs as ratios.
#include "layers/FontLayer.h"
#include "plate/PlateLabels.h"
#include "platform/FontDescription.h"
#include "platform/GlyphRasterizer.h"
#include "platform/Raster.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace knot;

namespace {

// Shared by the render benchmark and its memset baseline, so both work on a raster of the same
// size; a change here moves both sides of the ratio together.
TKnotFontLayerData BigTurnedText()
{
    TKnotFontLayerData d;
    d.Text = QString::fromUtf8("中国结艺");
    d.FontName = QStringLiteral("WenQuanYi Zen Hei");
    d.FontSize = 72;
    d.Angle = 45;
    return d;
}

void BM_RenderFontLayer_72pt_45deg(benchmark::State &state)
{
    const TKnotFontLayerData d = BigTurnedText();
    QImage raster;
    for (auto _ : state) {
        RenderFontLayer(d, raster);
        benchmark::DoNotOptimize(raster.constBits());
    }
    // Read after the loop, because the raster gets its size only from the rendering.
    state.counters["pixels"] = raster.width() * raster.height();
}

void BM_MemsetOfTheLayerRaster(benchmark::State &state)
{
    QImage raster;
    // Rendered once, untimed, only to get a buffer of the right size; the loop then overwrites its
    // pixels.
    RenderFontLayer(BigTurnedText(), raster);
    for (auto _ : state) {
        std::memset(raster.bits(), 0xFF, static_cast<std::size_t>(raster.sizeInBytes()));
        benchmark::DoNotOptimize(raster.constBits());
    }
}

// Long lines at the largest size, 220 pt (293 pixels): time per character
// should not grow with the length. 100 characters are near the widest text
// a layer takes.
constexpr int kLargestPoints = 220;

// Repeats the same ten characters: a length of 25 gives them twice and then the first five. Longer
// text therefore adds glyphs to draw but no new shapes. The index steps through UTF-16 units, so
// each character in the list must fit in one unit, as these do.
QString ChineseText(int length)
{
    const QString characters = QString::fromUtf8("中国结艺字版福寿喜庆");
    QString text;
    for (int i = 0; i < length; ++i)
        text += characters[i % characters.size()];
    return text;
}

FontDescription LargestFont()
{
    FontDescription d;
    d.face = QStringLiteral("WenQuanYi Zen Hei");
    // The height is the pixel size negated: 220 points give -293.
    d.height = -PointsToPixels(kLargestPoints);
    return d;
}

// A black one-byte-per-pixel image of the measured size of the text. A new QImage's pixels are
// uninitialised, so the fill gives them a defined value and also touches the memory before any
// timing starts.
QImage GreyCell(const FontDescription &font, const QString &text)
{
    const QSize cell = MeasureTextCell(font, text);
    QImage grey(cell, QImage::Format_Grayscale8);
    grey.fill(0);
    return grey;
}

// The rate flag multiplies the length by the iterations and divides by the time; the inversion
// turns that into seconds per character. With 100 characters and 50 ms an iteration, it reports
// 0.0005 s. Equal values at 25, 50 and 100 mean the cost grows in line with the length.
void PerCharacter(benchmark::State &state, int length)
{
    state.counters["per_char"]
        = benchmark::Counter(length, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MemsetOfTheGreyCell_220pt(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    QImage grey = GreyCell(LargestFont(), ChineseText(length));
    for (auto _ : state) {
        std::memset(grey.bits(), 0, static_cast<std::size_t>(grey.sizeInBytes()));
        benchmark::DoNotOptimize(grey.constBits());
    }
    PerCharacter(state, length);
}

void BM_DrawGlyphs_220pt(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    const FontDescription font = LargestFont();
    const QString text = ChineseText(length);
    QImage grey = GreyCell(font, text);
    for (auto _ : state) {
        // The loop does not clear the cell between iterations, so later rounds draw the same text
        // over itself and no clearing is counted.
        DrawGlyphs(grey, 0, 0, font, text);
        benchmark::DoNotOptimize(grey.constBits());
    }
    PerCharacter(state, length);
}

// The baseline: the whole line in one drawText, as Qt draws it by itself.
void BM_OneDrawText_220pt(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    const FontDescription font = LargestFont();
    const QString text = ChineseText(length);
    QImage grey = GreyCell(font, text);
    // Converted once outside the loop, so the font conversion is not timed; setting up the painter
    // and the metrics is.
    const QFont qfont = ToQFont(font);
    for (auto _ : state) {
        QPainter painter(&grey);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(qfont);
        painter.setPen(Qt::white);
        // drawText takes the baseline, not the top edge: y must be the ascent, or most of the text
        // would fall above the image and be clipped.
        painter.drawText(QPoint(0, QFontMetrics(qfont, &grey).ascent()), text);
        painter.end();
        benchmark::DoNotOptimize(grey.constBits());
    }
    PerCharacter(state, length);
}

void BM_RenderFontLayer_220pt(benchmark::State &state)
{
    const int length = static_cast<int>(state.range(0));
    TKnotFontLayerData d;
    d.Text = ChineseText(length);
    d.FontName = QStringLiteral("WenQuanYi Zen Hei");
    // Given in points here, while LargestFont converts the same constant to pixels.
    d.FontSize = kLargestPoints;
    QImage raster;
    for (auto _ : state) {
        RenderFontLayer(d, raster);
        benchmark::DoNotOptimize(raster.constBits());
    }
    PerCharacter(state, length);
}

// The largest plate: 500 x 500 knots at knot size 19, one picture for both benchmarks.
struct LargestPlate {
    static constexpr int kKnots = 500, kKnotSize = 19;
    // Must stay declared before the picture, whose initialiser reads it: members are initialised
    // in declaration order.
    int margin = LabelMargin(kKnots, kKnots);
    // Parentheses matter: 500 entries of 500 each, where braces would make a vector of two
    // entries.
    std::vector<int> rowCounts = std::vector<int>(kKnots, kKnots);
    std::vector<int> columnCounts = std::vector<int>(kKnots, 0);
    QImage picture = NewRaster(kKnots * kKnotSize + 2 * margin, kKnots * kKnotSize + 2 * margin);

    LargestPlate()
    {
        picture.fill(kWhitePixel);
        // 37 and 501 share no factor, so the 500 counts all differ: 0, 37, 74 and so on, wrapping
        // at i = 14 to 17.
        for (int i = 0; i < kKnots; ++i)
            columnCounts[i] = (i * 37) % (kKnots + 1); // counts of every width
    }
    PlateLabelInput Input() const
    {
        return {kKnots, kKnots, kKnotSize, margin, clRed, clYellow, rowCounts, columnCounts};
    }
    static LargestPlate &Shared()
    {
        // Built on the first call and kept until the program ends, so the large picture is
        // allocated once.
        static LargestPlate plate;
        return plate;
    }
};

void BM_DrawMarginLabels_500x500_K19(benchmark::State &state)
{
    LargestPlate &plate = LargestPlate::Shared();
    DrawMarginLabels(plate.picture, plate.Input()); // fills the label cache, as the first redraw does
    for (auto _ : state) {
        DrawMarginLabels(plate.picture, plate.Input());
        benchmark::DoNotOptimize(plate.picture.constBits());
    }
}

void BM_MemsetOfThePlatePicture(benchmark::State &state)
{
    LargestPlate &plate = LargestPlate::Shared();
    for (auto _ : state) {
        std::memset(plate.picture.bits(), 0xFF, static_cast<std::size_t>(plate.picture.sizeInBytes()));
        benchmark::DoNotOptimize(plate.picture.constBits());
    }
    state.counters["pixels"] = static_cast<double>(plate.picture.width()) * plate.picture.height();
}

} // namespace

BENCHMARK(BM_MemsetOfTheLayerRaster)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFontLayer_72pt_45deg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetOfTheGreyCell_220pt)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawGlyphs_220pt)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawText_220pt)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFontLayer_220pt)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetOfThePlatePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawMarginLabels_500x500_K19)->Unit(benchmark::kMillisecond);

// Fonts need a GUI application; the offscreen platform gives one without a display.
int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed;
    // it replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistyped option and ends
    // the program before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
