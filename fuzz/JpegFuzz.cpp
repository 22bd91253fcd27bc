#include "FuzzSupport.h"

#include <cstddef>

namespace {

// An arithmetic-coded frame (SOF9-11, SOF13-15) that declares more than this many pixels. Such
// a file can rightly hold a flat picture of up to 150 million pixels in a hundred bytes, and
// decoding one twice takes seconds under the sanitizers: the fuzzer, finding them, would spend
// its runs there. The size limits that refuse larger ones are tested on their own.
constexpr std::size_t kLargestArithmeticPixels = std::size_t{4} << 20;

bool LargeArithmeticFrame(const std::uint8_t *data, std::size_t size)
{
    for (std::size_t i = 0; i + 9 <= size; ++i) {
        if (data[i] != 0xFF)
            continue;
        const std::uint8_t marker = data[i + 1];
        const bool arithmetic = (marker >= 0xC9 && marker <= 0xCB) || (marker >= 0xCD && marker <= 0xCF);
        if (!arithmetic)
            continue;
        const std::size_t height = std::size_t(data[i + 5]) << 8 | data[i + 6];
        const std::size_t width = std::size_t(data[i + 7]) << 8 | data[i + 8];
        if (width * height > kLargestArithmeticPixels)
            return true;
    }
    return false;
}

} // namespace

// The bytes as the whole contents of a ".jpg" file.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    knot::fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (LargeArithmeticFrame(data, size))
        return -1; // not worth keeping in the corpus either
    knot::fuzz::DecodePictureBytes(QStringLiteral("input.jpg"), data, size);
    return 0;
}
