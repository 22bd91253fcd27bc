#pragma once

#include "platform/Color.h"
#include "platform/FontDescription.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

// Drawing state over one raster: a font, a brush and a pen, with the few
// operations the text engine and the layer renderer draw through.
namespace knot {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

enum TBrushStyle : unsigned char { bsSolid, bsClear };

// A canvas font: face, size in points, style and colour. A description may be
// installed over it (a "handle", for instance a turned copy); it then rules
// what is measured and drawn until a face, size or style is set again. The
// colour is not part of a description.
class CanvasFont {
public:
    const QString &Name() const { return name_; }
    void SetName(const QString &name);
    int Size() const { return size_; }
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

    FontDescription Handle() const;
    void SetHandle(const FontDescription &description) { handle_ = description; }

    bool operator==(const CanvasFont &) const = default;

private:
    QString name_ = DefaultCanvasFontFamily();
    int size_ = 8;
    TFontStyles style_ = 0;
    TColor color_ = clBlack;
    std::optional<FontDescription> handle_;
};

struct CanvasBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const CanvasBrush &) const = default;
};

struct CanvasPen {
    TColor Color = clBlack;
};

// The raster is referred to, not owned: it may be replaced (resized) while the
// canvas lives, and the canvas then draws on the new one. The canvas draws in
// the program's raster format: a raster in another format is converted to it,
// in place, before anything is drawn (std::bad_alloc when that cannot be held).
class RasterCanvas {
public:
    explicit RasterCanvas(QImage &raster) : raster_(&raster) {}

    // The raster, in the raster format: what writes whole pixels works on.
    QImage &Raster();
    CanvasFont &Font() { return font_; }
    const CanvasFont &Font() const { return font_; }
    CanvasBrush &Brush() { return brush_; }
    CanvasPen &Pen() { return pen_; }

    // The box (x1, y1)-(x2, y2): a 1-pixel pen outline around a brush inside.
    void Rectangle(int x1, int y1, int x2, int y2);
    // The graphic unscaled with its top-left at (x, y), its transparency kept.
    void Draw(int x, int y, const QImage &graphic);
    // The graphic scaled onto the rectangle, nearest pixel.
    void StretchDraw(const QRect &rect, const QImage &graphic);

private:
    QImage *raster_;
    CanvasFont font_;
    CanvasBrush brush_;
    CanvasPen pen_;
};

} // namespace knot
