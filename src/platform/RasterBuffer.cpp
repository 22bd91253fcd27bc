#include "platform/RasterBuffer.h"

#include "platform/Raster.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <utility>
#include <sys/mman.h>

namespace knot {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// QImage refuses rows of more than INT_MAX bits; below that the product fits easily.
std::size_t RasterBytes(int width, int height)
{
    if (width > (INT_MAX - 31) / 32)
        throw std::bad_alloc();
    return static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
}

} // namespace

struct RasterBuffer::Block {
    unsigned char *data;
    std::size_t capacity;
    // The buffer while it keeps the block, plus one for each picture made over it
    // (however many QImage copies share that picture's data).
    std::atomic<int> holders;
};

RasterBuffer::~RasterBuffer()
{
    image_ = QImage();
    Release(current_);
    Release(spare_);
}

RasterBuffer::Block *RasterBuffer::Allocate(std::size_t bytes)
{
    CheckRasterAllocation(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto *data = static_cast<unsigned char *>(std::aligned_alloc(kHugePage, rounded));
    if (!data)
        throw std::bad_alloc();
    madvise(data, rounded, MADV_HUGEPAGE); // advisory: fewer page faults on first write
    try {
        return new Block{data, rounded, 1};
    } catch (...) {
        std::free(data);
        throw;
    }
}

void RasterBuffer::Release(void *block)
{
    auto *b = static_cast<Block *>(block);
    if (b && b->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::free(b->data);
        delete b;
    }
}

// True when the block is large enough and nobody but this buffer (and image_, with no
// copy of it out) holds it.
bool RasterBuffer::Writable(const Block *block, std::size_t bytes) const
{
    if (!block || block->capacity < bytes)
        return false;
    int ours = 1;
    if (block == current_ && !image_.isNull()) {
        if (!image_.isDetached())
            return false;
        // The last copy may have gone on another thread: see its reads before writing.
        std::atomic_thread_fence(std::memory_order_acquire);
        ours = 2;
    }
    return block->holders.load(std::memory_order_acquire) == ours;
}

void RasterBuffer::Reserve(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t bytes = RasterBytes(width, height);
    if (Writable(current_, bytes) || Writable(spare_, bytes))
        return;
    Block *fresh = Allocate(bytes);
    Release(spare_); // a holder of its pictures frees it when done
    spare_ = fresh;
}

QImage &RasterBuffer::Resize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return image_;
    }
    Reserve(width, height);
    const std::size_t bytes = RasterBytes(width, height);
    const bool move = !Writable(current_, bytes);
    if (!move && image_.width() == width && image_.height() == height)
        return image_;
    Block *target = move ? spare_ : current_;
    QImage view(target->data, width, height, static_cast<qsizetype>(width) * 4, kRasterFormat, &Release, target);
    if (view.isNull())
        throw std::bad_alloc();
    target->holders.fetch_add(1, std::memory_order_relaxed);
    if (move)
        std::swap(current_, spare_);
    image_ = std::move(view);
    // The block left behind stays as the spare while someone holds a picture over it;
    // one that was only too small is of no more use.
    if (move && spare_ && spare_->holders.load(std::memory_order_acquire) == 1 && spare_->capacity < bytes) {
        Release(spare_);
        spare_ = nullptr;
    }
    return image_;
}

std::size_t RasterBuffer::Capacity() const
{
    return current_ ? current_->capacity : 0;
}

} // namespace knot
