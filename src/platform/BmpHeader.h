#pragma once

#include <QByteArray>

#include <optional>

namespace knot {

// What a BMP file's headers claim, read before the file is handed to Qt's decoder,
// which accepts a file cut short and leaves the missing rows undefined.
struct BmpLayout {
    qint64 width;
    qint64 height;        // rows, whichever way they run
    qint64 pixelDataEnd;  // where the rows must end; -1 for compressed rows, the largest
                          // qint64 when no file could hold them
};

// The layout from the file's bytes (only the headers are read); nothing when they are not
// BMP headers this check understands (a file that starts "BM" but is not one is broken).
std::optional<BmpLayout> ReadBmpLayout(const QByteArray &head);

} // namespace knot
