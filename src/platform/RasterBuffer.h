#pragma once

#include <QImage>
#include <cstddef>
#include <memory>

namespace knot {

// A raster whose pixel memory outlives changes of size. Fresh memory costs far more
// to write the first time than memory already touched, so a plate that shrinks and
// grows again keeps its buffer instead of allocating a new picture each time.
class RasterBuffer {
public:
    RasterBuffer() = default;
    RasterBuffer(const RasterBuffer &) = delete;
    RasterBuffer &operator=(const RasterBuffer &) = delete;

    // Gives the raster the new size, reusing the buffer when it is large enough.
    // The contents are undefined afterwards.
    void Resize(int width, int height);

    QImage &Image() { return image_; }
    const QImage &Image() const { return image_; }
    std::size_t Capacity() const { return capacity_; }

private:
    struct Free {
        void operator()(unsigned char *p) const;
    };
    std::unique_ptr<unsigned char[], Free> memory_;
    std::size_t capacity_ = 0;
    QImage image_;
};

} // namespace knot
