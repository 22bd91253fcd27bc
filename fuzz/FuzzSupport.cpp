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

// A digest of the colours of a raster, as QImage compares them (the unused top byte of each
// pixel left out). Not cryptographic: it only tells two decodes of one input apart, and it
// must keep up with pictures of 150 million pixels.
quint64 PixelDigest(const QImage &raster)
{
    quint64 digest = 0x243F6A8885A308D3u;
    auto mix = [&digest](quint64 word) {
        digest = (digest ^ word) * 0x9E3779B97F4A7C15u;
        digest ^= digest >> 29;
    };
    mix(quint64(raster.width()) << 32 | quint32(raster.height()));
    for (int y = 0; y < raster.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(raster.constScanLine(y));
        for (int x = 0; x < raster.width(); ++x)
            mix(pixels[x] & 0x00FFFFFFu);
    }
    return digest;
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
    QImage picture;
    try {
        const FreshMemoryFill fill(0x5A);
        picture = format->decode(bytes);
    } catch (const KnotError &error) {
        Check(!error.message().isEmpty(), QStringLiteral("a refusal without a reason"));
        return;
    }
    Check(!picture.isNull() && picture.width() >= 1 && picture.height() >= 1,
          QStringLiteral("decoded to an empty picture"));
    Check(picture.format() == kRasterFormat,
          QStringLiteral("decoded to format %1, not the raster format").arg(int(picture.format())));
    Check(PictureSizeAllowed(picture.width(), picture.height()),
          QStringLiteral("decoded to %1 x %2, beyond the limits").arg(picture.width()).arg(picture.height()));
    // Pixels a decoder never wrote take the fill. Only a digest of the first decode is kept,
    // so that a picture at the size limits is not held twice.
    const quint64 firstDigest = PixelDigest(picture);
    picture = QImage();
    QImage again;
    {
        const FreshMemoryFill fill(0xA5);
        again = format->decode(bytes);
    }
    Check(PixelDigest(again) == firstDigest,
          QStringLiteral("the same bytes decoded to two pictures"));
}

} // namespace knot::fuzz
