#pragma once

#include "cli/Commands.h"
#include "language/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QTextStream>

// knotplate-cli --help as it prints in Language, run in this process.
inline QString CommandLineHelp(knot::UiLanguage Language)
{
    const knot::InterfaceLanguage installed(*QCoreApplication::instance(), Language);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    knot::cli::RunCommandLine({QStringLiteral("--help")}, outStream, errStream);
    outStream.flush();
    return out;
}
