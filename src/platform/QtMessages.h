#pragma once

// Qt's own debug, info and warning messages (libpng's about a photo's colour profile, a
// font Qt does not know) mean nothing to a user and would mix with the program's output;
// the programs say their failures in their own words. Installed first thing in main():
// from then on only Qt's critical and fatal messages reach standard error. With
// QT_LOGGING_RULES set, someone is looking into Qt, and every message goes out as before.
namespace knot {

void KeepQtChatterOut();

} // namespace knot
