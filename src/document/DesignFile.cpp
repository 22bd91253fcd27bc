#include "document/DesignFile.h"

#include "document/DesignSchema.h"
#include "document/RasterPng.h"
#include "document/ZipContainer.h"
#include "layers/PictureFile.h"
#include "layers/PictureFormats.h"
#include "platform/BmpWriter.h"
#include "platform/Error.h"
#include "platform/FileSave.h"
#include "platform/JpegCodec.h"
#include "platform/IconDirectory.h"
#include "platform/MissingFile.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <sys/mman.h>

namespace knot {
namespace {

const QString kDesignJson = QStringLiteral("design.json");

QString LayerPath(size_t index)
{
    return QStringLiteral("layers[%1]").arg(index);
}

QString SizeText(const QImage &picture)
{
    return QCoreApplication::translate("DesignFile", "%1 × %2 像素").arg(picture.width()).arg(picture.height());
}

// Counts a picture against the design's pixel budget.
void CountPixels(qint64 &pixels, qint64 more)
{
    pixels += more;
    if (pixels > kMaxDesignPixels)
        throw KnotError(QCoreApplication::translate("DesignFile", "设计中的图片太多太大：所有图片合计超过 %1 亿像素")
                            .arg(kMaxDesignPixels / 100'000'000));
}

// The reason, with the picture of the layer it concerns named first.
template <typename F> auto ForPicture(const QString &what, F &&work)
{
    try {
        return work();
    } catch (const KnotError &failure) {
        throw KnotError(QCoreApplication::translate("DesignFile", "%1无法读取：%2").arg(what, failure.message()));
    }
}

// ---- Reading ----------------------------------------------------------------------------

// A source loaded from a file is decoded by that file's name, as it was loaded.
QImage DecodeSource(const QByteArray &bytes, const QString &decodedAs, size_t index)
{
    const QString what = QCoreApplication::translate("DesignFile", "%1 的源图片“%2”").arg(LayerPath(index), decodedAs);
    return ForPicture(what, [&] {
        if (bytes.isEmpty())
            throw KnotError(QCoreApplication::translate("DesignFile", "文件是空的"));
        return PictureFormatOfName(decodedAs)->decode(bytes);
    });
}

// A large source picture is decoded on another thread while the layer's raster is inflated.
constexpr qsizetype kSourceBytesWorthAThread = 256 * 1024;

void ReadLayer(const ZipReader &zip, const LayerEntries &entries, size_t index, TPlateLayer &layer, qint64 &pixels)
{
    QByteArray sourceBytes;
    std::future<QImage> source;
    if (layer.Kind == lkImage) {
        sourceBytes = zip.Read(entries.source, kMaxPictureFileBytes);
        const QString decodedAs = entries.sourceName.isEmpty() ? entries.source : entries.sourceName;
        const auto decode = [&sourceBytes, decodedAs, index] { return DecodeSource(sourceBytes, decodedAs, index); };
        source = std::async(sourceBytes.size() >= kSourceBytesWorthAThread ? std::launch::async : std::launch::deferred,
                            decode);
    }
    // Counted as if the source came first: the raster's header is checked against what is left
    // before the source, the sum of both after; either way the outcome does not depend on timing.
    if (!entries.raster.isEmpty()) {
        const QByteArray bytes = zip.Read(entries.raster, kMaxPictureFileBytes);
        layer.Raster = ForPicture(
            QCoreApplication::translate("DesignFile", "%1 的图层图像“%2”").arg(LayerPath(index), entries.raster),
            [&] { return DecodeRasterPng(bytes, kMaxDesignPixels - pixels); });
    }
    if (source.valid()) {
        layer.Source = source.get();
        CountPixels(pixels, qint64(layer.Source.width()) * layer.Source.height());
        if (!entries.sourceName.isEmpty())
            layer.File = SourceFile{entries.sourceName, sourceBytes};
    }
    CountPixels(pixels, qint64(layer.Raster.width()) * layer.Raster.height());
}

// ---- The pixel budget, from the pictures' headers ---------------------------------------

// Enough of a picture file for its header, as the files the program writes and common
// cameras make them; a file whose header lies further in is read whole for it.
constexpr qint64 kHeaderLookBytes = 64 * 1024;

// The pixels the header of a picture decoded as decodedAs declares; nothing when the bytes
// do not tell (the decoder then says what is wrong). An icon counts its largest image.
std::optional<qint64> DeclaredPixels(const QByteArray &bytes, const QString &decodedAs)
{
    qint64 width = 0;
    qint64 height = 0;
    const QString extension = UpperExtension(decodedAs).mid(1).toLower();
    if (extension == QLatin1String("ico")) {
        const auto frames = ReadIconFrames(bytes);
        for (const IconFrame &frame : frames.value_or(std::vector<IconFrame>()))
            if (frame.whole && frame.width * frame.height > width * height) {
                width = frame.width;
                height = frame.height;
            }
    } else {
        QByteArray shared = bytes;
        QBuffer buffer(&shared);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, extension.toLatin1());
        reader.setAutoDetectImageFormat(false);
        const QSize size = reader.size();
        if (size.isValid()) {
            width = size.width();
            height = size.height();
        }
    }
    if (width <= 0 || height <= 0)
        return std::nullopt;
    if (!PictureSizeAllowed(width, height))
        throw KnotError(PictureTooLargeReason(width, height));
    return width * height;
}

qint64 DeclaredPixels(const ZipReader &zip, const QString &entry, const QString &decodedAs)
{
    // An icon's largest image may lie anywhere in it.
    if (UpperExtension(decodedAs) == QLatin1String(".ICO"))
        return DeclaredPixels(zip.Read(entry, kMaxPictureFileBytes), decodedAs).value_or(0);
    const QByteArray head = zip.ReadHead(entry, kHeaderLookBytes);
    std::optional<qint64> pixels = DeclaredPixels(head, decodedAs);
    if (!pixels && head.size() == kHeaderLookBytes)
        pixels = DeclaredPixels(zip.Read(entry, kMaxPictureFileBytes), decodedAs);
    return pixels.value_or(0);
}

// Every picture of the design counted against the budget before any is decoded, so that a
// small file declaring huge pictures costs no more than their headers.
void CountDeclaredPixels(const ZipReader &zip, const std::vector<LayerEntries> &entries)
{
    qint64 pixels = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LayerEntries &layer = entries[i];
        if (!layer.source.isEmpty()) {
            const QString decodedAs = layer.sourceName.isEmpty() ? layer.source : layer.sourceName;
            const QString what =
                QCoreApplication::translate("DesignFile", "%1 的源图片“%2”").arg(LayerPath(i), decodedAs);
            CountPixels(pixels, ForPicture(what, [&] { return DeclaredPixels(zip, layer.source, decodedAs); }));
        }
        if (!layer.raster.isEmpty()) {
            const QString what =
                QCoreApplication::translate("DesignFile", "%1 的图层图像“%2”").arg(LayerPath(i), layer.raster);
            const QString decodedAs = QStringLiteral("raster.png"); // whatever the entry's name
            CountPixels(pixels, ForPicture(what, [&] { return DeclaredPixels(zip, layer.raster, decodedAs); }));
        }
    }
}

TPlateDesign Read(const QByteArray &bytes)
{
    if (bytes.size() > kMaxDesignBytes)
        throw KnotError(QCoreApplication::translate("DesignFile", "文件太大，设计文件最多 %1 MB")
                            .arg(kMaxDesignBytes / (1024 * 1024)));
    const ZipReader zip(bytes, {kMaxDesignEntries, kMaxDesignBytes});
    if (!zip.Contains(kDesignJson))
        throw KnotError(QCoreApplication::translate("DesignFile", "不是设计文件（压缩包里没有 design.json）"));
    DesignOutline outline = ParseDesignJson(zip.Read(kDesignJson, kMaxDesignJsonBytes));
    CountDeclaredPixels(zip, outline.entries);
    qint64 pixels = 0;
    for (size_t i = 0; i < outline.design.Layers.size(); ++i)
        ReadLayer(zip, outline.entries[i], i, outline.design.Layers[i], pixels);
    return std::move(outline.design);
}

// ---- Writing ----------------------------------------------------------------------------

void CheckPictureSize(const QString &what, const QImage &picture, qint64 &pixels)
{
    if (!PictureSizeAllowed(picture.width(), picture.height()))
        throw KnotError(
            QCoreApplication::translate("DesignFile", "%1太大（%2），设计文件最多保存每边 %3 像素、共 1.5 亿像素的图片")
                .arg(what, SizeText(picture))
                .arg(kMaxPictureSide));
    CountPixels(pixels, qint64(picture.width()) * picture.height());
}

// Where each layer's pictures go, after the checks the reader makes: nothing is written for
// a design that could not be opened again.
std::vector<LayerEntries> PlanEntries(const TPlateDesign &design)
{
    CheckDesignRecords(design);
    std::vector<LayerEntries> entries(design.Layers.size());
    qint64 pixels = 0;
    for (size_t i = 0; i < design.Layers.size(); ++i) {
        const TPlateLayer &layer = design.Layers[i];
        if (layer.Kind == lkImage) {
            if (layer.Source.isNull())
                throw KnotError(
                    QCoreApplication::translate("DesignFile", "%1 是图片图层，却没有图片").arg(LayerPath(i)));
            CheckPictureSize(QCoreApplication::translate("DesignFile", "%1 的源图片").arg(LayerPath(i)), layer.Source,
                             pixels);
            if (layer.File.Bytes.isEmpty()) {
                entries[i].source = QStringLiteral("sources/%1.bmp").arg(i);
            } else {
                const QString &name = layer.File.Name;
                if (!IsLoadablePictureName(name) || name.contains(u'/') || name.contains(u'\\'))
                    throw KnotError(
                        QCoreApplication::translate("DesignFile", "%1 的源图片文件名“%2”不是能载入的图片文件名")
                            .arg(LayerPath(i), name));
                entries[i].source = QStringLiteral("sources/%1%2").arg(i).arg(UpperExtension(name).toLower());
                entries[i].sourceName = name;
            }
        }
        if (!layer.Raster.isNull() && !layer.Raster.size().isEmpty()) {
            CheckPictureSize(QCoreApplication::translate("DesignFile", "%1 的图层图像").arg(LayerPath(i)), layer.Raster,
                             pixels);
            entries[i].raster = QStringLiteral("rasters/%1.png").arg(i);
        }
    }
    return entries;
}

void Write(const TPlateDesign &design, QIODevice &out)
{
    const std::vector<LayerEntries> entries = PlanEntries(design);
    const QByteArray json = DesignJson(design, entries);
    if (json.size() > kMaxDesignJsonBytes)
        throw KnotError(QCoreApplication::translate("DesignFile", "design.json 太大（超过 %1 MB）")
                            .arg(kMaxDesignJsonBytes / (1024 * 1024)));

    ZipWriter zip(out);
    qint64 bytes = json.size();
    const auto add = [&](const QString &name, const QByteArray &data, ZipWriter::Method method) {
        bytes += data.size();
        if (bytes > kMaxDesignBytes)
            throw KnotError(QCoreApplication::translate("DesignFile", "设计太大，设计文件解压后最多 %1 MB")
                                .arg(kMaxDesignBytes / (1024 * 1024)));
        zip.Add(name, data, method);
    };
    // First, so that a reader streaming the file meets the outline before the pictures.
    zip.Add(kDesignJson, json, ZipWriter::Method::Deflate);
    for (size_t i = 0; i < design.Layers.size(); ++i) {
        const TPlateLayer &layer = design.Layers[i];
        if (!entries[i].sourceName.isEmpty()) {
            // JPEG is compressed already; BMP and icons compress well.
            const bool jpeg = PictureFormatOfName(entries[i].sourceName)->decode == DecodeJpeg;
            add(entries[i].source, layer.File.Bytes, jpeg ? ZipWriter::Method::Store : ZipWriter::Method::Deflate);
        } else if (!entries[i].source.isEmpty()) {
            QByteArray bmp;
            QBuffer buffer(&bmp);
            buffer.open(QIODevice::WriteOnly);
            EncodeBmp(layer.Source, buffer);
            add(entries[i].source, bmp, ZipWriter::Method::Deflate);
        }
        if (!entries[i].raster.isEmpty())
            add(entries[i].raster, EncodeRasterPng(layer.Raster), ZipWriter::Method::Store);
    }
    zip.Finish();
}

QString Shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// A file's bytes in memory of their own. A large file goes into memory that asks for huge
// pages: fresh memory in small pages costs here several times the copy itself.
class FileBytes {
public:
    explicit FileBytes(qint64 size) : size_(size)
    {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        if (std::size_t(size) < 2 * kHugePage) {
            data_.reset(static_cast<char *>(std::malloc(std::size_t(size) + 1)));
        } else {
            const std::size_t capacity = (std::size_t(size) + kHugePage) / kHugePage * kHugePage;
            data_.reset(static_cast<char *>(std::aligned_alloc(kHugePage, capacity)));
            if (data_)
                madvise(data_.get(), capacity, MADV_HUGEPAGE); // advisory
        }
        if (!data_)
            throw std::bad_alloc();
    }
    char *data() { return data_.get(); }
    // The bytes, not copied: valid while this lives.
    QByteArray View() const { return QByteArray::fromRawData(data_.get(), size_); }

private:
    struct Free {
        void operator()(char *data) const { std::free(data); }
    };
    std::unique_ptr<char, Free> data_;
    qint64 size_;
};

FileBytes ReadDesignBytes(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw KnotError(MissingFileReason(fileName));
    if (info.isDir())
        throw KnotError(QCoreApplication::translate("DesignFile", "这是一个文件夹"));
    if (!info.isFile())
        throw KnotError(QCoreApplication::translate("DesignFile", "它不是普通文件（是设备、管道或其他特殊文件）"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw KnotError(QCoreApplication::translate("DesignFile", "无法打开文件（%1）").arg(file.errorString()));
    const qint64 size = file.size();
    if (size > kMaxDesignBytes)
        throw KnotError(QCoreApplication::translate("DesignFile", "文件太大（%1 MB），设计文件最多 %2 MB")
                            .arg(size / (1024 * 1024))
                            .arg(kMaxDesignBytes / (1024 * 1024)));
    // The end record first: a file that is no archive, or has bytes before one, is refused
    // before the rest of it is read.
    const QByteArray head = file.read(4);
    const qint64 tailStart = std::max<qint64>(0, size - kZipTailBytes);
    if (!file.seek(tailStart))
        throw KnotError(QCoreApplication::translate("DesignFile", "读取文件出错（%1）").arg(file.errorString()));
    const QByteArray tail = file.read(size - tailStart);
    if (tail.size() != size - tailStart || !file.seek(0))
        throw KnotError(QCoreApplication::translate("DesignFile", "读取文件出错（%1）").arg(file.errorString()));
    CheckZipEnd(head, tail, size);

    FileBytes bytes(size);
    for (qint64 got = 0; got < size;) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n < 0)
            throw KnotError(QCoreApplication::translate("DesignFile", "读取文件出错（%1）").arg(file.errorString()));
        if (n == 0)
            throw KnotError(QCoreApplication::translate("DesignFile", "读取文件出错（文件在读取时变短了）"));
        got += n;
    }
    return bytes;
}

} // namespace

TPlateDesign ReadDesign(const QByteArray &bytes)
{
    try {
        return Read(bytes);
    } catch (const std::bad_alloc &) {
        throw KnotError(QCoreApplication::translate("DesignFile", "内存不足"));
    }
}

void WriteDesign(const TPlateDesign &design, QIODevice &out)
{
    try {
        Write(design, out);
    } catch (const std::bad_alloc &) {
        throw KnotError(QCoreApplication::translate("DesignFile", "内存不足"));
    }
}

TPlateDesign LoadDesignFile(const QString &fileName)
{
    try {
        const FileBytes bytes = ReadDesignBytes(fileName);
        return ReadDesign(bytes.View());
    } catch (const KnotError &failure) {
        throw KnotError(QCoreApplication::translate("DesignFile", "无法打开设计文件“%1”：%2。")
                            .arg(Shown(fileName), failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(
            QCoreApplication::translate("DesignFile", "无法打开设计文件“%1”：内存不足。").arg(Shown(fileName)));
    }
}

void SaveDesignFile(const TPlateDesign &design, const QString &fileName)
{
    try {
        SaveThroughTemporaryFile(fileName, [&](QIODevice &out) { WriteDesign(design, out); });
    } catch (const KnotError &failure) {
        throw KnotError(QCoreApplication::translate("DesignFile", "无法保存设计文件“%1”：%2。")
                            .arg(Shown(fileName), failure.message()));
    } catch (const std::bad_alloc &) {
        throw KnotError(
            QCoreApplication::translate("DesignFile", "无法保存设计文件“%1”：内存不足。").arg(Shown(fileName)));
    }
}

} // namespace knot
