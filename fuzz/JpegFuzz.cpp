#include "FuzzSupport.h"

// The bytes as the whole contents of a ".jpg" file.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    knot::fuzz::StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    knot::fuzz::DecodePictureBytes(QStringLiteral("input.jpg"), data, size);
    return 0;
}
