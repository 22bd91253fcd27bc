#pragma once

#include <QString>

// The version and the licence, as --version and the about box give them.
namespace knot {

// "0.1", the version the build was made as.
QString ProgramVersion();

// What --version prints for the program (knotplate or knotplate-cli): its name and version,
// the copyright, the licence and the lack of warranty, one line each, in the interface language.
QString VersionText(const QString &program);

// One line: the program is free software under the GNU GPL, version 3 or later.
QString LicenceLine();

} // namespace knot
