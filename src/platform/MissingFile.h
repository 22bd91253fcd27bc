#pragma once

#include <QString>

namespace knot {

// Why a file to be read is not there, as the system says it: a link that leads round in a
// loop is there and yet cannot be reached, which "does not exist" would misstate.
QString MissingFileReason(const QString &path);

} // namespace knot
