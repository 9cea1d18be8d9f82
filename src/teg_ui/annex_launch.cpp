#include "teg_ui/annex_launch.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/event_pace.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "shell/progress_bar.h"
#include "teg/report_table.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>
#include <functional>

namespace tegui {

namespace {

// The analysis window's bar and the hourglass while a numbers annex's rows are made:
// shown at a step's first move, hidden with the pointer restored when it ends (before
// any box of its own). The window catches up where a step yields of its own (after each
// day row of the value days and of the numbers: 14,611 yields on the bench account add
// 8-12 ms to the 43-49 ms of the annex's rows, bench_tegyields); the bar's own moves
// repaint it every ~50 ms. Every event is served: the annex chooser is modal over the
// window and keeps its buttons disabled while an annex is made, so no second annex or
// run can start under this one's rows.
class BarraAnalisi : public engine::ProgressSink {
public:
    explicit BarraAnalisi(QProgressBar* bar) : m_bar(bar) {}
    ~BarraAnalisi() override { finished(); }
    void progress(int value, int max, const QString&) override {
        if (!m_puntatore) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_puntatore = true;
        }
        if (m_bar) {
            shell::setBarMaximum(m_bar, max);
            m_bar->setValue(std::clamp(value, 0, std::max(max, 1)));
            m_bar->show();
            m_bar->raise();
        }
        // Repaints at the first move and then every ~50 ms; where a step moves the bar
        // without a yield, the bar alone repaints.
        if (m_still > 0) {
            if (m_bar) m_bar->repaint();
        } else {
            m_pace.serve();
        }
    }
    void finished() override {
        if (m_bar) m_bar->hide();
        if (m_puntatore) QApplication::restoreOverrideCursor();
        m_puntatore = false;
    }
    void yield() override { m_pace.now(); }
    void setYielding(bool on) override { m_still += on ? -1 : 1; }

private:
    QProgressBar* m_bar;
    int m_still = 0;  // engine::NoYield scopes open
    bool m_puntatore = false;
    shell::EventPace m_pace{true};
};

// The print data of an annex: true when its section was written.
using PrintData = std::function<bool(db::Connection& conto, const AnnexPrint& l)>;

// The currency of a numbers annex's rows and of its header: the window's option at the click.
bool lireNumeri(const AnnexPrint& l) { return l.lire.value_or(l.results.opzioni.lire); }

long lancia(const AnnexPrint& l, const char* codice, int sezione, bool check1, bool lire, const PrintData& dati) {
    const QString code = QString::fromLatin1(codice);
    const teg::AnalysisResults& r = l.results;
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun conto aperto"));
        if (!dati(*conto, l)) return -1;  // its box has been shown
        shell::DirectLaunch d;
        d.codiceReport = code;
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        // Rows computed by the analysis carry their own period: the header's is the zero date.
        d.dataInizio = d.dataFine = vb::Date();
        // The decomposition flag of the run that made the rows, not the window's control now:
        // switched after the run, it would print a decomposition the run did not make. The
        // currency is the rows' own: the labelled rows hold the run's figures in the run's
        // currency, and under the option switched since they would pass for the other's.
        d.values.n = {double(sezione), check1 && r.scomposizione.Check1 ? 1.0 : 0.0, lire ? -1.0 : 0.0, 0.0, 0.0};
        d.values.x = {l.titolo, l.numero, QString()};
        d.values.valutaLire = lire;
        d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        d.windowTitle = l.windowTitle;
        d.parent = l.parent;
        d.maximised = true;
        return shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi"),
                        QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nLancio Rapporto %3")
                            .arg(e.number())
                            .arg(e.description(), code));
        return e.number() != 0 ? e.number() : -1;
    }
}

// A filler of labelled rows: written when it returns 0.
PrintData etichettate(long (*filler)(db::Connection&, const teg::AnalysisResults&, prompt::Prompt&)) {
    return [filler](db::Connection& conto, const AnnexPrint& l) {
        return filler(conto, l.results, prompt::current()) == 0;
    };
}

PrintData giornaliere(bool (*filler)(db::Connection&, const teg::AnalysisResults&, bool, engine::ProgressSink&,
                                     prompt::Prompt&)) {
    return [filler](db::Connection& conto, const AnnexPrint& l) {
        BarraAnalisi barra(l.bar);
        return filler(conto, l.results, lireNumeri(l), barra, prompt::current());
    };
}

}  // namespace

long Stampa_RiproduzioneEC(const AnnexPrint& l) {
    return lancia(l, kRiproduzioneEC, teg::kSezioneAnalisiBanca, true, l.results.opzioni.lire,
                  etichettate(teg::TER_StampaAnalisiBanca));
}

long Stampa_NumeriBanca(const AnnexPrint& l) {
    return lancia(l, kNumeriBanca, teg::kSezioneNumeriBanca, false, lireNumeri(l),
                  giornaliere(teg::TER_StampaNumeriBanca));
}

long Stampa_DeterminazioneTEG(const AnnexPrint& l) {
    return lancia(l, kDeterminazioneTEG, teg::kSezioneAnalisiTEG, true, l.results.opzioni.lire,
                  etichettate(teg::TER_StampaAnalisiTEG));
}

long Stampa_ScomposizioneInteressi(const AnnexPrint& l) {
    return lancia(l, kScomposizioneInteressi, teg::kSezioneAnalisiTEG, true, l.results.opzioni.lire,
                  etichettate(teg::TER_StampaScomposizioneInteressi1));
}

long Stampa_NumeriDataContabile(const AnnexPrint& l) {
    return lancia(l, kNumeriDataContabile, teg::kSezioneNumeriContabile, false, lireNumeri(l),
                  giornaliere(teg::TER_StampaNumeriDataContabile));
}

}  // namespace tegui
