/*
 * Picks Chinese or English from a locale and, while an InterfaceLanguage object lives, keeps the
 * matching Qt translator installed, with the choice held in one file-wide variable that Current
 * reads.
 */
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace knot {

namespace {
UiLanguage gCurrent = UiLanguage::Chinese;
}

UiLanguage LanguageFor(const QLocale &locale)
{
    const QStringList preferred = locale.uiLanguages();
    // Only the first preference counts: a list of en-US, then zh-CN gives English. An empty list
    // falls back to the locale itself.
    const QLocale first = preferred.isEmpty() ? locale : QLocale(preferred.first());
    return first.language() == QLocale::Chinese ? UiLanguage::Chinese : UiLanguage::English;
}

InterfaceLanguage::InterfaceLanguage(QCoreApplication &App, UiLanguage Language)
    : FApp(App), FPrevious(gCurrent), FOurs(std::make_unique<QTranslator>()), FQts(std::make_unique<QTranslator>())
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (Language == UiLanguage::English) {
        // Built into the program, so it cannot go missing.
        if (FOurs->load(QStringLiteral(":/i18n/knotplate_en.qm")))
            FApp.installTranslator(FOurs.get());
    } else if (FQts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          qtFolder)) {
        // Qt's own dialogs and buttons (file dialogs, "确定") speak the window's language.
        FApp.installTranslator(FQts.get());
    }
    gCurrent = Language;
}

InterfaceLanguage::~InterfaceLanguage()
{
    // At most one of the two was installed; removing the other does nothing, so no record of which
    // is needed.
    FApp.removeTranslator(FOurs.get());
    FApp.removeTranslator(FQts.get());
    gCurrent = FPrevious;
}

UiLanguage InterfaceLanguage::Current()
{
    return gCurrent;
}

} // namespace knot
