#pragma once

// Dates a damaged or hostile file may hold where the program writes a date: a number
// millions of days away, one beyond any day count, text dates just outside the range.
// Each run that reads such a date refuses it by name, with one box, before it builds
// anything from it; the tests run it under a memory limit (memory_limit.h).

#include "common/memory_limit.h"
#include "platform/db.h"
#include "platform/prompt_double.h"

#include <QString>

#include <string>

namespace test {

struct HostileDate {
    const char* stored;  // SQL literal written as it is
    const char* shown;   // how the refusal shows the date, after the field's name
};

inline constexpr HostileDate kHostileDates[] = {
    {"-2000000000", ""},
    {"1e300", ""},
    {"'1969-12-31'", " 31/12/1969"},
    {"'2100-01-01'", " 01/01/2100"},
};

// The same for a mortgage file, whose range begins in 1900.
inline constexpr HostileDate kHostileMortgageDates[] = {
    {"-2000000000", ""},
    {"1e300", ""},
    {"'1899-12-31'", " 31/12/1899"},
    {"'2100-01-01'", " 01/01/2100"},
};

// Writes the literal into a row's column, as another program would.
inline void storeRaw(db::Connection& conn, const char* table, const char* column, const char* key, long long id,
                     const char* literal) {
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ?")
                  .arg(QLatin1String(table), QLatin1String(column), QLatin1String(literal), QLatin1String(key)),
              {id});
}

// `head`, then the text of every box the prompt showed, one a line: what a child hands back.
inline std::string boxesAfter(const QString& head, const prompt::ScriptedPrompt& prompt) {
    QString out = head;
    for (const auto& m : prompt.messages()) out += QLatin1Char('\n') + m.text;
    return out.toStdString();
}

// The standard box of the refusal.
inline QString refusalBox(const QString& riga, const QString& campo, const char* shown, const QString& operation,
                          const QString& range = QStringLiteral("01/01/1970-31/12/2099")) {
    return QStringLiteral("Errore: 5\r\n%1: %2%3 fuori limiti (%4)\r\nOperazione: %5\r\n")
        .arg(riga, campo, QLatin1String(shown), range, operation);
}

}  // namespace test
