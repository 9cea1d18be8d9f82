#pragma once

// Update archives are named "KX", the major and the minor version digit, a date and
// ".ZIP". The current form carries the date as yymmdd (14 characters in all); an older
// one as mmdd (12 characters), dated in the year the name is read. Any other length is
// not an update archive name, though its version is still read from characters 3 and 4.

#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace update {

struct ArchiveName {
    QString version;               // character 3, ".", character 4
    bool recognised = false;       // 12 or 14 characters
    std::optional<vb::Date> date;  // none when not recognised or no calendar date
};

// currentYear dates the 12-character form. Two-digit years complete as the program's
// date conversion does (00-29 in the 2000s).
ArchiveName readArchiveName(const QString& name, int currentYear);

// The update archives lying in folder (names matching KX*.ZIP without regard to case),
// in upper case, sorted.
QStringList archivesIn(const QString& folder);

}  // namespace update
