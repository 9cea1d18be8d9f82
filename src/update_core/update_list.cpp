#include "update_core/update_list.h"

namespace update {

std::optional<ListEntry> readListLine(const QString& line) {
    const qsizetype zip = line.indexOf(QLatin1String(".ZIP"));
    if (zip < 0)
        return std::nullopt;
    ListEntry e;
    e.name = line.left(zip + 4);

    const qsizetype v = line.indexOf(QLatin1String("versione"));
    if (v >= 0)
        e.version = line.mid(v + 9, 3);

    const qsizetype d = line.indexOf(QLatin1String("del"));
    if (d < 0)
        return e;
    const QString dateText = line.mid(d + 4, 10);
    // Ten characters that are a date, day first. A shorter date padded with the blank
    // after it would be read too, and its description would lose its first character.
    const bool whole = dateText.size() == 10 && dateText.trimmed().size() == 10;
    e.date = whole ? vb::ParseDate(dateText) : std::nullopt;
    if (!e.date) {
        e.complete = false;
        return e;
    }
    const qsizetype descriptionLength = line.size() - d - 15;
    if (descriptionLength < 0) {
        e.complete = false;
        return e;
    }
    e.description = line.right(descriptionLength);
    return e;
}

}  // namespace update
