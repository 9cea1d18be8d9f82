#pragma once

// The standard reference data the program supplies to the internal database: the
// eight movement types, the two withholding-tax rates and the 25 standard rate series
// (headers here in the code, dated rows in the data file, see standard_series.h).
// The tables exist already; nothing here creates or alters one.
//
// The reload writes the movement types, the withholding rates and each series as units
// that stand alone: a writer that fails shows its box (through the prompt given), its
// unit is left as it was, and the reload goes on with the next. A failure of the
// reload's own steps (a statement, a table that cannot be read) keeps what the units
// before it wrote and is raised to the start-up checks.

#include "engine/unvalued_dates.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "reference/standard_series.h"

#include <QString>

#include <optional>
#include <vector>

namespace modVORTabelle {

struct SeriesCount {
    QString codice;
    long long id = 0;  // TIN_ID of the header written
    int righe = 0;     // rate rows written
    int mancanti = 0;  // dates of the file without a value, hence without a row
    bool scritta = false;  // false: a writer failed and the series was left as it was
};

struct ReloadResult {
    QString file;  // the data file read
    int tipiMovimento = 0;
    int ritenute = 0;
    std::vector<SeriesCount> serie;  // in the order written

    int righe() const;
    bool riuscita() const;  // every unit written
    bool completa() const;  // no date without a row
};

// Reads and checks the data file whole (a bad line raises vb::Error naming the file,
// the line and the fault, and nothing is written), then rewrites on conn the movement
// types, the withholding rates, the 25 headers (found by code: an existing one keeps
// its TIN_ID) and the rows of those headers only; other rate tables keep theirs. The
// checksum of the file read is recorded with the rows (key BADSI31), and cleared when a
// unit was left as it was, so that the next start loads the file again. When dates were
// left without rows, shows at the end the box that lists them.
ReloadResult reloadStandardData(db::Connection& conn, prompt::Prompt& prompt, const QString& dataFile);

// The checksum recorded by the last reload on conn; empty when none is.
QString loadedChecksum(db::Connection& conn);

// The data file as the standard tables of conn were loaded from it: read whole and
// returned only when its checksum is the one recorded with the load. None when it
// cannot be read or is another file (the tables' own rows are then all there is).
std::optional<SeriesData> loadedSeriesFile(db::Connection& conn, const QString& dataFile);

// The dates the loaded data file lists for the general table idTabella of conn, with or
// without a value: none when the table is no standard series, or the program folder's
// file cannot be read or is not the one the tables were loaded from. The runs take them
// through engine::installaLettoreElenchi.
std::optional<engine::ElencoSerie> elencoSerie(db::Connection& conn, long long idTabella);

// True when the data file reads and differs from the one the standard tables of conn
// were loaded from (or no load recorded one): the start-up reloads them then. A file
// that cannot be read or checked gives false: a reload from it would only fail.
bool standardDataChanged(db::Connection& conn, const QString& dataFile);

// Rewrites the two withholding-tax rates alone. A failure is shown (message 2025, or
// the failing row's own box) and raised, the table as it was.
void reloadWithholdings(db::Connection& conn, prompt::Prompt& prompt);

// "Tabelle Tassi Standard incomplete", one line per incomplete series and the file;
// empty when every date has its row.
QString incompleteText(const ReloadResult& result);

// The start-up checks' entry points, on the internal connection, the program folder's
// data file and the prompt in use. Tabelle_Standard raises its failure to the caller;
// Ritenute_Standard shows its own and raises nothing; Tabelle_Standard_Diverse is
// standardDataChanged.
void Tabelle_Standard();
void Ritenute_Standard();
bool Tabelle_Standard_Diverse();

}  // namespace modVORTabelle
