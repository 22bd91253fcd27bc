#pragma once

#include "platform/FontDescription.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace knot::test {

// The plain way to draw what DrawGlyphs draws: the whole text in one drawText
// (whose time grows with the square of a long line's glyphs at large sizes).
// The reference the glyph rasteriser's pixels are checked against.
inline void DrawGlyphsInOneCall(QImage &grey, int x, int y, const FontDescription &font, const QString &text)
{
    if (grey.isNull() || text.isEmpty())
        return;
    const QFont qfont = ToQFont(font);
    QPainter painter(&grey);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(qfont);
    painter.setPen(Qt::white);
    painter.translate(x, y);
    if (font.escapement != 0)
        painter.rotate(-font.escapement / 10.0);
    painter.drawText(QPoint(0, QFontMetrics(qfont, &grey).ascent()), WithoutControlCharacters(text));
}

} // namespace knot::test
