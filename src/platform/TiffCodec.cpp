/*
 * Decodes a TIFF held in memory by giving libtiff a set of file callbacks over the byte array.
 * DecodeTiff opens it, checks the size and then the kind of image before any pixels are read, and
 * lets libtiff render straight into the QImage's memory. The colour profile is attached last.
 * Failures leave as exceptions, and the smart pointers close what was opened.
 */
#include "platform/TiffCodec.h"

#include "platform/Error.h"
#include "platform/PictureReadErrors.h"
#include "platform/SrgbConversion.h"

#include <QCoreApplication>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

namespace knot {
namespace {

// libtiff reads through these from the file's bytes in memory.
struct MemoryFile {
    const QByteArray *bytes;
    toff_t at = 0;
};

tmsize_t ReadBytes(thandle_t handle, void *into, tmsize_t count)
{
    auto &file = *static_cast<MemoryFile *>(handle);
    const toff_t size = toff_t(file.bytes->size());
    // A seek may have gone past the end: the unsigned subtraction would then wrap to a huge count.
    // With 100 bytes and position 90, a request for 20 yields 10.
    const toff_t available = file.at < size ? size - file.at : 0;
    const toff_t n = std::min<toff_t>(toff_t(std::max<tmsize_t>(count, 0)), available);
    std::memcpy(into, file.bytes->constData() + file.at, n);
    file.at += n;
    return tmsize_t(n);
}

tmsize_t RefuseWrite(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    auto &file = *static_cast<MemoryFile *>(handle);
    const toff_t base = whence == SEEK_CUR ? file.at : whence == SEEK_END ? toff_t(file.bytes->size()) : 0;
    // The offset is unsigned, so a step backwards arrives as a huge number and the sum wraps round
    // to the right position.
    file.at = base + offset;
    return file.at;
}

int Close(thandle_t)
{
    return 0;
}

toff_t Size(thandle_t handle)
{
    return toff_t(static_cast<MemoryFile *>(handle)->bytes->size());
}

int NoMap(thandle_t, void **, toff_t *)
{
    return 0;
}

void NoUnmap(thandle_t, void *, toff_t) {}

// libtiff's messages are English and would go to standard error: kept quiet, our own say why.
int Quiet(TIFF *, void *, const char *, const char *, va_list)
{
    // Nonzero tells libtiff the message is dealt with, so its global handler is not called.
    return 1;
}

struct TiffCloser {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

} // namespace

QImage DecodeTiff(const QByteArray &bytes)
{
    // Declared before the TIFF handle, and so destroyed after it: libtiff keeps a pointer to it
    // until TIFFClose.
    MemoryFile file{&bytes};
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions *)> options(TIFFOpenOptionsAlloc(),
                                                                            TIFFOpenOptionsFree);
    if (!options)
        throw std::bad_alloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    // "m": the bytes are in memory already; no mapping of a file.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &file, ReadBytes, RefuseWrite,
                                                                   Seek, Close, Size, NoMap, NoUnmap, options.get()));
    if (!tiff)
        throw KnotError(QCoreApplication::translate("TiffCodec", "文件已损坏或不是 TIFF 图片"));

    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    // A missing tag leaves its variable at 0 and is refused here too.
    if (width == 0 || height == 0)
        throw KnotError(QCoreApplication::translate("TiffCodec", "图片的宽度或高度为 0"));
    if (!PictureSizeAllowed(width, height))
        throw KnotError(PictureTooLargeReason(width, height));
    char why[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), why))
        throw KnotError(QCoreApplication::translate("TiffCodec", "不支持这种 TIFF 图片（位数、颜色或压缩方式）"));

    // libtiff's pixels are 0xAABBGGRR words, alpha premultiplied: RGBA bytes in little-endian memory.
    QImage picture(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (picture.isNull())
        throw KnotError(QCoreApplication::translate("TiffCodec", "内存不足"));
    // Rows of 32-bit pixels have no padding in a QImage, so the whole picture is one run of width
    // x height words, as libtiff writes it.
    auto *words = reinterpret_cast<uint32_t *>(picture.bits());
    // Stop at the first strip or tile that cannot be read: a picture is whole or refused.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, words, ORIENTATION_TOPLEFT, 1))
        throw KnotError(QCoreApplication::translate("TiffCodec", "文件已损坏，TIFF 的图像数据不完整或有错"));
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i)
        words[i] = qToLittleEndian(words[i]);
#endif

    uint32_t profileSize = 0;
    void *profile = nullptr;
    // The profile's memory belongs to libtiff; QByteArray takes its own copy.
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile)
        SetIccProfile(picture, QByteArray(static_cast<const char *>(profile), qsizetype(profileSize)));
    return picture;
}

} // namespace knot
