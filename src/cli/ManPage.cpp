#include "cli/ManPage.h"

#include "cli/Commands.h"
#include "cli/RenderJob.h"

#include <QStringList>

#include <variant>

namespace knot::cli {

namespace {

// Text as troff takes it: a backslash and a leading dot or quote would be read as requests.
QString Troff(QString text)
{
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

QString OptionEntry(const RenderOption &option)
{
    QString entry = QStringLiteral(".TP\n.B ") + Troff(QLatin1String(option.name));
    if (option.argument)
        entry += QStringLiteral(" \\fI") + Troff(OptionArgument(option)) + QStringLiteral("\\fR");
    return entry + u'\n' + Troff(OptionText(option)) + u'\n';
}

bool TakesFile(const RenderOption &option)
{
    const auto *action = std::get_if<RenderAction>(&option.target);
    return action
           && (*action == RenderAction::Output || *action == RenderAction::Design || *action == RenderAction::SaveDesign
               || *action == RenderAction::AddImageLayer);
}

} // namespace

QString ManPage()
{
    QString page = QStringLiteral(
        ".TH KNOTPLATE\\-CLI 1 \"\" \"KnotPlate\" \"User Commands\"\n"
        ".SH NAME\n"
        "knotplate\\-cli \\- draw Chinese\\-knot character plates without a display\n"
        ".SH SYNOPSIS\n"
        ".B knotplate\\-cli render \\-o\n"
        ".I file\n"
        "[\\fIplate options\\fR] [\\fIlayer\\fR [\\fIlayer options\\fR]]...\n"
        ".br\n"
        ".B knotplate\\-cli fonts\n"
        ".br\n"
        ".B knotplate\\-cli \\-\\-help\n"
        ".SH DESCRIPTION\n"
        "Draws the plates the KnotPlate designer draws, from the options given: the plate, then each layer "
        "(\\fB\\-\\-image\\fR or \\fB\\-\\-text\\fR) followed by its own options. The output file's extension "
        "chooses the format; \\fB.pdf\\fR writes a printable chart. \\fBfonts\\fR lists the installed font "
        "families. \\fBknotplate\\-cli \\-\\-help\\fR says the same as this page in the program's language.\n"
        ".SH OPTIONS\n");
    for (const RenderOption &option : RenderOptions())
        if (option.help)
            page += OptionEntry(option);
    page += QStringLiteral(
        ".SH EXIT STATUS\n"
        "0 on success; 1 when a file cannot be read or written (no output file is left); 2 for a usage error.\n"
        ".SH SEE ALSO\n"
        ".BR knotplate (1)\n");
    return page;
}

QString BashCompletion()
{
    QStringList options;
    QStringList files;
    QStringList colours;
    for (const RenderOption &option : RenderOptions()) {
        const QString name = QLatin1String(option.name);
        if (!options.contains(name))
            options += name;
        if (TakesFile(option))
            files += name;
        if (std::holds_alternative<TColor TPlateGridData::*>(option.target))
            colours += name;
    }
    return QStringLiteral(
               "# bash completion for knotplate-cli, made from its option table\n"
               "_knotplate_cli()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
               "        COMPREPLY=($(compgen -W 'render fonts --help' -- \"$cur\"))\n"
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
