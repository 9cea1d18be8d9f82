#pragma once

// The firm's letterhead: seven keys of the internal database's key store, the same
// whichever account is open. Every printout carries it while its print flag is set.

#include <QString>

namespace db {
class Connection;
}

namespace reports {

struct Letterhead {
    QString nome;           // BADSI21
    QString indirizzo;      // BADSI22
    QString localita;       // BADSI23
    QString codiceFiscale;  // BADSI24
    QString partitaIva;     // BADSI25
    QString cap;            // BADSI26
    bool stampa = false;    // BADSI27: the printouts carry it
};

// Reads the letterhead. A blank one of the first five falls back to the holder key of
// the same place (BADSI01 to BADSI05) when the internal database has one; the postcode
// has none. An absent print flag reads unticked. A read that fails raises vb::Error;
// `into` keeps what was read before it.
void loadLetterhead(db::Connection& interno, Letterhead& into);

// Writes all seven keys in one transaction (an empty text as one blank, the flag as
// 1 or 0): all or none; a failure raises vb::Error and shows nothing. A key that could
// not be written is named in *failedKey.
void saveLetterhead(db::Connection& interno, const Letterhead& letterhead, QString* failedKey = nullptr);

}  // namespace reports
