#include "layers/PictureFormats.h"

#include "platform/BmpHeader.h"
#include "platform/BmpRle.h"
#include "platform/BmpWriter.h"
#include "platform/Error.h"
#include "platform/IconDirectory.h"
#include "platform/JpegCodec.h"
#include "platform/PictureReadErrors.h"
#include "platform/PngKeyColour.h"
#include "platform/PngWriter.h"
#include "platform/Raster.h"
#include "platform/SrgbConversion.h"
#include "platform/TiffCodec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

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
            throw KnotError(QCoreApplication::translate("PictureFormats", "图片的宽度或高度为 0"));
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
            throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏（无法识别的 BMP 文件头）"));
        return layout;
    }
    if (layout->width == 0 || layout->height == 0)
        throw KnotError(QCoreApplication::translate("PictureFormats", "图片的宽度或高度为 0"));
    if (!PictureSizeAllowed(layout->width, layout->height))
        throw KnotError(PictureTooLargeReason(layout->width, layout->height));
    if (layout->pixelDataEnd > bytes.size())
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件不完整，可能已损坏"));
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
            throw KnotError(QCoreApplication::translate("PictureFormats", "内存不足，无法容纳 %1 × %2 像素的图片")
                                .arg(layout->width)
                                .arg(layout->height));
        return raster;
    }
    QtReader reader(bytes, "bmp");
    reader.CheckClaimedSize();
    const QImage image = reader->read();
    if (image.isNull())
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是 BMP 图片（%1）")
                            .arg(reader->errorString()));
    return ToRaster(layout ? WithFullRangeFields(image, BmpChannelBits(bytes, *layout)) : image);
}

// The largest whole image of the icon, its transparent parts white. Broken frames are
// passed over, as a picture viewer would; a whole frame beyond the limits refuses the file.
QImage DecodeIcon(const QByteArray &bytes)
{
    const std::optional<std::vector<IconFrame>> frames = ReadIconFrames(bytes);
    if (!frames)
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是图标文件（没有图标目录）"));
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
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是图标文件（没有一个完整可读的图像）"));
    return OnWhite(InSrgb(largest));
}

// Kinds Qt's image plugins decode (PNG is built into Qt; GIF and WebP come from the image
// format plugins): the declared size is checked before the reader allocates, and only the
// first image of an animation is read. The picture as Qt gives it, in its own colour space.
QImage ReadWithQt(const QByteArray &bytes, const char *qtFormat, const QString &kindName)
{
    QtReader reader(bytes, qtFormat);
    if (!reader->canRead())
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是 %1 图片").arg(kindName));
    reader.CheckClaimedSize();
    const QImage image = reader->read();
    if (image.isNull())
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是 %1 图片（%2）")
                            .arg(kindName, reader->errorString()));
    // A frame may be larger than its header said.
    if (!PictureSizeAllowed(image.width(), image.height()))
        throw KnotError(PictureTooLargeReason(image.width(), image.height()));
    return image;
}

// As browsers show it: in sRGB, then laid over white.
QImage DecodeWithQt(const QByteArray &bytes, const char *qtFormat, const QString &kindName)
{
    return ToRaster(InSrgb(ReadWithQt(bytes, qtFormat, kindName)));
}

QImage DecodePng(const QByteArray &bytes)
{
    const QString kind = QStringLiteral("PNG");
    if (const std::optional<PngWithoutKey> keyed = TakePngKeyColour(bytes))
        return ToRaster(InSrgb(WithKeyTransparent(ReadWithQt(keyed->bytes, "png", kind), keyed->key)));
    return DecodeWithQt(bytes, "png", kind);
}

// How many pixels the image's LZW data (the sub-blocks from `at`) makes, up to its end code or
// the end of the data; nothing when a code names a table entry made neither before it nor by
// it, or a clear is followed by anything but a pixel. Qt's decoder follows such a code into
// table entries never written, so the file would decode differently each time: refused before it.
std::optional<qint64> GifCodedPixels(const QByteArray &bytes, qsizetype at, int minimumCodeSize)
{
    if (minimumCodeSize < 2 || minimumCodeSize > 8)
        return std::nullopt; // the format's own bounds; Qt takes 0 and 1, and fills pixels it never wrote
    const int clear = 1 << minimumCodeSize;
    std::array<qint64, 4096> length; // of each table entry's string
    std::fill(length.begin(), length.begin() + clear, 1);
    int width = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1; // -1 after a clear: the code is a pixel, no entry is made
    qint64 pixels = 0;
    quint32 bits = 0;
    int held = 0;
    for (int size = at < bytes.size() ? quint8(bytes[at]) : 0; size != 0 && at + 1 + size <= bytes.size();
         at += 1 + size, size = at < bytes.size() ? quint8(bytes[at]) : 0) {
        for (qsizetype i = at + 1; i <= at + size; ++i) {
            bits |= quint32(quint8(bytes[i])) << held;
            held += 8;
            while (held >= width) {
                const int code = int(bits & ((1u << width) - 1));
                bits >>= width;
                held -= width;
                if (code == clear) {
                    width = minimumCodeSize + 1;
                    next = clear + 2;
                    previous = -1;
                } else if (code == clear + 1) {
                    return pixels;
                } else if (previous < 0) {
                    if (code > clear)
                        return std::nullopt;
                    pixels += 1;
                    previous = code;
                } else {
                    if (code > next)
                        return std::nullopt;
                    const qint64 made = length[std::size_t(previous)] + 1;
                    pixels += code == next ? made : length[std::size_t(code)];
                    if (next < 4096) {
                        length[std::size_t(next)] = made;
                        if (++next == (1 << width) && width < 12)
                            ++width;
                    }
                    previous = code;
                }
            }
        }
    }
    return pixels;
}

// True when the blocks up to the end of the first image's data all lie inside the bytes. Qt
// decodes a GIF cut short into what it got and the background below, which a truncated JPEG
// or BMP is not: refused alike.
bool GifFirstImageWhole(const QByteArray &bytes)
{
    const auto byteAt = [&](qsizetype at) { return at < bytes.size() ? int(quint8(bytes[at])) : -1; };
    const auto colourTable = [](int flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    // Sub-blocks from `at` to their terminator; the position after it, or -1 past the end.
    const auto skipSubBlocks = [&](qsizetype at) -> qsizetype {
        for (int size = byteAt(at); size != 0; size = byteAt(at)) {
            if (size < 0)
                return -1;
            at += 1 + size;
        }
        return at + 1;
    };
    qsizetype at = 13 + colourTable(byteAt(10));
    for (;;) {
        const int introducer = byteAt(at);
        if (introducer == 0x21) { // an extension: its label, then sub-blocks
            at = skipSubBlocks(at + 2);
        } else if (introducer == 0x2C) { // the image: descriptor, table, code size, data
            const int flags = byteAt(at + 9);
            if (flags < 0)
                return false;
            at += 10 + colourTable(flags) + 1;
            return skipSubBlocks(at) > 0;
        } else {
            return true; // no image, or bytes that are no block: Qt's reader says what is wrong
        }
        if (at < 0)
            return false;
    }
}

// The first image's place on the logical screen and where its LZW code size lies.
struct GifFirstImage {
    QRect frame;
    qsizetype codeSizeAt = 0;
};

// Nothing when the bytes hold no image descriptor whole (Qt's reader then says what is wrong).
std::optional<GifFirstImage> GifFirstImageOf(const QByteArray &bytes)
{
    const auto byteAt = [&](qsizetype at) { return at < bytes.size() ? int(quint8(bytes[at])) : -1; };
    const auto colourTable = [](int flags) { return (flags & 0x80) ? 3 * (2 << (flags & 7)) : 0; };
    qsizetype at = 13 + colourTable(byteAt(10));
    while (byteAt(at) == 0x21) {
        at += 2;
        for (int size = byteAt(at); size > 0; size = byteAt(at))
            at += 1 + size;
        ++at;
    }
    if (byteAt(at) != 0x2C || byteAt(at + 9) < 0)
        return std::nullopt;
    const auto word = [&](qsizetype offset) { return int(qFromLittleEndian<quint16>(bytes.constData() + offset)); };
    return GifFirstImage{QRect(word(at + 1), word(at + 3), word(at + 5), word(at + 7)),
                         at + 10 + colourTable(byteAt(at + 9))};
}

// What is wrong with the first image that Qt's decoder would turn into pixels it never
// wrote (fuzzers' finds): a frame reaching beyond the logical screen, codes GifCodedPixels
// refuses, fewer pixels than the frame holds. Nothing when the image is sound.
std::optional<QString> GifFirstImageFault(const QByteArray &bytes, const GifFirstImage &image)
{
    const auto word = [&](qsizetype offset) { return int(qFromLittleEndian<quint16>(bytes.constData() + offset)); };
    const QRect &frame = image.frame;
    if (frame.x() + frame.width() > word(6) || frame.y() + frame.height() > word(8))
        return QCoreApplication::translate("PictureFormats", "文件已损坏（GIF 的图像超出了它的画布）");
    const int codeSize = image.codeSizeAt < bytes.size() ? quint8(bytes[image.codeSizeAt]) : -1;
    const std::optional<qint64> pixels = GifCodedPixels(bytes, image.codeSizeAt + 1, codeSize);
    if (!pixels)
        return QCoreApplication::translate("PictureFormats", "文件已损坏（GIF 图像数据有错）");
    if (*pixels < qint64(frame.width()) * frame.height())
        return QCoreApplication::translate("PictureFormats", "文件已损坏（GIF 图像数据不完整）");
    return std::nullopt;
}

QImage DecodeGif(const QByteArray &bytes)
{
    if (!GifFirstImageWhole(bytes))
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件不完整，可能已损坏"));
    // Bytes where a block should start and none does are read by Qt as it guesses, into a
    // frame these checks never saw: refused.
    const std::optional<GifFirstImage> first = GifFirstImageOf(bytes);
    if (!first)
        throw KnotError(QCoreApplication::translate("PictureFormats", "文件已损坏或不是 GIF 图片（找不到完整的图像）"));
    if (const std::optional<QString> fault = GifFirstImageFault(bytes, *first))
        throw KnotError(*fault);
    // Qt's reader tells the first frame's size, but the picture it makes is the logical
    // screen the header declares, which a frame of one pixel can lie on.
    if (bytes.size() >= 10) { // Qt's reader takes any version after "GIF8"
        const int width = qFromLittleEndian<quint16>(bytes.constData() + 6);
        const int height = qFromLittleEndian<quint16>(bytes.constData() + 8);
        if (!PictureSizeAllowed(width, height))
            throw KnotError(PictureTooLargeReason(width, height));
    }
    QImage picture = DecodeWithQt(bytes, "gif", QStringLiteral("GIF"));
    // Around a first frame smaller than the screen Qt paints a background colour that it looks
    // up in a table not yet read; as viewers show it, nothing is there: background knots.
    if (first->frame != picture.rect()) {
        QPainter painter(&picture);
        painter.setClipRegion(QRegion(picture.rect()).subtracted(first->frame));
        painter.fillRect(picture.rect(), QColor::fromRgb(kWhitePixel));
    }
    return picture;
}

QImage DecodeWebp(const QByteArray &bytes)
{
    return DecodeWithQt(bytes, "webp", QStringLiteral("WebP"));
}

// Read with libtiff itself: Qt's plugin leaves pixels undefined in planar and broken files.
QImage DecodeTiffPicture(const QByteArray &bytes)
{
    return ToRaster(InSrgb(DecodeTiff(bytes)));
}

enum { kJpeg, kBmp, kPng, kIcon, kGif, kWebp, kTiff, kFormatCount };

const std::array<PictureFormat, kFormatCount> &Table()
{
    static const std::array<PictureFormat, kFormatCount> formats{{
        // In the order of the enum above.
        {QT_TRANSLATE_NOOP("PictureFormats", "JPEG（质量 90）"),
         QT_TRANSLATE_NOOP("PictureFormats", "JPEG 图片文件"),
         {QStringLiteral(".jpg"), QStringLiteral(".jpeg")}, DecodeJpeg, EncodeJpeg},
        {QT_TRANSLATE_NOOP("PictureFormats", "24 位 BMP"),
         QT_TRANSLATE_NOOP("PictureFormats", "位图文件"),
         {QStringLiteral(".bmp")}, DecodeBmp, EncodeBmp},
        {QT_TRANSLATE_NOOP("PictureFormats", "PNG（无损）"),
         QT_TRANSLATE_NOOP("PictureFormats", "PNG 图片文件"),
         {QStringLiteral(".png")}, DecodePng, WritePlatePng},
        {QT_TRANSLATE_NOOP("PictureFormats", "图标"),
         QT_TRANSLATE_NOOP("PictureFormats", "图标文件"),
         {QStringLiteral(".ico")}, DecodeIcon, nullptr},
        {QT_TRANSLATE_NOOP("PictureFormats", "GIF（第一帧）"),
         QT_TRANSLATE_NOOP("PictureFormats", "GIF 图片文件"),
         {QStringLiteral(".gif")}, DecodeGif, nullptr},
        {QT_TRANSLATE_NOOP("PictureFormats", "WebP"),
         QT_TRANSLATE_NOOP("PictureFormats", "WebP 图片文件"),
         {QStringLiteral(".webp")}, DecodeWebp, nullptr},
        {QT_TRANSLATE_NOOP("PictureFormats", "TIFF（第一页）"),
         QT_TRANSLATE_NOOP("PictureFormats", "TIFF 图片文件"),
         {QStringLiteral(".tif"), QStringLiteral(".tiff")}, DecodeTiffPicture, nullptr},
    }};
    return formats;
}

} // namespace

QString PictureFormat::Description() const
{
    return QCoreApplication::translate("PictureFormats", description);
}

QString PictureFormat::FileKind() const
{
    return QCoreApplication::translate("PictureFormats", fileKind);
}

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

const PictureFormat *PictureFormatOfContent(const QByteArray &bytes)
{
    const auto at = [&](qsizetype offset, const char *magic) {
        return bytes.mid(offset, qsizetype(std::strlen(magic))) == magic;
    };
    int kind = -1;
    if (at(0, "\xFF\xD8\xFF"))
        kind = kJpeg;
    else if (at(0, "BM"))
        kind = kBmp;
    else if (at(0, "\x89PNG\r\n\x1A\n"))
        kind = kPng;
    else if (bytes.startsWith(QByteArray("\0\0\1\0", 4)))
        kind = kIcon;
    else if (at(0, "GIF87a") || at(0, "GIF89a"))
        kind = kGif;
    else if (at(0, "RIFF") && at(8, "WEBP"))
        kind = kWebp;
    else if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        kind = kTiff;
    return kind < 0 ? nullptr : &Table()[size_t(kind)];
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
