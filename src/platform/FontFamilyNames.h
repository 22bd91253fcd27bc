#pragma once

#include <QLocale>
#include <QString>
#include <vector>

// The installed font families as a user knows them: each under its name in the user's
// language where the font carries one (文泉驿正黑 for WenQuanYi Zen Hei under a Chinese
// locale), read from fontconfig's family names and their languages.
namespace knot {

struct FontFamilyName {
    QString family; // the name a layer record and the text engine take
    QString shown;  // the name in the locale's language, else the family
};

// "Family [Foundry]", the form Qt gives a family that more than one foundry makes, without
// the foundry: the family name alone picks one of them.
QString FamilyWithoutFoundry(const QString &family);

// The family's name in the locale's language: the name fontconfig tags with the locale's
// language and region (zh-cn), else with its language alone (zh-tw for zh_SG), else the family.
QString LocalizedFamilyName(const QString &family, const QLocale &locale);

// Every installed family that is not private, foundry duplicates merged, each with its shown
// name; sorted by shown name as people of the locale read them.
std::vector<FontFamilyName> InstalledFontFamilies(const QLocale &locale);

} // namespace knot
