/*
 * Generates what an install puts beside the programs: two manual pages in troff's man format and a
 * bash completion script. The command-line page and the script draw on the render option table, so
 * they follow it as --help does, while the designer's page is written out by hand. Layout requests
 * are put in as raw troff, and translated sentences pass through Troff() first; words to be set
 * bold inside a sentence carry control characters that Troff() turns into font changes at its end.
 */
#include "cli/ManPage.h"

#include "cli/Commands.h"
#include "cli/RenderJob.h"
#include "platform/ProgramVersion.h"

#include <QCoreApplication>
#include <QStringList>

#include <variant>

namespace knot::cli {

namespace {

// Text as troff takes it: a backslash and a leading dot or quote would be read as requests.
// What Bold() marked turns bold.
QString Troff(QString text)
{
    // Backslashes must go first, or those added by the next steps would be escaped again. For
    // example a\b-c becomes a\eb\-c.
    text.replace(u'\\', QStringLiteral("\\e"));
    // A plain hyphen may be printed as a typographic one; \- keeps options such as --help fit for
    // copying and searching.
    text.replace(u'-', QStringLiteral("\\-"));
    // The zero-width \& keeps the dot or quote from standing first on the line. Only the start of
    // the text is tested, so a caller should pass text that goes on one line.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    // The markers are replaced last, so the backslashes of these font changes stay as they are.
    text.replace(u'\x01', QStringLiteral("\\fB"));
    text.replace(u'\x02', QStringLiteral("\\fR"));
    return text;
}

// One hanging paragraph: .TP takes the next line as its tag and the line after as its body. For
// "--width N" the tag line reads .B \-\-width \fIN\fR, with the name bold and the argument italic.
QString OptionEntry(const RenderOption &option)
{
    QString entry = QStringLiteral(".TP\n.B ") + Troff(QLatin1String(option.name));
    if (option.argument)
        entry += QStringLiteral(" \\fI") + Troff(OptionArgument(option)) + QStringLiteral("\\fR");
    return entry + u'\n' + Troff(OptionText(option)) + u'\n';
}

// Tells the completion script after which options to offer file names. An option whose target is
// not an action yields null and so false; a new action that takes a file must be added to this
// list.
bool TakesFile(const RenderOption &option)
{
    const auto *action = std::get_if<RenderAction>(&option.target);
    return action
           && (*action == RenderAction::Output || *action == RenderAction::Design || *action == RenderAction::SaveDesign
               || *action == RenderAction::AddImageLayer);
}

// troff's bold, around text that is put into a translated sentence before Troff() escapes it;
// the markers are escaped back afterwards.
QString Bold(const QString &text)
{
    // The control characters pass through Troff()'s escaping untouched, whereas a \fB put in here
    // would have its backslash turned into \e and be printed as text.
    return QStringLiteral("\x01") + text + QStringLiteral("\x02");
}

// The values index the names array in Section(), so the two must keep the same order.
enum class Heading { Name, Synopsis, Description, Options, ExitStatus, Files, SeeAlso };

QString Section(Heading heading)
{
    // Indexed from Name = 0 to SeeAlso = 6; a new heading needs its name at the matching place.
    // The macro only marks the strings for translation, and the lookup happens when the heading is
    // written.
    const char *names[] = {
        QT_TRANSLATE_NOOP("ManPage", "名称"),     QT_TRANSLATE_NOOP("ManPage", "概述"),
        QT_TRANSLATE_NOOP("ManPage", "描述"),     QT_TRANSLATE_NOOP("ManPage", "选项"),
        QT_TRANSLATE_NOOP("ManPage", "退出状态"), QT_TRANSLATE_NOOP("ManPage", "相关文件"),
        QT_TRANSLATE_NOOP("ManPage", "参见"),
    };
    return QStringLiteral(".SH ") + QCoreApplication::translate("ManPage", names[static_cast<int>(heading)]) + u'\n';
}

QString PageHeader(const QString &title)
{
    // The title is used as given, so the caller must have escaped its hyphens. The fields after it
    // are the manual section 1, an empty date, the program with its version, and the manual's
    // name.
    return QStringLiteral(".TH %1 1 \"\" \"KnotPlate %2\" \"%3\"\n")
        .arg(title, ProgramVersion(), QCoreApplication::translate("ManPage", "用户命令"));
}

} // namespace

QString ManPage()
{
    QString page = PageHeader(QStringLiteral("KNOTPLATE\\-CLI"));
    page += Section(Heading::Name) + QStringLiteral("knotplate\\-cli \\- ")
            + Troff(QCoreApplication::translate("ManPage", "不用显示器画出中国结字版")) + u'\n';
    page += Section(Heading::Synopsis)
            + QStringLiteral(".B knotplate\\-cli render \\-o\n.I %1\n[\\fI%2\\fR] [\\fI%3\\fR [\\fI%4\\fR]]...\n"
                             ".br\n.B knotplate\\-cli fonts\n.br\n.B knotplate\\-cli \\-\\-help\n"
                             ".br\n.B knotplate\\-cli \\-\\-version\n")
                  .arg(Troff(QCoreApplication::translate("ManPage", "输出文件")),
                       Troff(QCoreApplication::translate("ManPage", "字版选项")),
                       Troff(QCoreApplication::translate("ManPage", "图层")),
                       Troff(QCoreApplication::translate("ManPage", "图层选项")));
    // The bold words are put into the sentence before Troff() runs, so that they are escaped with
    // it and their markers are turned into font changes.
    page += Section(Heading::Description)
            + Troff(QCoreApplication::translate(
                        "ManPage",
                        "按给出的选项画出结艺字版设计程序所画的字版：先是字版，然后是每个图层（%1 或 %2）和它后面的"
                        "图层选项。输出文件的扩展名决定格式；%3 写出可打印的图表。%4 按区域设置的语言列出已安装的"
                        "字体族，每个一行；%5 的值可以是字体族的任何一个名字。%6 用程序的语言说明本页的内容，"
                        "%7 显示版本和许可证。")
                  .arg(Bold(QStringLiteral("--image")), Bold(QStringLiteral("--text")), Bold(QStringLiteral(".pdf")),
                       Bold(QStringLiteral("fonts")), Bold(QStringLiteral("--font")),
                       Bold(QStringLiteral("knotplate-cli --help")), Bold(QStringLiteral("--version"))))
            + u'\n';
    page += Section(Heading::Options);
    // Options without a help text are left out, just as --help leaves them out.
    for (const RenderOption &option : RenderOptions())
        if (option.help)
            page += OptionEntry(option);
    page += Section(Heading::ExitStatus)
            + Troff(QCoreApplication::translate(
                  "ManPage", "0 成功；1 文件无法读取或写入（不会留下输出文件）；2 用法错误。"))
            + u'\n';
    page += Section(Heading::SeeAlso) + QStringLiteral(".BR knotplate (1)\n");
    return page;
}

QString DesignerManPage()
{
    QString page = PageHeader(QStringLiteral("KNOTPLATE"));
    page += Section(Heading::Name) + QStringLiteral("knotplate \\- ")
            + Troff(QCoreApplication::translate("ManPage", "设计中国结字版")) + u'\n';
    page += Section(Heading::Synopsis)
            + QStringLiteral(".B knotplate\n.RI [ %1 ...]\n.br\n.B knotplate \\-\\-help\n"
                             ".br\n.B knotplate \\-\\-version\n")
                  .arg(Troff(QCoreApplication::translate("ManPage", "文件")));
    // The .PP between the paragraphs is joined on outside Troff(), which would hide its leading
    // dot if a text began with it. The newline before it matters too: troff takes a request only
    // at the start of a line.
    page += Section(Heading::Description)
            + Troff(QCoreApplication::translate(
                        "ManPage",
                        "%1 是中国结字版的设计程序。字版是每边 8 到 500 个结点的格子，每个结点是前景结或背景结；"
                        "它由文字图层和图片图层组成，可以逐结描画，保存为 JPEG、BMP 或 PNG 图片，或打印成结点图。")
                  .arg(Bold(QStringLiteral("knotplate"))))
            + QStringLiteral("\n.PP\n")
            + Troff(QCoreApplication::translate("ManPage",
                                                "开始时打开给出的每个文件：设计文件（%1）打开为设计，图片（JPEG、BMP、"
                                                "图标、PNG、GIF、WebP 或 TIFF）加为图层。")
                  .arg(Bold(QStringLiteral(".knotplate"))))
            + u'\n';
    // These two options are written out here because the option table describes only knotplate-cli
    // render.
    page += Section(Heading::Options) + QStringLiteral(".TP\n.B \\-\\-help\n")
            + Troff(QCoreApplication::translate("ManPage", "显示用法后退出。")) + QStringLiteral("\n.TP\n.B \\-\\-version\n")
            + Troff(QCoreApplication::translate("ManPage", "显示版本和许可证后退出。")) + u'\n';
    page += Section(Heading::Files) + QStringLiteral(".TP\n.I /usr/share/knotplate/Help.txt\n")
            + Troff(QCoreApplication::translate("ManPage",
                                                "设计程序打开的帮助文档（英文界面打开 Help.en.txt）。先在程序所在的文件夹里"
                                                "找，再在程序文件夹的 ../share/knotplate 里找。"))
            + u'\n';
    page += Section(Heading::SeeAlso) + QStringLiteral(".BR knotplate\\-cli (1)\n");
    return page;
}

QString BashCompletion()
{
    QStringList options;
    QStringList files;
    QStringList colours;
    for (const RenderOption &option : RenderOptions()) {
        const QString name = QLatin1String(option.name);
        // A name that stands in the table more than once is offered only once.
        if (!options.contains(name))
            options += name;
        if (TakesFile(option))
            files += name;
        // Options stored in a colour field of the plate's data are recognised by the type of their
        // target, so a new one gets colour completion without a change here.
        if (std::holds_alternative<TColor TPlateGridData::*>(option.target))
            colours += name;
    }
    // The first word completes to a command; after that the previous word decides, and where no
    // case matches, the option names are offered. %1 and %2 become case patterns, so names a and b
    // give "a|b)"; both lists need at least one name, as bash rejects an empty pattern. A further
    // % followed by a digit in the script would be taken for a place to fill.
    return QStringLiteral(
               "# bash completion for knotplate-cli, made from its option table\n"
               "_knotplate_cli()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
               "        COMPREPLY=($(compgen -W 'render fonts --help --version' -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case $prev in\n"
               "    %1) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
               "    %2) COMPREPLY=($(compgen -W '%3' -- \"$cur\")); return ;;\n"
               "    --paper) COMPREPLY=($(compgen -W 'A4 Letter' -- \"$cur\")); return ;;\n"
               "    --orientation) COMPREPLY=($(compgen -W 'portrait landscape' -- \"$cur\")); return ;;\n"
               "    esac\n"
               "    COMPREPLY=($(compgen -W '%4' -- \"$cur\"))\n"
               "}\n"
               "complete -o filenames -F _knotplate_cli knotplate-cli\n")
        .arg(files.join(u'|'), colours.join(u'|'), ColorNames(), options.join(u' '));
}

} // namespace knot::cli
