#include "cli/Commands.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts need a GUI application, but the command line never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return knot::cli::RunCommandLine(arguments, out, err);
}
