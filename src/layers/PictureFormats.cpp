#include "layers/PictureFormats.h"

#include "platform/BmpHeader.h"
#include "platform/BmpRle.h"
#include "platform/BmpWriter.h"
#include "platform/Error.h"
#include "platform/IconDirectory.h"
#include "platform/JpegCodec.h"
#include "platform/PictureReadErrors.h"
#include "platform/PngWriter.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>

namespace knot {
namespace {

// Qt's readers refuse on their own beyond this; our own size check comes first and
// tells the user why.
constexpr int kReaderAllocationLimitMb = int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1;

QImage OnWhite(const QImage &image)
{
    QImage raster = NewRaster(image.width(), image.height());
    raster.fill(kWhitePixel);
    QPainter painter(&raster);
    painter.drawImage(0, 0, image);
    return raster;
}

QImage ToRaster(const QImage &image)
{
    // Transparent parts of a picture make no knots, as on a white plate.
    if (image.hasAlphaChannel())
        return OnWhite(image);
    return AsRaster(image);
}

// Qt's reader over the bytes, decoding only the format given, whatever the bytes look like.
class QtReader {
public:
    QtReader(const QByteArray &bytes, const char *format) : bytes_(bytes), buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setAutoDetectImageFormat(false);
        reader_.setFormat(format);
        reader_.setAllocationLimit(kReaderAllocationLimitMb);
        reader_.setDevice(&buffer_);
    }
    QtReader(const QtReader &) = delete;
    QtReader &operator=(const QtReader &) = delete;

    QImageReader &operator*() { return reader_; }
    QImageReader *operator->() { return &reader_; }

    // Refuses the image the reader is at when its header claims a size we do not read.
    void CheckClaimedSize()
    {
        const QSize size = reader_.size();
        if (!size.isValid())
            return; // an unreadable header; read() says what is wrong
        if (size.isEmpty())
            throw KnotError(QStringLiteral("图片的宽度或高度为 0"));
        if (!PictureSizeAllowed(size.width(), size.height()))
            throw KnotError(PictureTooLargeReason(size.width(), size.height()));
    }

private:
    QByteArray bytes_; // shared with the caller's, not copied
    QBuffer buffer_;
    QImageReader reader_;
};

// Qt's BMP decoder takes a file cut short or contradicting itself and leaves pixels
// undefined, and does not say why it refuses an oversized one; the headers tell us first.
// The layout, or nothing for bytes that are no BMP at all (Qt's decoder says what is wrong).
std::optional<BmpLayout> CheckBmpHeaders(const QByteArray &bytes)
{
    const std::optional<BmpLayout> layout = ReadBmpLayout(bytes);
    if (!layout) {
        // Qt decodes headers it does not understand into a picture of undefined pixels.
        if (bytes.startsWith("BM"))
            throw KnotError(QStringLiteral("文件已损坏（无法识别的 BMP 文件头）"));
        return layout;
    }
    if (layout->width == 0 || layout->height == 0)
        throw KnotError(QStringLiteral("图片的宽度或高度为 0"));
    if (!PictureSizeAllowed(layout->width, layout->height))
        throw KnotError(PictureTooLargeReason(layout->width, layout->height));
    if (layout->pixelDataEnd > bytes.size())
        throw KnotError(QStringLiteral("文件不完整，可能已损坏"));
    if (const std::optional<QString> fault = BmpLayoutFault(bytes, *layout))
        throw KnotError(*fault);
    return layout;
}

// Qt decodes a field of fewer than 8 bits as its value times 2^(8 - bits), so a 5-bit white
// becomes 248 and counts as a knot; each field is spread over the whole range instead,
// round(v * 255 / max), as the reference decodings of bit-field BMPs do.
QImage WithFullRangeFields(const QImage &decoded, const std::array<int, 3> &bits)
{
    const auto narrow = [](int b) { return b > 0 && b < 8; };
    if (!std::any_of(bits.begin(), bits.end(), narrow))
        return decoded;
    QImage image = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : kRasterFormat);
    std::array<std::array<uchar, 256>, 3> tables;
    for (int c = 0; c < 3; ++c) {
        for (int q = 0; q < 256; ++q)
            tables[c][q] = uchar(q);
        if (!narrow(bits[c]))
            continue; // a mask may be up to 32 bits wide: never shift by it
        const int max = (1 << bits[c]) - 1;
        for (int q = 0; q < 256; ++q)
            tables[c][q] = uchar(((q >> (8 - bits[c])) * 255 * 2 + max) / (2 * max));
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(tables[0][qRed(p)], tables[1][qGreen(p)], tables[2][qBlue(p)], qAlpha(p));
        }
    }
    return image;
}

QImage DecodeBmp(const QByteArray &bytes)
{
    const std::optional<BmpLayout> layout = CheckBmpHeaders(bytes);
    if (layout && IsRunLengthCoded(*layout)) {
        QImage raster = DecodeRleBmp(bytes, *layout);
        if (raster.isNull())
            throw KnotError(QStringLiteral("内存不足，无法容纳 %1 × %2 像素的图片").arg(layout->width).arg(layout->height));
        return raster;
    }
    QtReader reader(bytes, "bmp");
    reader.CheckClaimedSize();
    const QImage image = reader->read();
    if (image.isNull())
        throw KnotError(QStringLiteral("文件已损坏或不是 BMP 图片（%1）").arg(reader->errorString()));
    return ToRaster(layout ? WithFullRangeFields(image, BmpChannelBits(bytes, *layout)) : image);
}

// The largest whole image of the icon, its transparent parts white. Broken frames are
// passed over, as a picture viewer would; a whole frame beyond the limits refuses the file.
QImage DecodeIcon(const QByteArray &bytes)
{
    const std::optional<std::vector<IconFrame>> frames = ReadIconFrames(bytes);
    if (!frames)
        throw KnotError(QStringLiteral("文件已损坏或不是图标文件（没有图标目录）"));
    QtReader reader(bytes, "ico");
    QImage largest;
    for (const IconFrame &frame : *frames) {
        if (!frame.whole)
            continue;
        if (!PictureSizeAllowed(frame.width, frame.height))
            throw KnotError(PictureTooLargeReason(frame.width, frame.height));
        if (!reader->jumpToImage(frame.index))
            continue;
        const QImage image = reader->read();
        if (!image.isNull() && !PictureSizeAllowed(image.width(), image.height()))
            throw KnotError(PictureTooLargeReason(image.width(), image.height()));
        if (!image.isNull()
            && qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    }
    if (largest.isNull())
        throw KnotError(QStringLiteral("文件已损坏或不是图标文件（没有一个完整可读的图像）"));
    return OnWhite(largest);
}

enum { kJpeg, kBmp, kPng, kIcon, kFormatCount };

const std::array<PictureFormat, kFormatCount> &Table()
{
    static const std::array<PictureFormat, kFormatCount> formats{{
        // In the order of the enum above.
        {QStringLiteral("JPEG（质量 90）"), {QStringLiteral(".jpg"), QStringLiteral(".jpeg")}, DecodeJpeg,
         EncodeJpeg},
        {QStringLiteral("24 位 BMP"), {QStringLiteral(".bmp")}, DecodeBmp, EncodeBmp},
        // Written only: the program does not load PNG pictures yet.
        {QStringLiteral("PNG（无损）"), {QStringLiteral(".png")}, nullptr, WritePlatePng},
        {QStringLiteral("图标"), {QStringLiteral(".ico")}, DecodeIcon, nullptr},
    }};
    return formats;
}

} // namespace

std::span<const PictureFormat> PictureFormats()
{
    return Table();
}

QString UpperExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

const PictureFormat *PictureFormatOfName(const QString &fileName)
{
    const QString extension = UpperExtension(fileName);
    if (extension.isEmpty())
        return nullptr;
    for (const PictureFormat &format : Table())
        for (const QString &own : format.extensions)
            if (extension == own.toUpper())
                return &format;
    return nullptr;
}

const PictureFormat &PlateSaveFormatOf(const QString &fileName)
{
    const PictureFormat *named = PictureFormatOfName(fileName);
    return named && named->encode ? *named : Table()[kBmp];
}

const PictureFormat &DesignerSaveFormat()
{
    return Table()[kJpeg];
}

} // namespace knot
