#pragma once

#include "textengine/SatinErrors.h"

#include <QString>

namespace knot {

// Common root of the engine's objects that copy settings from one another.
// An Assign that no class down the line accepts is a conversion error.
class TSatinPersistent {
public:
    virtual ~TSatinPersistent() = default;
    virtual QString ClassName() const = 0;
    virtual void Assign(const TSatinPersistent &Source)
    {
        throw SatinEConvertError(Source.ClassName(), ClassName());
    }

protected:
    TSatinPersistent() = default;
    TSatinPersistent(const TSatinPersistent &) = default;
    TSatinPersistent &operator=(const TSatinPersistent &) = default;
};

} // namespace knot
