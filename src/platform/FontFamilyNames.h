#pragma once

#include <QLocale>
#include <QString>
#include <vector>

// The installed font families as a user knows them. Fontconfig gives a family several names
// (WenQuanYi Zen Hei is also 文泉驿正黑 and 文泉驛正黑), and Qt knows it by the one in the
// locale's language; here a family has one name that is the same under every locale, its
// own, and is found by any of them.
namespace knot {

struct FontFamilyName {
    QString family; // the family's own name (its English one), as a layer record takes it
    QString shown;  // the name in the locale's language, else the family
};

// "Family [Foundry]", the form Qt gives a family that more than one foundry makes, without
// the foundry: the family name alone picks one of them.
QString FamilyWithoutFoundry(const QString &family);

// The family's name in the locale's language: the name fontconfig tags with the locale's
// language and region (zh-cn), else with its language alone (zh-tw for zh_SG), else the family.
// Any of the family's names may be given.
QString LocalizedFamilyName(const QString &family, const QLocale &locale);

// The installed family that bears the name in any language, with or without Qt's foundry,
// ignoring case, as FontFamilyName::family gives it; "" when no installed family bears it.
QString InstalledFamilyNamed(const QString &name);

// The name this process's font database (QFont, QFontDatabase) knows the installed family of
// that name by, which depends on the locale; the name itself when no installed family bears it.
QString QtFamilyName(const QString &name);

// Every installed family that is not private, foundry duplicates merged, each with its shown
// name; sorted by shown name as people of the locale read them.
std::vector<FontFamilyName> InstalledFontFamilies(const QLocale &locale);

} // namespace knot
