#include "layers/ImageEffect.h"

#include "layers/PictureOps.h"
#include "layers/ResultRaster.h"
#include "layers/TurnScaleAndGrey.h"
#include "platform/Error.h"
#include "platform/Raster.h"
#include "platform/Rounding.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

namespace knot {

namespace {

struct Point64 {
    std::int64_t x;
    std::int64_t y;
};

Point64 Turn(std::int64_t X, std::int64_t Y, int Angle)
{
    const long double t = static_cast<long double>(Angle) * std::numbers::pi_v<long double> / 180;
    const long double c = std::cos(t);
    const long double s = std::sin(t);
    const auto x = static_cast<long double>(X);
    const auto y = static_cast<long double>(Y);
    return {RoundEven(c * x - s * y), RoundEven(s * x + c * y)};
}

struct Size64 {
    std::int64_t width;
    std::int64_t height;
};

Size64 RotatedSize(int W, int H, int Angle)
{
    const std::int64_t hw = W / 2;
    const std::int64_t hh = H / 2;
    const std::array<Point64, 4> corners = {Turn(-hw, hh, Angle), Turn(hw, hh, Angle),
                                            Turn(-hw, -hh, Angle), Turn(hw, -hh, Angle)};
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
    Size64 size{maxX - minX, maxY - minY};
    if (Angle != 0 && Angle != 360) {
        ++size.width;
        ++size.height;
    }
    return size;
}

int ToInt(std::int64_t v)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TooLarge(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width > kMaxEffectPixels / height;
}

// The most bytes a result of a width x height source at these rates takes at any angle (the
// turned box repeats every half turn). A layer's raster made with this room takes every later
// step of its angle in its own memory, where each larger turn would otherwise need fresh memory.
std::size_t RoomToTurn(int width, int height, int rateWidth, int rateHeight)
{
    std::size_t most = 0;
    for (int angle = 0; angle <= 180; ++angle) {
        const Size64 turned = RotatedSize(width, height, angle);
        const std::int64_t w = ScaledSide(turned.width, rateWidth);
        const std::int64_t h = ScaledSide(turned.height, rateHeight);
        if (w <= 0 || h <= 0 || TooLarge(turned.width, turned.height) || TooLarge(w, h))
            continue;
        most = std::max(most, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    }
    return most;
}

// Threads for a result of this many pixels: starting one costs about what a few ten
// thousand pixels do.
int PassThreads(std::int64_t pixels)
{
    if (pixels < (std::int64_t{1} << 17))
        return 1;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

} // namespace

QSize GetRotatedSize(int W, int H, int Angle)
{
    const Size64 size = RotatedSize(W, H, Angle);
    return {ToInt(size.width), ToInt(size.height)};
}

QPoint RotatePoint(int X, int Y, int Angle)
{
    const Point64 p = Turn(X, Y, Angle);
    return {ToInt(p.x), ToInt(p.y)};
}

std::int64_t ScaledSide(std::int64_t Side, int Rate)
{
    // The product is exact in long double (64-bit mantissa) and cannot overflow there.
    return RoundEven(static_cast<long double>(Side) * Rate / 100);
}

void ApplyImageEffect(const TImageEffectData &Data, QImage &Picture)
{
    ApplyImageEffect(Data, Picture, Picture);
}

namespace {

// Where a result comes from: the source as the raster format (a share or a conversion, so
// that it stays what it is while Out changes), its turned size and its scaled size.
struct EffectGeometry {
    QImage source;
    int width = 0;
    int height = 0;
    QSize rotated;
    std::int64_t scaledWidth = 0;
    std::int64_t scaledHeight = 0;

    bool Empty() const { return scaledWidth <= 0 || scaledHeight <= 0; }
    QSize Scaled() const { return {static_cast<int>(scaledWidth), static_cast<int>(scaledHeight)}; }
};

EffectGeometry GeometryOf(const TImageEffectData &Data, const QImage &Source)
{
    EffectGeometry g;
    g.source = IsEmptyPicture(Source) ? QImage() : AsRaster(Source);
    g.width = g.source.isNull() ? 0 : g.source.width();
    g.height = g.source.isNull() ? 0 : g.source.height();
    const Size64 rotated = RotatedSize(g.width, g.height, Data.Angle);
    if (rotated.width <= 0 || rotated.height <= 0)
        throw KnotError(QCoreApplication::translate("ImageEffect", "图片太小，无法处理：图片至少要有两个像素宽、两个像素高。"));
    g.scaledWidth = ScaledSide(rotated.width, Data.RateWidth);
    g.scaledHeight = ScaledSide(rotated.height, Data.RateHeight);
    if (TooLarge(rotated.width, rotated.height) || TooLarge(g.scaledWidth, g.scaledHeight))
        throw KnotError(QCoreApplication::translate("ImageEffect", "图片太大，无法处理：旋转或缩放后的图片超过四亿个像素。"));
    g.rotated = QSize(static_cast<int>(rotated.width), static_cast<int>(rotated.height));
    return g;
}

// Turned about the centre of the white canvas, scaled, coloured and mirrored in one pass,
// over Window of result (all of it with Dither).
void RunPass(const TImageEffectData &Data, const EffectGeometry &g, QImage &result, const QRect &Window)
{
    const GreySteps steps = EffectSteps(Data);
    const int threads = PassThreads(std::int64_t(Window.width()) * Window.height());
    const int centerX = g.rotated.width() / 2, centerY = g.rotated.height() / 2;
    if (!Data.Dither) {
        TurnScaleAndGreyInto(g.source, g.rotated, centerX, centerY, Data.Angle, steps, result, Window, threads);
        return;
    }
    // Over the finished rows, mirrors and all: the pattern runs over the picture as it lies
    // on the plate. It follows the pass band by band, on rows still in the caches.
    ErrorDiffusion diffusion(Data.ColorSplit, result.width());
    uchar *bits = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    TurnScaleAndGreyInto(g.source, g.rotated, centerX, centerY, Data.Angle, steps, result, threads,
                         [&](int first, int last) { diffusion.Rows(bits, bytesPerLine, first, last); });
}

} // namespace

void ApplyImageEffect(const TImageEffectData &Data, const QImage &Source, QImage &Out)
{
    ApplyImageEffect(Data, Source, Out, QRect(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

QRect ApplyImageEffect(const TImageEffectData &Data, const QImage &Source, QImage &Out, const QRect &Window)
{
    const EffectGeometry g = GeometryOf(Data, Source);
    if (g.Empty()) {
        Out = QImage();
        return {};
    }
    QImage result = ResultRaster(g.Scaled().width(), g.Scaled().height(), Out, g.source, [&] {
        return RoomToTurn(g.width, g.height, Data.RateWidth, Data.RateHeight);
    });
    const QRect part = Data.Dither ? result.rect() : Window & result.rect();
    if (!part.isEmpty())
        RunPass(Data, g, result, part);
    Out = std::move(result);
    return part;
}

void RenderImageEffectPart(const TImageEffectData &Data, const QImage &Source, QImage &Out, const QRect &Window)
{
    const EffectGeometry g = GeometryOf(Data, Source);
    const QRect part = Window & Out.rect();
    if (g.Empty() || Out.size() != g.Scaled() || Data.Dither || part.isEmpty())
        return;
    RunPass(Data, g, Out, part);
}

} // namespace knot
