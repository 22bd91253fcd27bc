#include "ui/Application.h"
#include "ui/MainWindow.h"

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TfrmMain frmMain;
    frmMain.ShowAtStart();
    return app.exec();
}
