#pragma once

#include <QCoreApplication>
#include <QIODevice>
#include <QString>

#include <cerrno>
#include <cstring>

// The sizes the picture decoders refuse, and the reasons the codecs give.
namespace knot {

// A header can claim any size; beyond these we refuse rather than try to allocate it.
inline constexpr qint64 kMaxPictureSide = 30000;
inline constexpr qint64 kMaxPicturePixels = 150'000'000;
// The largest file a picture we accept can come in: a 32-bit BMP of the most pixels. Larger
// files are refused before their bytes are read.
inline constexpr qint64 kMaxPictureFileBytes = kMaxPicturePixels * 4 + 1024 * 1024;

inline bool PictureSizeAllowed(qint64 width, qint64 height)
{
    return width <= kMaxPictureSide && height <= kMaxPictureSide
        && width * height <= kMaxPicturePixels;
}

inline QString PictureTooLargeReason(qint64 width, qint64 height)
{
    return QCoreApplication::translate("PictureReadErrors",
                                       "图片太大（%1 × %2 像素），最多只能读取每边 %3 像素、共 1.5 亿像素的图片")
        .arg(width)
        .arg(height)
        .arg(kMaxPictureSide);
}

// Why a write to the device failed, given errno as the write left it: a full disk said so,
// otherwise the device's reason, or the system's where Qt has none ("Unknown error").
inline QString WriteFailureReason(const QIODevice &out, int systemError)
{
    if (systemError == ENOSPC)
        return QCoreApplication::translate("PictureReadErrors", "写入失败，磁盘已满");
    QString reason = out.errorString();
    if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && systemError != 0)
        reason = QString::fromLocal8Bit(std::strerror(systemError));
    return QCoreApplication::translate("PictureReadErrors", "写入失败（%1）").arg(reason);
}

} // namespace knot
