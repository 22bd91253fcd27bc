#pragma once

#include "plate/PlateLayer.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;

namespace knot {

// Where one window's recovery lives in the data folder: the design, the same design once
// later work could not be written over it (kept under another name, so a start can say
// it is older), the design's file name, and the lock the window holds while it runs.
struct RecoveryPaths {
    QString Design;
    QString Older;
    QString Name;
    QString Lock;
};
RecoveryPaths RecoveryPathsFor(const QString &folder, const QString &id);
// A name no other window of any run has: the process id and a random part.
QString NewRecoveryId();

// A recovery file whose window is no longer running. Its lock is held while this lives,
// so no other window that starts meanwhile offers it too.
class LeftRecovery {
public:
    LeftRecovery(const QString &folder, const QString &id, std::unique_ptr<QLockFile> lock);
    LeftRecovery(LeftRecovery &&) noexcept;
    LeftRecovery &operator=(LeftRecovery &&) noexcept;
    ~LeftRecovery();

    QString Id() const { return id_; }
    QString DesignPath() const;
    // When it was last written.
    QDateTime WrittenAt() const;
    // Later work of its window could not be written over it.
    bool IsOlder() const;
    // The file the design was saved under ("" when never saved).
    QString DesignFileName() const;
    // Throws KnotError when it cannot be read.
    TPlateDesign Load() const;
    // Keeps an unreadable recovery under a name no start offers again; its new path, or
    // "" when it could not be renamed (it then stays where it was).
    QString SetAside();
    // Gone for good: the user discarded it or it is kept elsewhere now.
    void Remove();
    // The lock passes to a window that takes the recovery over as its own.
    std::unique_ptr<QLockFile> TakeLock();

private:
    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
};

// The recovery files in the folder whose windows are no longer running, oldest first;
// each one's lock is taken.
std::vector<LeftRecovery> ClaimLeftRecoveries(const QString &folder);

} // namespace knot
