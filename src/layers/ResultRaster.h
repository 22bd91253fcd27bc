#pragma once

#include <QImage>
#include <cstddef>
#include <functional>

// Memory for the image pipeline's results. Writing fresh memory costs many times what
// rewriting memory costs, and a layer or a preview is remade on every change of a setting,
// so results lie in blocks that are written again instead of freed:
// - a result that replaces one nobody else holds goes into the old one's memory when it fits;
// - the block of the last result everyone let go is kept as a spare for the next one;
// - large fresh blocks ask for huge pages, which fault in far fewer times.
// A copy of a result is a snapshot like any QImage: memory someone still holds is never
// written again.
namespace knot {

// A width x height raster in kRasterFormat (both sides above 0) to write a result into that
// will replace `previous`, with no pixel copy when written through bits(): previous itself,
// its memory, the spare block or a fresh one, in that order of preference. Memory that
// `reading` lies in is never chosen. When previous's memory is taken, previous is left null;
// otherwise it is untouched. Contents undefined. Throws std::bad_alloc, previous untouched,
// when no memory can be had (RasterAllocationLimit counts the spare and fresh blocks).
//
// A fresh block is made room() bytes large when that is more (and can be had): room for the
// later, larger results of the same series (a layer turning) to be written into this one's
// memory. Pages never written are never faulted in: room costs address space, not memory.
// room is asked only when a fresh block is made.
QImage ResultRaster(int width, int height, QImage &previous, const QImage &reading,
                    const std::function<std::size_t()> &room = {});

// For tests: bytes of the spare block kept (0 when none), and letting it go.
std::size_t SpareResultBytes();
void DropSpareResultBlock();

} // namespace knot
