#pragma once

#include <QByteArrayList>
#include <QStringList>
#include <QTextStream>

#include <variant>

namespace knot::cli {

enum ExitCode { kSuccess = 0, kFileError = 1, kUsageError = 2 };

// The whole command line after the program name; returns the exit code.
int RunCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

QString HelpText();

struct RenderOption;
// What an option is, its range and its default, as --help says it after the option; extra
// goes after what it is.
QString OptionText(const RenderOption &option, const QString &extra = QString());

// The arguments after the program name, from their bytes as the system gave them. A file
// name must reach the file system as the very bytes typed, and Qt reads them as UTF-8, so
// an argument that is not UTF-8 is refused: the usage message names the option it belongs to.
std::variant<QStringList, QString> DecodeArguments(const QByteArrayList &raw);

} // namespace knot::cli
