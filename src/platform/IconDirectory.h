#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace knot {

// One image of an icon file, as its directory entry and its own header describe it.
struct IconFrame {
    int index;     // its place in the directory, as Qt's reader counts them
    qint64 width;  // from the image's own header (the directory may say anything)
    qint64 height;
    bool whole;    // lies in the file after the directory, with a header Qt's reader reads
                   // and every byte that header promises: a DIB's palette, colour and mask
                   // rows, a PNG's chunks up to its end chunk
};

// The frames of the directory entries that fit in the file, read before the file is
// handed to Qt's reader, which takes a frame's header at its word and leaves pixels
// undefined, or allocates what a PNG chunk claims, however short the file. Nothing when
// the bytes do not start with an icon directory.
std::optional<std::vector<IconFrame>> ReadIconFrames(const QByteArray &bytes);

} // namespace knot
