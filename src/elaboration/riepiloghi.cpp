#include "elaboration/riepiloghi.h"

#include "elaboration/frmVORRiepilogo.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTotali.h"
#include "elaboration/riepilogo_tabella.h"
#include "engine/error_boxes.h"
#include "engine/results.h"
#include "platform/clock.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QPointer>

namespace riepilogo {

namespace {
QPointer<frmVORTotali> g_totali;
QPointer<frmVORRiepilogo> g_riepilogo;
}

frmVORRiepilogo* finestraRiepilogo() { return g_riepilogo.data(); }

frmVORRiepilogo* ApriRiepilogo(const engine::EngineResults& r, int div, int tEl, bool bFido) {
    if (!g_riepilogo) g_riepilogo = new frmVORRiepilogo(modVORMain::shared().mainWindow.data());
    frmVORRiepilogo* w = g_riepilogo.data();
    w->rstTemp = std::make_shared<wa::WorkArea>(r.rstWorkArea->clone());
    w->rstTotaliTipo = r.rstTotaliTipo;
    w->bFido = bFido;
    w->div = div;
    w->TEl = tEl;
    std::vector<Condizione> condizioni;
    if (const db::ConnectionPtr conto = support::Ambiente().ConnConto()) {
        try {
            LeggiCondizioniRiepilogo(*conto, condizioni);
        } catch (const vb::Error& e) {
            // The window opens all the same, with the rows read before the failure.
            engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORRiepilogo.Parametri"));
        }
    }
    // Rebuilt at every opening, an open window included: kept as it was, its printout
    // would pair the old figures with the new divisor and basis.
    w->Costruisci(condizioni);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

frmVORTotali* finestraTotali() { return g_totali.data(); }

frmVORTotali* ApriTotali(const engine::EngineResults& r, int div, int tEl, bool annoCivile) {
    if (!g_totali) g_totali = new frmVORTotali(modVORMain::shared().mainWindow.data());
    frmVORTotali* w = g_totali.data();
    const bool aperta = w->isVisible();
    w->div = div;
    w->annoCivile = annoCivile;
    w->rstTemp = std::make_shared<wa::WorkArea>(r.rstWorkArea->clone());
    w->movimenti = r.rstMovimenti;
    w->TEl = tEl;
    if (aperta) {
        // Open already: its marks stay, its caption follows the new basis (kept, it would
        // name a date basis the figures shown were not computed on).
        w->setWindowTitle(tEl == 1 ? QStringLiteral("VOR - Riepilogo Totale Elaborazione per Data Valuta")
                                   : QStringLiteral("VOR - Riepilogo Totale Elaborazione per Data Contabile"));
    } else {
        w->Carica();
    }
    w->show();
    w->raise();
    w->activateWindow();
    w->Attiva();
    return w;
}

void ApriRiepiloghi(QWidget* parent, std::shared_ptr<const engine::EngineResults> risultati, int div, int tEl,
                    bool bFido, bool annoCivile) {
    if (!risultati || risultati->rstWorkArea->recordCount() == 0) return;
    // Averages and rates over a divisor of 0 would read 0 with no word.
    if (!engine::divisoreAccettato(div, prompt::current())) return;
    frmVORRiepilogoSel sel(parent);
    sel.exec();
    if (!sel.ok) return;
    if (sel.iReport == 0)
        ApriTotali(*risultati, div, tEl, annoCivile);
    else
        ApriRiepilogo(*risultati, div, tEl, bFido);
}

void StampaRiepilogo(const QString& origine, const QString& rapporto, vb::Date dataI, vb::Date dataF, int div,
                     int tEl, bool lire, const std::function<std::vector<RigaStampa>()>& righe) {
    try {
        const support::Ambiente env;
        const db::ConnectionPtr conto = env.ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        ScriviRiepilogo(*conto, righe());
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, origine + QStringLiteral(".Stampa Riepilogo \r\n"),
                                      vb::Hex(e.number()) + QStringLiteral("\r\n") + e.description(), QString());
        return;
    }
    auto* print = new frmVORPrint(modVORMain::shared().mainWindow.data());
    print->Rapporto = rapporto;
    print->dataS = vb::Today();
    print->dataI = dataI;
    print->dataF = dataF;
    print->optP1 = QString::number(div);
    print->optP2 = QString::number(tEl);
    // The figures' own currency, not the one shown now: switched since, the header would
    // label these figures in a currency they are not in.
    print->valutaLire = lire;
    print->show();
}

}  // namespace riepilogo
