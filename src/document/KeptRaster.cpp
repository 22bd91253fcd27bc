#include "document/KeptRaster.h"

#include "platform/Raster.h"

#include <cstring>
#include <new>

namespace knot {
namespace {

// Below this many pixels a raster is kept as it is: compressing it saves little.
constexpr qsizetype kPackFrom = 64 * 1024;

} // namespace

KeptRaster::KeptRaster(const QImage &raster)
{
    if (raster.isNull() || static_cast<qsizetype>(raster.width()) * raster.height() < kPackFrom) {
        image_ = raster;
        return;
    }
    const QImage rgb = AsRaster(raster);
    // Level 1: an edit's undo step must not cost more than the edit.
    const QByteArray packed = qCompress(rgb.constBits(), static_cast<int>(rgb.sizeInBytes()), 1);
    if (packed.isEmpty() || packed.size() >= rgb.sizeInBytes()) {
        image_ = rgb;
        return;
    }
    packed_ = packed;
    size_ = rgb.size();
}

QImage KeptRaster::Image() const
{
    if (packed_.isEmpty())
        return image_;
    const QByteArray bytes = qUncompress(packed_);
    QImage raster = NewRaster(size_.width(), size_.height());
    if (raster.isNull() || bytes.size() != raster.sizeInBytes())
        throw std::bad_alloc();
    std::memcpy(raster.bits(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return raster;
}

std::size_t KeptRaster::Bytes() const
{
    return static_cast<std::size_t>(packed_.isEmpty() ? image_.sizeInBytes() : packed_.size());
}

} // namespace knot
