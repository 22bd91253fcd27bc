#pragma once

#include "platform/BmpHeader.h"

#include <QByteArray>
#include <QImage>

// BMPs whose rows are run-length coded (RLE8, RLE4). Qt's reader leaves the pixels the
// codes skip, and every pixel of a row a run overflows, undefined, so these are ours.
namespace knot {

inline constexpr quint32 kBmpRle8 = 1;
inline constexpr quint32 kBmpRle4 = 2;

inline bool IsRunLengthCoded(const BmpLayout &layout)
{
    return layout.compression == kBmpRle8 || layout.compression == kBmpRle4;
}

// Whether every run, literal and jump stays inside its row and the picture, and every
// literal inside the file. The codes may end early, without an end-of-picture code.
bool RleCodesStayInside(const QByteArray &bytes, const BmpLayout &layout);

// The picture in the raster format; pixels the codes skip (jumps, rows ended early, codes
// that stop before the last row) are white, as no knot. Call only for a layout whose
// codes stay inside (BmpLayoutFault finds none).
QImage DecodeRleBmp(const QByteArray &bytes, const BmpLayout &layout);

} // namespace knot
