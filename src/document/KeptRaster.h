#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstddef>

namespace knot {

// A layer raster kept for undo. Large ones are kept compressed: a raster is mostly
// runs of white and black, and history must stay small beside the plate.
class KeptRaster {
public:
    KeptRaster() = default;
    explicit KeptRaster(const QImage &raster);

    bool IsNull() const { return image_.isNull() && packed_.isEmpty(); }
    QImage Image() const; // throws std::bad_alloc when it cannot be unpacked
    std::size_t Bytes() const;

private:
    QImage image_;
    QByteArray packed_;
    QSize size_;
};

} // namespace knot
