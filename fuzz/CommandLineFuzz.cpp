/*
 * Each fuzzer input becomes one argument list that is put to two uses. It is first parsed as a
 * render request, which must yield either a worded refusal or a job that passes CheckJob. Unless
 * its first argument is "render", the same list is then run as a whole command line with its
 * output caught in strings. Decoding comes before both, and an input it refuses ends there.
 */
#include "FuzzSupport.h"

#include "chart/ChartPdf.h"
#include "cli/Commands.h"
#include "cli/RenderJob.h"
#include "layers/PictureFile.h"

#include <QFile>

#include <variant>

// The command line from its bytes: arguments separated by zero bytes, decoded as the program
// decodes its argv, then read as the arguments of "render". Whatever the parser accepts must
// be a job the plate can be given: every number inside its option's range, an output name a
// plate can be saved under (or a chart's), no empty text.
namespace {

using namespace knot;
using namespace knot::cli;

// Bounds the cost of one run. Arguments past this count are dropped before decoding, so later
// comparisons are against the shortened list.
constexpr qsizetype kMaxArguments = 64;

// Inherits the call operator of every lambda given, so std::visit picks one by the type of the
// option's target. The catch-all taking auto is a template and loses to a lambda that names the
// type exactly.
template <typename... F> struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

// Empty pieces are kept: "a", zero, zero, "b" gives three arguments, the middle one empty. Input
// without bytes gives one empty argument, so the list is never empty.
QByteArrayList Arguments(const std::uint8_t *data, std::size_t size)
{
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArrayList raw = all.split('\0');
    if (raw.size() > kMaxArguments)
        raw.resize(kMaxArguments);
    return raw;
}

// An option that writes an integer field but carries no range fails here as well.
void CheckRange(const RenderOption &option, std::int32_t value)
{
    fuzz::Check(option.range && option.range->Contains(value),
                QStringLiteral("%1 accepted %2").arg(QLatin1String(option.name)).arg(value));
}

void CheckJob(const RenderJob &job)
{
    fuzz::Check(IsSavablePictureName(job.output) || IsChartFileName(job.output),
                QStringLiteral("output \"%1\" accepted").arg(job.output));
    fuzz::Check(job.chartOption.isEmpty() || IsChartFileName(job.output),
                QStringLiteral("%1 accepted for a picture").arg(job.chartOption));
    fuzz::Check(job.plate.BackColor <= 0xFFFFFF && job.plate.FaceColor <= 0xFFFFFF,
                QStringLiteral("a colour beyond 24 bits accepted"));
    // Goes by the option table, not by what was typed, so values left at their defaults must also
    // lie in range.
    for (const RenderOption &option : RenderOptions()) {
        std::visit(Overloaded{
                       [&](std::int32_t TPlateGridData::*field) { CheckRange(option, job.plate.*field); },
                       [&](std::int32_t TKnotImageLayerData::*field) {
                           for (const LayerRequest &layer : job.layers)
                               if (layer.kind == LayerRequest::Kind::Image)
                                   CheckRange(option, layer.image.*field);
                       },
                       [&](std::int32_t TKnotFontLayerData::*field) {
                           for (const LayerRequest &layer : job.layers)
                               if (layer.kind == LayerRequest::Kind::Text)
                                   CheckRange(option, layer.text.*field);
                       },
                       [&](PlacementField field) {
                           // A placement option names one field in each of the two records; the
                           // layer's kind decides which is read.
                           for (const LayerRequest &layer : job.layers)
                               CheckRange(option, layer.kind == LayerRequest::Kind::Text ? layer.text.*field.text
                                                                                         : layer.image.*field.image);
                       },
                       [&](double ChartPage::*field) {
                           // Compared here as a double, since CheckRange takes an integer and
                           // would lose the fraction. A NaN fails both comparisons and so the
                           // check.
                           const double value = job.chart.page.*field;
                           fuzz::Check(value >= option.range->minimum && value <= option.range->maximum,
                                       QStringLiteral("%1 accepted %2").arg(QLatin1String(option.name)).arg(value));
                       },
                       [](auto) {},
                   },
                   option.target);
    }
    // The text is trimmed first, so one made only of spaces counts as empty.
    for (const LayerRequest &layer : job.layers)
        if (layer.kind == LayerRequest::Kind::Text)
            fuzz::Check(!layer.text.Text.trimmed().isEmpty(), QStringLiteral("an empty text layer accepted"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayList raw = Arguments(data, size);
    const auto decoded = DecodeArguments(raw);
    if (const auto *usage = std::get_if<QString>(&decoded)) {
        fuzz::Check(!usage->isEmpty(), QStringLiteral("arguments refused without a reason"));
        return 0;
    }
    const QStringList &arguments = std::get<QStringList>(decoded);
    // The counts must agree before the loop below, which indexes the decoded list by positions in
    // the raw one.
    fuzz::Check(arguments.size() == raw.size(), QStringLiteral("arguments lost or added in decoding"));
    // A file name reaches the file system as the very bytes typed.
    for (qsizetype i = 0; i < raw.size(); ++i)
        fuzz::Check(QFile::encodeName(arguments[i]) == raw[i], QStringLiteral("argument %1 changed in decoding").arg(i));

    const auto parsed = ParseRenderArguments(arguments);
    if (const auto *usage = std::get_if<UsageError>(&parsed))
        fuzz::Check(!usage->message.isEmpty(), QStringLiteral("a usage error without a message"));
    else
        CheckJob(std::get<RenderJob>(parsed));

    // The other commands print and return at once; "render" would write files.
    if (!arguments.isEmpty() && arguments.first() != QLatin1String("render")) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int code = RunCommandLine(arguments, out, err);
        fuzz::Check(code == kSuccess || code == kUsageError, QStringLiteral("exit code %1").arg(code));
        out.flush();
        err.flush();
        // A usage error has to speak on the error stream, and a success on the output stream; text
        // on the wrong one does not count.
        fuzz::Check(!(code == kUsageError ? errText : outText).isEmpty(), QStringLiteral("nothing said"));
    }
    return 0;
}
