// The manual page and the completion come from the option table: every option is in them,
// with what --help says of it.
#include "cli/Commands.h"
#include "cli/ManPage.h"
#include "cli/RenderJob.h"

#include <gtest/gtest.h>

using namespace knot::cli;

TEST(ManPage, EveryListedOptionIsThereWithItsHelp)
{
    const QString page = ManPage();
    const QString completion = BashCompletion();
    int listed = 0;
    for (const RenderOption &option : RenderOptions()) {
        const QString name = QLatin1String(option.name);
        EXPECT_TRUE(completion.contains(u' ' + name + u' ') || completion.contains(u'\'' + name + u' ')
                    || completion.contains(u' ' + name + u'\'') || completion.contains(name + u'|')
                    || completion.contains(u'|' + name + u')'))
            << option.name;
        if (!option.help)
            continue;
        ++listed;
        QString troffName = name;
        troffName.replace(u'-', QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(QStringLiteral(".B ") + troffName)) << option.name;
        QString text = OptionText(option);
        text.replace(u'-', QStringLiteral("\\-"));
        EXPECT_TRUE(page.contains(text)) << option.name;
    }
    EXPECT_GT(listed, 30);
    EXPECT_EQ(page.count(QStringLiteral("\n.TP\n")), listed);
}
