#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <future>

class TPlateDocument;

namespace knot {

// Keeps unsaved work of a design in a recovery file, so a crash or a kill loses at most
// the last few seconds: written when the design changes (at most once an interval) and
// at close, removed once the design is saved or a new design starts clean. The interval's
// write runs on another thread from a snapshot of the design: a photo layer's raster is
// made and encoded there, seconds of work the window would otherwise stop for.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 3000;

    // Folder "" means the application's data folder (QStandardPaths::AppDataLocation).
    RecoveryKeeper(TPlateDocument &document, const QString &folder = QString(), int intervalMs = kDefaultIntervalMs);
    ~RecoveryKeeper() override;

    QString FilePath() const;
    // True when a recovery file from an earlier run is there to offer.
    bool HasRecovery() const;
    // Puts the recovered design in the document (unsaved, under the file name it had);
    // throws KnotError when it cannot be read, and then removes it.
    void Recover();
    // Writes now what is pending (at close), after a write in progress; the recovery file
    // goes when nothing is unsaved. A failed write is said through WriteFailed; the work
    // itself is untouched.
    void Flush();
    // Removes the recovery file, after a write in progress.
    void Discard();

signals:
    void WriteFailed(const QString &message);

private:
    void DocumentChanged();
    void WriteInBackground();
    void BackgroundWriteDone(const QString &failure);
    void WaitForWrite();
    QString NamePath() const;

    TPlateDocument &document_;
    QString folder_;
    QTimer timer_;
    std::future<void> writing_; // the background write, while it runs
    bool changedWhileWriting_ = false;
};

} // namespace knot
