#pragma once

#include <QString>

// The manual page and the bash completion of knotplate-cli, made from its option table, so
// that neither drifts from what the parser takes. The build writes them for installing.
namespace knot::cli {

QString ManPage();        // troff, section 1
QString BashCompletion(); // a script for bash-completion

} // namespace knot::cli
