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
    // The ten characters after "del " converted, day first: a shorter date takes the
    // blank after it, and the description then starts one character later.
    e.date = vb::ParseDate(line.mid(d + 4, 10));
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
