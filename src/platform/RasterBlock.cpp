/*
 * Allocates pixel memory and counts who holds it. A block starts with no holders; Hold() and each
 * picture made over it add one. Qt reports the end of a picture's last copy through PictureGone,
 * which ends in Release like any other holder's.
 */
#include "platform/RasterBlock.h"

#include "platform/Raster.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <sys/mman.h>

namespace knot {

RasterBlock *RasterBlock::Create(std::size_t bytes, Unheld unheld)
{
    CheckRasterAllocation(bytes);
    std::size_t capacity = bytes;
    void *data = nullptr;
    if (bytes >= kHugeBlockFrom) {
        // aligned_alloc wants a multiple of the alignment, so round up: 5 MiB becomes 6 MiB.
        capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        data = std::aligned_alloc(kHugePage, capacity);
        if (data)
            madvise(data, capacity, MADV_HUGEPAGE); // advisory
    } else {
        // malloc(0) may return null, which would pass for a failure below.
        data = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (!data)
        throw std::bad_alloc();
    try {
        return new RasterBlock(static_cast<uchar *>(data), capacity, unheld);
    } catch (...) {
        std::free(data);
        throw;
    }
}

RasterBlock::~RasterBlock()
{
    std::free(data_);
}

void RasterBlock::Destroy(RasterBlock *block)
{
    delete block;
}

std::size_t RasterBlock::Bytes(int width, int height)
{
    // Below this limit on rows the product fits easily.
    if (width > (INT_MAX - 31) / 32)
        throw std::bad_alloc();
    return static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
}

bool RasterBlock::Alone(const QImage &picture)
{
    if (!picture.isDetached())
        return false;
    // The last other copy may have gone on another thread: see its reads before writing.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

void RasterBlock::Release()
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last holder. The
    // block may be gone after unheld_.
    if (holders_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        unheld_(this);
}

void RasterBlock::PictureGone(void *block)
{
    static_cast<RasterBlock *>(block)->Release();
}

QImage RasterBlock::Picture(int width, int height)
{
    QImage picture(data_, width, height, static_cast<qsizetype>(width) * 4, kRasterFormat, &PictureGone, this);
    if (picture.isNull())
        throw std::bad_alloc();
    // Counted only once the picture exists; PictureGone takes this holder back.
    Hold();
    return picture;
}

bool RasterBlock::Under(const QImage &picture) const
{
    if (picture.isNull())
        return false;
    const uchar *bits = picture.constBits();
    const auto bytes = static_cast<std::size_t>(picture.sizeInBytes());
    // Two half-open ranges overlap when each starts before the other ends. std::less orders
    // pointers into unrelated memory, where a plain < need not.
    return std::less<>()(data_, bits + bytes) && std::less<>()(bits, data_ + capacity_);
}

} // namespace knot
