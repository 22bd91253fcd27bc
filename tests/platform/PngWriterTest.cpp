/*
 * Builds small pictures from colour functions, writes them as PNG into memory, and has Qt read
 * them back. Each case pairs a picture with the depth Qt must report, so a file with the right
 * pixels in too deep a format fails as well.
 */
#include "platform/PngWriter.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

using namespace knot;

namespace {

// The top byte is forced to 0xFF, so colour functions give only 0xRRGGBB. Calls go row by row,
// which matters to a function that keeps state.
QImage Filled(int width, int height, const std::function<QRgb(int, int)> &colour)
{
    QImage raster = NewRaster(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raster.setPixel(x, y, 0xFF000000u | colour(x, y));
    return raster;
}

} // namespace

// Each kind of picture comes back exactly, in the smallest pixel depth that holds it.
TEST(PngWriter, WritesEachPictureLosslesslyInItsSmallestDepth)
{
    struct Case {
        const char *name;
        QImage picture;
        int depth; // bits per pixel of the file as Qt reads it back
    };
    std::uint32_t seed = 7;
    // The seed is shared by reference and starts fixed, so the pixels look random but are the same
    // on each run.
    const auto noise = [&seed](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return QRgb(seed >> 8);
    };
    // The 257-colour row is one colour too many for 8-bit indices: x = 256 gives 0x020100, which
    // no smaller x gives.
    const Case cases[] = {
        {"black and white", Filled(37, 5, [](int x, int y) { return (x + y) % 3 ? 0xFFFFFFu : 0u; }), 1},
        {"grey", Filled(300, 2, [](int x, int) { return QRgb(x % 256) * 0x010101u; }), 8},
        {"two colours", Filled(41, 41, [](int x, int y) { return (x / 19 + y / 19) % 2 ? 0x0000FFu : 0xFFFF00u; }), 8},
        {"256 colours", Filled(256, 3, [](int x, int) { return QRgb(x) * 0x010001u + 0x100u; }), 8},
        {"257 colours", Filled(257, 3, [](int x, int) { return QRgb(x) * 0x0101u + 0x10000u; }), 32},
        {"noise", Filled(64, 64, noise), 32},
    };
    for (const Case &c : cases) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        WritePng(c.picture, buffer, PngPacking::Fast);
        const QImage back = QImage::fromData(bytes, "PNG");
        ASSERT_FALSE(back.isNull()) << c.name;
        EXPECT_EQ(back.depth(), c.depth) << c.name;
        // Indexed images are brought to 32 bits first, so colours are compared and not palette
        // indices.
        EXPECT_EQ(AsRaster(back.convertToFormat(QImage::Format_RGB32)), c.picture) << c.name;
    }
}
