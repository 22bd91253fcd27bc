#include "language/InterfaceLanguage.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"

int main(int argc, char **argv)
{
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
