#pragma once

// The state of one structure upgrade and the steps that the driver runs on it. One
// upgrade runs at a time; the driver fills the state, opens the file and its
// transaction, and every step and test below works on that one connection. A step
// reports its own failures in boxes and returns true when it reached its end.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

#include <functional>

#include <span>

namespace modVORDBUpdate {

struct UpgradeState {
    QString sCartellaRuriridomento, sFileRuriridomento;
    QString sVersioneMajor, sVersioneMinor, sVersioneData;
    QString sNuovaMajor, sNuovaMinor, sNuovaData;
    QString sChiaveVersione;
    bool bDBModificato = false;
    bool bMessaggio = false;
    db::Connection* catRuriridomento = nullptr;  // the file, inside the upgrade's transaction
    bool bRiempimentoFallito = false;            // a fill of added columns failed: the run is undone
    bool bRitenuteRicreate = false;              // published once the run is committed
    bool bVersioneScritta = false;               // the BADSI08 row was written
    std::function<void()> chiudiMessaggio;       // takes the progress window down, when shown
};

UpgradeState& upgradeState();

// Existence tests on the upgrade's file, names upper-cased and trimmed. A missing
// table raises for the column and index tests. Indice_Esiste(t, "PrimaryKey") tells
// whether the table's primary key is its key column of the current layout.
bool Tabella_Esiste(const QString& tabella);
bool Colonna_Esiste(const QString& tabella, const QString& colonna);
bool Indice_Esiste(const QString& tabella, const QString& indice);
// Sets the column to the value in every row of the upgrade's file; a failure shows
// its box, marks the run as failed and returns 0 like a success.
long Colonna_Imposta(const QString& tabella, const QString& colonna, const vb::Variant& valore);
// Writes the version of the state's target into BADSI08; false after a failure it showed.
bool Versione_Imposta();

// One catalogue row of VOR_Reports: inserted, or the row of the same report rewritten.
// Returns 0, or the number of the failure it showed.
long Report_Imposta(db::Connection& conn, const QString& gruppo, const QString& report, const QString& titolo,
                    const QString& flags);

struct ReportRow {
    const char* group;
    const char* report;
    const char* title;
    const char* flags;
};
// The 25 rows the internal steps register, in the order a full run writes them.
std::span<const ReportRow> upgradeReports();

bool Interno_V10V11();
bool Interno_V10V11Bis();
bool Interno_V11V11();
bool Elaborazione_Ricrea();
bool Conto_V10V11();
bool Conto_V11V11();
bool Conto_V11V12();
bool Mutuo_V10V10();
bool Ruriridomento_Vuoto();

}  // namespace modVORDBUpdate
