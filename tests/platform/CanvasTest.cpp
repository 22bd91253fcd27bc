/*
 * Draws through RasterCanvas onto black rasters whose format is not the canvas's own, once with a
 * filled box and once with satin font text. Each test then looks at the caller's raster, which
 * must have become kRasterFormat at the same size, with the drawing on it and untouched pixels
 * still black.
 */
#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "textengine/SatinFont.h"

#include <gtest/gtest.h>

using namespace knot;

namespace {

// Rasters of every pixel width but the canvas's own four bytes.
const QImage::Format kOtherFormats[] = {QImage::Format_Mono, QImage::Format_Grayscale8, QImage::Format_RGB16,
                                        QImage::Format_RGB888, QImage::Format_ARGB32};

// Filled as RGB32 first, because fill takes a raw pixel value whose meaning depends on the format;
// the conversion then gives black in each of them.
QImage BlackRaster(QImage::Format format, int w, int h)
{
    QImage black(w, h, QImage::Format_RGB32);
    black.fill(0xFF000000u);
    return black.convertToFormat(format);
}

} // namespace

TEST(Canvas, ARasterInAnotherFormatIsConvertedBeforeTheFillsWriteIt)
{
    for (const QImage::Format format : kOtherFormats) {
        QImage raster = BlackRaster(format, 9, 5);
        RasterCanvas canvas(raster);
        canvas.Brush().Color = clWhite;
        canvas.Pen().Color = clRed;
        // Right and bottom are exclusive: 9 and 5 put the red outline on column 8 and row 4.
        canvas.Rectangle(1, 1, 9, 5); // the last column and row of the raster included
        ASSERT_EQ(raster.format(), kRasterFormat) << format;
        ASSERT_EQ(raster.size(), QSize(9, 5)) << format;
        EXPECT_EQ(raster.pixel(0, 0), 0xFF000000u) << format; // outside the box: kept
        EXPECT_EQ(raster.pixel(8, 4), ToPixel(clRed)) << format;
        EXPECT_EQ(raster.pixel(4, 2), ToPixel(clWhite)) << format;
    }
}

TEST(Canvas, TextBlendsOntoARasterInAnotherFormat)
{
    for (const QImage::Format format : kOtherFormats) {
        QImage raster = BlackRaster(format, 60, 30);
        RasterCanvas canvas(raster);
        canvas.Font().SetName(QStringLiteral("DejaVu Sans"));
        canvas.Font().SetColor(clWhite);
        // No background is painted behind the letters, so the pixels counted below are ink alone.
        canvas.Brush().Style = bsClear;
        TSatinFont font(&canvas);
        font.TextOut(50, 2, QStringLiteral("HH")); // runs past the right edge
        ASSERT_EQ(raster.format(), kRasterFormat) << format;
        int ink = 0;
        // Blending leaves shades between black and white at the edges of letters, so whatever is
        // no longer pure black counts as ink.
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 0; x < raster.width(); ++x)
                ink += raster.pixel(x, y) != 0xFF000000u;
        EXPECT_GT(ink, 10) << format;
    }
}
