#include "platform/GlyphRasterizer.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace knot {

namespace {

// Qt fills the outlines of the glyphs of one call as one path, at sizes beyond
// its glyph cache. Its scan converter keeps each row's crossings in a search
// tree that a row of glyphs, crossed left to right, degrades into a list: the
// time grows with the square of the glyphs on a row. Filled a few glyphs at a
// time, every row holds few crossings, and the pixels are the same, each one
// inked when its centre lies inside a glyph.
constexpr int kGlyphsPerFill = 8;

// Draws the text's glyphs from one shaping, at the positions one drawText
// would give them, a few glyphs per fill. False, with nothing drawn, when the
// text does not lay out on one line.
bool DrawInPieces(QPainter &painter, QPaintDevice *device, const QFont &font, int ascent, const QString &text)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid() || layout.lineCount() != 1 || line.textStart() != 0 || line.textLength() != text.size())
        return false;
    // The run positions stand on the line's baseline; drawText stands on the font's ascent.
    const QPointF shift(0, ascent - line.ascent());
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype start = 0; start < glyphs.size(); start += kGlyphsPerFill) {
            const qsizetype count = std::min<qsizetype>(kGlyphsPerFill, glyphs.size() - start);
            QGlyphRun piece = run;
            piece.setGlyphIndexes(glyphs.mid(start, count));
            piece.setPositions(positions.mid(start, count));
            painter.drawGlyphRun(shift, piece);
        }
    }
    return true;
}

} // namespace

void DrawGlyphs(QImage &grey, int x, int y, const FontDescription &font, const QString &original)
{
    const QString text = WithoutControlCharacters(original);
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
    const int ascent = QFontMetrics(qfont, &grey).ascent();
    // Only a level row of glyphs crowds the rows of one fill; turned text and
    // the lines under or through the text are left to one drawText.
    const bool level = font.escapement % 1800 == 0;
    if (level && !font.underline && !font.strikeOut && DrawInPieces(painter, &grey, qfont, ascent, text))
        return;
    painter.drawText(QPoint(0, ascent), text);
}

} // namespace knot
