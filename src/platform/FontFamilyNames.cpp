#include "platform/FontFamilyNames.h"

#include <QCollator>
#include <QFontDatabase>
#include <QHash>
#include <QSet>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

namespace knot {

namespace {

// Each family name fontconfig knows, with every name of its font by language (lower case).
using NamesByLanguage = QHash<QString, QString>;

QHash<QString, NamesByLanguage> FontconfigFamilyNames()
{
    QHash<QString, NamesByLanguage> names;
    if (!FcInit())
        return names;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        return names;
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!fonts)
        return names;
    for (int f = 0; f < fonts->nfont; ++f) {
        NamesByLanguage byLanguage;
        QStringList all;
        FcChar8 *family = nullptr;
        for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            FcChar8 *language = nullptr;
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(family));
            all << name;
            if (FcPatternGetString(fonts->fonts[f], FC_FAMILYLANG, i, &language) == FcResultMatch)
                byLanguage.insert(QString::fromUtf8(reinterpret_cast<const char *>(language)).toLower(), name);
        }
        for (const QString &name : all)
            names[name].insert(byLanguage);
    }
    return names;
}

const QHash<QString, NamesByLanguage> &FamilyNames()
{
    static const QHash<QString, NamesByLanguage> names = FontconfigFamilyNames();
    return names;
}

} // namespace

QString FamilyWithoutFoundry(const QString &family)
{
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && family.endsWith(QLatin1Char(']')))
        return family.left(open);
    return family;
}

QString LocalizedFamilyName(const QString &family, const QLocale &locale)
{
    const auto found = FamilyNames().constFind(family);
    if (found == FamilyNames().cend())
        return family;
    const NamesByLanguage &byLanguage = *found;
    // zh_CN is fontconfig's zh-cn; a Chinese script without a region of its own takes the
    // region that writes it.
    const QString whole = locale.name().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    const QString language = whole.section(QLatin1Char('-'), 0, 0);
    if (const auto exact = byLanguage.constFind(whole); exact != byLanguage.cend())
        return *exact;
    if (language == QLatin1String("zh")) {
        const bool traditional = locale.script() == QLocale::TraditionalChineseScript;
        if (const auto same = byLanguage.constFind(traditional ? QStringLiteral("zh-tw") : QStringLiteral("zh-cn"));
            same != byLanguage.cend())
            return *same;
    }
    for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it)
        if (it.key() == language || it.key().startsWith(language + QLatin1Char('-')))
            return it.value();
    return family;
}

std::vector<FontFamilyName> InstalledFontFamilies(const QLocale &locale)
{
    std::vector<FontFamilyName> families;
    QSet<QString> seen;
    for (const QString &qtFamily : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(qtFamily))
            continue;
        const QString family = FamilyWithoutFoundry(qtFamily);
        if (seen.contains(family))
            continue;
        seen.insert(family);
        families.push_back({family, LocalizedFamilyName(family, locale)});
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(families.begin(), families.end(), [&collator](const FontFamilyName &a, const FontFamilyName &b) {
        return collator.compare(a.shown, b.shown) < 0;
    });
    return families;
}

} // namespace knot
