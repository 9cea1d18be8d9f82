#pragma once

// Table and column names of the schema descriptors as SQL text.

#include <QString>

#include <initializer_list>

namespace schema::sql {

inline QString name(const char* n) { return QString::fromLatin1(n); }

// "a, b, c"
inline QString list(std::initializer_list<const char*> names) {
    QString s;
    for (const char* n : names) {
        if (!s.isEmpty())
            s += QStringLiteral(", ");
        s += QLatin1String(n);
    }
    return s;
}

}  // namespace schema::sql
