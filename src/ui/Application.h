#pragma once

#include <QApplication>
#include <QFont>

#include <exception>

// The designer's application object. An error that leaves an event handler is shown
// in a message box and the program goes on, so a failed command never ends the session.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // The product title, the caption of the program's message boxes.
    static QString ProductTitle();
    // Shows an error message the way every failed command does.
    static void ShowError(const QString &message);
    // A plain message with an OK button, over Parent; the text can be selected and
    // copied when Selectable.
    static void ShowMessage(QWidget *Parent, const QString &Text, bool Selectable = false);
    // A question with Yes and No, No the default; true for Yes.
    static bool Ask(QWidget *Parent, const QString &Text);
    // Shows the message of a caught exception (the program's own errors as they stand).
    static void ShowException(const std::exception_ptr &error);

    // The window font, UiFont(), for the whole program.
    static void UseUiFont();
    // The window font in the language in use: ChineseFace ("宋体" or "新宋体", both drawn
    // with the installed Song/Ming face) at 12 pixels; in English a sans face of the same
    // size, whose Latin letters are narrower and plainer than the Ming face's.
    static QFont UiFont(const QString &ChineseFace = QStringLiteral("宋体"));
};
