/*
 * Turns the user's choice of a movement listing into one report launch. Stampa runs the chooser
 * and hands its entry to Movimenti_Stampa, which runs the limits dialog, gets the template from
 * Movimenti_Tabulato and has Movimenti_Lancio fill the launch from the dialog's answers and the
 * account's title key. Nothing is launched unless both dialogs end with ok set.
 */
#include "movements/movements_print.h"

#include "movements/frmVORMoviStampa.h"
#include "movements/frmVORMoviStampaSel.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/keystore.h"
#include "support/ambiente.h"

#include <QPointer>

namespace movimenti {

shell::DirectLaunch Movimenti_Lancio(const Tabulato& tabulato, vb::Date di, vb::Date df, const QString& sTipo,
                                     db::Connection* conto) {
    shell::DirectLaunch d;
    d.codiceReport = tabulato.codice;
    d.codiceInizio = QStringLiteral(" ");
    d.codiceFine = QStringLiteral(" ");
    d.dataInizio = di;
    d.dataFine = df;
    d.values.a[0] = sTipo;
    for (vb::Variant& n : d.values.n) n = 0.0;
    d.values.x = {QString(), QString(), QString()};
    // Without a title position or a connection, title and annex number stay the empty strings set
    // above.
    if (tabulato.titolo >= 0 && conto) {
        // Positions count from 0 but keys from 01, zero-padded to two digits: titolo 2 reads
        // BATABMOVI03.
        const QString key = QStringLiteral("BATABMOVI%1").arg(tabulato.titolo + 1, 2, 10, QLatin1Char('0'));
        d.values.x[0] = modVORComune::Chiave_Leggi(*conto, key, 2).toString();
        d.values.x[1] = modVORComune::Chiave_Leggi(*conto, key, 0).toString();
    }
    d.tableSource = tabulato.tableSource;
    d.windowTitle = kTitoloRegistrazione;
    d.maximised = true;
    d.errorText = QStringLiteral("Attenzione !!\r\nErrore %1 in lancio Rapporto %2");
    return d;
}

long Movimenti_Stampa(int iReport, QWidget* parent) {
    frmVORMoviStampa dialog(parent);
    dialog.nStampa = short(iReport);
    dialog.exec();
    if (!dialog.ok) return -1;
    // An entry without a listing runs with an empty code: its launch fails with the usual box.
    const Tabulato tabulato = Movimenti_Tabulato(dialog.nStampa, dialog.nTipo, dialog.nCompatto != 0);
    // Kept in a local so the connection outlives the raw pointer passed to Movimenti_Lancio.
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    shell::DirectLaunch d = Movimenti_Lancio(tabulato, dialog.di, dialog.df, dialog.sTipo, conto.get());
    d.parent = nullptr;
    return shell::Rapporto_LancioDiretto(d);
}

void Stampa(QWidget* parent) {
    int iReport = -1;
    try {
        frmVORMoviStampaSel chooser(parent);
        chooser.exec();
        if (!chooser.ok) return;
        iReport = chooser.iReport;
    } catch (const vb::Error&) {
        return;  // the choice itself ends in silence
    }
    try {
        Movimenti_Stampa(iReport, parent);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Avvio Stampa Movimenti"));
    } catch (const std::exception& e) {
        // A standard exception brings only a text, so it is shown under InvalidArgument, its bytes
        // read in the local encoding.
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()),
                          QStringLiteral("Avvio Stampa Movimenti"));
    }
}

}  // namespace movimenti
