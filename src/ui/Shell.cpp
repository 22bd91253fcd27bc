#include "ui/Shell.h"

#include <QCoreApplication>
#include <QDir>

namespace knot {

QString AppFilePath(const QString &FileName)
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + FileName;
}

} // namespace knot
