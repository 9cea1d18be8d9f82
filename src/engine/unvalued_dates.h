#pragma once

// Dates the standard data file lists for a general rate table without a value. Such a
// date gets no row, so the row before it stays in force across it: a run that takes a
// rate across one says so once, naming each series, its first such date and how many.
// The engines read no file: the program installs the reader of the dates of the file
// the standard tables were loaded from.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// A date the data file lists for a series, with or without its value.
struct DataElencata {
    vb::Date data;
    bool valore = true;
};

struct ElencoSerie {
    QString codice;
    std::vector<DataElencata> date;  // ascending
};

// The dates listed for the general table `idTabella` of the internal database; none when
// the table is no standard series or the file is not the one the tables came from.
using LettoreElenchi = std::function<std::optional<ElencoSerie>(db::Connection& interno, long long idTabella)>;

// Installs the reader and returns the one it replaces. Without one nothing is known.
LettoreElenchi installaLettoreElenchi(LettoreElenchi lettore);

// The listed dates of a table by signed reference: none for an account table (<= 0),
// without an internal connection or a reader, or when the reader fails.
std::optional<ElencoSerie> elencoDi(db::Connection* interno, long long riferimento);

// Collects, over one run, the listed dates without a value that a rate was carried across.
class DateSenzaValore {
public:
    // The rate taken for `giorno` is the series' row dated `dal`: the dates without a
    // value in (dal, giorno] were crossed.
    void usa(const ElencoSerie& serie, vb::Date dal, vb::Date giorno);
    // The same for a table by signed reference, its dates read once per run.
    void usa(db::Connection* interno, long long riferimento, vb::Date dal, vb::Date giorno);

    // One line per series with crossed dates, under a heading; empty when none.
    QString avviso() const;
    // The notice as an information box titled `titolo`; nothing when there is none.
    void mostra(prompt::Prompt& prompt, const QString& titolo = QStringLiteral("VOR")) const;

private:
    std::map<long long, std::optional<ElencoSerie>> m_letti;
    // Per series, in the order first met: the farthest day each row's rate reached.
    std::vector<std::pair<ElencoSerie, std::map<vb::Date, vb::Date>>> m_usi;
};

}  // namespace engine
