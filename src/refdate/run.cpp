#include "refdate/run.h"

#include "engine/error_boxes.h"
#include "engine/unvalued_dates.h"
#include "platform/clock.h"
#include "platform/currency.h"
#include "recalculation/rate_assignment.h"
#include "recalculation/run.h"
#include "refdate/change_days.h"
#include "refdate/day_loop.h"
#include "refdate/day_table.h"
#include "schema/keystore.h"

#include <optional>
#include <set>

namespace refdate {

using currency::EuroInLire;
namespace R = Rdd;

QString RisultatoRD::testoCompletamento() const {
    return titolo + QStringLiteral(" Eseguita in ") + QString::number(secondi) + QStringLiteral(" Secondi");
}

namespace {

// The 45 fields every new row and the totals row start from.
void azzeraRiga(wa::WorkArea& t) {
    for (int f : std::initializer_list<int>{R::XXX_Giorni, R::XXX_VLNumeriD, R::XXX_VENumeriD, R::XXX_VLNumeriC, R::XXX_VENumeriC,
                  R::XXX_VESaldi, R::XXX_VLSaldi, R::XXX_VETotali, R::XXX_VLTotali, R::XXX_PInteresseD,
                  R::XXX_PInteresseC, R::XXX_Capitalizzazione, R::XXX_Operazioni, R::XXX_VLFido, R::XXX_VEFido,
                  R::XXX_VLInteresseD, R::XXX_VEInteresseD, R::XXX_VLInteresse, R::XXX_VEInteresseC,
                  R::XXX_VLInteresseC, R::XXX_VEInteresse, R::XXX_VLInteresseExtra, R::XXX_VEInteresseExtra,
                  R::XXX_VLSpese, R::XXX_VESpese, R::XXX_VLCMS, R::XXX_VECMS, R::XXX_VLAvere, R::XXX_VEAvere,
                  R::XXX_VLDare, R::XXX_VEDare, R::XXX_VLPagamenti, R::XXX_VEPagamenti,
                  R::XXX_VLInteresseExtraPag, R::XXX_VEInteresseExtraPag, R::XXX_VLSpesePag, R::XXX_VESpesePag,
                  R::XXX_VLCMSPag, R::XXX_VECMSPag, R::XXX_VLInteresseExtraRes, R::XXX_VEInteresseExtraRes,
                  R::XXX_VLSpeseRes, R::XXX_VESpeseRes, R::XXX_VLCMSRes, R::XXX_VECMSRes})
        t.setInt(f, 0);
}

// A Euro field and its Lire twin (the Lire field comes first in the layout).
void euro(wa::WorkArea& t, int veField, double v) {
    t.setDouble(veField, v);
    t.setDouble(veField - 1, EuroInLire(v));
}

void scriviCondizioni(wa::WorkArea& t, const GiornoRD& g) {
    if (g.periodo) {
        t.setInt(R::XXX_IDTabellaTassiC, g.periodo->idC);
        t.setText(R::TabellaTassiC, g.periodo->descrizioneC.left(64));
        t.setInt(R::XXX_IDTabellaTassiD, g.periodo->idD);
        t.setText(R::TabellaTassiD, g.periodo->descrizioneD.left(64));
    }
    for (int side = 0; side < 2; ++side) {
        const engine::RateRow* row = g.rate[side];
        // A day under a rate table that has no row in force for it takes rates and limits
        // of 0; a day under no table keeps its bands empty.
        if (!row && !g.periodo) continue;
        const engine::BandTerms terms = row ? row->terms : engine::BandTerms{};
        const bool credit = side == 0;
        t.setDouble(credit ? R::XXX_PInteresseC : R::XXX_PInteresseD, terms.rate[0]);
        for (int k = 0; k < 4; ++k) {
            t.setDouble(R::band(credit, k, R::PInteresse), terms.rate[k]);
            euro(t, R::band(credit, k, R::VELimite), terms.limit[k]);
        }
    }
    euro(t, R::XXX_VEFido, g.veFido());
}

void scriviCms(wa::WorkArea& t, const GiornoRD& g) {
    if (!g.cms) return;
    for (int k = 0; k < 4; ++k) {
        t.setDouble(R::cms(k, R::PCMS), g.cms->riga.rate[k]);
        t.setDouble(R::cms(k, R::VLLimiteCMS), g.cms->riga.vlLimite[k]);
        t.setDouble(R::cms(k, R::VELimiteCMS), g.cms->riga.veLimite[k]);
    }
}

void scriviNumeri(wa::WorkArea& t, const ChiusuraGiorno& c) {
    const NumeriIntervallo& n = c.numeri;
    if (n.side < 0) return;
    const bool credit = n.side == 0;
    for (int k = 0; k < n.bande.reached; ++k) {
        euro(t, R::band(credit, k, R::VENumeri), n.bande.numbers[k]);
        euro(t, R::band(credit, k, R::VEInteresse), n.bande.interest[k]);
    }
    if (n.bande.openBand >= 0) euro(t, R::band(credit, n.bande.openBand, R::VELimite), n.limite[n.bande.openBand]);
    euro(t, credit ? R::XXX_VENumeriC : R::XXX_VENumeriD, n.numeri);
    euro(t, credit ? R::XXX_VEInteresseC : R::XXX_VEInteresseD, n.interesse);
    euro(t, R::XXX_VEInteresseExtra, n.interesseExtra);
}

struct Run {
    const InputRD& in;
    engine::ProgressSink& progress;
    prompt::Prompt& prompt;
    RisultatoRD& r;
    int overallMax = 0, overallValue = 0;

    void step() { progress.overall(++overallValue, overallMax); }
    void show(const QString& caption, int max, int value = 0) {
        r.phase = caption;
        progress.progress(value, max, caption);
    }
    QString dateText(vb::Date d) const { return vb::Format(d, in.formatoData).left(10); }
    void noMovementBox() {
        prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\nNessun Movimento Estratto nel periodo ") + dateText(in.dal) +
                           QStringLiteral(" - ") + dateText(in.al) + QStringLiteral("\r\nElaborazione Impossibile"));
    }
    void execute();
};

void Run::execute() {
    // The whole run's bar: one step per schedule row and ten more, of which it uses nine.
    overallMax = static_cast<int>(in.tabelleTassi.size()) + 10;
    show(r.titolo, 0);
    progress.overall(0, overallMax);

    show(QStringLiteral("Estrazione Movimenti"), 0);
    {
        const vb::Variant m = modVORComune::Chiave_Leggi(*in.conto, QStringLiteral("BARICELA04"), modVORComune::KeyText);
        r.mask = m.isEmpty() || m.isNull() ? QString() : m.toString();
    }
    Estrazione e = RIC_Movimenti_Estrai(*in.conto, r.mask, in.opzioni.date, progress, prompt);
    // A failed read ends here after its box, as an empty extraction ends, but without the
    // refusal's box: that would report an account that could not be read as one without
    // movements.
    if (e.failed) {
        r.outcome = EsitoRD::ExtractionFailed;
        return;
    }
    if (e.count == 0) {
        noMovementBox();
        r.outcome = EsitoRD::NoMovementExtracted;
        return;
    }
    // The set keeps each charge's Euro amount after the run counted it into its day:
    // zeroed there, the day's movements, the viewer and the summaries would show the
    // charges as 0 in Euro beside their Lire amount.
    r.rstMovimenti = std::make_shared<wa::WorkArea>(movementArea(e.rows));
    step();
    for (const MovimentoRD& m : e.rows) r.nRegistrazioni += m.status ? 1 : 0;
    const auto range = activeRange(e.rows);
    if (!range) {
        r.rstGiorni = RICD_CreaWorkArea();  // the run's new table, without rows
        noMovementBox();
        r.outcome = EsitoRD::NoMovementTakesPart;
        return;
    }
    if (in.registrazioni) in.registrazioni(r.nRegistrazioni);
    step();
    std::vector<GiornoRD> days = calendario(range->first, range->second);

    show(QStringLiteral("Creazione Periodi di Calcolo Interessi"), static_cast<int>(days.size()));
    RICD_CapitalizzazioneFissa(days, in.opzioni.nDisponibilitaCapitale, progress);
    step();

    // The label changes; the bar stays where the periods left it. The tables are laid on the
    // days without a yield, but for one after each schedule row of the rates.
    std::optional<engine::NoYield> quiet(std::in_place, progress);
    show(QStringLiteral("Caricamento Tabelle Tassi"), static_cast<int>(days.size()), static_cast<int>(days.size()));
    // The day rows point into these tables until the run ends. Only the tables some day
    // runs under are read.
    engine::RateSources sources;
    sources.interno = in.interno;
    sources.conto = in.conto;
    sources.given = in.givenTables;
    std::set<long long> carried[2];
    for (const GiornoRD& g : days)
        if (const auto* p = recalc::periodInForce(in.tabelleTassi, g.data.serial())) {
            carried[0].insert(p->idC);
            carried[1].insert(p->idD);
        }
    const recalc::TabelleTassiLette lette = recalc::leggiTabelleSchedule(
        in.tabelleTassi, sources, [&](bool credit, long long ref) { return carried[credit ? 0 : 1].count(ref) != 0; },
        prompt);
    // After a failed read's box the run stops: rates of 0 are no result.
    if (!lette.ok) {
        r.outcome = EsitoRD::Failed;
        return;
    }
    assegnaTabelleTassi(days, in.tabelleTassi, progress);
    step();
    quiet.reset();
    assegnaTassi(days, in.tabelleTassi, lette, progress, [this] { step(); });
    quiet.emplace(progress);
    // The dates a general table lists without a value that a day's rate was carried across
    // are named once: silent, the figures of those days would rest on an earlier rate as if
    // the series gave it.
    engine::DateSenzaValore crossed;
    for (const GiornoRD& g : days)
        for (int s = 0; s < 2; ++s)
            if (g.periodo && g.rate[s])
                crossed.usa(in.interno, s == 0 ? g.periodo->idC : g.periodo->idD, g.rate[s]->from, g.data);
    crossed.mostra(prompt);
    step();
    assegnaFidi(days, in.fidi, progress);
    step();
    assegnaCms(days, in.cms, progress, prompt);  // the run goes on after its box
    step();
    quiet.reset();

    // These phases show their own text.
    r.phase = QStringLiteral("Controllo Giorni Var.Tassi/Fido");
    // A change day without movements is kept as a flag of the day, not as a marker row in
    // the movements: the day's movement list would add the marker's empty amount to its
    // running balance and show "SALDO CORRENTE" empty, or stop with an error.
    bool marcatoreVariazione = false;
    const auto markers = RICD_GiorniVariazione(days, movimentiPerGiorno(days, e.rows), progress, &marcatoreVariazione);
    // A change day's marker puts the movements in settlement order, whatever order the
    // extraction's option gave them.
    if (marcatoreVariazione && in.opzioni.date.nDataRiferimento == 0) {
        sortSettlementOrder(e.rows);
        r.rstMovimenti = std::make_shared<wa::WorkArea>(movementArea(e.rows));
    }

    r.phase = QStringLiteral("Elaborazione Movimenti");
    OpzioniCiclo ciclo;
    ciclo.divisore = in.opzioni.nDivisoreNumeri;
    ciclo.annoCivile = in.annoCivile;
    ciclo.pagamentoPerSaldoAttivo = in.pagamentoPerSaldoAttivo;
    ciclo.nRitenutaFiscale = in.opzioni.nRitenutaFiscale;
    ciclo.ritenute = in.ritenute;
    const CicloRD c = RICD_CicloGiorni(days, e.rows, markers, ciclo, progress, prompt);

    // The days kept, then "TOTALI".
    r.rstGiorni = RICD_CreaWorkArea();
    wa::WorkArea& t = *r.rstGiorni;
    std::optional<std::size_t> previous;
    for (std::size_t i = 0; i < days.size(); ++i) {
        const GiornoRD& g = days[i];
        const ChiusuraGiorno& d = c.giorni[i];
        if (d.operazioni == 0 && g.capitalizzazione == 0) continue;
        // Every closing and change day has a movement or a marker: the rows kept close.
        const GiornoRD& opening = previous ? days[*previous] : g;
        t.addNew();
        t.setText(R::XXX_DataRiferimento, dateText(g.data));
        azzeraRiga(t);
        t.setInt(R::XXX_GiornoSeriale, g.data.serial());
        t.setInt(R::XXX_Trimestre, trimestre(g.data));
        t.setInt(R::XXX_NCapitalizzazione, in.opzioni.nPeriodicitaCap);
        t.setInt(R::XXX_Capitalizzazione, g.capitalizzazione);
        // The terms that valued the interval stand beside its figures: the day's own rates,
        // bands and credit line there would pair the row's interest with terms it was not
        // computed at.
        scriviCondizioni(t, opening);
        scriviCms(t, g);
        t.setInt(R::XXX_Operazioni, d.operazioni);
        t.setText(R::XXX_DataOperazione, g.data.toString());
        euro(t, R::XXX_VEDare, d.dare);
        euro(t, R::XXX_VEAvere, d.avere);
        euro(t, R::XXX_VETotali, d.avere - d.dare);
        euro(t, R::XXX_VETotaliD, d.dare);
        euro(t, R::XXX_VETotaliC, d.avere - d.pagamenti);
        euro(t, R::XXX_VESpese, d.spese);
        euro(t, R::XXX_VESaldiNC, d.saldo);
        const Pendenze& p = d.pendenze;
        euro(t, R::XXX_VEInteresseExtraP, p.item[Pendenze::InteresseExtra].outstanding);
        euro(t, R::XXX_VESpeseP, p.item[Pendenze::Spese].outstanding);
        euro(t, R::XXX_VECMSP, p.item[Pendenze::CMS].outstanding);
        euro(t, R::XXX_VEPagamenti, d.pagamenti);
        euro(t, R::XXX_VEInteresseExtraPag, p.item[Pendenze::InteresseExtra].paid);
        euro(t, R::XXX_VESpesePag, p.item[Pendenze::Spese].paid);
        euro(t, R::XXX_VECMSPag, p.item[Pendenze::CMS].paid);
        euro(t, R::XXX_VEInteresseExtraRes, p.item[Pendenze::InteresseExtra].residual);
        euro(t, R::XXX_VESpeseRes, p.item[Pendenze::Spese].residual);
        euro(t, R::XXX_VECMSRes, p.item[Pendenze::CMS].residual);
        t.setInt(R::XXX_Giorni, d.giorni);
        scriviNumeri(t, d);
        if (d.ritenuta) euro(t, R::XXX_VERitenuta, *d.ritenuta);
        if (d.interessiCap) {
            t.setText(R::XXX_VEInteressiCap, vb::Format(*d.interessiCap, in.formatoEuro));
            t.setText(R::XXX_VLInteressiCap, vb::Format(EuroInLire(*d.interessiCap), in.formatoLire));
            euro(t, R::XXX_VEInteresseDProg, d.interesseDProg);
            euro(t, R::XXX_VEInteresseCProg, d.interesseCProg);
            euro(t, R::XXX_VECMS, d.cms);
        }
        r.saldoIntervallo.push_back(previous ? c.giorni[*previous].saldo : d.saldo);
        previous = i;
    }

    // The totals row: the run's figures, none summed over the rows. It is appended even
    // when the last day is the period's end: that day's own payments, capitalised text
    // and days would be overwritten, and no row would carry the final balance.
    t.addNew();
    t.setText(R::XXX_DataRiferimento, QStringLiteral("TOTALI"));
    t.setText(R::XXX_DataValuta, dateText(in.al));
    t.setText(R::XXX_DataOperazione, dateText(in.al));
    azzeraRiga(t);
    euro(t, R::XXX_VESaldi, c.saldo);
    euro(t, R::XXX_VEPagamenti, c.pagamenti);
    const QString cap = vb::Format(c.interesseDProg, in.formatoEuro);
    const QString capLire = vb::Format(EuroInLire(c.interesseDProg), in.formatoLire);
    t.setText(R::XXX_VEInteressiCap, cap);
    t.setText(R::XXX_VLInteressiCap, capLire);
    // The progressive debit interest as the texts show it.
    t.setDouble(R::XXX_VEInteresseDProg, vb::ParseNumber(cap).value_or(0));
    t.setDouble(R::XXX_VLInteresseDProg, vb::ParseNumber(capLire).value_or(0));
    euro(t, R::XXX_VEInteresseCProg, c.interesseCProg + c.interesseCPeriodo);
    t.setInt(R::XXX_Giorni, 1);
    r.saldoIntervallo.push_back(c.saldo);
    step();
    t.moveFirst();

    if (t.recordCount() == 0) {
        prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n'") +
                           r.titolo.trimmed().toUpper() + QStringLiteral("'\r\nElaborazione Impossibile"));
        r.outcome = EsitoRD::NoDayRowLeft;
        return;
    }
    step();
    r.outcome = EsitoRD::Completed;
}

}  // namespace

long long secondiTrascorsi(int inizio, int fine) { return fine >= inizio ? fine - inizio : fine + 86400 - inizio; }

RisultatoRD RICD_Elabora(const InputRD& in, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    const int start = vb::Now().seconds;
    RisultatoRD r;
    r.dal = in.dal;
    r.al = in.al;
    r.titolo = recalc::titoloElaborazione(in.dal, in.al);
    r.opzioni = in.opzioni;
    r.annoCivile = in.annoCivile;
    Run run{in, progress, prompt, r};
    // A divisor not above 0 is refused before the run, with the numbers' box once: each
    // day's box and a run completed with no numbers and no interest would follow.
    if (!engine::divisoreAccettato(in.opzioni.nDivisoreNumeri, prompt)) {
        r.outcome = EsitoRD::Failed;
        progress.finished();
        return r;
    }
    try {
        run.execute();
    } catch (const vb::Error& e) {
        r.outcome = EsitoRD::Failed;
        if (in.primaDelBoxErrore) in.primaDelBoxErrore();
        engine::showStandardError(prompt, e, QStringLiteral("Elaborazione Movimenti"));
    }
    progress.finished();
    r.secondi = secondiTrascorsi(start, vb::Now().seconds);
    return r;
}

}  // namespace refdate
