#pragma once

// Printing the movement listings: the ledger's print verb runs the chooser, then the
// limits dialog (which prepares the report tables), writes the header row and runs
// the listing's template to a maximised preview through Rapporto_LancioDiretto.

#include "movements/listing_data.h"
#include "shell/report_launch.h"

class QWidget;

namespace modVORMain {
struct SharedState;
}

namespace movimenti {

// The ledger window's caption, also the preview's title.
inline const QString kTitoloRegistrazione = QStringLiteral("Registrazione Movimenti su CC");

// The launch of a listing: report code and table sources of the choice, the period,
// DisponibileA01 = the type selection, N01..N05 = 0, X18 the title and X19 the annex
// number of the listing's title key BATABMOVI01..03, read from the account's key store
// as text and as number (both empty when the key is missing), X20 "".
shell::DirectLaunch Movimenti_Lancio(const Tabulato& tabulato, vb::Date di, vb::Date df, const QString& sTipo,
                                     db::Connection* conto);

// The listing of chooser entry iReport: the limits dialog, then the report. Returns the
// launch's result (0 printed; -1 nothing to print: the dialog was closed, or the entry
// has no listing).
long Movimenti_Stampa(int iReport, QWidget* parent);

// The print verb: the chooser, then Movimenti_Stampa. Errors show the standard box
// "Avvio Stampa Movimenti".
void Stampa(QWidget* parent);

}  // namespace movimenti
