#pragma once

#include <QLocale>

#include <memory>

class QCoreApplication;
class QTranslator;

namespace knot {

// The language the program speaks. Chinese is the source of every text; every locale
// that is not Chinese gets the English translation.
enum class UiLanguage { Chinese, English };

// The language for a locale's preferred interface languages (its first, as the user ordered them).
UiLanguage LanguageFor(const QLocale &locale);

// Installs the translations of Language on App for its lifetime: ours and Qt's own
// dialogs' for English, Qt's own Chinese for Chinese. One at a time.
class InterfaceLanguage {
public:
    InterfaceLanguage(QCoreApplication &App, UiLanguage Language);
    ~InterfaceLanguage();
    InterfaceLanguage(const InterfaceLanguage &) = delete;
    InterfaceLanguage &operator=(const InterfaceLanguage &) = delete;

    // The language installed now; Chinese when none is, as the texts stand in the code.
    static UiLanguage Current();

private:
    QCoreApplication &FApp;
    UiLanguage FPrevious;
    std::unique_ptr<QTranslator> FOurs;
    std::unique_ptr<QTranslator> FQts;
};

} // namespace knot
