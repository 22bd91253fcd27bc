// Loading a 4000 x 3000 photo for an image layer (a JPEG of quality 90 with gradients, shapes
// and a little noise, as a camera's photo compresses), timed in pairs against the JPEG decode
// alone, the pair's order alternating; the counters are the medians of the pairs' ratios.
//
// - load (LoadPictureFile: the file read, checked and decoded into a fresh picture) against
//   libjpeg-turbo decoding the same bytes, already in memory, into a buffer written before
//   (x_decode; the goal is at most 1.3). What the load adds is reading the file and the
//   fresh memory of the picture it hands over;
// - DecodeJpeg from bytes in memory against the same baseline: the fresh picture alone;
// - the same with an sRGB ICC profile in the file, as cameras write (the goal: as without
//   one), and with an Adobe RGB profile, which converts every pixel to sRGB.
// Each side first lets go, untimed, of what it made the time before.
#include "PairedTiming.h"
#include "layers/PictureFile.h"
#include "platform/JpegCodec.h"
#include "platform/Raster.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

using namespace knot;

namespace {

// Sky, ground, a sun and some boxes, with mild pixel noise: what a photo's JPEG holds.
QImage PhotoLike()
{
    QImage photo = NewRaster(4000, 3000);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 1800);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(220, 230, 250));
    painter.fillRect(0, 0, 4000, 1800, sky);
    QLinearGradient ground(0, 1800, 4000, 3000);
    ground.setColorAt(0, QColor(60, 120, 40));
    ground.setColorAt(1, QColor(150, 110, 60));
    painter.fillRect(0, 1800, 4000, 1200, ground);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 220, 90));
    painter.drawEllipse(QPoint(3000, 500), 300, 300);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor((i * 53) % 256, (i * 97) % 256, (i * 31) % 256));
        painter.drawRect(100 + i * 95, 1500 + (i % 7) * 110, 80 + (i % 5) * 30, 200 + (i % 3) * 150);
    }
    painter.end();
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int n = int(state & 15) - 8;
            const auto add = [n](int c) { return qBound(0, c + n, 255); };
            row[x] = qRgb(add(qRed(row[x])), add(qGreen(row[x])), add(qBlue(row[x])));
        }
    }
    return photo;
}

struct PhotoFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QByteArray bytes;
    PhotoFile()
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EncodeJpeg(PhotoLike(), buffer);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
};

const PhotoFile &Photo()
{
    static const PhotoFile photo;
    return photo;
}

// libjpeg-turbo's decode of the bytes into a buffer it wrote the time before, in the pixel
// layout of the program's rasters: the work no load can leave out.
class WarmDecode {
public:
    explicit WarmDecode(const QByteArray &bytes) : bytes_(bytes) {}
    void operator()()
    {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes_.constData()),
                     static_cast<unsigned long>(bytes_.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        const std::size_t rowBytes = std::size_t(cinfo.output_width) * 4;
        pixels_.resize(rowBytes * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels_.data() + rowBytes * cinfo.output_scanline;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels_.data());
        benchmark::ClobberMemory();
    }

private:
    const QByteArray &bytes_;
    std::vector<unsigned char> pixels_;
};

template <typename Work>
void PairedWithRelease(benchmark::State &state, Work work, QImage &made)
{
    WarmDecode baseline(Photo().bytes);
    baseline();
    std::vector<double> ratios, baselines;
    bool workFirst = false;
    for (auto _ : state) {
        workFirst = !workFirst;
        double seconds[2]; // [0] the work, [1] the baseline
        for (int side : {workFirst ? 0 : 1, workFirst ? 1 : 0}) {
            made = QImage(); // untimed: the last load's picture goes
            const auto t0 = bench::Clock::now();
            side == 0 ? work() : baseline();
            seconds[side] = bench::Seconds(t0, bench::Clock::now());
        }
        state.SetIterationTime(seconds[0]);
        ratios.push_back(seconds[0] / seconds[1]);
        baselines.push_back(seconds[1]);
    }
    state.counters["x_decode"] = bench::Median(ratios);
    state.counters["baseline_ms"] = bench::Median(baselines) * 1000;
}

void BM_LoadPhotoFile(benchmark::State &state)
{
    QImage loaded;
    PairedWithRelease(
        state,
        [&] {
            loaded = LoadPictureFile(Photo().path);
            benchmark::DoNotOptimize(loaded.constBits());
        },
        loaded);
    state.counters["file_MB"] = double(Photo().bytes.size()) / 1e6;
}

void BM_DecodeJpegFresh(benchmark::State &state)
{
    QImage decoded;
    PairedWithRelease(
        state,
        [&] {
            decoded = DecodeJpeg(Photo().bytes);
            benchmark::DoNotOptimize(decoded.constBits());
        },
        decoded);
}

// The photo with the profile in an APP2 marker right after its start, as one chunk.
QByteArray PhotoWithProfile(const QColorSpace &space)
{
    const QByteArray profile = space.iccProfile();
    QByteArray marker("\xFF\xE2", 2);
    const int length = 2 + 14 + int(profile.size());
    marker += char(length >> 8);
    marker += char(length & 0xFF);
    marker += QByteArray("ICC_PROFILE\0\1\1", 14) + profile;
    QByteArray bytes = Photo().bytes;
    return bytes.insert(2, marker);
}

void DecodeWithProfile(benchmark::State &state, QColorSpace::NamedColorSpace name)
{
    const QByteArray bytes = PhotoWithProfile(QColorSpace(name));
    QImage decoded;
    PairedWithRelease(
        state,
        [&] {
            decoded = DecodeJpeg(bytes);
            benchmark::DoNotOptimize(decoded.constBits());
        },
        decoded);
}

void BM_DecodeJpegSrgbProfile(benchmark::State &state)
{
    DecodeWithProfile(state, QColorSpace::SRgb);
}

void BM_DecodeJpegAdobeRgbProfile(benchmark::State &state)
{
    DecodeWithProfile(state, QColorSpace::AdobeRgb);
}

} // namespace

#define KNOT_PAIRED_BENCHMARK(name)                                                                                   \
    BENCHMARK(name)                                                                                                   \
        ->UseManualTime()                                                                                             \
        ->Unit(benchmark::kMillisecond)                                                                               \
        ->Iterations(9)                                                                                               \
        ->Repetitions(3)                                                                                              \
        ->ReportAggregatesOnly(true)

KNOT_PAIRED_BENCHMARK(BM_LoadPhotoFile);
KNOT_PAIRED_BENCHMARK(BM_DecodeJpegFresh);
KNOT_PAIRED_BENCHMARK(BM_DecodeJpegSrgbProfile);
KNOT_PAIRED_BENCHMARK(BM_DecodeJpegAdobeRgbProfile);

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    return bench::RunInterleaved(argc, argv);
}
