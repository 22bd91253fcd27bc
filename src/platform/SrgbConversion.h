#pragma once

#include <QByteArray>
#include <QImage>

// Pictures come with a colour space of their own (a PNG's gamma or chromaticities, an ICC
// profile in a PNG, JPEG, WebP or TIFF); browsers show them converted to sRGB, and so do we.
namespace knot {

// The picture with its pixels as sRGB numbers: one whose colour space is valid and not
// sRGB converted (its transparency kept, for the caller to lay over white), any other
// returned as it is, at no cost. A colour space Qt cannot convert from leaves the pixels.
QImage InSrgb(const QImage &picture);

// The colour space of an ICC profile's bytes given to the picture, when Qt understands it;
// an empty or unreadable profile leaves the picture as it is (read as sRGB, as browsers do).
void SetIccProfile(QImage &picture, const QByteArray &profile);

} // namespace knot
