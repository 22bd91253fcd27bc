/*
 * Recognises the two terminal options and supplies the text to print for them.
 */
#include "ui/DesignerOptions.h"

#include "platform/ProgramVersion.h"

#include <QCoreApplication>

namespace knot {

// The match is exact and case-sensitive, so "--Help" does not count.
bool IsDesignerInfoOption(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("--version");
}

QString DesignerInfoText(const QString &option)
{
    if (option == QLatin1String("--version"))
        return VersionText(QStringLiteral("knotplate"));
    // Whatever is not --version gets the usage text, so callers test the argument with
    // IsDesignerInfoOption first.
    return QCoreApplication::translate("DesignerOptions",
                                       "用法：knotplate [文件]...\n"
                                       "打开结艺字版设计程序。每个文件在开始时打开：设计文件（.knotplate）打开为设计，\n"
                                       "图片加为图层。\n"
                                       "  knotplate --help        显示本说明\n"
                                       "  knotplate --version     显示版本和许可证\n");
}

} // namespace knot
