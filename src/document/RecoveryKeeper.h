#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class TPlateDocument;

namespace knot {

// Keeps unsaved work of a design in a recovery file, so a crash or a kill loses at most
// the last few seconds: written when the design changes (at most once an interval) and
// at close, removed once the design is saved or a new design starts clean.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kDefaultIntervalMs = 3000;

    // Folder "" means the application's data folder (QStandardPaths::AppDataLocation).
    RecoveryKeeper(TPlateDocument &document, const QString &folder = QString(), int intervalMs = kDefaultIntervalMs);

    QString FilePath() const;
    // True when a recovery file from an earlier run is there to offer.
    bool HasRecovery() const;
    // Puts the recovered design in the document (unsaved, under the file name it had);
    // throws KnotError when it cannot be read, and then removes it.
    void Recover();
    // Writes now what is pending (at close); the recovery file goes when nothing is unsaved.
    // A failed write is said through WriteFailed; the work itself is untouched.
    void Flush();
    void Discard();

signals:
    void WriteFailed(const QString &message);

private:
    void DocumentChanged();
    QString NamePath() const;

    TPlateDocument &document_;
    QString folder_;
    QTimer timer_;
};

} // namespace knot
