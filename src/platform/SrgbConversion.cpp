#include "platform/SrgbConversion.h"

#include <QColorSpace>

namespace knot {
namespace {

// Qt converts colour spaces in 8 or 16 bits per channel; a deep picture keeps its depth
// until the conversion is done, so a linear 16-bit file loses no shades in the dark.
QImage::Format WorkingFormat(const QImage &picture)
{
    const bool deep = picture.depth() > 32 || picture.format() == QImage::Format_Grayscale16;
    if (deep)
        return picture.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    return picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

} // namespace

QImage InSrgb(const QImage &picture)
{
    const QColorSpace space = picture.colorSpace();
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return picture;
    QImage converted = picture.convertToFormat(WorkingFormat(picture));
    converted.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return converted;
}

void SetIccProfile(QImage &picture, const QByteArray &profile)
{
    if (profile.isEmpty())
        return;
    const QColorSpace space = QColorSpace::fromIccProfile(profile);
    if (space.isValid())
        picture.setColorSpace(space);
}

} // namespace knot
