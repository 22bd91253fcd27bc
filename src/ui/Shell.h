#pragma once

#include <QString>

namespace knot {

// The running program's folder, with a trailing separator, followed by FileName.
QString AppFilePath(const QString &FileName);

} // namespace knot
