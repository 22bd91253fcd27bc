#include "FuzzSupport.h"

#include "layers/ImageEffect.h"
#include "layers/PictureOps.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "support/ReferencePictureOps.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <limits>

// The image pipeline with fuzzed settings on a small fuzzed picture. Besides its own promises
// (the raster format, the size it says, a refusal that changes nothing), the one pass must give
// what the plain steps give one after another.
namespace {

using namespace knot;

// Small enough that a run stays fast at 400 % and any angle.
constexpr int kMaxSourceSide = 24;

// Settings whose steps the plain reference computes exactly; beyond them (values that reach
// int's ends) only the pipeline's own promises are checked.
constexpr int kComparableAdjustment = 100'000;

int Adjustment(FuzzedDataProvider &input, bool extreme)
{
    if (extreme)
        return input.ConsumeIntegral<std::int32_t>();
    return input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange(-300, 300);
}

TImageEffectData Settings(FuzzedDataProvider &input)
{
    // Rarely: values at int's ends cost the pipeline large tables, and are checked for crashes only.
    const bool extreme = input.ConsumeIntegralInRange(0, 255) == 0;
    TImageEffectData d;
    d.Red = Adjustment(input, extreme);
    d.Green = Adjustment(input, extreme);
    d.Blue = Adjustment(input, extreme);
    d.Brightness = Adjustment(input, extreme);
    d.Contrast = Adjustment(input, extreme);
    d.Saturation = Adjustment(input, extreme);
    d.ColorSplit = input.ConsumeBool() ? 0 : input.ConsumeIntegralInRange(0, 255);
    d.Invert = input.ConsumeBool();
    // At most 0 percent gives an empty picture; the edited range starts at 5.
    d.RateWidth = input.ConsumeIntegralInRange(-5, 400);
    d.RateHeight = input.ConsumeBool() ? d.RateWidth : input.ConsumeIntegralInRange(-5, 400);
    d.Angle = input.ConsumeIntegralInRange(0, 360);
    d.Flip = input.ConsumeBool();
    d.Flop = input.ConsumeBool();
    d.Dither = input.ConsumeBool();
    return d;
}

bool Comparable(const TImageEffectData &d)
{
    for (const std::int32_t v : {d.Red, d.Green, d.Blue, d.Brightness, d.Contrast, d.Saturation})
        if (v < -kComparableAdjustment || v > kComparableAdjustment)
            return false;
    return true;
}

// Pixels from the rest of the input, three bytes each; when they run out, the picture repeats them.
QImage SourcePicture(FuzzedDataProvider &input)
{
    const int width = input.ConsumeIntegralInRange(0, kMaxSourceSide);
    const int height = input.ConsumeIntegralInRange(0, kMaxSourceSide);
    if (width == 0 || height == 0)
        return QImage();
    QImage picture(width, height, kRasterFormat);
    const std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    std::size_t at = 0;
    const auto next = [&]() -> std::uint8_t {
        if (bytes.empty())
            return std::uint8_t(at++ * 37);
        return bytes[at++ % bytes.size()];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t r = next(), g = next(), b = next();
            picture.setPixel(x, y, qRgb(r, g, b));
        }
    return picture;
}

// The steps one after another, each over the whole picture.
QImage StepByStep(const TImageEffectData &d, const QImage &source)
{
    const QSize turned = GetRotatedSize(source.width(), source.height(), d.Angle);
    QImage p = test::NewWhitePicture(turned.width(), turned.height());
    test::RotatePicture(source, p, turned.width() / 2, turned.height() / 2, d.Angle);
    p = test::ResizeNearest(p, QSize(int(ScaledSide(turned.width(), d.RateWidth)),
                                     int(ScaledSide(turned.height(), d.RateHeight))));
    const auto mapped = [](std::int32_t v, int lo, int hi) { return int(MapAdjustment(v, lo, hi)); };
    if (d.Red != 0 || d.Green != 0 || d.Blue != 0)
        test::OffsetChannels(p, mapped(d.Red, -255, 255), mapped(d.Green, -255, 255), mapped(d.Blue, -255, 255));
    if (d.Brightness != 0)
        test::ChangeBrightness(p, mapped(d.Brightness, -256, 256));
    if (d.Contrast != 0)
        test::ChangeContrast(p, mapped(d.Contrast, -256, 256));
    if (d.Saturation != 0)
        test::ChangeSaturation(p, mapped(d.Saturation, 0, 510));
    test::ConvertToGrey(p);
    if (d.Invert)
        test::InvertPicture(p);
    if (d.Flip)
        test::MirrorLeftRight(p);
    if (d.Flop)
        test::MirrorTopBottom(p);
    // The error diffusion runs over the mirrored picture; the threshold is the same either way.
    if (d.Dither)
        test::DiffuseErrors(p, d.ColorSplit == 0 ? 128 : std::clamp(d.ColorSplit, 1, 255));
    else
        ApplyColorSplit(d.ColorSplit, p);
    return p;
}

QString Describe(const TImageEffectData &d, const QImage &source)
{
    return QStringLiteral("%1 x %2, angle %3, rates %4/%5, rgb %6/%7/%8, brightness %9, contrast %10, saturation %11, "
                          "split %12, invert %13, flip %14, flop %15, dither %16")
        .arg(source.width())
        .arg(source.height())
        .arg(d.Angle)
        .arg(d.RateWidth)
        .arg(d.RateHeight)
        .arg(d.Red)
        .arg(d.Green)
        .arg(d.Blue)
        .arg(d.Brightness)
        .arg(d.Contrast)
        .arg(d.Saturation)
        .arg(d.ColorSplit)
        .arg(d.Invert)
        .arg(d.Flip)
        .arg(d.Flop)
        .arg(d.Dither);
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
    const TImageEffectData settings = Settings(input);
    const QImage source = SourcePicture(input);
    const QString what = Describe(settings, source);

    QImage picture = source;
    try {
        // Pixels the pipeline never wrote would take the fill, which the steps do not make.
        const fuzz::FreshMemoryFill fill(0x5A);
        ApplyImageEffect(settings, picture);
    } catch (const KnotError &error) {
        fuzz::Check(!error.message().isEmpty(), QStringLiteral("a refusal without a reason: ") + what);
        fuzz::Check(picture == source, QStringLiteral("a refusal changed the picture: ") + what);
        return 0;
    }

    const QSize turned = GetRotatedSize(source.width(), source.height(), settings.Angle);
    const std::int64_t width = ScaledSide(turned.width(), settings.RateWidth);
    const std::int64_t height = ScaledSide(turned.height(), settings.RateHeight);
    if (width <= 0 || height <= 0) {
        fuzz::Check(IsEmptyPicture(picture), QStringLiteral("a scaled side of 0 left pixels: ") + what);
        return 0;
    }
    fuzz::Check(picture.size() == QSize(int(width), int(height)),
                QStringLiteral("%1 x %2, not the size promised: ").arg(picture.width()).arg(picture.height()) + what);
    fuzz::Check(picture.format() == kRasterFormat, QStringLiteral("not the raster format: ") + what);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = row[x] & 0xFFFFFFu;
            const bool grey = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            const bool blackOrWhite = p == 0 || p == 0xFFFFFFu;
            fuzz::Check(settings.ColorSplit == 0 && !settings.Dither ? grey : blackOrWhite,
                        QStringLiteral("pixel (%1, %2) is %3: ").arg(x).arg(y).arg(p, 6, 16, QLatin1Char('0')) + what);
        }
    }
    if (Comparable(settings))
        fuzz::Check(picture == StepByStep(settings, source),
                    QStringLiteral("the one pass differs from the steps: ") + what);
    return 0;
}
