#pragma once

// The titles and annex numbers of the printout slots of the open account database, as
// the title editor edits them: the rows come from the shared title tables and go back
// to the slot keys of the account's key store and to the tables.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace modVORMain {
struct SharedState;
}

namespace reports {

struct TitleRow {
    QString titolo;
    QString allegato;  // the annex number as typed; empty for none
};

// Why an annex number typed cannot stay (empty when it can): blank is fine; otherwise
// a number of the program's syntax from 1 to 999.
QString annexNumberProblem(const QString& text);

// The first row whose annex number (by value; blank counts as none) repeats an earlier
// one: its index and the value; nothing when every number is unique.
struct Duplicate {
    int row = -1;
    double value = 0;
};
std::optional<Duplicate> findDuplicateNumber(const std::vector<TitleRow>& rows);

// The rows shown for the tables: current (standard false) or standard titles and
// numbers, a blank title as "Disponibile" and a free slot without number.
std::vector<TitleRow> titleRows(const modVORMain::SharedState& s, bool standard);

// Writes the first nTitoli rows to their slot keys (title, number, True) and, when
// given, the title mode into BATABSET, in one transaction; the tables take the rows only once it is committed. Raises vb::Error
// and changes nothing on a failure.
void saveTitles(db::Connection& conto, modVORMain::SharedState& s, const std::vector<TitleRow>& rows,
                const std::optional<QString>& mode);

}  // namespace reports
