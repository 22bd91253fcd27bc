/*
 * Moves pictures between disk and memory, choosing the codec by the file name's extension from the
 * format table. Loading runs in two steps: the bytes are read and checked into a SourceFile, then
 * decoded from it, so a kept SourceFile can be decoded again without the disk. Inner steps throw a
 * bare reason, and the public functions catch it once and add the file's name. Nothing is shared
 * between calls.
 */
#include "layers/PictureFile.h"

#include "layers/PictureFormats.h"
#include "platform/FileSave.h"
#include "platform/MissingFile.h"
#include "platform/PictureReadErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace knot {
namespace {

// The file's whole contents; throws KnotError with the reason only.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw KnotError(MissingFileReason(path));
    if (!file.open(QIODevice::ReadOnly))
        throw KnotError(QCoreApplication::translate("PictureFile", "无法打开文件（%1）").arg(file.errorString()));
    // Checked before readAll, so an oversized file is refused without being loaded into memory.
    if (file.size() > kMaxPictureFileBytes)
        throw KnotError(QCoreApplication::translate("PictureFile", "文件太大（%1 MB），图片文件最多只能读取 %2 MB")
                            .arg(file.size() / (1024 * 1024))
                            .arg(kMaxPictureFileBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a partial
    // read from a whole one. It is tested before emptiness, or a failed read could be reported as
    // an empty file.
    if (file.error() != QFileDevice::NoError)
        throw KnotError(QCoreApplication::translate("PictureFile", "读取文件出错（%1）").arg(file.errorString()));
    if (bytes.isEmpty())
        throw KnotError(QCoreApplication::translate("PictureFile", "文件是空的"));
    return bytes;
}

QString CannotReadMessage(const QString &path, const QString &reason)
{
    // Both values go in through one arg call: with chained calls, a path containing "%2" would
    // have the reason put inside it.
    return QCoreApplication::translate("PictureFile", "无法读取图片文件“%1”：%2。")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString CannotSaveMessage(const QString &fileName, const QString &reason)
{
    return QCoreApplication::translate("PictureFile", "无法保存图片文件“%1”：%2。")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

void WritePicture(const QImage &picture, const QString &fileName)
{
    if (picture.isNull())
        throw KnotError(QCoreApplication::translate("PictureFile", "图片是空的"));
    // A name whose format has no encoder, such as "plate.gif", gets BMP data under that same name.
    const PictureFormat &format = PlateSaveFormatOf(fileName);
    SaveThroughTemporaryFile(fileName, [&](QIODevice &out) { format.encode(picture, out); });
}

} // namespace

UnsupportedPictureFormat::UnsupportedPictureFormat()
    : KnotError(QCoreApplication::translate("PictureFile", "对不起，暂时不支持此格式的图片文件。"))
{
}

bool IsLoadablePictureName(const QString &fileName)
{
    const PictureFormat *format = PictureFormatOfName(fileName);
    return format && format->decode;
}

QString LoadablePictureExtensions()
{
    QStringList extensions;
    for (const PictureFormat &format : PictureFormats())
        if (format.decode)
            extensions << format.extensions;
    // takeLast needs a non-empty list, which holds while the table has at least one format with a
    // decoder.
    const QString last = extensions.takeLast();
    //: Between the extensions of a list, as in ".jpg、.jpeg 或 .bmp".
    const QString separator = QCoreApplication::translate("PictureFile", "、");
    //: The last of a list of extensions: %1 the others, %2 the last one.
    return QCoreApplication::translate("PictureFile", "%1 或 %2").arg(extensions.join(separator), last);
}

bool IsSavablePictureName(const QString &fileName)
{
    const PictureFormat *format = PictureFormatOfName(fileName);
    return format && format->encode;
}

QString PlateSaveFileName(const QString &chosen)
{
    // Only a format's first extension counts, so "a.BMP" is kept while "plate" becomes
    // "plate.jpg".
    for (const PictureFormat &format : PictureFormats())
        if (format.encode && UpperExtension(chosen) == format.extensions.constFirst().toUpper())
            return chosen;
    return chosen + DesignerSaveFormat().extensions.constFirst();
}

SourceFile ReadPictureFile(const QString &path)
{
    const PictureFormat *format = PictureFormatOfName(path);
    // Thrown outside the try: the KnotError handler below would otherwise catch this derived type
    // and rethrow it as a plain KnotError, and callers could no longer tell it apart.
    if (!format || !format->decode)
        throw UnsupportedPictureFormat();
    try {
        return {QFileInfo(path).fileName(), ReadBytes(path)};
    } catch (const KnotError &failure) {
        throw KnotError(CannotReadMessage(path, failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(CannotReadMessage(path, QCoreApplication::translate("PictureFile", "内存不足")));
    }
}

QImage DecodePictureFile(const SourceFile &source, const QString &shown)
{
    const QString path = shown.isEmpty() ? source.Name : shown;
    // The source's own name picks the decoder; the shown path appears only in messages.
    const PictureFormat *format = PictureFormatOfName(source.Name);
    if (!format || !format->decode)
        throw UnsupportedPictureFormat();
    try {
        // Tested again because a SourceFile need not come from ReadPictureFile.
        if (source.Bytes.isEmpty())
            throw KnotError(QCoreApplication::translate("PictureFile", "文件是空的"));
        const QImage picture = format->decode(source.Bytes);
        if (picture.isNull())
            throw KnotError(QCoreApplication::translate("PictureFile", "内存不足"));
        return picture;
    } catch (const KnotError &failure) {
        // The name picks the decoder, as the help says; a file saved under the wrong
        // extension is named for what it is, so the user knows the one step that mends it.
        const PictureFormat *content = PictureFormatOfContent(source.Bytes);
        // Both pointers lead into the same static table, so comparing addresses compares formats.
        // PNG bytes named "a.jpg" fail in the JPEG decoder, and the message then suggests ".png".
        if (content && content != format && content->decode)
            throw KnotError(CannotReadMessage(
                path, QCoreApplication::translate("PictureFile", "%1；从内容看这是 %2 文件，把扩展名改为 %2 就能打开")
                          .arg(failure.message(), content->extensions.constFirst())));
        throw KnotError(CannotReadMessage(path, failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(CannotReadMessage(path, QCoreApplication::translate("PictureFile", "内存不足")));
    }
}

QImage LoadPictureFile(const QString &path)
{
    // The full path is passed along because the SourceFile keeps only the file part.
    return DecodePictureFile(ReadPictureFile(path), path);
}

void SavePlatePicture(const QImage &picture, const QString &fileName)
{
    try {
        WritePicture(picture, fileName);
    } catch (const KnotError &failure) {
        throw KnotError(CannotSaveMessage(fileName, failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(CannotSaveMessage(fileName, QCoreApplication::translate("PictureFile", "内存不足")));
    }
}

} // namespace knot
