#include "document/RecoveryKeeper.h"

#include "document/DesignFile.h"
#include "document/PlateDocument.h"
#include "platform/Error.h"
#include "platform/FileSave.h"
#include "platform/PictureReadErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

namespace knot {

RecoveryKeeper::RecoveryKeeper(TPlateDocument &document, const QString &folder, int intervalMs)
    : QObject(&document), document_(document),
      folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder),
      id_(NewRecoveryId())
{
    // Held while the window runs: a start elsewhere leaves this recovery alone. Without it
    // (a folder that cannot be written) the writes fail too, and the window says so.
    QDir().mkpath(folder_);
    lock_ = std::make_unique<QLockFile>(RecoveryPathsFor(folder_, id_).Lock);
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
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
    return RecoveryPathsFor(folder_, id_).Design;
}

bool RecoveryKeeper::HasRecovery() const
{
    const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
    return QFile::exists(paths.Design) || QFile::exists(paths.Older);
}

void RecoveryKeeper::DocumentChanged()
{
    if (!document_.IsModified()) {
        timer_.stop();
        Discard();
        SetFailure(QString());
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
QString WriteRecovery(TPlateDesign &design, const QString &folder, const RecoveryPaths &paths, const QString &fileName)
{
    try {
        MakePictureRasters(design);
        QDir().mkpath(folder);
        // The name first: a reader that finds the design finds its name beside it.
        SaveThroughTemporaryFile(paths.Name, [&](QIODevice &out) {
            const QByteArray bytes = fileName.toUtf8();
            errno = 0;
            if (out.write(bytes) != bytes.size())
                throw KnotError(WriteFailureReason(out, errno));
        });
        SaveDesignFile(design, paths.Design);
        QFile::remove(paths.Older);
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
    HoldLock();
    // A snapshot: the pictures are shared, and the plate writes new ones rather than these.
    auto design = std::make_shared<TPlateDesign>(document_.Plate().DesignLeavingPictureRasters());
    const QString folder = folder_, fileName = document_.FileName();
    const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
    changedWhileWriting_ = false;
    const std::uint64_t serial = ++writeSerial_;
    writing_ = std::async(std::launch::async, [this, design, folder, paths, fileName, serial] {
        const QString failure = WriteRecovery(*design, folder, paths, fileName);
        design->Layers.clear(); // the pictures go on this thread, not when the window next looks
        QMetaObject::invokeMethod(
            this, [this, failure, serial] { BackgroundWriteDone(failure, serial); }, Qt::QueuedConnection);
    });
}

void RecoveryKeeper::BackgroundWriteDone(const QString &failure, std::uint64_t serial)
{
    WaitForWrite();
    if (serial != writeSerial_)
        return; // a later write has said how the work stands
    if (!document_.IsModified()) {
        Discard(); // saved while it was being written
        return;
    }
    WriteDone(failure);
    if (std::exchange(changedWhileWriting_, false))
        timer_.start();
}

void RecoveryKeeper::WriteDone(const QString &failure)
{
    if (!failure.isEmpty()) {
        // What the file holds now is older than the work: a start must not offer it as current.
        const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
        if (QFile::exists(paths.Design)) {
            QFile::remove(paths.Older);
            QFile::rename(paths.Design, paths.Older);
        }
    }
    SetFailure(failure);
    if (!failure.isEmpty())
        emit WriteFailed(failure);
}

void RecoveryKeeper::HoldLock()
{
    // Not taken at the start (a full or unwritable folder): a file written without it
    // would look left behind to a window that starts meanwhile.
    if (!lock_->isLocked())
        lock_->tryLock(0);
}

void RecoveryKeeper::SetFailure(const QString &failure)
{
    const bool wasKept = WorkKept();
    failure_ = failure;
    if (wasKept != WorkKept())
        emit KeptChanged(WorkKept());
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
    ++writeSerial_;
    changedWhileWriting_ = false;
    if (!document_.IsModified()) {
        Discard();
        return;
    }
    HoldLock();
    TPlateDesign design = document_.Design();
    WriteDone(WriteRecovery(design, folder_, RecoveryPathsFor(folder_, id_), document_.FileName()));
}

void RecoveryKeeper::Discard()
{
    WaitForWrite();
    const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
    for (const QString &path : {paths.Design, paths.Older, paths.Name})
        QFile::remove(path);
}

void RecoveryKeeper::Recover(LeftRecovery &left, const TPlateDesign &design)
{
    const QString fileName = left.DesignFileName();
    timer_.stop();
    Discard();
    if (std::unique_ptr<QLockFile> lock = left.TakeLock()) {
        lock_ = std::move(lock);
        id_ = left.Id();
    }
    SetFailure(QString());
    document_.ResetDesign(design, fileName, true);
}

} // namespace knot
