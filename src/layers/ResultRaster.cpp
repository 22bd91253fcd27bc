#include "layers/ResultRaster.h"

#include "platform/Raster.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>
#include <sys/mman.h>

namespace knot {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block is ordinary heap memory: huge pages would waste more than they save.
constexpr std::size_t kHugeBlockFrom = std::size_t{4} << 20;
// A block larger than this is freed when let go rather than kept as the spare.
constexpr std::size_t kLargestSpare = std::size_t{512} << 20;

struct Block {
    uchar *data;
    std::size_t capacity;
    std::atomic<int> pictures; // QImage data objects made over the block
};

// Blocks with pictures over them, to know a result's memory when it comes back as previous;
// and the spare. A block leaves `live` before its memory is freed, so an address found there
// is never memory the heap has handed to someone else.
std::mutex registryLock;
std::vector<Block *> live;
Block *spare = nullptr;

void Free(Block *block)
{
    if (block) {
        std::free(block->data);
        delete block;
    }
}

void Release(void *info)
{
    auto *block = static_cast<Block *>(info);
    if (block->pictures.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    Block *unused = block;
    {
        const std::lock_guard guard(registryLock);
        live.erase(std::find(live.begin(), live.end(), block));
        if (block->capacity <= kLargestSpare)
            std::swap(unused, spare);
    }
    Free(unused);
}

std::size_t RasterBytes(int width, int height)
{
    // QImage refuses rows of more than INT_MAX bits; below that the product fits easily.
    if (width > (INT_MAX - 31) / 32)
        throw std::bad_alloc();
    return static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
}

Block *FreshBlock(std::size_t bytes)
{
    CheckRasterAllocation(bytes);
    std::size_t capacity = bytes;
    void *data = nullptr;
    if (bytes >= kHugeBlockFrom) {
        capacity = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        data = std::aligned_alloc(kHugePage, capacity);
        if (data)
            madvise(data, capacity, MADV_HUGEPAGE); // advisory
    } else {
        data = std::malloc(bytes);
    }
    if (!data)
        throw std::bad_alloc();
    try {
        return new Block{static_cast<uchar *>(data), capacity, 0};
    } catch (...) {
        std::free(data);
        throw;
    }
}

// A picture over the block, counted; the block must be registered or about to be.
QImage ViewOf(Block *block, int width, int height)
{
    QImage view(block->data, width, height, static_cast<qsizetype>(width) * 4, kRasterFormat, &Release, block);
    if (view.isNull())
        throw std::bad_alloc();
    block->pictures.fetch_add(1, std::memory_order_relaxed);
    return view;
}

bool Overlaps(const uchar *a, std::size_t aBytes, const QImage &picture)
{
    if (picture.isNull())
        return false;
    const uchar *b = picture.constBits();
    const auto bBytes = static_cast<std::size_t>(picture.sizeInBytes());
    return std::less<>()(a, b + bBytes) && std::less<>()(b, a + aBytes);
}

Block *LiveBlockOf(const QImage &picture)
{
    const uchar *bits = picture.constBits();
    const auto found = std::find_if(live.begin(), live.end(), [bits](const Block *b) { return b->data == bits; });
    return found == live.end() ? nullptr : *found;
}

} // namespace

QImage ResultRaster(int width, int height, QImage &previous, const QImage &reading)
{
    const std::size_t bytes = RasterBytes(width, height);
    const bool sole = !previous.isNull() && previous.isDetached() && previous.format() == kRasterFormat;
    if (sole) {
        // The last other holder may have let go on another thread: see its reads first.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (previous.width() == width && previous.height() == height &&
            !Overlaps(previous.constBits(), static_cast<std::size_t>(previous.sizeInBytes()), reading))
            return std::move(previous);
    }

    std::unique_lock guard(registryLock);
    if (sole) {
        Block *block = LiveBlockOf(previous);
        if (block && block->capacity >= bytes && block->pictures.load(std::memory_order_acquire) == 1 &&
            !Overlaps(block->data, block->capacity, reading)) {
            QImage view = ViewOf(block, width, height);
            guard.unlock();
            previous = QImage();
            return view;
        }
    }
    Block *block = nullptr;
    if (spare && spare->capacity >= bytes) {
        CheckRasterAllocation(bytes);
        block = std::exchange(spare, nullptr);
    }
    guard.unlock();
    if (!block)
        block = FreshBlock(bytes);
    guard.lock();
    try {
        live.push_back(block);
    } catch (...) {
        guard.unlock();
        Free(block);
        throw;
    }
    guard.unlock();
    try {
        return ViewOf(block, width, height);
    } catch (...) {
        guard.lock();
        live.erase(std::find(live.begin(), live.end(), block));
        guard.unlock();
        Free(block);
        throw;
    }
}

std::size_t SpareResultBytes()
{
    const std::lock_guard guard(registryLock);
    return spare ? spare->capacity : 0;
}

void DropSpareResultBlock()
{
    Block *unused = nullptr;
    {
        const std::lock_guard guard(registryLock);
        unused = std::exchange(spare, nullptr);
    }
    Free(unused);
}

} // namespace knot
