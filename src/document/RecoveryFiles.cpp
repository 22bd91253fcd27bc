#include "document/RecoveryFiles.h"

#include "document/DesignFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace knot {
namespace {

const QString kPrefix = QStringLiteral("recovery");
const QString kOlder = QStringLiteral(".older");
// Set-aside files do not start with the prefix, so no start offers them again.
const QString kSetAsidePrefix = QStringLiteral("damaged-");

QString Extension()
{
    return QLatin1String(kDesignFileExtension);
}

const QString kLock = QStringLiteral(".lock");
const QString kName = QStringLiteral(".name.txt");
const QString kFormerName = QStringLiteral("recovery-name.txt");

// The id a file of a recovery carries ("" is the single recovery of earlier versions);
// false for a file that is none of them.
bool IdOf(QString fileName, QString &id)
{
    if (fileName == kFormerName) {
        id.clear();
        return true;
    }
    if (fileName.endsWith(Extension())) {
        fileName.chop(Extension().size());
        if (fileName.endsWith(kOlder))
            fileName.chop(kOlder.size());
    } else if (fileName.endsWith(kLock) || fileName.endsWith(kName)) {
        fileName.chop(fileName.endsWith(kLock) ? kLock.size() : kName.size());
    } else {
        return false;
    }
    if (fileName == kPrefix) {
        id.clear();
        return true;
    }
    if (!fileName.startsWith(kPrefix + QLatin1Char('-')))
        return false;
    id = fileName.mid(kPrefix.size() + 1);
    return !id.isEmpty();
}

} // namespace

RecoveryPaths RecoveryPathsFor(const QString &folder, const QString &id)
{
    const QDir dir(folder);
    const QString base = id.isEmpty() ? kPrefix : kPrefix + QLatin1Char('-') + id;
    return {dir.filePath(base + Extension()), dir.filePath(base + kOlder + Extension()),
            dir.filePath(id.isEmpty() ? kFormerName : base + kName), dir.filePath(base + kLock)};
}

QString NewRecoveryId()
{
    return QStringLiteral("%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

LeftRecovery::LeftRecovery(const QString &folder, const QString &id, std::unique_ptr<QLockFile> lock)
    : folder_(folder), id_(id), lock_(std::move(lock))
{
}

LeftRecovery::LeftRecovery(LeftRecovery &&) noexcept = default;
LeftRecovery &LeftRecovery::operator=(LeftRecovery &&) noexcept = default;
LeftRecovery::~LeftRecovery() = default;

std::unique_ptr<QLockFile> LeftRecovery::TakeLock()
{
    folder_.clear(); // the files are the taker's now: nothing here removes them
    return std::move(lock_);
}

QString LeftRecovery::DesignPath() const
{
    const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
    return QFileInfo::exists(paths.Design) ? paths.Design : paths.Older;
}

QDateTime LeftRecovery::WrittenAt() const
{
    return QFileInfo(DesignPath()).lastModified();
}

bool LeftRecovery::IsOlder() const
{
    return DesignPath() == RecoveryPathsFor(folder_, id_).Older;
}

QString LeftRecovery::DesignFileName() const
{
    QFile name(RecoveryPathsFor(folder_, id_).Name);
    return name.open(QIODevice::ReadOnly) ? QString::fromUtf8(name.readAll()) : QString();
}

TPlateDesign LeftRecovery::Load() const
{
    return LoadDesignFile(DesignPath());
}

QString LeftRecovery::SetAside()
{
    if (folder_.isEmpty())
        return QString();
    const QFileInfo design(DesignPath());
    const QString base = kSetAsidePrefix + design.completeBaseName();
    QString kept = design.dir().filePath(base + Extension());
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = design.dir().filePath(QStringLiteral("%1-%2%3").arg(base).arg(n).arg(Extension()));
    if (!QFile::rename(design.filePath(), kept))
        return QString();
    Remove(); // what is left: the name record, an outdated copy, the lock
    return kept;
}

void LeftRecovery::Remove()
{
    if (folder_.isEmpty())
        return;
    const RecoveryPaths paths = RecoveryPathsFor(folder_, id_);
    for (const QString &path : {paths.Design, paths.Older, paths.Name})
        QFile::remove(path);
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

std::vector<LeftRecovery> ClaimLeftRecoveries(const QString &folder)
{
    std::vector<LeftRecovery> found;
    const QStringList files = QDir(folder).entryList({kPrefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
    QStringList ids;
    for (const QString &file : files) {
        QString id;
        if (!IdOf(file, id) || ids.contains(id))
            continue;
        ids << id;
        const RecoveryPaths paths = RecoveryPathsFor(folder, id);
        auto lock = std::make_unique<QLockFile>(paths.Lock);
        // Only a dead owner (or another program under a reused process id) makes a lock stale;
        // a running window keeps its recovery however long it runs.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        if (QFileInfo::exists(paths.Design) || QFileInfo::exists(paths.Older))
            found.emplace_back(folder, id, std::move(lock));
        else
            QFile::remove(paths.Name); // a window gone with nothing unsaved: its lock goes too
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const LeftRecovery &a, const LeftRecovery &b) { return a.WrittenAt() < b.WrittenAt(); });
    return found;
}

} // namespace knot
