#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace knot {

// The busy cursor for as long as it lives: long work on the one GUI thread shows it.
class TBusyCursor {
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace knot
