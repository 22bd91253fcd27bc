#include "language/InterfaceLanguage.h"
#include "platform/QtMessages.h"
#include "ui/Application.h"
#include "ui/DesignerOptions.h"
#include "ui/MainWindow.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    knot::KeepQtChatterOut();
    if (argc == 2 && knot::IsDesignerInfoOption(QString::fromLocal8Bit(argv[1]))) {
        // Answered before the application that needs a display.
        QCoreApplication app(argc, argv);
        const knot::InterfaceLanguage language(app, knot::LanguageFor(QLocale::system()));
        QTextStream(stdout) << knot::DesignerInfoText(QString::fromLocal8Bit(argv[1]));
        return 0;
    }
    TApplication app(argc, argv);
    const knot::InterfaceLanguage language(app, knot::LanguageFor(QLocale::system()));
    TApplication::UseUiFont();
    TfrmMain frmMain;
    frmMain.ShowAtStart();
    frmMain.OfferRecovery();
    // knotplate FILE: a design to open or a picture to add as a layer.
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        frmMain.OpenFile(arguments[i]);
    return app.exec();
}
