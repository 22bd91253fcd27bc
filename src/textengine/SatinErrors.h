#pragma once

#include "platform/Error.h"

// The engine's own failures; each carries only its message.
namespace knot {

class SatinEInvalidLine : public KnotError {
public:
    SatinEInvalidLine() : KnotError(QStringLiteral("Invalid line!")) {}
};

class SatinEInvalidForeBmp : public KnotError {
public:
    SatinEInvalidForeBmp() : KnotError(QStringLiteral("Invalid foreground bitmap!")) {}
};

// Assign between objects that cannot take each other's settings.
class SatinEConvertError : public KnotError {
public:
    SatinEConvertError(const QString &source, const QString &target)
        : KnotError(QStringLiteral("A %1 cannot be assigned to a %2.").arg(source, target))
    {
    }
};

} // namespace knot
