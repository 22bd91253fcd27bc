#include "document/RecoveryKeeper.h"

#include "document/DesignFile.h"
#include "document/PlateDocument.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <new>

namespace knot {

RecoveryKeeper::RecoveryKeeper(TPlateDocument &document, const QString &folder, int intervalMs)
    : QObject(&document), document_(document),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder)
{
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::Flush);
    connect(&document, &TPlateDocument::Changed, this, &RecoveryKeeper::DocumentChanged);
    connect(&document, &TPlateDocument::ModifiedChanged, this, &RecoveryKeeper::DocumentChanged);
}

QString RecoveryKeeper::FilePath() const
{
    return QDir(folder_).filePath(QStringLiteral("recovery") + QLatin1String(kDesignFileExtension));
}

QString RecoveryKeeper::NamePath() const
{
    return QDir(folder_).filePath(QStringLiteral("recovery-name.txt"));
}

bool RecoveryKeeper::HasRecovery() const
{
    return QFile::exists(FilePath());
}

void RecoveryKeeper::DocumentChanged()
{
    if (!document_.IsModified()) {
        timer_.stop();
        Discard();
        return;
    }
    // The first change since the last write starts the clock; later ones ride along.
    if (!timer_.isActive())
        timer_.start();
}

void RecoveryKeeper::Flush()
{
    timer_.stop();
    if (!document_.IsModified()) {
        Discard();
        return;
    }
    try {
        QDir().mkpath(folder_);
        SaveDesignFile(document_.Design(), FilePath());
    } catch (const KnotError &error) {
        emit WriteFailed(error.message());
        return;
    } catch (const std::bad_alloc &) {
        emit WriteFailed(QStringLiteral("内存不足，无法写入恢复文件。"));
        return;
    }
    QSaveFile name(NamePath());
    if (name.open(QIODevice::WriteOnly)) {
        name.write(document_.FileName().toUtf8());
        name.commit();
    }
}

void RecoveryKeeper::Discard()
{
    QFile::remove(FilePath());
    QFile::remove(NamePath());
}

void RecoveryKeeper::Recover()
{
    TPlateDesign design;
    try {
        design = LoadDesignFile(FilePath());
    } catch (...) {
        Discard();
        throw;
    }
    QString fileName;
    QFile name(NamePath());
    if (name.open(QIODevice::ReadOnly))
        fileName = QString::fromUtf8(name.readAll());
    document_.ResetDesign(design, fileName, true);
}

} // namespace knot
