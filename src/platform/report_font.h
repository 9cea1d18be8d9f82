#pragma once

// The printouts' font. Every printout is laid out in one font, loaded from its own files
// in the program folder (fonts/), so that no substitute a machine happens to have decides
// where a column ends or whether a heading is cut.

#include <QString>

namespace report {

// The family the printouts use: the shipped font once its files are loaded; the system's
// sans font when they are missing, which the program's log says once.
QString fontFamily();

// Where the font files are; by default the fonts/ folder beside the executable. Takes
// effect before the first printout of the process (tests point it at the build's program
// folder).
void setFontFolder(const QString& folder);

// Loads the font files of a folder and gives their family; the system's sans font, with
// one warning naming the files, when they are missing. fontFamily() calls it once.
QString loadFontFamily(const QString& folder);

}  // namespace report
