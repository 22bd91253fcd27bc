#pragma once

#include <QImage>
#include <atomic>
#include <cstddef>

namespace knot {

// A block of pixel memory that pictures lie over, counted, so that memory someone still
// holds a picture over is never written again. Whoever keeps a block for later use
// (a buffer, a registry of results) holds it too; when the last holder lets go, the
// block's owner policy (`Unheld`) decides what becomes of it: freed, or kept as a spare.
//
// Blocks of kHugeBlockFrom bytes or more are whole huge pages and ask the system for huge
// pages: fresh memory then faults in far fewer times. Smaller ones are plain heap memory
// of the size asked for, where huge pages would waste more than they save. A fresh block
// is refused, like every raster, beyond the RasterAllocationLimit of a test.
class RasterBlock {
public:
    using Unheld = void (*)(RasterBlock *block);

    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kHugeBlockFrom = std::size_t{4} << 20;

    // A fresh block of at least `bytes`, held by nobody; throws std::bad_alloc. When its
    // last holder lets go, `unheld` is called (by default: the block is destroyed).
    static RasterBlock *Create(std::size_t bytes, Unheld unheld = &Destroy);
    // Frees the block and its memory (null: nothing); nobody may hold it any more.
    static void Destroy(RasterBlock *block);

    // Bytes of a width x height raster in kRasterFormat; throws std::bad_alloc for rows
    // QImage refuses. Both sides above 0.
    static std::size_t Bytes(int width, int height);

    // True when nobody but `picture` itself holds its data: no other copy shares it.
    // After a true answer, the last other copy's reads (on any thread) are done, and
    // the memory may be written.
    static bool Alone(const QImage &picture);

    RasterBlock(const RasterBlock &) = delete;
    RasterBlock &operator=(const RasterBlock &) = delete;

    uchar *Data() const { return data_; }
    std::size_t Capacity() const { return capacity_; }
    int Holders() const { return holders_.load(std::memory_order_acquire); }
    void Hold() { holders_.fetch_add(1, std::memory_order_relaxed); }
    void Release(); // one holder fewer; the last calls the block's Unheld

    // A width x height raster over the block's first bytes (they must fit): one holder
    // for as long as any copy of it lives. Throws std::bad_alloc with no holder added.
    QImage Picture(int width, int height);

    // True when the block lies under any of picture's bytes.
    bool Under(const QImage &picture) const;

private:
    RasterBlock(uchar *data, std::size_t capacity, Unheld unheld) : data_(data), capacity_(capacity), unheld_(unheld)
    {
    }
    ~RasterBlock();
    static void PictureGone(void *block);

    uchar *data_;
    std::size_t capacity_;
    std::atomic<int> holders_{0};
    Unheld unheld_;
};

} // namespace knot
