// The manual page and the completion come from the option table: every option is in them,
// with what --help says of it.
#include "cli/Commands.h"
#include "cli/ManPage.h"
#include "cli/RenderJob.h"
#include "language/InterfaceLanguage.h"
#include "support/HanText.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <utility>

using namespace knot::cli;

// Checks the generated manual pages and shell completion against the option table, and the pages'
// structure in both languages. The first test walks the table and looks up each option in the
// generated text; the second installs a language, generates both programs' pages under it and
// takes them apart by heading.
TEST(ManPage, EveryListedOptionIsThereWithItsHelp)
{
    const QString page = ManPage();
    const QString completion = BashCompletion();
    int listed = 0;
    for (const RenderOption &option : RenderOptions()) {
        const QString name = QLatin1String(option.name);
        // The neighbouring character is part of each search, so --font is not found merely because
        // --font-size is there. The forms cover word lists, their quoted ends and case patterns.
        EXPECT_TRUE(completion.contains(u' ' + name + u' ') || completion.contains(u'\'' + name + u' ')
                    || completion.contains(u' ' + name + u'\'') || completion.contains(name + u'|')
                    || completion.contains(u'|' + name + u')'))
            << option.name;
        // An option without help text must still be completed, but the page need not show it.
        if (!option.help)
            continue;
        ++listed;
        QString troffName = name;
        // In troff a literal minus is written with a backslash, so --knot-size is looked up as
        // \-\-knot\-size.
        troffName.replace(u'-', QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(QStringLiteral(".B ") + troffName)) << option.name;
        QString text = OptionText(option);
        text.replace(u'-', QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(text)) << option.name;
    }
    // Keeps a nearly empty table from passing unnoticed.
    EXPECT_GT(listed, 30);
    // One tagged paragraph per listed option, so a surplus or repeated entry fails as well.
    EXPECT_EQ(page.count(QStringLiteral("\n.TP\n")), listed);
}

// Both programs have a page in each language, every heading and sentence in it: the Chinese
// page's name, synopsis and description too, not only its option texts.
TEST(ManPage, BothProgramsInEachLanguage)
{
    for (const knot::UiLanguage language : {knot::UiLanguage::Chinese, knot::UiLanguage::English}) {
        // Must exist before the pages are built, since they take their text from the language
        // installed at that moment.
        const knot::InterfaceLanguage installed(*QCoreApplication::instance(), language);
        const bool chinese = language == knot::UiLanguage::Chinese;
        const std::pair<const char *, QString> pages[] = {{"knotplate-cli", ManPage()}, {"knotplate", DesignerManPage()}};
        for (const auto &[program, page] : pages) {
            SCOPED_TRACE(std::string(program) + (chinese ? " in Chinese" : " in English"));
            EXPECT_TRUE(page.startsWith(QStringLiteral(".TH ") + QString::fromLatin1(program).toUpper().replace(
                                            u'-', QStringLiteral("\\-")) + QStringLiteral(" 1 ")));
            EXPECT_TRUE(page.contains(QStringLiteral(".B ") + QString::fromLatin1(program).replace(u'-', QStringLiteral("\\-"))
                                      + QStringLiteral(" \\-\\-version\n")));
            const QStringList sections = page.split(QStringLiteral("\n.SH "));
            // Entry 0 is whatever precedes the first heading, so six entries mean five headings.
            ASSERT_GE(sections.size(), 6);
            EXPECT_EQ(sections[1].section(u'\n', 0, 0), chinese ? QStringLiteral("名称") : QStringLiteral("NAME"));
            for (qsizetype i = 1; i < sections.size(); ++i) {
                const QString heading = sections[i].section(u'\n', 0, 0);
                EXPECT_EQ(HasHan(heading), chinese) << heading.toStdString();
                // Later Chinese sections may hold nothing but names or codes, so only their
                // headings must be Chinese.
                if (i <= 3) { // name, synopsis, description
                    EXPECT_EQ(HasHan(sections[i].section(u'\n', 1)), chinese) << sections[i].toStdString();
                } else if (!chinese) {
                    EXPECT_FALSE(HasHan(sections[i])) << sections[i].toStdString();
                }
            }
        }
    }
}
