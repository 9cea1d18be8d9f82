#pragma once

// The program's own fonts, loaded from their files in the program folder (fonts/), so that
// no substitute a machine happens to have decides where a column ends or whether a caption
// is cut: the printouts' font, and the face the windows' "Tahoma" takes.

#include <QString>

namespace report {

// The family the printouts use: the shipped font once its files are loaded; the system's
// sans font when they are missing, which the program's log says once.
QString fontFamily();

// Where the font files are; by default the fonts/ folder beside the executable. Takes
// effect before the fonts are loaded (tests point it at the build's program folder).
void setFontFolder(const QString& folder);

// Loads the printouts' font files of a folder and gives their family; the system's sans
// font, with one warning naming the files, when they are missing. fontFamily() calls it once.
QString loadFontFamily(const QString& folder);

// The windows' "Tahoma": a face drawn to Tahoma's widths, loaded from the font folder so
// that QFont("Tahoma") takes it. Called once at the start, before the first window is
// built; gives the family loaded, or an empty text, with one warning naming the files,
// when they are missing (the windows then take what the machine substitutes).
QString loadWindowFont();

}  // namespace report
