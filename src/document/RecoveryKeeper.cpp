#include "document/RecoveryKeeper.h"

#include "document/DesignFile.h"
#include "document/PlateDocument.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>
#include <new>
#include <utility>

namespace knot {

RecoveryKeeper::RecoveryKeeper(TPlateDocument &document, const QString &folder, int intervalMs)
    : QObject(&document), document_(document),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder)
{
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::WriteInBackground);
    connect(&document, &TPlateDocument::Changed, this, &RecoveryKeeper::DocumentChanged);
    connect(&document, &TPlateDocument::ModifiedChanged, this, &RecoveryKeeper::DocumentChanged);
}

RecoveryKeeper::~RecoveryKeeper()
{
    WaitForWrite();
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
    if (writing_.valid())
        changedWhileWriting_ = true;
    else if (!timer_.isActive())
        timer_.start();
}

namespace {

// Writes the design and the name it was saved under; the reason when it could not.
QString WriteRecovery(TPlateDesign &design, const QString &folder, const QString &path, const QString &namePath,
                      const QString &fileName)
{
    try {
        MakePictureRasters(design);
        QDir().mkpath(folder);
        // The name first: a reader that finds the design finds its name beside it.
        QSaveFile name(namePath);
        if (name.open(QIODevice::WriteOnly)) {
            name.write(fileName.toUtf8());
            name.commit();
        }
        SaveDesignFile(design, path);
    } catch (const KnotError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QCoreApplication::translate("RecoveryKeeper", "内存不足，无法写入恢复文件。");
    }
    return {};
}

} // namespace

void RecoveryKeeper::WriteInBackground()
{
    if (writing_.valid()) {
        changedWhileWriting_ = true;
        return;
    }
    if (!document_.IsModified()) {
        Discard();
        return;
    }
    // A snapshot: the pictures are shared, and the plate writes new ones rather than these.
    auto design = std::make_shared<TPlateDesign>(document_.Plate().DesignLeavingPictureRasters());
    const QString folder = folder_, path = FilePath(), namePath = NamePath(), fileName = document_.FileName();
    changedWhileWriting_ = false;
    writing_ = std::async(std::launch::async, [this, design, folder, path, namePath, fileName] {
        const QString failure = WriteRecovery(*design, folder, path, namePath, fileName);
        design->Layers.clear(); // the pictures go on this thread, not when the window next looks
        QMetaObject::invokeMethod(this, [this, failure] { BackgroundWriteDone(failure); }, Qt::QueuedConnection);
    });
}

void RecoveryKeeper::BackgroundWriteDone(const QString &failure)
{
    WaitForWrite();
    if (!failure.isEmpty())
        emit WriteFailed(failure);
    if (!document_.IsModified())
        Discard(); // saved while it was being written
    else if (std::exchange(changedWhileWriting_, false))
        timer_.start();
}

void RecoveryKeeper::WaitForWrite()
{
    if (writing_.valid())
        writing_.get();
}

void RecoveryKeeper::Flush()
{
    timer_.stop();
    WaitForWrite();
    changedWhileWriting_ = false;
    if (!document_.IsModified()) {
        Discard();
        return;
    }
    TPlateDesign design = document_.Design();
    if (const QString failure = WriteRecovery(design, folder_, FilePath(), NamePath(), document_.FileName());
        !failure.isEmpty())
        emit WriteFailed(failure);
}

void RecoveryKeeper::Discard()
{
    WaitForWrite();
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
