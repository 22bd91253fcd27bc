#pragma once

#include <QApplication>

// The designer's application object. An error that leaves an event handler is shown
// in a message box and the program goes on, so a failed command never ends the session.
class TApplication : public QApplication {
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Shows an error message the way every failed command does.
    static void ShowError(const QString &message);
};
