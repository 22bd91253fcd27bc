/*
 * Turns literal rows of numbers into grey rasters and masks and back again, so tests can state and
 * compare pixels directly. What Load puts in, Contents returns, for values from 0 to 255.
 */
#pragma once

#include "platform/Canvas.h"
#include "platform/Raster.h"
#include "textengine/SatinMask.h"

#include <QImage>
#include <vector>

namespace knot::test {

using Rows = std::vector<std::vector<int>>;

// A grey raster holding the given rows.
inline QImage GreyRaster(const Rows &rows)
{
    // The first row sets the width, so there must be at least one row and none may be shorter.
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_Grayscale8);
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c)
            image.scanLine(r)[c] = static_cast<uchar>(rows[r][c]);
    return image;
}

// A mask with exactly these bytes (rows from the top).
inline void Load(TSatinMask &mask, const Rows &rows)
{
    // At fqNone each pixel becomes one mask byte. The mask keeps this quality afterwards.
    mask.SetQuality(fqNone);
    const QImage raster = GreyRaster(rows);
    mask.Downsample(raster, raster.size());
}

inline Rows Contents(const TSatinMask &mask)
{
    Rows rows(mask.Height(), std::vector<int>(mask.Width()));
    for (int r = 0; r < mask.Height(); ++r)
        for (int c = 0; c < mask.Width(); ++c)
            rows[r][c] = mask.ScanLine(r)[c];
    return rows;
}

inline QImage WhiteRaster(int w, int h)
{
    QImage raster = NewRaster(w, h);
    raster.fill(kWhitePixel);
    return raster;
}

} // namespace knot::test
