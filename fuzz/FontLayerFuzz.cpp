#include "FuzzSupport.h"

#include "layers/FontLayer.h"
#include "platform/Error.h"
#include "platform/Raster.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>

// The text layer renderer with fuzzed text and settings: the text engine measures and draws
// whatever characters it is given. The text is kept short so that one run stays fast; how
// long texts cost is a question for the benchmarks, not for the fuzzer.
namespace {

using namespace knot;

constexpr int kMaxCharacters = 12;
// Most runs at sizes a plate is usually drawn at, some up to the largest the designer offers.
constexpr int kUsualMaxFontSize = 48;
constexpr int kMaxFontSize = 220;
constexpr int kBorder = 8;

QString FontName(FuzzedDataProvider &input)
{
    // Installed faces (Latin, CJK with and without bitmaps), the default, and faces that are not there.
    static const std::array<const char *, 7> names = {
        "", "DejaVu Sans", "DejaVu Serif", "WenQuanYi Zen Hei", "AR PL UMing CN", "WenQuanYi Zen Hei Sharp", "没有这种字体"};
    const std::size_t pick = input.ConsumeIntegralInRange<std::size_t>(0, names.size());
    if (pick == names.size())
        return QString::fromUtf8(input.ConsumeRandomLengthString(24));
    return QString::fromUtf8(names[pick]);
}

QString Text(FuzzedDataProvider &input)
{
    const QString all = QString::fromUtf8(input.ConsumeRemainingBytesAsString());
    const QList<uint> characters = all.toUcs4();
    QString text;
    for (qsizetype i = 0; i < characters.size() && i < kMaxCharacters; ++i)
        text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&characters[i]), 1);
    return text;
}

QString Describe(const TKnotFontLayerData &d)
{
    QStringList codes;
    for (const uint c : d.Text.toUcs4())
        codes += QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\"%1\" size %2%3, angle %4, text %5")
        .arg(d.FontName)
        .arg(d.FontSize)
        .arg(d.Bold ? QStringLiteral(" bold") : QString())
        .arg(d.Angle)
        .arg(codes.join(u' '));
}

bool BorderIsWhite(const QImage &raster)
{
    for (int y = 0; y < raster.height(); ++y) {
        const bool wholeRow = y < kBorder || y >= raster.height() - kBorder;
        const auto *row = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        for (int x = 0; x < raster.width(); ++x)
            if ((wholeRow || x < kBorder || x >= raster.width() - kBorder) && !IsWhite(row[x]))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TKnotFontLayerData record;
    const bool large = input.ConsumeIntegralInRange(0, 7) == 0;
    record.FontSize = input.ConsumeIntegralInRange(5, large ? kMaxFontSize : kUsualMaxFontSize);
    record.Bold = input.ConsumeBool();
    record.Angle = input.ConsumeIntegralInRange(0, 360);
    record.FontName = FontName(input);
    record.Text = Text(input);
    const QString what = Describe(record);

    // The renderer replaces whatever raster it is handed.
    QImage first(3, 5, QImage::Format_Grayscale8);
    first.fill(0);
    QImage second;
    try {
        {
            const fuzz::FreshMemoryFill fill(0x5A);
            RenderFontLayer(record, first);
        }
        const fuzz::FreshMemoryFill fill(0xA5);
        RenderFontLayer(record, second);
    } catch (const KnotError &error) {
        fuzz::Check(!error.message().isEmpty(), QStringLiteral("a refusal without a reason: ") + what);
        return 0;
    }
    fuzz::Check(first.format() == kRasterFormat, QStringLiteral("not the raster format: ") + what);
    fuzz::Check(first.width() >= 2 * kBorder && first.height() >= 2 * kBorder,
                QStringLiteral("%1 x %2 leaves no room for the border: ").arg(first.width()).arg(first.height())
                    + what);
    fuzz::Check(BorderIsWhite(first), QStringLiteral("text drawn into the white border: ") + what);
    fuzz::Check(first == second, QStringLiteral("the same record gave two rasters: ") + what);
    return 0;
}
