#pragma once

#include <QString>

// The manual pages of knotplate-cli and of the designer knotplate, and the bash completion
// of knotplate-cli, in the interface language. knotplate-cli's page and the completion are
// made from its option table, so that neither drifts from what the parser takes. The build
// writes them for installing.
namespace knot::cli {

QString ManPage();         // knotplate-cli: troff, section 1
QString DesignerManPage(); // knotplate: troff, section 1
QString BashCompletion();  // a script for bash-completion

} // namespace knot::cli
