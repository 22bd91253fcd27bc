/*
 * Supplies the version and licence texts, with the wording looked up in the "ProgramVersion"
 * translation context on each call.
 */
#include "platform/ProgramVersion.h"

#include <QCoreApplication>

namespace knot {

QString ProgramVersion()
{
    return QStringLiteral(KNOTPLATE_VERSION);
}

QString LicenceLine()
{
    return QCoreApplication::translate("ProgramVersion",
                                       "本程序是自由软件，按 GNU 通用公共许可证第 3 版或更新版本发布。");
}

// Both values go into one arg() call, so a "%2" inside the program's name would not be replaced by
// the version.
QString VersionText(const QString &program)
{
    //: the program's name, then its version
    return QCoreApplication::translate("ProgramVersion",
                                       "%1（结艺字版）%2\n"
                                       "版权所有 2026 KnotPlate 开发者\n"
                                       "许可证 GPLv3+：GNU 通用公共许可证第 3 版或更新版本 <https://gnu.org/licenses/gpl.html>\n"
                                       "这是自由软件：您可以自由地修改和再发布它。在法律允许的范围内，不提供任何担保。\n")
        .arg(program, ProgramVersion());
}

} // namespace knot
