#include "FuzzSupport.h"

#include "layers/PictureFormats.h"
#include "platform/Error.h"
#include "platform/PictureReadErrors.h"
#include "platform/Raster.h"

#include <QByteArray>
#include <QGuiApplication>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace knot::fuzz {

namespace {

void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

std::atomic<int> freshFill{-1};

void FillFreshBlock(const volatile void *block, std::size_t size)
{
    const int fill = freshFill.load(std::memory_order_relaxed);
    if (fill >= 0 && block)
        std::memset(const_cast<void *>(block), fill, size);
}

void NoFree(const volatile void *) {}

quint32 LittleEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Open findings (fuzz/findings/Bmp): Qt's reader returns pictures whose pixels differ from one
// load to the next for an RLE-compressed BMP whose runs overflow a row, for a BMP whose pixel
// data offset lies inside its headers or palette (the header check counts the rows from there,
// Qt reads them after), and for a palette of more colours than the bit depth allows.
bool OpenBmpFinding(const QString &fileName, const QByteArray &bytes)
{
    if (!fileName.endsWith(QLatin1String(".bmp")) || bytes.size() < 18 || !bytes.startsWith("BM"))
        return false;
    const quint64 offset = LittleEndian32(bytes, 10);
    const quint32 headerSize = LittleEndian32(bytes, 14);
    if (offset < 14 + quint64(headerSize))
        return true;
    const bool core = headerSize == 12;
    if ((!core && headerSize < 40) || bytes.size() < (core ? 26 : 50))
        return false;
    const quint32 bitsPerPixel = static_cast<unsigned char>(bytes[core ? 24 : 28])
        | static_cast<unsigned char>(bytes[core ? 25 : 29]) << 8;
    const quint32 compression = core ? 0 : LittleEndian32(bytes, 30);
    const quint64 colours = core ? 0 : LittleEndian32(bytes, 46);
    if (compression == 1 || compression == 2 || (bitsPerPixel <= 8 && colours > 1u << bitsPerPixel))
        return true;
    const quint64 paletteColours = colours != 0 ? colours : bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
    return offset < 14 + quint64(headerSize) + paletteColours * (core ? 3 : 4);
}

quint32 BigEndian32(const QByteArray &bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A PNG frame at `at` with a chunk that claims more bytes than the file has left.
bool OverlongPngChunk(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 8 > bytes.size() || bytes.mid(at, 8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return false;
    for (qsizetype chunk = at + 8; chunk + 8 <= bytes.size();) {
        const quint64 length = BigEndian32(bytes, chunk);
        if (chunk + 12 + length > quint64(bytes.size()))
            return true;
        chunk += qsizetype(12 + length);
    }
    return false;
}

// Open findings (fuzz/findings/Icon): an icon directory that claims more frames than the file
// holds costs a lookup, and a warning, for every frame claimed (seconds for 271 bytes); a PNG
// frame with a chunk that claims more bytes than the file holds makes libpng allocate and
// touch all of them (1.9 GB for 161 bytes).
bool OpenIconFinding(const QString &fileName, const QByteArray &bytes)
{
    if (!fileName.endsWith(QLatin1String(".ico")) || bytes.size() < 6)
        return false;
    const quint64 count = static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
    if (6 + 16 * count > quint64(bytes.size()))
        return true;
    for (quint64 i = 0; i < count; ++i)
        if (OverlongPngChunk(bytes, qsizetype(LittleEndian32(bytes, qsizetype(6 + 16 * i + 12)))))
            return true;
    return false;
}

} // namespace

FreshMemoryFill::FreshMemoryFill(unsigned char byte)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(FillFreshBlock, NoFree) != 0;
    Check(installed, QStringLiteral("the allocator took no hooks"));
    freshFill.store(byte, std::memory_order_relaxed);
}

FreshMemoryFill::~FreshMemoryFill()
{
    freshFill.store(-1, std::memory_order_relaxed);
}

bool CheckOpenFindings()
{
    static const bool check = qEnvironmentVariableIntValue("KNOTPLATE_FUZZ_OPEN_FINDINGS") == 1;
    return check;
}

void StartQt()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietMessages);
    // Qt keeps a reference to argc; libFuzzer's own arguments stay out of its reach.
    static int argc = 1;
    static char name[] = "knotplate-fuzz";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: the fuzzer ends it with exit().
    static QGuiApplication *const application = new QGuiApplication(argc, argv);
    (void)application;
}

void Fail(const QString &what)
{
    std::fprintf(stderr, "knotplate fuzz: %s\n", qUtf8Printable(what));
    std::fflush(stderr);
    std::abort();
}

void DecodePictureBytes(const QString &fileName, const std::uint8_t *data, std::size_t size)
{
    const PictureFormat *format = PictureFormatOfName(fileName);
    Check(format != nullptr && format->decode != nullptr, QStringLiteral("no decoder for %1").arg(fileName));
    // A copy, as a file's contents are read: Qt's arrays end with a zero byte past their size.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (OpenIconFinding(fileName, bytes) && !CheckOpenFindings())
        return;
    QImage picture;
    try {
        const FreshMemoryFill fill(0x5A);
        picture = format->decode(bytes);
    } catch (const KnotError &error) {
        Check(!error.message().isEmpty(), QStringLiteral("a refusal without a reason"));
        return;
    }
    // Pixels a decoder never wrote take the fill.
    QImage again;
    {
        const FreshMemoryFill fill(0xA5);
        again = format->decode(bytes);
    }
    // Open finding (fuzz/findings/Icon): Qt's icon reader, too, returns broken frames with
    // pixels it never wrote.
    const bool openFinding = OpenBmpFinding(fileName, bytes) || fileName.endsWith(QLatin1String(".ico"));
    Check(again == picture || (openFinding && !CheckOpenFindings()),
          QStringLiteral("the same bytes decoded to two pictures"));
    Check(!picture.isNull() && picture.width() >= 1 && picture.height() >= 1,
          QStringLiteral("decoded to an empty picture"));
    Check(picture.format() == kRasterFormat,
          QStringLiteral("decoded to format %1, not the raster format").arg(int(picture.format())));
    Check(PictureSizeAllowed(picture.width(), picture.height()),
          QStringLiteral("decoded to %1 x %2, beyond the limits").arg(picture.width()).arg(picture.height()));
}

} // namespace knot::fuzz
