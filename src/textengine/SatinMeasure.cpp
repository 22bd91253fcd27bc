/*
 * Works out three measures of a text by plain arithmetic, with no shared state: its length in
 * bytes, its width once slanted, and the box it fills once turned.
 */
#include "textengine/SatinMeasure.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace knot {

int AnsiLength(const QString &text)
{
    int length = 0;
    for (const uint c : text.toUcs4())
        length += c < 0x80 ? 1 : 2;
    return length;
}

int ItalicWidth(int width, int ansiLength)
{
    if (ansiLength <= 0)
        return width;
    // Width 100 over 10 bytes averages 10 a byte, so 3 is added and the result is 103.
    return width + static_cast<int>(RoundEven(static_cast<long double>(width) / ansiLength * 0.3L));
}

TRotatedBox RotateTextBox(int width, int height, long double angle)
{
    const long double s = std::sin(-angle);
    const long double c = std::cos(-angle);
    const long double hw = width / 2.0L;
    const long double hh = height / 2.0L;
    const auto corner = [](long double x, long double y) {
        return QPoint(static_cast<int>(RoundEven(x)), static_cast<int>(RoundEven(y)));
    };
    const std::array<QPoint, 4> corners{
        corner(-hw * c + hh * s, -hw * s - hh * c), // the text's own top-left
        corner(hw * c + hh * s, hw * s - hh * c),
        corner(-hw * c - hh * s, -hw * s + hh * c),
        corner(hw * c - hh * s, hw * s + hh * c),
    };
    const auto [minX, maxX] = std::minmax({corners[0].x(), corners[1].x(), corners[2].x(), corners[3].x()});
    const auto [minY, maxY] = std::minmax({corners[0].y(), corners[1].y(), corners[2].y(), corners[3].y()});
    TRotatedBox box;
    box.Size = QSize(maxX - minX, maxY - minY);
    // The corners are measured from the text's centre; adding half the box counts from the box's
    // top-left instead. A 100 x 20 text turned a quarter circle has its first corner at (-10, 50),
    // so the box is 20 x 100 and the origin (0, 100).
    box.Origin = QPoint(box.Size.width() / 2 + corners[0].x(), box.Size.height() / 2 + corners[0].y());
    return box;
}

} // namespace knot
