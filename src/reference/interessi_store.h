#pragma once

// The rate tables as the rate-table window holds them: a header list of one kind of
// table and the dated rows of one table, each in a work area whose row status is the
// only row state. General tables (kinds 1, 2: internal database) are read only but for
// the descriptions of the official ones; the tables of the open account (kind 0) are
// written back by save() in one transaction.
//
// Limits are held twice (Euro and Lire). Each limit pair remembers which side the user
// typed last since the load; the save derives the other side from that one only, so a
// pair nobody typed is stored exactly as it was read, whatever the currency in force.

#include "engine/rate_loading.h"
#include "reference/band_rows.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>
#include <optional>

namespace interessi {

// The header list.
enum HeaderField { Codice, Descrizione, Tipo, Update, ID, HeaderFieldCount };

// The rows of one table. Each band has four fields from XXX_PInteresse + 4 x band
// (band 0 to 3): rate, Euro limit, Lire limit, CMS percentage. Digitata marks a row the
// user typed in (or confirmed) since the load; LatoDigitato (one per band) which limit
// of the pair was typed last: 0 none, 1 Euro, 2 Lire.
enum RowField {
    XXX_DataRuriridomento, XXX_Giorno, XXX_Mese, XXX_Anno,
    XXX_PInteresse, XXX_VEInteresse, XXX_VLInteresse, XXX_PCMS,
    XXX_PInteresse1, XXX_VEInteresse1, XXX_VLInteresse1, XXX_PCMS1,
    XXX_PInteresse2, XXX_VEInteresse2, XXX_VLInteresse2, XXX_PCMS2,
    XXX_PInteresse3, XXX_VEInteresse3, XXX_VLInteresse3, XXX_PCMS3,
    Digitata, LatoDigitato, LatoDigitato1, LatoDigitato2, LatoDigitato3,
    RowFieldCount
};
enum BandCell { Rate = 0, EuroLimit = 1, LireLimit = 2, Cms = 3 };
constexpr int bandField(int band, BandCell cell) { return XXX_PInteresse + 4 * band + cell; }
enum Lato { LatoNessuno = 0, LatoEuro = 1, LatoLire = 2 };

// The TIN_Tipo a list mode shows: modes 0, 1, 2 list kinds 2, 1, 0.
int tipoOfMode(int mode);

// Whether a general table whose latest row starts on `latest` is out of date on `today`,
// by the series number in the last two characters of its code. No rows: never.
bool fuoriData(const QString& codice, std::optional<vb::Date> latest, vb::Date today);

std::shared_ptr<wa::WorkArea> newHeaders();
std::shared_ptr<wa::WorkArea> newRows();

// The active headers of one kind in TIN_ID order, each Read; general tables carry their
// out-of-date mark in Update. conn is the database that holds the kind. Raises vb::Error.
std::shared_ptr<wa::WorkArea> loadHeaders(db::Connection& conn, int tipo, vb::Date today);
// The same into a list the caller made empty: on a failure it holds the headers read
// before it.
void loadHeadersInto(wa::WorkArea& area, db::Connection& conn, int tipo, vb::Date today);

// Puts the list on the first header with that code (exact), else on its first row.
void placeOn(wa::WorkArea& headers, const QString& codice);

// The rows of a table (tableId 0: none) in date and TIR_ID order, each Read; nulls read
// as 0 and the fourth band's limits as 0. Kinds 1, 2 come from sources.interno, kind 0
// from sources.conto. Raises vb::Error.
std::shared_ptr<wa::WorkArea> loadRows(const engine::RateSources& sources, long long tableId, int tipo);

// The day-weighted average of the first-band rate, as the average box shows it
// ("##0.0000"); rows all on one date (one row) give the rate in force from it. Leaves
// the rows sorted by date on the first row.
QString tassoMedio(wa::WorkArea& rows, prompt::Prompt& prompt);

// The band values of the current row (the template of the next row added).
bandrows::BandValues bandsOf(const wa::WorkArea& rows);

// Appends a row dated `from` with those bands, New and not typed; it becomes current.
void appendRow(wa::WorkArea& rows, vb::Date from, const bandrows::BandValues& bands);

// The code of a new account table: one more than the highest numeric value among the
// stored codes and the list's headers not yet stored (a code that does not start with
// digits counts 0), with four digits at least. Raises vb::Error.
QString nextCode(db::Connection& conto, const wa::WorkArea& headers);

// Appends a new account table with that code and a blank description; it becomes the
// current header.
void addHeader(wa::WorkArea& headers, const QString& codice);

// Writes the account tables of the header list in one transaction: headers marked
// deleted are removed with their rows, new ones inserted, changed ones rewritten
// (Codice kept), and the rows area, which belongs to the header at list position
// rowsOwner (-1: none), replaces that table's rows. General tables are passed over; a
// new or changed header with a blank code or description refuses the save. A trailing all-zero row is dropped
// only when the window appended it and nobody typed in it. A header it writes or removes
// that another copy of the program changed or removed since the load, a header added
// since, or a change to the rows of the table it rewrites refuses the save
// (ErrorCode::DatabaseChanged). Nothing in the work areas changes: on failure (vb::Error, rolled back) they stand as before and the save can be
// retried; `writing` then holds the description of the header being written.
void save(db::Connection& conto, const wa::WorkArea& headers, int rowsOwner, const wa::WorkArea* rows,
          vb::Date today, QString& writing);

// Writes the descriptions of the official-rate headers (kind 2) marked changed into the
// internal database, in one transaction; a blank one refuses the save. Their rows and
// the other general tables stay as they are.
void saveDescriptions(db::Connection& interno, const wa::WorkArea& headers, QString& writing);

}  // namespace interessi
