#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

// A logical font as the text engine reads and changes it: the fields it needs
// from a font handle, independent of any canvas.
namespace knot {

struct FontDescription {
    QString face;        // family; an uninstalled or empty face means the default family
    int height = 0;      // pixels: < 0 em height, > 0 cell height, 0 the default size
    int width = 0;       // average character width in pixels, 0 = the face's own
    int weight = 400;    // 1..1000, 400 normal, 700 bold; 0 counts as normal
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int escapement = 0;  // tenths of a degree, counter-clockwise on screen

    bool operator==(const FontDescription &) const = default;
};

// Points to pixels at the fixed 96 pixels per inch of a plate (12 pt = 16 px),
// rounded to nearest; the result is the em height, so the description's height
// is its negative.
int PointsToPixels(int points);

// The family of text layers when theirs is not installed: an installed CJK face.
QString DefaultFontFamily();
// The family a new text layer starts with, in the designer and on the command line, so both
// draw the same plate: the family named 宋体 where one is installed, else the installed Song
// (Ming) face that stands for it, as the window's own text is drawn with.
QString StartingFontFamily();
// The faces that stand for 宋体 and 新宋体, best first.
QStringList SongFaceSubstitutes();
// The face a fresh canvas starts with (the margin labels use it): a clear sans.
QString DefaultCanvasFontFamily();
// True when the family is installed, named by any of its names (in any language).
bool IsFontFamilyInstalled(const QString &family);

// The Qt font for a description: crisp (no anti-aliasing, fixed hinting, no
// kerning), its escapement left to the caller. Characters the face lacks fall
// back to the default family.
QFont ToQFont(const FontDescription &description);

// Advance width and cell height (ascent + descent) of the unturned string,
// without its control characters.
QSize MeasureTextCell(const FontDescription &description, const QString &text);

// The text as it is measured and drawn: without the C0 control characters
// other than tab, line feed and carriage return. Those have no glyph in a
// face's character set, yet the default CJK face maps them to empty glyphs:
// whether one got that empty glyph or the face's missing-glyph box depended on
// whether Qt, which loads fallback faces lazily, had already loaded the CJK
// face for the same font, so the same text measured and drew differently in a
// fresh process and later. Taken out, they draw nothing and take no room.
QString WithoutControlCharacters(const QString &text);

} // namespace knot
