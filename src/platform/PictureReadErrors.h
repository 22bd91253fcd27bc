#pragma once

#include <QString>

// The sizes the picture decoders refuse, and the reason they give.
namespace knot {

// A header can claim any size; beyond these we refuse rather than try to allocate it.
inline constexpr qint64 kMaxPictureSide = 30000;
inline constexpr qint64 kMaxPicturePixels = 150'000'000;

inline bool PictureSizeAllowed(qint64 width, qint64 height)
{
    return width <= kMaxPictureSide && height <= kMaxPictureSide
        && width * height <= kMaxPicturePixels;
}

inline QString PictureTooLargeReason(qint64 width, qint64 height)
{
    return QStringLiteral("图片太大（%1 × %2 像素），最多只能读取每边 %3 像素、共 1.5 亿像素的图片")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide);
}

} // namespace knot
