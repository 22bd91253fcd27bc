#include "platform/GlyphRasterizer.h"

#include <QFontMetrics>
#include <QPainter>

namespace knot {

void DrawGlyphs(QImage &grey, int x, int y, const FontDescription &font, const QString &text)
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
        painter.rotate(-font.escapement / 10.0); // Qt turns clockwise on screen
    painter.drawText(QPoint(0, QFontMetrics(qfont, &grey).ascent()), text);
}

} // namespace knot
