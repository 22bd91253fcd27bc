#include "layers/ResultRaster.h"

#include "platform/Raster.h"
#include "platform/RasterBlock.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace knot {

namespace {

// A block larger than this is freed when let go rather than kept as the spare.
constexpr std::size_t kLargestSpare = std::size_t{512} << 20;

// Blocks with pictures over them, to know a result's memory when it comes back as previous;
// and the spare, which nobody holds. A block leaves `live` before its memory is freed, so an
// address found there is never memory the heap has handed to someone else.
std::mutex registryLock;
std::vector<RasterBlock *> live;
RasterBlock *spare = nullptr;

void Unlive(RasterBlock *block)
{
    live.erase(std::find(live.begin(), live.end(), block));
}

// The last picture over a result's block is gone.
void LetGo(RasterBlock *block)
{
    RasterBlock *unused = block;
    {
        const std::lock_guard guard(registryLock);
        Unlive(block);
        if (block->Capacity() <= kLargestSpare)
            std::swap(unused, spare);
    }
    RasterBlock::Destroy(unused);
}

bool Overlap(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull())
        return false;
    return std::less<>()(a.constBits(), b.constBits() + b.sizeInBytes()) &&
           std::less<>()(b.constBits(), a.constBits() + a.sizeInBytes());
}

RasterBlock *LiveBlockOf(const QImage &picture)
{
    const uchar *bits = picture.constBits();
    const auto found =
        std::find_if(live.begin(), live.end(), [bits](const RasterBlock *b) { return b->Data() == bits; });
    return found == live.end() ? nullptr : *found;
}

} // namespace

QImage ResultRaster(int width, int height, QImage &previous, const QImage &reading,
                    const std::function<std::size_t()> &room)
{
    const std::size_t bytes = RasterBlock::Bytes(width, height);
    const bool sole = !previous.isNull() && previous.format() == kRasterFormat && RasterBlock::Alone(previous);
    if (sole && previous.width() == width && previous.height() == height && !Overlap(previous, reading))
        return std::move(previous);

    std::unique_lock guard(registryLock);
    if (sole) {
        RasterBlock *block = LiveBlockOf(previous);
        if (block && block->Capacity() >= bytes && block->Holders() == 1 && !block->Under(reading)) {
            QImage view = block->Picture(width, height);
            guard.unlock();
            previous = QImage();
            return view;
        }
    }
    RasterBlock *block = nullptr;
    const bool fromSpare = spare && spare->Capacity() >= bytes;
    if (fromSpare) {
        CheckRasterAllocation(bytes);
        block = std::exchange(spare, nullptr);
    }
    guard.unlock();
    const std::size_t roomBytes = !block && room ? room() : 0;
    if (roomBytes > bytes) {
        try {
            block = RasterBlock::Create(roomBytes, &LetGo);
        } catch (const std::bad_alloc &) {
            block = nullptr; // the raster alone may still be had
        }
    }
    if (!block)
        block = RasterBlock::Create(bytes, &LetGo);
    guard.lock();
    try {
        live.push_back(block);
        return block->Picture(width, height);
    } catch (...) {
        if (!live.empty() && live.back() == block)
            live.pop_back();
        // A spare taken is put back, unless another took its place meanwhile.
        if (fromSpare && !spare)
            spare = std::exchange(block, nullptr);
        guard.unlock();
        RasterBlock::Destroy(block);
        throw;
    }
}

std::size_t SpareResultBytes()
{
    const std::lock_guard guard(registryLock);
    return spare ? spare->Capacity() : 0;
}

void DropSpareResultBlock()
{
    RasterBlock *unused = nullptr;
    {
        const std::lock_guard guard(registryLock);
        unused = std::exchange(spare, nullptr);
    }
    RasterBlock::Destroy(unused);
}

} // namespace knot
