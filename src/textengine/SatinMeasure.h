#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

// The arithmetic of measuring text for a mask.
namespace knot {

// Length of the text in the ANSI code page of a Chinese system: a character
// outside ASCII takes two bytes.
int AnsiLength(const QString &text);

// Italic text is widened by three tenths of an average character (the advance
// leaves out the slant's overhang).
int ItalicWidth(int width, int ansiLength);

struct TRotatedBox {
    QSize Size;
    QPoint Origin; // where the text's top-left corner, its reference point, lies in the box
};

// The bounding box of a width x height text box turned by angle (radians,
// counter-clockwise on screen, y growing downward).
TRotatedBox RotateTextBox(int width, int height, long double angle);

} // namespace knot
