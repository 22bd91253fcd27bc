/*
 * Turns the errno of a fresh stat on the path into a translated reason, or into the system's own
 * text for other codes.
 */
#include "platform/MissingFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace knot {

QString MissingFileReason(const QString &path)
{
    struct stat status;
    // stat follows links, so a dangling link gives ENOENT and a circular one ELOOP.
    const int error = ::stat(QFile::encodeName(path).constData(), &status) == 0 ? 0 : errno;
    switch (error) {
    case 0:
    case ENOENT:
        return QCoreApplication::translate("MissingFile", "文件不存在");
    case ELOOP:
        return QCoreApplication::translate("MissingFile", "符号链接绕成了循环，找不到真正的文件");
    case EACCES:
        return QCoreApplication::translate("MissingFile", "没有权限进入文件所在的文件夹");
    case ENOTDIR:
        return QCoreApplication::translate("MissingFile", "路径中有一段不是文件夹");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace knot
