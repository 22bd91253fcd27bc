#pragma once

#include "document/RecoveryFiles.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <future>
#include <memory>

class QLockFile;
class TPlateDocument;

namespace knot {

// Keeps unsaved work of a design in a recovery file, so a crash or a kill loses at most
// the last few seconds: written when the design changes (at most once an interval) and
// at close, removed once the design is saved or a new design starts clean. The interval's
// write runs on another thread from a snapshot of the design: a photo layer's raster is
// made and encoded there, seconds of work the window would otherwise stop for.
// Each keeper has a recovery file of its own, locked while it lives, so windows running
// side by side never write, offer or remove each other's work.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 3000;

    // Folder "" means the application's data folder (QStandardPaths::AppDataLocation).
    RecoveryKeeper(TPlateDocument &document, const QString &folder = QString(), int intervalMs = kDefaultIntervalMs);
    ~RecoveryKeeper() override;

    QString Folder() const { return folder_; }
    // This keeper's recovery file (the design as last written).
    QString FilePath() const;
    // True while this keeper has unsaved work in a recovery file.
    bool HasRecovery() const;
    // False while the design has unsaved changes that the last write could not keep.
    bool WorkKept() const { return failure_.isEmpty(); }
    // Why the last write failed ("" when the work is kept).
    QString Failure() const { return failure_; }
    // Puts the design read from a file another window left (LeftRecovery::Load) in the
    // document, unsaved and under the file name it had; that file is this keeper's from now
    // on, so it stays until the work is kept again.
    void Recover(LeftRecovery &left, const TPlateDesign &design);
    // Writes now what is pending (at close), after a write in progress; the recovery file
    // goes when nothing is unsaved. A failed write is said through WriteFailed; the work
    // itself is untouched.
    void Flush();
    // Removes the recovery file, after a write in progress.
    void Discard();

signals:
    void WriteFailed(const QString &message);
    // WorkKept changed.
    void KeptChanged(bool kept);

private:
    void DocumentChanged();
    void WriteInBackground();
    void WriteDone(const QString &failure);
    void BackgroundWriteDone(const QString &failure, std::uint64_t serial);
    void WaitForWrite();
    void SetFailure(const QString &failure);
    void HoldLock();

    TPlateDocument &document_;
    QString folder_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    std::future<void> writing_; // the background write, while it runs
    bool changedWhileWriting_ = false;
    // Counts the writes; a background write's word that arrives after a later write
    // (a flush at close) is stale and must not undo what that write said.
    std::uint64_t writeSerial_ = 0;
    QString failure_;
};

} // namespace knot
