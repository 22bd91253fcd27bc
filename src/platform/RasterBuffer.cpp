#include "platform/RasterBuffer.h"

#include <utility>

namespace knot {

namespace {

void Release(RasterBlock *block)
{
    if (block)
        block->Release();
}

RasterBlock *HeldBlock(std::size_t bytes)
{
    RasterBlock *block = RasterBlock::Create(bytes);
    block->Hold();
    return block;
}

} // namespace

RasterBuffer::~RasterBuffer()
{
    image_ = QImage();
    Release(current_);
    Release(spare_);
}

// True when the block is large enough and nobody but this buffer (and image_, with no
// copy of it out) holds it.
bool RasterBuffer::Writable(const RasterBlock *block, std::size_t bytes) const
{
    if (!block || block->Capacity() < bytes)
        return false;
    int ours = 1;
    if (block == current_ && !image_.isNull()) {
        if (!RasterBlock::Alone(image_))
            return false;
        ours = 2;
    }
    return block->Holders() == ours;
}

void RasterBuffer::Reserve(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t bytes = RasterBlock::Bytes(width, height);
    if (Writable(current_, bytes) || Writable(spare_, bytes))
        return;
    RasterBlock *fresh = HeldBlock(bytes);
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
    const std::size_t bytes = RasterBlock::Bytes(width, height);
    const bool move = !Writable(current_, bytes);
    if (!move && image_.width() == width && image_.height() == height)
        return image_;
    QImage view = (move ? spare_ : current_)->Picture(width, height);
    if (move)
        std::swap(current_, spare_);
    image_ = std::move(view);
    // The block left behind stays as the spare while someone holds a picture over it;
    // one that was only too small is of no more use.
    if (move && spare_ && spare_->Holders() == 1 && spare_->Capacity() < bytes) {
        Release(spare_);
        spare_ = nullptr;
    }
    return image_;
}

std::size_t RasterBuffer::Capacity() const
{
    return current_ ? current_->Capacity() : 0;
}

} // namespace knot
