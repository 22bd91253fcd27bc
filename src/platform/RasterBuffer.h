#pragma once

#include "platform/RasterBlock.h"

#include <QImage>
#include <cstddef>

namespace knot {

// A raster whose pixel memory outlives changes of size. Fresh memory costs far more
// to write the first time than memory already touched, so a plate that shrinks and
// grows again keeps its buffer instead of allocating a new picture each time.
//
// A copy of Image() is a snapshot, safe to keep for ever: the memory under it is
// counted, and memory that anyone else still holds a picture over is never written
// again. The buffer moves to a retained spare block or a fresh one instead, and the
// last copy frees the block it kept (unless the buffer still retains it as its spare).
// When nobody keeps a copy, nothing is copied or allocated.
class RasterBuffer {
public:
    RasterBuffer() = default;
    ~RasterBuffer();
    RasterBuffer(const RasterBuffer &) = delete;
    RasterBuffer &operator=(const RasterBuffer &) = delete;

    // Makes sure a width x height raster can be drawn into without allocating: a block
    // large enough that nobody else holds. Changes nothing Image() shows; throws
    // std::bad_alloc, with nothing changed, when no such block can be had.
    void Reserve(int width, int height);

    // The raster at the new size, to draw into: nobody else holds its memory. After
    // Reserve with the same size this allocates nothing that can fail for want of
    // memory. Contents are undefined unless the size and the block stay the same.
    QImage &Resize(int width, int height);

    const QImage &Image() const { return image_; }
    // Bytes of the block the raster lies in (0 before the first raster).
    std::size_t Capacity() const;

private:
    bool Writable(const RasterBlock *block, std::size_t bytes) const;

    // Both held by the buffer while it keeps them; a picture over one holds it too.
    RasterBlock *current_ = nullptr; // the block image_ lies in
    RasterBlock *spare_ = nullptr;   // a block to move to when current_ is held or too small
    QImage image_;
};

} // namespace knot
