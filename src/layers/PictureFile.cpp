#include "layers/PictureFile.h"

#include "platform/BmpHeader.h"
#include "platform/BmpWriter.h"
#include "platform/JpegCodec.h"
#include "platform/PictureReadErrors.h"
#include "platform/Raster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace knot {
namespace {

// Qt's readers refuse on their own beyond this; our own size check comes first and
// tells the user why.
constexpr int kReaderAllocationLimitMb = int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1;

// From the last dot of the file name (not of the folders) to the end, upper-cased;
// empty when the name has no dot.
QString UpperExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toUpper();
}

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
    return image.convertToFormat(kRasterFormat);
}

void OpenForReading(QFile &file, const QString &path)
{
    if (!file.exists())
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("文件不存在")));
    if (!file.open(QIODevice::ReadOnly))
        throw KnotError(CannotReadPictureMessage(
            path, QStringLiteral("无法打开文件（%1）").arg(file.errorString())));
    if (file.size() == 0)
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("文件是空的")));
}

// The reader decodes only the format given, whatever the file's content looks like.
void PrepareReader(QImageReader &reader, QFile &file, const char *format)
{
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(format);
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    reader.setDevice(&file);
}

void CheckClaimedSize(const QImageReader &reader, const QString &path)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return; // an unreadable header; read() says what is wrong
    if (size.isEmpty())
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("图片的宽度或高度为 0")));
    if (!PictureSizeAllowed(size.width(), size.height()))
        throw KnotError(
            CannotReadPictureMessage(path, PictureTooLargeReason(size.width(), size.height())));
}

// Qt's BMP decoder takes a file cut short and leaves the missing rows undefined, and
// does not say why it refuses an oversized one; the headers tell us both first.
void CheckBmpHeaders(QFile &file, const QString &path)
{
    const std::optional<BmpLayout> layout = ReadBmpLayout(file.peek(kBmpHeadBytes));
    if (!layout)
        return; // not headers we understand; Qt's decoder says what is wrong
    if (layout->width == 0 || layout->height == 0)
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("图片的宽度或高度为 0")));
    if (!PictureSizeAllowed(layout->width, layout->height))
        throw KnotError(CannotReadPictureMessage(path, PictureTooLargeReason(layout->width, layout->height)));
    if (layout->pixelDataEnd > file.size())
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("文件不完整，可能已损坏")));
}

QImage ReadBmp(const QString &path)
{
    QFile file(path);
    OpenForReading(file, path);
    CheckBmpHeaders(file, path);
    QImageReader reader;
    PrepareReader(reader, file, "bmp");
    CheckClaimedSize(reader, path);
    const QImage image = reader.read();
    if (image.isNull())
        throw KnotError(CannotReadPictureMessage(
            path, QStringLiteral("文件已损坏或不是 BMP 图片（%1）").arg(reader.errorString())));
    return ToRaster(image);
}

QImage ReadIcon(const QString &path)
{
    QFile file(path);
    OpenForReading(file, path);
    QImageReader reader;
    PrepareReader(reader, file, "ico");
    QImage largest;
    const int count = qMax(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        CheckClaimedSize(reader, path);
        const QImage image = reader.read();
        if (!image.isNull()
            && qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    }
    if (largest.isNull())
        throw KnotError(CannotReadPictureMessage(
            path, QStringLiteral("文件已损坏或不是图标文件（%1）").arg(reader.errorString())));
    return OnWhite(largest);
}

QString CannotSaveMessage(const QString &fileName, const QString &reason)
{
    return QStringLiteral("无法保存图片文件“%1”：%2。")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString OpenFailureReason(const QString &fileName, const QSaveFile &file)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("“%1”不是文件夹").arg(QDir::toNativeSeparators(folder.filePath()));
    return QStringLiteral("无法创建文件（%1）").arg(file.errorString());
}

} // namespace

UnsupportedPictureFormat::UnsupportedPictureFormat()
    : KnotError(QStringLiteral("对不起，暂时不支持此格式的图片文件。"))
{
}

QImage LoadPictureFile(const QString &path)
{
    const QString extension = UpperExtension(path);
    QImage picture;
    if (extension == u".JPG" || extension == u".JPEG")
        picture = ReadJpeg(path);
    else if (extension == u".BMP")
        picture = ReadBmp(path);
    else if (extension == u".ICO")
        picture = ReadIcon(path);
    else
        throw UnsupportedPictureFormat();
    if (picture.isNull())
        throw KnotError(CannotReadPictureMessage(path, QStringLiteral("内存不足")));
    return picture;
}

void SavePlatePicture(const QImage &picture, const QString &fileName)
{
    const QString extension = UpperExtension(fileName);
    const bool jpeg = extension == u".JPG" || extension == u".JPEG";
    if (picture.isNull())
        throw KnotError(CannotSaveMessage(fileName, QStringLiteral("图片是空的")));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw KnotError(CannotSaveMessage(fileName, OpenFailureReason(fileName, file)));
    try {
        if (jpeg)
            WriteJpeg(picture, file);
        else
            WriteBmp(picture, file);
    } catch (const KnotError &error) {
        file.cancelWriting();
        throw KnotError(CannotSaveMessage(fileName, error.message()));
    }
    if (!file.commit())
        throw KnotError(CannotSaveMessage(
            fileName, QStringLiteral("无法完成写入（%1）").arg(file.errorString())));
}

} // namespace knot
