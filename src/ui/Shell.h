#pragma once

#include "language/InterfaceLanguage.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace knot {

// The running program's folder, with a trailing separator, followed by FileName.
QString AppFilePath(const QString &FileName);

// Where the help document is looked for, in order: beside the program, then the data
// folder at DataFromProgram (a path relative to the program's folder, as installed).
QStringList HelpFolders(const QString &DataFromProgram);

// The help document in Folder: "Help.chm", else "Help.doc", else "Help.txt"; the
// path of the first that exists, empty when none does. In English the English
// document ("Help.en.chm", ".doc", ".txt") comes first; the Chinese one stands in for it.
QString FindHelpFile(const QString &Folder, UiLanguage Language);

// The path of one of the user's folders (the desktop, ...) with a trailing
// separator; empty when the system names none or it does not exist.
QString SpecialFolderPath(QStandardPaths::StandardLocation Folder);

// Writes a shortcut to Url into the desktop folder: on Linux the desktop's link file
// "<Name>.desktop" (section "Desktop Entry": Type=Link, Name, URL, Icon; marked runnable,
// as desktops ask of launchers), on Windows the Internet shortcut "<Name>.URL" (the key "URL"
// of the section "InternetShortcut"). In an existing file only the URL key is replaced, and
// the others are added where missing; every other byte stays. Throws KnotError, writing nothing, when there is
// no desktop folder, when Name or Url cannot be written as they stand (a name with a
// path separator, a line break in either), or when the file cannot be read or
// written ("Unable to write to <path>").
void CreateUrlShortcut(const QString &Name, const QString &Url);

} // namespace knot
