#pragma once

#include <QStringList>
#include <QTextStream>

namespace knot::cli {

enum ExitCode { kSuccess = 0, kFileError = 1, kUsageError = 2 };

// The whole command line after the program name; returns the exit code.
int RunCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString HelpText();

} // namespace knot::cli
