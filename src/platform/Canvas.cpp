/*
 * Keeps the font, brush and pen state and draws boxes and images onto a raster owned elsewhere.
 * Each drawing operation first goes through Raster(), which settles the pixel format, so the code
 * after it can rely on four-byte pixels.
 */
#include "platform/Canvas.h"

#include "platform/Raster.h"

#include <QPainter>

namespace knot {

void CanvasFont::SetName(const QString &name)
{
    name_ = name;
    handle_.reset();
}

void CanvasFont::SetSize(int points)
{
    size_ = points;
    handle_.reset();
}

void CanvasFont::SetStyle(TFontStyles style)
{
    style_ = style;
    handle_.reset();
}

FontDescription CanvasFont::Handle() const
{
    // An installed description wins as a whole. Name, size and style keep their own values
    // meanwhile, so setting the size afterwards also brings back the face and style held here.
    if (handle_)
        return *handle_;
    FontDescription d;
    d.face = name_;
    d.height = -PointsToPixels(size_);
    d.weight = (style_ & fsBold) ? 700 : 400;
    d.italic = (style_ & fsItalic) != 0;
    d.underline = (style_ & fsUnderline) != 0;
    d.strikeOut = (style_ & fsStrikeOut) != 0;
    return d;
}

QImage &RasterCanvas::Raster()
{
    // The fills and the blender write four-byte pixels by address.
    if (!raster_->isNull() && raster_->format() != kRasterFormat)
        *raster_ = AsRaster(*raster_);
    return *raster_;
}

void RasterCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    QImage &raster = Raster();
    if (brush_.Style == bsSolid) {
        if (pen_.Color == brush_.Color) // one colour: a single pass over the pixels
            FillBox(raster, x1, y1, x2, y2, brush_.Color);
        else
            DrawFilledBox(raster, x1, y1, x2, y2, pen_.Color, brush_.Color);
        return;
    }
    // Without this an empty box would still get edges: with y1 and y2 both 3, rows 3 and 2 would
    // be drawn.
    if (x2 <= x1 || y2 <= y1)
        return;
    FillBox(raster, x1, y1, x2, y1 + 1, pen_.Color);
    FillBox(raster, x1, y2 - 1, x2, y2, pen_.Color);
    FillBox(raster, x1, y1, x1 + 1, y2, pen_.Color);
    // x2 and y2 lie just outside the box, so from 0 to 5 the right edge is column 4.
    FillBox(raster, x2 - 1, y1, x2, y2, pen_.Color);
}

void RasterCanvas::Draw(int x, int y, const QImage &graphic)
{
    QImage &raster = Raster();
    if (raster.isNull() || graphic.isNull())
        return;
    QPainter painter(&raster);
    painter.drawImage(QPoint(x, y), graphic);
}

void RasterCanvas::StretchDraw(const QRect &rect, const QImage &graphic)
{
    QImage &raster = Raster();
    if (raster.isNull() || graphic.isNull() || rect.isEmpty())
        return;
    QPainter painter(&raster);
    // Smoothing would blend neighbouring pixels into colours the graphic does not have.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, graphic);
}

} // namespace knot
