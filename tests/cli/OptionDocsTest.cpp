// The README and the two help documents quote the options of knotplate-cli --help word for
// word, so an option added to the table, or a help text changed, fails here until they follow.
#include "cli/Commands.h"
#include "cli/RenderJob.h"
#include "language/InterfaceLanguage.h"
#include "support/CommandLineHelp.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

using namespace knot;

namespace {

bool IsOptionLine(const QString &line)
{
    static const QRegularExpression option(QStringLiteral("^\\s+--?[a-z]"));
    return option.match(line).hasMatch();
}

// The paragraphs of --help from the first that lists an option to the last. The usage, the
// formats and the exit codes around them are each document's own prose.
QStringList OptionSection(const QString &help)
{
    const QStringList lines = help.split(u'\n');
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (IsOptionLine(lines[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return {};
    while (first > 0 && !lines[first - 1].isEmpty())
        --first;
    while (last + 1 < lines.size() && !lines[last + 1].isEmpty())
        ++last;
    return lines.mid(first, last - first + 1);
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(u'\r');
    return text.split(u'\n');
}

bool IsBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// In a Markdown file: the ```text fence whose first line is `first`.
QStringList FencedBlock(const QStringList &doc, const QString &first)
{
    for (qsizetype i = 0; i + 1 < doc.size(); ++i) {
        if (doc[i] != QLatin1String("```text") || doc[i + 1] != first)
            continue;
        QStringList block;
        for (qsizetype j = i + 1; j < doc.size() && doc[j] != QLatin1String("```"); ++j)
            block += doc[j];
        return block;
    }
    return {};
}

// In a plain text file: the lines under one indent, blank lines among them, from the line
// that reads `first` after the indent up to the first line outside the indent.
QStringList IndentedBlock(const QStringList &doc, const QString &first)
{
    for (qsizetype i = 0; i < doc.size(); ++i) {
        const qsizetype indent = doc[i].size() - first.size();
        if (indent <= 0 || !doc[i].endsWith(first) || !IsBlank(doc[i].left(indent)))
            continue;
        const QString prefix = doc[i].left(indent);
        QStringList block;
        for (qsizetype j = i; j < doc.size(); ++j) {
            if (IsBlank(doc[j]))
                block += QString();
            else if (doc[j].startsWith(prefix))
                block += doc[j].mid(indent);
            else
                break;
        }
        while (!block.isEmpty() && block.last().isEmpty())
            block.removeLast();
        return block;
    }
    return {};
}

struct QuotingDocument {
    const char *path;
    UiLanguage language;
    bool markdown;
};

const QuotingDocument kDocuments[] = {
    {KNOTPLATE_README, UiLanguage::English, true},
    {KNOTPLATE_HELP_FOLDER "/Help.txt", UiLanguage::Chinese, false},
    {KNOTPLATE_HELP_FOLDER "/Help.en.txt", UiLanguage::English, false},
};

} // namespace

// The section the documents must quote has a line for every option of the table that --help
// lists, so a section cut short cannot let a document pass that leaves options out.
TEST(OptionDocs, OptionSectionListsEveryOption)
{
    for (const UiLanguage language : {UiLanguage::Chinese, UiLanguage::English}) {
        const QString section = OptionSection(CommandLineHelp(language)).join(u'\n');
        for (const cli::RenderOption &option : cli::RenderOptions()) {
            if (!option.help)
                continue;
            const QString name = QRegularExpression::escape(QLatin1String(option.name));
            const QRegularExpression line(QStringLiteral("^\\s+%1( |$)").arg(name), QRegularExpression::MultilineOption);
            EXPECT_TRUE(line.match(section).hasMatch())
                << option.name << " in " << (language == UiLanguage::English ? "English" : "Chinese");
        }
    }
}

TEST(OptionDocs, DocumentsQuoteTheHelpVerbatim)
{
    for (const QuotingDocument &document : kDocuments) {
        SCOPED_TRACE(document.path);
        const QStringList doc = ReadLines(QString::fromUtf8(document.path));
        ASSERT_FALSE(doc.isEmpty()) << "cannot read it";
        const QStringList expected = OptionSection(CommandLineHelp(document.language));
        ASSERT_FALSE(expected.isEmpty());
        const QStringList quoted =
            document.markdown ? FencedBlock(doc, expected.first()) : IndentedBlock(doc, expected.first());
        if (quoted.isEmpty()) {
            ADD_FAILURE() << "no block starting with \"" << expected.first().toStdString() << "\"; it should read:\n"
                          << expected.join(u'\n').toStdString();
            continue;
        }
        for (qsizetype i = 0; i < std::max(quoted.size(), expected.size()); ++i) {
            const QString got = i < quoted.size() ? quoted[i] : QStringLiteral("(the block has ended)");
            const QString want = i < expected.size() ? expected[i] : QStringLiteral("(--help has ended)");
            if (got != want) {
                ADD_FAILURE() << "line " << i + 1 << " of the block\n  is: " << got.toStdString()
                              << "\n  --help: " << want.toStdString() << "\nthe whole block should read:\n"
                              << expected.join(u'\n').toStdString();
                break;
            }
        }
    }
}
