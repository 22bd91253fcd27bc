/*
 * Turns, resizes, recolours, dithers and mirrors pictures one pixel at a time through pixel() and
 * setPixel(). The colour steps pass a rule to EachPixel or EachChannel, which skips empty
 * pictures, works in 64 bits and clamps once at the end, so a rule may leave 0 to 255. The other
 * steps do their own check and conversion. FixedTurnOf and NearestResizeMap come from the layers
 * headers, so a comparison with the pipeline does not test those two on their own.
 */
#include "support/ReferencePictureOps.h"

#include "layers/PictureOps.h"
#include "layers/TurnScaleAndGrey.h"
#include "platform/Raster.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace knot::test {

namespace {

// Clamping comes before the narrowing to int, so a huge value ends at 0 or 255 and does not wrap.
int Clamp255(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255)); }

// a / b rounded down, for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b)
{
    // C++ division cuts toward zero, so a negative a with a remainder needs one less: -9 / 16
    // gives 0, and the result is -1.
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Every pixel replaced by change(red, green, blue), which sets the three channels in place.
void EachPixel(QImage &picture, const std::function<void(std::int64_t &, std::int64_t &, std::int64_t &)> &change)
{
    if (IsEmptyPicture(picture))
        return;
    // On an indexed image setPixel would take a palette index and not a colour, so the picture is
    // converted first.
    picture = AsRaster(picture);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            std::int64_t r = qRed(p), g = qGreen(p), b = qBlue(p);
            change(r, g, b);
            picture.setPixel(x, y, qRgb(Clamp255(r), Clamp255(g), Clamp255(b)));
        }
}

// The same rule for each channel on its own.
void EachChannel(QImage &picture, const std::function<std::int64_t(std::int64_t)> &rule)
{
    EachPixel(picture, [&](std::int64_t &r, std::int64_t &g, std::int64_t &b) {
        r = rule(r);
        g = rule(g);
        b = rule(b);
    });
}

} // namespace

QImage NewWhitePicture(int width, int height)
{
    QImage picture = NewRaster(width, height);
    if (!picture.isNull())
        picture.fill(kWhitePixel);
    return picture;
}

void RotatePicture(const QImage &source, QImage &destination, int centerX, int centerY, int angle)
{
    if (IsEmptyPicture(destination) || IsEmptyPicture(source))
        return;
    destination = AsRaster(destination);
    const FixedTurn turn = FixedTurnOf(angle);
    const std::int64_t w = source.width(), h = source.height();
    for (int y = 0; y < destination.height(); ++y)
        for (int x = 0; x < destination.width(); ++x) {
            // Widened before subtracting, so a centre far from the picture cannot overflow.
            const std::int64_t dx = std::int64_t(x) - centerX, dy = std::int64_t(y) - centerY;
            // Coordinates are in 32768ths of a pixel, so w * 16384 is half the width. With cos
            // 32768, sin 0 and w = 4, dx = -2 gives fx = 0 and source column 0, and dx = 1 gives
            // 98304 and column 3.
            const std::int64_t fx = dx * turn.cos - dy * turn.sin + w * 16384;
            const std::int64_t fy = dx * turn.sin + dy * turn.cos + h * 16384;
            if (fx + 16383 < 0 || fy + 16383 < 0)
                continue;
            // Adding 16383, one less than half, sends an exact half down: fx = 16384 still gives
            // column 0.
            const std::int64_t sx = (fx + 16383) >> 15, sy = (fy + 16383) >> 15;
            if (sx < w && sy < h)
                destination.setPixel(x, y, source.pixel(int(sx), int(sy)));
        }
}

QImage ResizeNearest(const QImage &source, QSize size)
{
    if (IsEmptyPicture(source) || size.width() <= 0 || size.height() <= 0)
        return QImage();
    const QImage from = AsRaster(source);
    if (from.size() == size)
        return from.copy();
    const ResizeMap map = NearestResizeMap(from.size(), size);
    QImage result = NewRaster(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            result.setPixel(x, y, from.pixel(map.columns[std::size_t(x)], map.rows[std::size_t(y)]));
    return result;
}

void OffsetChannels(QImage &picture, int red, int green, int blue)
{
    EachPixel(picture, [&](std::int64_t &r, std::int64_t &g, std::int64_t &b) {
        r += red;
        g += green;
        b += blue;
    });
}

void ChangeBrightness(QImage &picture, int k)
{
    const std::int64_t kk = k;
    // A positive k moves the level toward 255 and a negative one toward 0: level 100 becomes 177
    // at k = 128 and 50 at k = -128. Negating kk keeps the shifted value from being negative, so
    // the step is rounded toward zero both ways.
    EachChannel(picture, [kk](std::int64_t i) {
        if (kk > 0)
            return i + (((255 - i) * kk) >> 8);
        if (kk < 0)
            return i - ((i * -kk) >> 8);
        return i;
    });
}

void ChangeContrast(QImage &picture, int k)
{
    const std::int64_t kk = k;
    // The division cuts toward zero, which keeps levels on both sides of 128 symmetric: at k =
    // 100, 100 goes to 90 and 156 to 166. A right shift would give 89 for the first.
    EachChannel(picture, [kk](std::int64_t i) { return i + ((i - 128) * kk) / 256; });
}

void ChangeSaturation(QImage &picture, int s)
{
    const auto a = [s](std::int64_t i) { return (std::int64_t(s) * i) >> 8; };
    EachPixel(picture, [&](std::int64_t &r, std::int64_t &g, std::int64_t &b) {
        // s = 0 leaves just the grey and s = 256 gives back the channel exactly. a(r) and a(grey)
        // are rounded separately; folding them into a(r - grey) can change the result by one.
        const std::int64_t grey = r / 3 + g / 3 + b / 3;
        r = grey + a(r) - a(grey);
        g = grey + a(g) - a(grey);
        b = grey + a(b) - a(grey);
    });
}

void ConvertToGrey(QImage &picture)
{
    // Each channel is divided before adding, so 200, 100, 50 gives 66 + 33 + 16 = 115, where a
    // third of the sum would give 116. The whole sum is worked out before any channel is
    // overwritten.
    EachPixel(picture, [](std::int64_t &r, std::int64_t &g, std::int64_t &b) { r = g = b = r / 3 + g / 3 + b / 3; });
}

void InvertPicture(QImage &picture)
{
    EachChannel(picture, [](std::int64_t i) { return 255 - i; });
}

void DiffuseErrors(QImage &picture, int threshold)
{
    if (IsEmptyPicture(picture))
        return;
    picture = AsRaster(picture);
    const int w = picture.width(), h = picture.height();
    // Errors are kept apart from the pixels as whole sixteenths, so nothing is rounded or clamped
    // until a pixel's turn comes.
    std::vector<std::vector<std::int64_t>> gathered(std::size_t(h), std::vector<std::int64_t>(std::size_t(w), 0));
    const auto give = [&](int x, int y, std::int64_t sixteenths) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            gathered[std::size_t(y)][std::size_t(x)] += sixteenths;
    };
    for (int y = 0; y < h; ++y) {
        const int ahead = y % 2 == 0 ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            // i counts steps and x is the column, which runs from w - 1 down to 0 on odd rows.
            // ahead turns with it, so the shares below swap sides as well.
            const int x = ahead == 1 ? i : w - 1 - i;
            const std::int64_t value =
                qBlue(picture.pixel(x, y)) + FloorDivide(gathered[std::size_t(y)][std::size_t(x)] + 8, 16);
            const int level = value >= threshold ? 255 : 0;
            picture.setPixel(x, y, qRgb(level, level, level));
            // With threshold 128, a value of 100 turns black and passes on 700, 300, 500 and 100
            // sixteenths, together the full 100 levels. The next pixel gains floor(708 / 16) = 44
            // if it has gathered nothing else. Shares go only to pixels not yet visited.
            const std::int64_t error = value - level;
            give(x + ahead, y, 7 * error);
            give(x - ahead, y + 1, 3 * error);
            give(x, y + 1, 5 * error);
            give(x + ahead, y + 1, 1 * error);
        }
    }
}

void MirrorLeftRight(QImage &picture)
{
    if (IsEmptyPicture(picture))
        return;
    picture = AsRaster(picture);
    const QImage before = picture; // kept as it is when picture's pixels change
    // With width 4, column 3 is written after column 0 has been replaced, so its new colour must
    // come from the copy. The middle column of an odd width stays as it is.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, before.pixel(picture.width() - 1 - x, y));
}

void MirrorTopBottom(QImage &picture)
{
    if (IsEmptyPicture(picture))
        return;
    picture = AsRaster(picture);
    const QImage before = picture; // kept as it is when picture's pixels change
    // The lower rows are written after the upper ones have changed, so they too must read from the
    // copy.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, before.pixel(x, picture.height() - 1 - y));
}

} // namespace knot::test
