#include "movements/movements_print.h"

#include "movements/frmVORMoviStampa.h"
#include "movements/frmVORMoviStampaSel.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/shared_state.h"

#include <QPointer>

namespace movimenti {

shell::DirectLaunch Movimenti_Lancio(const Tabulato& tabulato, vb::Date di, vb::Date df, const QString& sTipo,
                                     const modVORMain::SharedState& state) {
    shell::DirectLaunch d;
    d.codiceReport = tabulato.codice;
    d.codiceInizio = QStringLiteral(" ");
    d.codiceFine = QStringLiteral(" ");
    d.dataInizio = di;
    d.dataFine = df;
    d.values.a[0] = sTipo;
    for (vb::Variant& n : d.values.n) n = 0.0;
    d.values.x = {QString(), QString(), QString()};
    if (tabulato.titolo >= 0) {
        int k = 0;
        for (int i = 0; i < state.nTitoli && i < int(state.aGruppi.size()); ++i) {
            if (state.aGruppi[std::size_t(i)] != QLatin1String("BATABMOVI")) continue;
            if (k++ != tabulato.titolo) continue;
            d.values.x[0] = state.aTitoli[std::size_t(i)].trimmed();
            d.values.x[1] = state.aAllegati[std::size_t(i)].trimmed();
            break;
        }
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
    shell::DirectLaunch d = Movimenti_Lancio(tabulato, dialog.di, dialog.df, dialog.sTipo, modVORMain::shared());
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
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()),
                          QStringLiteral("Avvio Stampa Movimenti"));
    }
}

}  // namespace movimenti
