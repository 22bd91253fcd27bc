#include "cli/Commands.h"
#include "language/InterfaceLanguage.h"
#include "platform/QtMessages.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    knot::KeepQtChatterOut();
    // Fonts need a GUI application, but the command line never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const knot::InterfaceLanguage language(app, knot::LanguageFor(QLocale::system()));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The application has taken its own options out of argv; the rest are ours, as bytes.
    QByteArrayList raw;
    for (int i = 1; i < argc; ++i)
        raw += QByteArray(argv[i]);
    const auto arguments = knot::cli::DecodeArguments(raw);
    if (const auto *usage = std::get_if<QString>(&arguments)) {
        err << QStringLiteral("knotplate-cli: ") << *usage << Qt::endl;
        return knot::cli::kUsageError;
    }
    return knot::cli::RunCommandLine(std::get<QStringList>(arguments), out, err);
}
