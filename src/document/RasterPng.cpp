/*
 * Turns a layer raster into PNG bytes and back without touching a file. Encoding hands the raster
 * to WritePng over a memory buffer. Decoding goes from cheap to costly: signature, size from the
 * header, the size limits, then the pixels, and last the conversion to kRasterFormat. Each refusal
 * there is thrown as KnotError, so a caller gets either a complete opaque raster or a reason.
 */
#include "document/RasterPng.h"

#include "layers/ResultRaster.h"
#include "platform/Error.h"
#include "platform/PictureReadErrors.h"
#include "platform/PngWriter.h"
#include "platform/Raster.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QImageReader>

namespace knot {
namespace {

const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// Four bytes a pixel for the largest picture, in whole megabytes; the extra one covers the
// remainder the division drops. With 100,000,000 pixels it would be 381 + 1 = 382.
constexpr int kReaderAllocationLimitMb = int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1;

// In the raster format, in the memory the image pipeline's results lie in: large blocks ask for
// huge pages, and fresh memory costs here several times the conversion itself.
QImage Converted(const QImage &image)
{
    if (image.format() == kRasterFormat)
        return image;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const bool mono = image.format() == QImage::Format_Mono;
    // Formats other than these three go through AsRaster; the loop below expands grey, one-bit and
    // palette pixels itself.
    if (!grey && !mono && image.format() != QImage::Format_Indexed8)
        return AsRaster(image);
    QVector<QRgb> colors = image.colorTable();
    colors.resize(256, qRgb(0, 0, 0)); // a short table leaves no index undefined
    QImage none;
    QImage raster = ResultRaster(image.width(), image.height(), none, QImage());
    for (int y = 0; y < image.height(); ++y) {
        const uchar *in = image.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(raster.scanLine(y));
        // Grey is copied into the three colour bytes: 0x80 becomes 0xFF808080. One-bit pixels lie
        // eight to a byte, highest bit first, so x = 10 reads bit 5 of byte 1. The alpha byte is
        // set to opaque whatever the table holds.
        for (int x = 0; x < image.width(); ++x) {
            if (grey)
                out[x] = 0xFF000000u | in[x] * 0x010101u;
            else
                out[x] = 0xFF000000u | colors[mono ? (in[x >> 3] >> (7 - (x & 7))) & 1 : in[x]];
        }
    }
    return raster;
}

} // namespace

QByteArray EncodeRasterPng(const QImage &raster)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WritePng(raster, buffer, PngPacking::Fast);
    return bytes;
}

QImage DecodeRasterPng(const QByteArray &bytes, qint64 maxPixels)
{
    if (!bytes.startsWith(kPngSignature))
        throw KnotError(QCoreApplication::translate("RasterPng", "不是 PNG 图片"));
    // QBuffer wants a non-const array; this copy shares its data with the caller's, and reading
    // does not detach it.
    QByteArray shared = bytes;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    const QSize size = reader.size();
    if (!size.isValid())
        throw KnotError(QCoreApplication::translate("RasterPng", "PNG 图片已损坏（无法读出大小）"));
    if (size.isEmpty())
        throw KnotError(QCoreApplication::translate("RasterPng", "图片的宽度或高度为 0"));
    if (!PictureSizeAllowed(size.width(), size.height()))
        throw KnotError(PictureTooLargeReason(size.width(), size.height()));
    // Multiplied as 64-bit, since width times height may exceed an int.
    if (qint64(size.width()) * size.height() > maxPixels)
        throw KnotError(
            QCoreApplication::translate("RasterPng", "图片（%1 × %2 像素）超出了整个设计剩余的像素额度（%3 像素）")
                .arg(size.width())
                .arg(size.height())
                .arg(maxPixels));
    QImage image;
    QImage none;
    if (reader.imageFormat() == kRasterFormat) // Qt decodes into a picture of its format and size
        image = ResultRaster(size.width(), size.height(), none, QImage());
    if (!reader.read(&image))
        throw KnotError(QCoreApplication::translate("RasterPng", "PNG 图片已损坏（%1）").arg(reader.errorString()));
    // The limits were checked against the header's size, so a picture of another size must not
    // pass.
    if (image.size() != size)
        throw KnotError(QCoreApplication::translate("RasterPng", "PNG 图片已损坏（大小与文件头不符）"));
    if (image.hasAlphaChannel())
        throw KnotError(QCoreApplication::translate("RasterPng", "图层图像不能带透明度"));
    // The conversion may allocate a second raster; running out of memory becomes a KnotError like
    // the other failures.
    try {
        return Converted(image);
    } catch (const std::bad_alloc &) {
        throw KnotError(QCoreApplication::translate("RasterPng", "内存不足"));
    }
}

} // namespace knot
