#include "platform/FileSave.h"

#include "platform/Error.h"
#include "platform/PictureReadErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace knot {
namespace {

QString OpenFailureReason(const QString &fileName, const QSaveFile &file)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.exists())
        return QCoreApplication::translate("FileSave", "文件夹“%1”不存在")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QCoreApplication::translate("FileSave", "“%1”不是文件夹")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    return QCoreApplication::translate("FileSave", "无法创建文件（%1）").arg(file.errorString());
}

// Through a symbolic link to the file it names, so the link stays. A device, pipe or other
// special file is refused and left alone: the temporary file would otherwise be renamed over
// it (as root even over a device node).
QString WriteTarget(const QString &fileName)
{
    const QFileInfo named(fileName);
    QString target = fileName;
    if (named.isSymLink()) {
        const QString canonical = named.canonicalFilePath();
        target = canonical.isEmpty() ? named.symLinkTarget() : canonical; // empty: a dangling link
    }
    const QFileInfo info(target);
    if (info.isDir())
        throw KnotError(QCoreApplication::translate("FileSave", "这是一个文件夹"));
    if (info.exists() && !info.isFile())
        throw KnotError(QCoreApplication::translate("FileSave", "它不是普通文件（是设备、管道或其他特殊文件），没有写入"));
    return target;
}

} // namespace

void SaveThroughTemporaryFile(const QString &fileName, const std::function<void(QIODevice &)> &write)
{
    QSaveFile file(WriteTarget(fileName));
    // Qt's buffer, flushed at commit, counts a part written as success and keeps a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw KnotError(OpenFailureReason(fileName, file));
    try {
        write(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    errno = 0; // what commit's last write leaves tells a full disk apart
    if (!file.commit()) {
        const int systemError = errno;
        throw KnotError(WriteFailureReason(file, systemError));
    }
}

} // namespace knot
