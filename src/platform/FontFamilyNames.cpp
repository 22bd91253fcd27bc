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

// A family's names in other languages than English, by fontconfig's language tag (lower case).
using NamesByLanguage = QHash<QString, QString>;

// What fontconfig says of the families' names, whether or not Qt lists the family.
struct FontconfigNames {
    QHash<QString, QString> ownByName;              // any name, lower case -> the family's own name
    QHash<QString, NamesByLanguage> localizedByOwn; // own name -> its names in other languages
};

bool IsEnglishTag(const QString &language)
{
    return language.isEmpty() || language == QLatin1String("en") || language.startsWith(QLatin1String("en-"));
}

FontconfigNames ReadFontconfigNames()
{
    FontconfigNames names;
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
        QList<std::pair<QString, QString>> tagged; // name, language
        FcChar8 *family = nullptr;
        for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            FcChar8 *language = nullptr;
            const QString tag = FcPatternGetString(fonts->fonts[f], FC_FAMILYLANG, i, &language) == FcResultMatch
                                    ? QString::fromUtf8(reinterpret_cast<const char *>(language)).toLower()
                                    : QString();
            tagged.append({QString::fromUtf8(reinterpret_cast<const char *>(family)), tag});
        }
        if (tagged.isEmpty())
            continue;
        // A face may carry two English names (DejaVu Sans and DejaVu Sans Condensed): each is a
        // family of its own. A name in another language belongs to the first English one.
        const auto english = std::find_if(tagged.cbegin(), tagged.cend(),
                                          [](const auto &name) { return IsEnglishTag(name.second); });
        const QString own = english != tagged.cend() ? english->first : tagged.constFirst().first;
        for (const auto &[name, language] : tagged) {
            const bool isOwn = IsEnglishTag(language) || name == own;
            names.ownByName.insert(name.toLower(), isOwn ? name : own);
            if (!isOwn)
                names.localizedByOwn[own].insert(language, name);
        }
    }
    return names;
}

const FontconfigNames &Fontconfig()
{
    static const FontconfigNames names = ReadFontconfigNames();
    return names;
}

QString OwnName(const QString &name)
{
    const QString plain = FamilyWithoutFoundry(name);
    return Fontconfig().ownByName.value(plain.toLower(), plain);
}

// The families Qt lists in this process, under their own names.
struct InstalledNames {
    QHash<QString, QString> ownByName; // any installed name, lower case -> own name
    QHash<QString, QString> qtByOwn;   // own name -> the name Qt lists it under
};

InstalledNames ReadInstalledNames()
{
    InstalledNames installed;
    for (const QString &qtFamily : QFontDatabase::families()) {
        const QString plain = FamilyWithoutFoundry(qtFamily);
        const QString own = OwnName(plain);
        if (installed.qtByOwn.contains(own))
            continue;
        installed.qtByOwn.insert(own, plain);
        installed.ownByName.insert(own.toLower(), own);
        installed.ownByName.insert(plain.toLower(), own);
        for (const QString &localized : Fontconfig().localizedByOwn.value(own))
            installed.ownByName.insert(localized.toLower(), own);
    }
    return installed;
}

// Read once: the programs add no fonts while they run.
const InstalledNames &Installed()
{
    static const InstalledNames names = ReadInstalledNames();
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
    const QString own = OwnName(family);
    const auto found = Fontconfig().localizedByOwn.constFind(own);
    if (found == Fontconfig().localizedByOwn.cend())
        return own;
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
    return own;
}

QString InstalledFamilyNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    return Installed().ownByName.value(FamilyWithoutFoundry(name).toLower());
}

QString QtFamilyName(const QString &name)
{
    const QString own = InstalledFamilyNamed(name);
    return own.isEmpty() ? name : Installed().qtByOwn.value(own);
}

std::vector<FontFamilyName> InstalledFontFamilies(const QLocale &locale)
{
    std::vector<FontFamilyName> families;
    QSet<QString> seen;
    for (const QString &qtFamily : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(qtFamily))
            continue;
        const QString family = InstalledFamilyNamed(qtFamily);
        if (family.isEmpty() || seen.contains(family))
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
