/*
 * Checks how font families are named: stripping the foundry Qt appends, choosing the name to show
 * for a locale, listing the installed families, and finding a family by any of its names. The
 * tests run against the real fonts of the machine, so WenQuanYi Zen Hei and AR PL UMing CN have to
 * be installed. The family's own name is the key throughout; the localized name is for display,
 * and QtFamilyName gives the one to hand to Qt.
 */
#include "platform/FontFamilyNames.h"

#include "platform/FontDescription.h"

#include <QFontDatabase>
#include <QSet>
#include <gtest/gtest.h>

using namespace knot;

TEST(FontFamilyNames, FoundryIsDroppedOnlyFromTheQtForm)
{
    EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("Fixed [Misc]")), QStringLiteral("Fixed"));
    EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("Noto Sans [GOOG]")), QStringLiteral("Noto Sans"));
    EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("Noto Sans")), QStringLiteral("Noto Sans"));
    // Brackets count as a foundry only at the end and after a name: with nothing before them, or
    // with text after them, the whole string is the name.
    EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("[x]")), QStringLiteral("[x]"));
    EXPECT_EQ(FamilyWithoutFoundry(QStringLiteral("A [b] c")), QStringLiteral("A [b] c"));
}

// The test machine has WenQuanYi Zen Hei, which names itself in English and both Chinese scripts.
TEST(FontFamilyNames, NamesInTheLocalesLanguage)
{
    const QString family = QStringLiteral("WenQuanYi Zen Hei");
    struct Case {
        QLocale locale;
        QString expected;
    };
    // China and Singapore expect the simplified name, Taiwan and Hong Kong the traditional one, so
    // the territory decides and not the language alone. Other languages and the C locale get the
    // family's own name.
    const Case cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("文泉驿正黑")},
        {QLocale(QLocale::Chinese, QLocale::Singapore), QStringLiteral("文泉驿正黑")},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), QStringLiteral("文泉驛正黑")},
        {QLocale(QLocale::Chinese, QLocale::HongKong), QStringLiteral("文泉驛正黑")},
        {QLocale(QLocale::English, QLocale::UnitedStates), family},
        {QLocale(QLocale::German, QLocale::Germany), family},
        {QLocale::c(), family},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocalizedFamilyName(family, c.locale), c.expected);
    }
    // A family that is not installed has no names to choose from and comes back unchanged.
    EXPECT_EQ(LocalizedFamilyName(QStringLiteral("No Such Family"), QLocale(QLocale::Chinese, QLocale::China)),
              QStringLiteral("No Such Family"));
}

TEST(FontFamilyNames, InstalledFamiliesOnceEachUnderTheirShownNames)
{
    const std::vector<FontFamilyName> families = InstalledFontFamilies(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_FALSE(families.empty());
    QSet<QString> seen;
    bool zenHei = false;
    for (const FontFamilyName &name : families) {
        EXPECT_FALSE(seen.contains(name.family)) << name.family.toStdString();
        seen.insert(name.family);
        // Stripping must change nothing, which shows that the listed families carry no foundry.
        EXPECT_EQ(FamilyWithoutFoundry(name.family), name.family);
        // In this locale the English name may appear as the family but not as the shown name.
        EXPECT_NE(name.shown, QStringLiteral("WenQuanYi Zen Hei"));
        if (name.family == QStringLiteral("WenQuanYi Zen Hei")) {
            zenHei = true;
            EXPECT_EQ(name.shown, QStringLiteral("文泉驿正黑"));
        }
    }
    EXPECT_TRUE(zenHei);
}

// A family is found by each of its names under any locale the process runs in, and comes back
// under its own name; Qt gets the name its font database lists the family under, which
// depends on the locale.
TEST(FontFamilyNames, FoundByAnyOfItsNames)
{
    const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
    // Besides the three real names, matching has to ignore case and a foundry suffix.
    for (const QString &name : {zenHei, QStringLiteral("文泉驿正黑"), QStringLiteral("文泉驛正黑"),
                                QStringLiteral("wenquanyi ZEN hei"), QStringLiteral("WenQuanYi Zen Hei [WenQuanYi]")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(InstalledFamilyNamed(name), zenHei);
        EXPECT_TRUE(IsFontFamilyInstalled(name));
        EXPECT_TRUE(QFontDatabase::families().contains(QtFamilyName(name)));
    }
    EXPECT_EQ(InstalledFamilyNamed(QStringLiteral("AR PL UMing CN")), QStringLiteral("AR PL UMing CN"));
    // Unknown and empty names give an empty family, but QtFamilyName passes them through, so a
    // font that is missing keeps its requested name.
    for (const QString &unknown : {QStringLiteral("No Such Family"), QString()}) {
        EXPECT_EQ(InstalledFamilyNamed(unknown), QString());
        EXPECT_FALSE(IsFontFamilyInstalled(unknown));
        EXPECT_EQ(QtFamilyName(unknown), unknown);
    }
}
