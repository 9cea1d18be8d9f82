#pragma once

// The user's numbers and titles of the annexes of one application, kept in the annex
// catalogue VOR_Allegati of the internal database (annex_registration.h): the rows the
// annex-title editor shows, its save and the recording of a format choice.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace reports {

struct AnnexRow {
    long long id = 0;      // ALL_ID
    QString numero;        // ALL_NumImpostato
    QString titolo;        // ALL_Titolo, trimmed
    bool titoloNull = false;  // ALL_Titolo is Null: the user's values cannot be shown
    QString numStandard;   // ALL_NumStandard
    QString titStandard;   // ALL_TitStandard, trimmed
    QString sezione;       // the section's label
    QString descrizione;
    long long gruppo = 0;  // ALL_NumGruppo: 0 for an annex of one format
};

// The visible rows of the application, section by section ("Analisi TEG", "Moduli di
// Controllo", "Analisi TEG Trimestrale", "Ricalcolo"), one per format group; nothing
// for an application other than "VOR". Raises vb::Error.
std::vector<AnnexRow> annexRows(db::Connection& interno, const QString& applicazione);

struct AnnexEdit {
    long long id = 0;
    QString numero;  // as typed
    QString titolo;
};

// Hides every row of the application and writes the edited rows visible again with
// their numbers and titles (a blank title as one blank), in one transaction.
void saveAnnexRows(db::Connection& interno, const QString& applicazione, const std::vector<AnnexEdit>& rows);

// Makes the chosen format the visible row of its group with that number, the group's
// other formats hidden, in one transaction. Returns the chosen row (its title and
// standard title), nothing when the row does not exist.
std::optional<AnnexRow> recordFormat(db::Connection& interno, const QString& applicazione, long long chosenId,
                                     const QString& numero);

}  // namespace reports
