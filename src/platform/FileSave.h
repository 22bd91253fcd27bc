#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace knot {

// Writes a file through a temporary one that replaces it only when the whole was written:
// on failure an existing file is left as it was and no partial file remains. The device is
// unbuffered, so a write the disk takes only in part is seen by the writer that made it.
// Writes through a symbolic link to the file it names, keeping the link; refuses a folder, a
// device, a pipe or another special file. Throws KnotError whose message is the reason only;
// a failure the writer throws passes through as it is.
void SaveThroughTemporaryFile(const QString &fileName, const std::function<void(QIODevice &)> &write);

} // namespace knot
