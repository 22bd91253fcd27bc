#include "platform/RasterBuffer.h"

#include "platform/Raster.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace knot {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}

void RasterBuffer::Free::operator()(unsigned char *p) const { std::free(p); }

void RasterBuffer::Resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t needed = stride * static_cast<std::size_t>(height);
    if (needed > capacity_) {
        image_ = QImage(); // drop the view before its memory goes
        memory_.reset();
        capacity_ = 0;
        const std::size_t rounded = (needed + kHugePage - 1) / kHugePage * kHugePage;
        auto *p = static_cast<unsigned char *>(std::aligned_alloc(kHugePage, rounded));
        if (!p)
            throw std::bad_alloc();
        madvise(p, rounded, MADV_HUGEPAGE); // advisory: fewer page faults on first write
        memory_.reset(p);
        capacity_ = rounded;
    }
    image_ = QImage(memory_.get(), width, height, static_cast<qsizetype>(stride), kRasterFormat);
}

} // namespace knot
