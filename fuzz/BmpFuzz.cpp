#include "FuzzSupport.h"

#include "platform/BmpHeader.h"
#include "platform/BmpRle.h"

#include <QByteArray>

namespace {

// A run-length-coded BMP can rightly declare up to 150 million pixels in a few bytes (its codes
// may end at once, the rest white), and decoding one twice under the sanitizers takes seconds:
// the fuzzer, finding them, would spend its runs there. Large ones the checks refuse are cheap
// and still run; the size limits are tested on their own.
constexpr qint64 kLargestRunLengthPixels = qint64{4} << 20;

bool LargeRunLengthPicture(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<knot::BmpLayout> layout = knot::ReadBmpLayout(bytes);
    return layout && knot::IsRunLengthCoded(*layout) && layout->width * layout->height > kLargestRunLengthPixels
        && !knot::BmpLayoutFault(bytes, *layout);
}

} // namespace

// The bytes as the whole contents of a ".bmp" file.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    knot::fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (LargeRunLengthPicture(data, size))
        return -1; // not worth keeping in the corpus either
    knot::fuzz::DecodePictureBytes(QStringLiteral("input.bmp"), data, size);
    return 0;
}
