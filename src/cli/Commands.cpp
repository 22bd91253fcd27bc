/*
 * Runs the command-line program: it turns raw argument bytes into strings, picks a command by the
 * first word and returns an exit code. Rendering parses its arguments into a job, builds a plate
 * from it and writes a picture or a chart, reporting only to the error stream. The printing
 * commands each build one text, which goes to the output stream and is flushed and checked before
 * success is returned. The help text is put together from the tables of options and picture
 * formats, so a new entry there shows up without a change here.
 */
#include "cli/Commands.h"

#include "chart/ChartPdf.h"
#include "cli/ManPage.h"
#include "cli/RenderJob.h"
#include "document/DesignFile.h"
#include "layers/PictureFormats.h"
#include "plate/PlateModel.h"
#include "platform/Error.h"
#include "platform/FontFamilyNames.h"
#include "platform/ProgramVersion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace knot::cli {

namespace {

int Render(const QStringList &arguments, QTextStream &err)
{
    // The parser returns either a usage error or a job, so once the error case has returned, the
    // std::get below cannot throw.
    const auto parsed = ParseRenderArguments(arguments);
    if (const auto *usage = std::get_if<UsageError>(&parsed)) {
        err << QStringLiteral("knotplate-cli render: ") << usage->message << Qt::endl
            << QCoreApplication::translate("Commands", "用 knotplate-cli --help 查看全部选项。") << Qt::endl;
        return kUsageError;
    }
    const RenderJob &job = std::get<RenderJob>(parsed);
    // A missing font is only a warning: the job goes on and the exit code is not affected.
    for (const QString &warning : MissingFontWarnings(job))
        err << QStringLiteral("knotplate-cli render: ")
            << QCoreApplication::translate("Commands", "警告：%1").arg(warning) << Qt::endl;
    try {
        TPlateModel plate;
        BuildPlate(job, plate);
        // The output's extension alone decides between chart and picture. A chart is named after
        // the design file without its last extension, so work/a.b.knotplate gives a.b; a job
        // without a design file passes an empty name.
        if (IsChartFileName(job.output))
            WriteChartPdf(job.output,
                          ChartPainter(ChartPlateOf(plate, job.design.isEmpty() ? QString()
                                                                           : QFileInfo(job.design).completeBaseName()),
                                       ChartSettingsOf(job, plate)));
        else
            plate.SaveToFile(job.output);
        // The design is saved last, so when writing the picture or chart throws, no design file is
        // written.
        if (!job.saveDesign.isEmpty())
            SaveDesignFile(plate.Design(), job.saveDesign);
    } catch (const KnotError &error) {
        err << QStringLiteral("knotplate-cli render: ") << error.message() << Qt::endl;
        // A KnotError from building the plate ends here as well as one from writing, so both give
        // exit code 1.
        return kFileError;
    } catch (const std::bad_alloc &) {
        err << QStringLiteral("knotplate-cli render: ")
            << QCoreApplication::translate("Commands", "内存不足，无法完成这块字版。") << Qt::endl;
        return kFileError;
    }
    return kSuccess;
}

// Columns a text takes in a terminal: CJK characters and full-width punctuation take two.
int DisplayWidth(const QString &text)
{
    int width = 0;
    // Counts UTF-16 units and takes those from U+1100 up as two columns: "-o 文件" is 3 + 4 = 7.
    // Counting characters instead would leave the help's second column ragged wherever an
    // argument's name is Chinese.
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// "--width N", padded, then what the option is, its range and its default.
QString OptionLine(const RenderOption &option, int indent, const QString &extra)
{
    constexpr int kTextColumn = 25;
    QString head = QString(indent, u' ') + QLatin1String(option.name);
    if (option.argument)
        head += u' ' + OptionArgument(option);
    // With indent 2, "--width N" fills 11 columns and gets 14 spaces, so its text starts after
    // column 25. A head wider than 23 columns still gets two spaces, and its text starts further
    // right.
    const int pad = qMax(2, kTextColumn - DisplayWidth(head));
    return head + QString(pad, u' ') + OptionText(option, extra) + u'\n';
}

// Where --help lists an option.
enum class HelpGroup { Hidden, Plate, Chart, ImageStart, Image, TextStart, Text, BothLayers };

// The order of the tests matters: hidden options go first, then chart options and the two options
// that start a layer are picked out, because the switch on scope would otherwise put them among
// the ordinary options of that scope.
HelpGroup GroupOf(const RenderOption &option)
{
    if (!option.help)
        return HelpGroup::Hidden;
    if (IsChartOption(option))
        return HelpGroup::Chart;
    // get_if gives null for an option whose target is not an action; such an option is placed by
    // its scope.
    if (const auto *action = std::get_if<RenderAction>(&option.target)) {
        if (*action == RenderAction::AddImageLayer)
            return HelpGroup::ImageStart;
        if (*action == RenderAction::AddTextLayer)
            return HelpGroup::TextStart;
    }
    switch (ScopeOf(option)) {
    case OptionScope::Job:
        return HelpGroup::Plate;
    case OptionScope::ImageLayer:
        return HelpGroup::Image;
    case OptionScope::TextLayer:
        return HelpGroup::Text;
    case OptionScope::AnyLayer:
        return HelpGroup::BothLayers;
    }
    // Reached only by a scope the switch does not name; its option then stays out of the help.
    return HelpGroup::Hidden;
}

// Goes through the whole table for one group and keeps the table's order. The extra text is added
// to every line of the group, so it suits a group whose options can all carry it.
QString OptionLines(HelpGroup group, int indent, const QString &extra = QString())
{
    QString lines;
    for (const RenderOption &option : RenderOptions())
        if (GroupOf(option) == group)
            lines += OptionLine(option, indent, extra);
    return lines;
}

// Writes what a command prints; a full or closed output is the command's failure.
int Finish(QTextStream &out, QTextStream &err)
{
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this one. The flush is what brings a full disk or closed pipe to light, since the text may
    // still sit in the stream's buffer.
    errno = 0;
    out.flush();
    if (out.status() == QTextStream::Ok)
        return kSuccess;
    // Copied at once, because the calls that build the message may change errno.
    const int systemError = errno;
    // The most exact reason wins: a full disk in the program's own words, then the system's text,
    // then the device's. A stream that writes to a string has no device, hence the null test.
    const QString reason = systemError == ENOSPC ? QCoreApplication::translate("Commands", "磁盘已满")
                           : systemError != 0    ? QString::fromLocal8Bit(std::strerror(systemError))
                           : out.device()        ? out.device()->errorString()
                                                 : QString();
    err << QStringLiteral("knotplate-cli: ")
        << QCoreApplication::translate("Commands", "无法写入标准输出（%1）。").arg(reason) << Qt::endl;
    return kFileError;
}

QString FontList()
{
    QString list;
    // Names are asked for in the system locale's language, and each ends in a newline so that
    // scripts can read the list line by line.
    for (const FontFamilyName &family : InstalledFontFamilies(QLocale()))
        list += family.shown + u'\n';
    return list;
}

QString CommandLineVersion()
{
    return VersionText(QStringLiteral("knotplate-cli"));
}

// The commands that take no arguments and print one text.
struct PrintCommand {
    const char *name;
    // A function rather than a finished text, so a text is built only when its command is run.
    QString (*text)();
};

// Names are matched whole and in exact letter case. "render" and "man knotplate" are handled
// before this table is searched, since they take arguments.
const PrintCommand kPrintCommands[] = {
    {"--help", HelpText},   {"-h", HelpText},   {"help", HelpText},
    {"--version", CommandLineVersion}, {"fonts", FontList},
    // What an install adds beside the program, made from the same table as --help.
    {"man", ManPage}, {"bash-completion", BashCompletion},
};

} // namespace

// Clauses are added in a fixed order, each only if the option has it: text T, extra (x), range 1
// to 9 and default 5 give "T(x)，1..9，默认 5". The man page uses the same function, so both describe
// an option alike.
QString OptionText(const RenderOption &option, const QString &extra)
{
    QString text = OptionHelp(option) + extra;
    // The three values go into one arg call, which fills the places in a single pass; chained
    // calls would also replace a %2 that happened to stand in the option's own text.
    if (option.range)
        //: an option's text, then the range of its values
        text = QCoreApplication::translate("Commands", "%1，%2..%3")
                   .arg(text, QString::number(option.range->minimum), QString::number(option.range->maximum));
    // An empty default text means there is nothing to tell, and the clause is left out.
    if (const QString initial = DefaultText(option); !initial.isEmpty())
        //: an option's text, then its value when it is not given
        text = QCoreApplication::translate("Commands", "%1，默认 %2").arg(text, initial);
    return text;
}

QString HelpText()
{
    QString help =
        QCoreApplication::translate("Commands", "用法：\n"
                                                "  knotplate-cli render -o 输出文件 [字版选项] [图层 [图层选项]]...\n"
                                                "  knotplate-cli fonts          列出已安装的字体族，每行一个\n"
                                                "  knotplate-cli --help         显示本说明\n"
                                                "  knotplate-cli --version      显示版本和许可证\n"
                                                "\n");
    QStringList saved;
    QStringList loaded;
    // One pass fills two lists: formats that can be written get a phrase with their description,
    // formats that can be read give only their extensions. A format with both abilities appears in
    // both.
    for (const PictureFormat &format : PictureFormats()) {
        if (format.encode)
            //: a file extension, then the format a file of it is written as
            saved +=
                QCoreApplication::translate("Commands", "%1 为 %2")
                    .arg(format.extensions.join(QCoreApplication::translate("Commands", " 或 ")), format.Description());
        if (format.decode)
            loaded += format.extensions;
    }
    // The chart is written by its own code rather than by a picture format's encoder, so its
    // extension is added by hand.
    saved += QCoreApplication::translate("Commands", "%1 为可打印的多页图表（第 1 页总览，其后每页一块）")
                 .arg(QLatin1String(kChartFileExtension));
    help += QCoreApplication::translate("Commands", "输出文件的扩展名决定格式：%1。\n\n")
                .arg(saved.join(QCoreApplication::translate("Commands", "，")));

    help += QCoreApplication::translate("Commands", "字版选项：\n");
    help += OptionLines(HelpGroup::Plate, 2);
    help += QCoreApplication::translate("Commands", "  颜色 C 为 #RRGGBB，或下列 16 种标准颜色名之一：\n    %1\n\n")
                .arg(ColorNames());

    help += QCoreApplication::translate("Commands", "图表选项（只用于 -o 文件名%1）：\n")
                .arg(QLatin1String(kChartFileExtension));
    help += OptionLines(HelpGroup::Chart, 2) + u'\n';

    help += QCoreApplication::translate("Commands",
                                        "图层按给出的顺序加入；每个图层的选项写在它后面，直到下一个图层为止。\n\n");
    //: the extensions of the pictures a picture layer loads
    help +=
        OptionLines(HelpGroup::ImageStart, 2, QCoreApplication::translate("Commands", "（%1）").arg(loaded.join(u' ')));
    // Indent 4 sets a layer's options beneath the option that starts the layer, which stands at
    // indent 2.
    help += OptionLines(HelpGroup::Image, 4);
    help += u'\n' + OptionLines(HelpGroup::TextStart, 2);
    help += OptionLines(HelpGroup::Text, 4);
    help += QCoreApplication::translate("Commands", "\n  两种图层都可用：\n");
    help += OptionLines(HelpGroup::BothLayers, 4);
    help += QCoreApplication::translate("Commands",
                                        "\n"
                                        "退出码：0 成功；1 文件无法读取或写入（不会留下输出文件）；2 用法错误。\n");
    return help;
}

int RunCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // A call without a command is a usage error, so the help goes to the error stream here, while
    // --help sends the same text to the output stream and succeeds.
    if (arguments.isEmpty()) {
        err << HelpText();
        return kUsageError;
    }
    const QString command = arguments.first();
    // The command's own name is dropped, so the parser sees only what follows "render".
    if (command == QLatin1String("render"))
        return Render(arguments.mid(1), err);
    // The designer's manual page, written with knotplate-cli's at install.
    if (command == QLatin1String("man") && arguments.size() == 2 && arguments[1] == QLatin1String("knotplate")) {
        out << DesignerManPage();
        return Finish(out, err);
    }
    const auto print = std::find_if(std::begin(kPrintCommands), std::end(kPrintCommands),
                                    [&](const PrintCommand &c) { return command == QLatin1String(c.name); });
    if (print == std::end(kPrintCommands)) {
        err << QStringLiteral("knotplate-cli: ")
            << QCoreApplication::translate("Commands", "未知的命令“%1”。用 knotplate-cli --help 查看用法。").arg(command)
            << Qt::endl;
        return kUsageError;
    }
    // Only the first surplus argument is named. "man" with any word but "knotplate" also ends
    // here, because the test above did not take it and the table's "man" has no arguments.
    if (arguments.size() > 1) {
        err << QStringLiteral("knotplate-cli %1: ").arg(command)
            << QCoreApplication::translate("Commands", "多余的参数“%1”：%2 不带参数。用 knotplate-cli --help 查看用法。")
                   .arg(arguments[1], command)
            << Qt::endl;
        return kUsageError;
    }
    out << print->text();
    // The exit code comes from Finish, so a text that could not be written does not count as
    // printed.
    return Finish(out, err);
}

// Returns the decoded arguments, or the usage message for the first one that cannot be decoded;
// later ones are then not looked at.
std::variant<QStringList, QString> DecodeArguments(const QByteArrayList &raw)
{
    QStringList arguments;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QString decoded = QFile::decodeName(raw[i]);
        // Decoding puts U+FFFD in place of bytes that are not UTF-8, so encoding again gives other
        // bytes: a lone FF comes back as EF BF BD. Only an argument that survives the round trip
        // is accepted.
        if (QFile::encodeName(decoded) == raw[i]) {
            arguments += decoded;
            continue;
        }
        const QString previous = i > 0 ? QFile::decodeName(raw[i - 1]) : QString();
        // Finds whom to blame: an argument starting with a dash is named by its part before "=", a
        // value by the option before it, and anything else by its position counted from 1, so
        // index 2 is the third argument.
        const QString owner = raw[i].startsWith('-') ? decoded.section(u'=', 0, 0)
                              : previous.startsWith(u'-')
                                  ? previous
                                  : QCoreApplication::translate("Commands", "第 %1 个参数").arg(i + 1);
        return QCoreApplication::translate("Commands",
                                           "%1 的取值含有不是 UTF-8 的字节（“%2”）；文件名和文字必须是 UTF-8。")
            .arg(owner, decoded);
    }
    return arguments;
}

} // namespace knot::cli
