#pragma once

// A line of the update list: the archive name, then optionally "versione" and the
// version, "del" and the date (dd/mm/yyyy), then a description, each word followed by
// one separator:
//   KX15161002.ZIP versione 1.5 del 02/10/2016 Correzioni varie
// Searches are case-sensitive and take the first occurrence. A line without ".ZIP" is no
// entry (headings and remarks may stand anywhere); everything before ".ZIP" belongs to
// the name, and the description is whatever follows the separator after the date.

#include "platform/vb.h"

#include <QString>

#include <optional>

namespace update {

struct ListEntry {
    QString name;                        // up to and including ".ZIP"
    std::optional<QString> version;      // three characters, "1.5"
    std::optional<vb::Date> date;
    std::optional<QString> description;
    // False when the line broke off: its ten date characters are no date, or it ends
    // before the separator after them. The values taken before the break are kept.
    bool complete = true;
};

std::optional<ListEntry> readListLine(const QString& line);

}  // namespace update
