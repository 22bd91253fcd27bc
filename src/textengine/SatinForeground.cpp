/*
 * Fills an image with the colours that text is later blended through. The gradient, noise and
 * texture preparations replace the image with one of the requested size and then paint it, while
 * AddNoise works on an image that is already painted and so has to run after one of them. Pixel
 * rows are written as QRgb values, which relies on NewRaster giving 32 bits per pixel.
 */
#include "textengine/SatinForeground.h"

#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "platform/SharedRandom.h"
#include "textengine/SatinEffect.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace knot {

namespace {

// True when the colour changes along a row, so the gradient's length is the width and not the
// height.
bool IsHorizontal(TSatinGradualStyle style)
{
    return style == satingsLeftToRight || style == satingsRightToLeft || style == satingsCenterToLeftRight;
}

bool IsCentred(TSatinGradualStyle style)
{
    return style == satingsCenterToLeftRight || style == satingsCenterToTopBottom;
}

// c1 + (c2 - c1) * i div n in each channel, truncated toward zero.
QRgb Step(TColor c1, TColor c2, int i, int n)
{
    // From 0 to 255 with i = 1 and n = 4 this adds 63; from 255 to 0 it subtracts 63 and gives
    // 192. Multiplying before dividing keeps the precision.
    const auto channel = [i, n](int a, int b) { return a + (b - a) * i / n; };
    return ToPixel(MakeColor(channel(RedOf(c1), RedOf(c2)), channel(GreenOf(c1), GreenOf(c2)),
                             channel(BlueOf(c1), BlueOf(c2))));
}

void Reset(QImage &foreground, int width, int height) { foreground = NewRaster(width, height); }

} // namespace

void PrepareGradient(QImage &foreground, int width, int height, const TSatinGradual &gradual)
{
    Reset(foreground, width, height);
    const TSatinGradualStyle style = gradual.Style();
    const int length = IsHorizontal(style) ? width : height;
    // Stops before a negative length could reach the vector's size.
    if (foreground.isNull() || length <= 0)
        return;
    // Half the line, rounded up so that an odd length includes its middle: 5 gives 3 steps, and 4
    // gives 2.
    const int steps = IsCentred(style) ? (length + 1) / 2 : length;
    // The other styles run from the end colour to the start colour; for the centred ones that puts
    // the end colour at the edges.
    const bool forward = style == satingsLeftToRight || style == satingsTopToBottom;
    const TColor c1 = (forward ? gradual.StartColor() : gradual.EndColor()) & 0xFFFFFFu;
    const TColor c2 = (forward ? gradual.EndColor() : gradual.StartColor()) & 0xFFFFFFu;
    std::vector<QRgb> line(static_cast<std::size_t>(length));
    for (int i = 0; i < steps; ++i)
        line[i] = Step(c1, c2, i, steps); // the last entry stops one step short of c2
    // Mirrors the first half: for length 5, entries 0 and 1 go to 4 and 3, and entry 2 is written
    // onto itself.
    if (IsCentred(style))
        for (int j = 0; j < steps; ++j)
            line[length - 1 - j] = line[j];
    for (int r = 0; r < height; ++r) {
        auto *row = reinterpret_cast<QRgb *>(foreground.scanLine(r));
        // A horizontal gradient repeats the whole line in each row, a vertical one fills row r
        // with entry r.
        if (IsHorizontal(style))
            std::copy(line.begin(), line.end(), row);
        else
            std::fill(row, row + width, line[r]);
    }
}

void PrepareNoise(QImage &foreground, int width, int height, TColor fontColor, int noise)
{
    Reset(foreground, width, height);
    // Subtracting half the noise centres the spread: with noise 10 and a draw of 9, channel 100
    // becomes 104 and channel 253 is held at 255.
    const auto spread = [noise](int channel) { return std::clamp(channel + Random(noise) - noise / 2, 0, 255); };
    for (int r = 0; r < height; ++r) {
        auto *row = reinterpret_cast<QRgb *>(foreground.scanLine(r));
        for (int c = 0; c < width; ++c) {
            // Separate statements fix the order of the draws; as call arguments they could be
            // evaluated in any order.
            const int red = spread(RedOf(fontColor));
            const int green = spread(GreenOf(fontColor));
            const int blue = spread(BlueOf(fontColor));
            row[c] = ToPixel(MakeColor(red, green, blue));
        }
    }
}

void AddNoise(QImage &foreground, int amount)
{
    for (int r = 0; r < foreground.height(); ++r) {
        auto *row = reinterpret_cast<QRgb *>(foreground.scanLine(r));
        for (int c = 0; c < foreground.width(); ++c) {
            // Starts opaque, so the old alpha byte is dropped.
            QRgb pixel = 0xFF000000u;
            for (const int shift : {0, 8, 16}) { // blue, green, red: the bytes in memory order
                const int value = static_cast<int>((row[c] >> shift) & 0xFF) + Random(amount) - amount / 2;
                // Without the clamp a value outside 0 to 255 would spill into the neighbouring
                // channels.
                pixel |= static_cast<QRgb>(std::clamp(value, 0, 255)) << shift;
            }
            row[c] = pixel;
        }
    }
}

void DrawTiled(QImage &target, const QRect &rect, const QImage &graphic)
{
    // The size tests also protect the divisions below from a zero divisor.
    if (target.isNull() || graphic.isNull() || graphic.width() <= 0 || graphic.height() <= 0)
        return;
    const int gw = graphic.width(), gh = graphic.height();
    QPainter painter(&target);
    painter.setClipRect(rect);
    // The inclusive bound covers a partial last tile: width 100 with a graphic of 30 draws at 0,
    // 30, 60 and 90, and the clip cuts the last at 100. On an exact multiple the extra tile is
    // clipped away entirely.
    for (int j = 0; j <= rect.height() / gh; ++j)
        for (int i = 0; i <= rect.width() / gw; ++i)
            painter.drawImage(QPoint(rect.left() + gw * i, rect.top() + gh * j), graphic);
}

void PrepareTexture(QImage &foreground, int width, int height, TColor fontColor, const TSatinTexture &texture)
{
    Reset(foreground, width, height);
    if (foreground.isNull())
        return;
    // This colour shows wherever the graphic does not reach.
    foreground.fill(ToPixel(fontColor & 0xFFFFFFu));
    const QImage &graphic = texture.Picture().Graphic();
    RasterCanvas canvas(foreground);
    switch (texture.Mode()) {
    case tmTiled:
        DrawTiled(foreground, QRect(0, 0, width, height), graphic);
        break;
    case tmStretched:
        canvas.StretchDraw(QRect(0, 0, width, height), graphic);
        break;
    case tmCenter:
        // A graphic larger than the area gets a negative position and loses both sides: width 100
        // with a graphic of 140 starts at -20.
        canvas.Draw((width - graphic.width()) / 2, (height - graphic.height()) / 2, graphic);
        break;
    case tmNormal:
        canvas.Draw(0, 0, graphic);
        break;
    }
}

} // namespace knot
