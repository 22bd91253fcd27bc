#include "FuzzSupport.h"

#include "platform/PictureReadErrors.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

namespace {

// The extension the input is decoded under: the kind its first bytes say, so that each seed
// keeps its decoder while mutated; bytes that look like none of them go to each reader in turn.
QString NameOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return QStringLiteral("input.png");
    if (bytes.startsWith("GIF"))
        return QStringLiteral("input.gif");
    if (bytes.startsWith("RIFF"))
        return QStringLiteral("input.webp");
    if (bytes.startsWith("II") || bytes.startsWith("MM"))
        return QStringLiteral("input.tif");
    static const char *const others[] = {"input.png", "input.gif", "input.webp", "input.tiff"};
    return QString::fromLatin1(others[bytes.size() % 4]);
}

// A GIF's screen, a PNG's or a TIFF's declared size may rightly reach 150 million pixels in a few
// bytes (a 1 x 1 frame on a huge screen, rows that compress to nothing); decoding one twice under
// the sanitizers takes seconds and gigabytes, and the fuzzer, finding them, would spend its runs
// there. Sizes the checks refuse still run; the size limits are tested on their own.
constexpr qint64 kLargestPixels = qint64{4} << 20;

bool Large(qint64 width, qint64 height)
{
    return width * height > kLargestPixels && knot::PictureSizeAllowed(width, height);
}

bool LargePicture(const QByteArray &bytes, const QString &name)
{
    // A GIF's picture is its logical screen, whatever its frames' sizes.
    if (name.endsWith(QLatin1String(".gif")) && bytes.size() >= 10
        && Large(qFromLittleEndian<quint16>(bytes.constData() + 6), qFromLittleEndian<quint16>(bytes.constData() + 8)))
        return true;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, name.section(u'.', -1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    return size.isValid() && Large(size.width(), size.height());
}

} // namespace

// The bytes as the whole contents of a ".png", ".gif", ".webp" or ".tif" file: the readers Qt's
// image plugins give and our libtiff reader, behind our checks.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    knot::fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = NameOf(bytes);
    if (LargePicture(bytes, name))
        return -1; // not worth keeping in the corpus either
    knot::fuzz::DecodePictureBytes(name, data, size);
    return 0;
}
