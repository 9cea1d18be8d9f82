#include "teg/analysis.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "teg/bank_rows.h"
#include "teg/extraction.h"

#include <algorithm>
#include <cmath>

namespace teg {

namespace {

const QString kMgeAin = typeMask({2, 3, 5, 6, 7, 19});
const QString kAll = typeMask({5, 6});

double inCurrency(bool lire, double l, double e) { return lire ? l : e; }

// The debit interest of a pass's "TOTALI" row.
void totalDebitInterest(const PassRun& p, double& l, double& e) {
    const GiornoTEG& tot = p.rows.back();
    l = tot[G::XXX_VLInteresseD];
    e = tot[G::XXX_VEInteresseD];
}

QString crlf() { return QStringLiteral("\r\n"); }

// A pass's per-type totals: its credits and debits in the account's currency, and the
// totals themselves become the ones shown. False when the pass did not reach them.
bool keepPerType(const AnalysisContext& ctx, AnalysisResults& r, PassRun& p, double& accrediti, double& addebiti) {
    // A failed totals call keeps nothing of its own: its part-filled table and totals would
    // give the charges and deposits of only the movements before the failure.
    if (!p.perType) return false;
    accrediti = inCurrency(ctx.lire, p.perType->avereL, p.perType->avereE);
    addebiti = inCurrency(ctx.lire, p.perType->dareL, p.perType->dareE);
    r.rstTotaliTipoTEG = std::move(p.perType);
    return true;
}

// The pass's rows become the last day rows, kept with the run's results and not in the
// interest elaboration's day table: there its detail views and printouts would show the
// analysis's days under the elaboration's period.
void keepRows(AnalysisResults& r, PassRun& p) { r.ultimiGiorni = std::move(p.rows); }

// A pass of the run. The last day rows are dropped as it starts and give their memory to
// it, so that the run's passes share one calendar's worth of pages, one alive at a time,
// instead of touching fresh ones.
PassRun nextPass(AnalysisContext& ctx, AnalysisResults& r, const PassPlan& plan, engine::ProgressSink& progress,
                 prompt::Prompt& prompt) {
    if (ctx.spareRows.capacity() < r.ultimiGiorni.capacity()) std::swap(ctx.spareRows, r.ultimiGiorni);
    r.ultimiGiorni = GiorniTEG();
    return runPass(ctx, plan, progress, prompt);
}

}  // namespace

QString typeMask(std::initializer_list<int> excluded) {
    QString m(20, u'0');
    for (int p : excluded) m[p - 1] = u'1';
    return m;
}

PassRun runPass(AnalysisContext& ctx, const PassPlan& plan, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    PassRun run;
    // The movements TEG_FiltraMovimenti would show, read from the typed copy.
    if (!ctx.movimenti) ctx.movimenti = std::make_shared<const MovimentiTEG>(movimentiTEG(ctx.rstMovimenti));
    std::vector<const MovimentoTEG*>& movimenti = ctx.filtrati;
    progress.hourglass(true);
    filtraMovimenti(*ctx.movimenti, plan.dal, plan.al, plan.mask, plan.basis, movimenti);
    progress.hourglass(false);  // the day rows are made under the normal pointer
    SaldiResult saldi =
        TEG_SaldiGiornalieri(movimenti, plan.basis, plan.al, ctx.bAnnoCivile, progress, prompt, std::move(ctx.spareRows));
    run.rows = std::move(saldi.rows);
    if (saldi.count <= 0) return run;
    if (plan.typeTotals) {
        if (ctx.tipiErrore) {
            engine::showStandardErrorUnbroken(prompt, *ctx.tipiErrore, QStringLiteral("Calcolo Totali per Tipo Movimento"));
            return run;
        }
        run.perType = TEG_TotaliTipoMovimento(ctx.tipi, movimenti, progress, prompt);
        if (!run.perType) return run;
    }
    if (plan.rates && !TEG_AssegnaTassi(run.rows, ctx.tassiCredito, ctx.tassiDebito, prompt, progress)) return run;
    if (plan.capitalise && !TEG_GiorniCapitalizzazione(run.rows, 3, 1, progress)) return run;
    if (!TEG_GiorniValuta(run.rows, progress, prompt)) return run;
    const std::optional<NumeriTotali> n =
        TEG_NumeriInteressi(run.rows, ctx.trimestri, ctx.ritenute, ctx.numeri, progress, prompt);
    if (!n) return run;
    run.numeri = *n;
    run.ok = true;
    return run;
}

bool phaseA(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    r.sTipiMovimento = kMgeAin;
    progress.log(QStringLiteral("Calcolo Numeri per Data Operazione (Movimenti MGE+AIN)"));
    PassRun p = nextPass(ctx, r, {ctx.tegDal, ctx.tegAl, kMgeAin, DateBasis::Booking, true}, progress, prompt);
    r.totaliA = keepPerType(ctx, r, p, r.tAccreditiC, r.tAddebitiC);
    if (r.totaliA && ctx.mostraTotali) ctx.mostraTotali(r);
    if (!p.ok) return false;
    r.dataContabile = p.numeri;
    TEG_TrimestriSalva(ctx.trimestri, Passaggio::ATDC);
    r.nettiAL = p.numeri.numeriDL - p.numeri.numeriCL;
    r.nettiAE = p.numeri.numeriDE - p.numeri.numeriCE;
    keepRows(r, p);
    return true;
}

bool phaseB(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    r.sTipiMovimento = kMgeAin;
    progress.log(QStringLiteral("Calcolo Numeri per Data Valuta (Movimenti MGE+AIN)"));
    PassRun p = nextPass(ctx, r, {ctx.bancaDal, ctx.bancaAl, kMgeAin, DateBasis::Value}, progress, prompt);
    if (!p.ok) return false;
    r.dataValutaMGEAIN = p.numeri;
    TEG_TrimestriSalva(ctx.trimestri, Passaggio::ATDV);
    keepRows(r, p);
    return true;
}

bool phaseC(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    r.sTipiMovimento = kAll;
    progress.log(QStringLiteral("Calcolo Numeri per Data Valuta (Tutti i Movimenti)"));
    PassRun p = nextPass(ctx, r, {ctx.bancaDal, ctx.bancaAl, kAll, DateBasis::Value, true}, progress, prompt);
    r.totaliC = keepPerType(ctx, r, p, r.tAccreditiV, r.tAddebitiV);
    if (r.totaliC && ctx.mostraTotali) ctx.mostraTotali(r);
    if (p.ok) {
        r.banca = p.numeri;
        r.nettiCL = p.numeri.numeriDL - p.numeri.numeriCL;
        r.nettiCE = p.numeri.numeriDE - p.numeri.numeriCE;
        r.debitiCL = p.numeri.numeriDL;
        r.debitiCE = p.numeri.numeriDE;
        TEG_TrimestriSalva(ctx.trimestri, Passaggio::ABDV);
        keepRows(r, p);
    }
    // Whatever the chains gave: a phase without its totals compares the ones held before.
    const double accreditiC = r.totaliA ? r.tAccreditiC : r.accreditiPrimaC;
    const double accreditiV = r.totaliC ? r.tAccreditiV : r.accreditiPrimaV;
    r.differenzaAccrediti = creditDifference(accreditiC, accreditiV, ctx.lire);
    if (r.differenzaAccrediti)
        creditDifferenceNotice(prompt, std::fabs(accreditiC - accreditiV), ctx.lire,
                               ctx.lire ? ctx.numeri.formatoLire : ctx.numeri.formatoEuro);
    return p.ok;
}

void phaseD(const AnalysisContext& ctx, AnalysisResults& r) {
    // Without totals of this run the charges, and every rate from them, would be zeros
    // reported as a finished analysis: the run fails instead.
    if (!(r.totaliC || r.totaliA) || !r.rstTotaliTipoTEG)
        throw vb::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
    // The totals kept last: phase C's when it reached them, else phase A's.
    const wa::WorkArea& tot = r.rstTotaliTipoTEG->rstTotaliTipoTEG;
    const auto find = [&tot](int id) -> std::optional<wa::RowRef> {
        for (int pos = 0; pos < tot.recordCount(); ++pos)
            if (tot.rowAt(pos).getInt(engine::Tot::Top_ID) == id) return tot.rowAt(pos);
        return std::nullopt;
    };
    // A type without a row counts 0, not the value held before: that would be another
    // run's charge shown and summed as this one's.
    const auto debit = [&](int id, double& out) {
        if (const auto row = find(id))
            out = row->getDouble(ctx.lire ? engine::Tot::Top_VLImportoD : engine::Tot::Top_VEImportoD);
    };
    debit(2, r.tInteressiD);
    if (const auto row = find(2)) {
        r.interessiDL = row->getDouble(engine::Tot::Top_VLImportoD);
        r.interessiDE = row->getDouble(engine::Tot::Top_VEImportoD);
        r.tInteressiC = row->getDouble(ctx.lire ? engine::Tot::Top_VLImportoA : engine::Tot::Top_VEImportoA);
    }
    debit(7, r.tCMS);
    debit(19, r.tSpeseTrimestrali);
    debit(3, r.tSpeseVarie);
    debit(4, r.tCompetenzeAltriRapporti);
    r.tCompetenze = r.tInteressiD + r.tCMS + r.tSpeseTrimestrali;
    r.tCompetenzeAddebitate = r.tCompetenze + r.tSpeseVarie;
    r.tCompetenzeTotali = r.tCompetenzeAddebitate + r.tCompetenzeAltriRapporti;
}

bool creditDifference(double accreditiC, double accreditiV, bool lire) {
    const double d = vb::Round(std::fabs(accreditiC - accreditiV), 2);
    return lire ? d > 1 : d > 0.01;
}

void creditDifferenceNotice(prompt::Prompt& prompt, double differenza, bool lire, const QString& formato) {
    const QString amount = vb::Format(differenza, formato) + (lire ? QStringLiteral(" £ tra ") : QStringLiteral(" € tra "));
    prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!") + crlf() + QStringLiteral("Rilevata una differenza di ") + amount +
                       crlf() + QStringLiteral("Totale Accrediti 'Analisi Banca' e Totale Accrediti 'Analisi TEG'") +
                       crlf() + QStringLiteral("Verificare con il Saldo Contabile la presenza di Accrediti") + crlf() +
                       QStringLiteral("nei Movimenti di tipo 'COB, SPE, CMS, CBX'"));
}

TassiInput ratesInput(const AnalysisContext& ctx, const AnalysisResults& r) {
    TassiInput in;
    in.interessiD = r.tInteressiD;
    in.cms = r.tCMS;
    in.speseTrimestrali = r.tSpeseTrimestrali;
    in.speseVarie = r.tSpeseVarie;
    in.numeriDC = inCurrency(ctx.lire, r.dataContabile.numeriDL, r.dataContabile.numeriDE);
    in.nettiA = inCurrency(ctx.lire, r.nettiAL, r.nettiAE);
    in.nettiC = inCurrency(ctx.lire, r.nettiCL, r.nettiCE);
    in.debitiC = inCurrency(ctx.lire, r.debitiCL, r.debitiCE);
    // Both ends of a period count.
    in.durataV = ctx.bancaAl - ctx.bancaDal + 1;
    in.durataC = ctx.tegAl - ctx.tegDal + 1;
    in.nDivisore = ctx.numeri.nDivisore;
    in.accordatoMedio = inCurrency(ctx.lire, r.AccordatoMedioL, r.AccordatoMedioE);
    in.accCMS = r.opzioni.accCMS;
    in.accSPT = r.opzioni.accSPT;
    in.accSPV = r.opzioni.accSPV;
    in.accordato = r.opzioni.accordato;
    in.tabRound = r.opzioni.TABRound;
    return in;
}

BankCheck bankCheck(double recalculated, double booked) {
    BankCheck c;
    if (recalculated != 0) c.d = vb::Round(100 - booked / recalculated * 100, 3);
    const double a = std::fabs(c.d);
    c.verdict = a <= 0.01 ? BankVerdict::Pass : a >= 100 ? BankVerdict::Refuse : BankVerdict::Ask;
    return c;
}

PassPlan variantPlan(const AnalysisContext& ctx, Variant v) {
    // By value date with the rates, without capitalisation unless the bank's, the types the
    // mask keeps.
    const auto byValue = [&](std::initializer_list<int> excluded, bool capitalise = false) {
        return PassPlan{ctx.bancaDal, ctx.bancaAl, typeMask(excluded), DateBasis::Value, false, true, capitalise};
    };
    switch (v) {
    case Variant::Banca: return byValue({2, 5, 6}, true);
    case Variant::Valuta: return byValue({2, 5, 6});
    case Variant::NoCMS: return byValue({2, 5, 6, 7});
    case Variant::NoSPT: return byValue({2, 5, 6, 7, 19});
    case Variant::NoSPV: return byValue({2, 3, 5, 6, 7, 19});
    case Variant::Contabile: break;
    }
    return {ctx.tegDal, ctx.tegAl, typeMask({2, 3, 5, 6, 7, 19}), DateBasis::Booking, false, true, false};
}

bool TEG_ScomposizioneBanca(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    try {
        progress.log(QStringLiteral("Ricalcolo Interessi Secondo la Banca con Capitalizzazione"));
        PassRun p = nextPass(ctx, r, variantPlan(ctx, Variant::Banca), progress, prompt);
        if (!p.ok) return false;
        totalDebitInterest(p, s.IntRicBancaL, s.IntRicBancaE);
        s.IntRicBancaL = std::fabs(s.IntRicBancaL);
        s.IntRicBancaE = std::fabs(s.IntRicBancaE);
        keepRows(r, p);
        const double recalculated = inCurrency(ctx.lire, s.IntRicBancaL, s.IntRicBancaE);
        const BankCheck c = bankCheck(recalculated, r.tInteressiD);
        s.differenza = c.d;
        if (ctx.mostraRicalcolo) ctx.mostraRicalcolo(recalculated, c.d);
        if (c.verdict == BankVerdict::Pass) return true;
        const QString& mask = ctx.lire ? ctx.numeri.formatoLire : ctx.numeri.formatoEuro;
        const QString text =
            QStringLiteral("Attenzione !!") + crlf() + QStringLiteral("Rilevata una differenza del \t") +
            vb::Format(c.d, ctx.TABFormat) + QStringLiteral("% tra") + crlf() +
            QStringLiteral("Interessi Netti Ricalcolati \t") + vb::Format(recalculated, mask) + crlf() +
            QStringLiteral("Interessi Netti Registrati  \t") + vb::Format(r.tInteressiD, mask) + crlf() +
            QStringLiteral("Controllare le 'Tabelle Tassi a Credito e Debito del C/C'") + crlf();
        if (c.verdict == BankVerdict::Refuse) {
            prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                           text + QStringLiteral("Impossibile eseguire la scomposizione "));
            return false;
        }
        return prompt.message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                              text + QStringLiteral("Proseguire Comunque nella Scomposizione ?"), 1) == prompt::Yes;
    } catch (const vb::Error& e) {
        progress.hourglass(false);
        engine::showStandardErrorUnbroken(prompt, e, QStringLiteral("Ricalcolo Interessi secondo la Banca"));
        return false;
    }
}

namespace {

// A component's share of the TEG, from the member of the run's currency; left as it is
// when nothing was booked, which in a run's new results is 0: the share an earlier run
// left would be shown and printed as this run's.
void share(const AnalysisContext& ctx, const AnalysisResults& r, double l, double e, double& out) {
    if (r.tInteressiD != 0) out = vb::Round(inCurrency(ctx.lire, l, e) / r.tInteressiD * r.tassi.tTEG, 3);
}

// A variant's pass: its debit interest read from the "TOTALI" row as it stands.
bool variant(AnalysisContext& ctx, AnalysisResults& r, const QString& line, const PassPlan& plan, double& l,
             double& e, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    progress.log(line);
    PassRun p = nextPass(ctx, r, plan, progress, prompt);
    if (!p.ok) return false;
    totalDebitInterest(p, l, e);
    keepRows(r, p);
    return true;
}

}  // namespace

bool TEG_ScomposizioneValuta(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                             prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    if (!variant(ctx, r, QStringLiteral("Ricalcolo Interessi per Data Valuta senza Capitalizzazione"),
                 variantPlan(ctx, Variant::Valuta), s.IntRicValutaL, s.IntRicValutaE, progress, prompt))
        return false;
    // The booked interest in each currency, member by member: the run's currency alone
    // would be taken from the other currency's recalculation.
    s.QuotaAnatocisticiL = r.interessiDL - s.IntRicValutaL;
    s.QuotaAnatocisticiE = r.interessiDE - s.IntRicValutaE;
    share(ctx, r, s.QuotaAnatocisticiL, s.QuotaAnatocisticiE, s.TEGQuotaAnatocistici);
    return true;
}

bool TEG_ScomposizioneNoCMS(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    if (!variant(ctx, r, QStringLiteral("Ricalcolo Interessi senza CMS"), variantPlan(ctx, Variant::NoCMS), s.IntRicNoCMSL,
                 s.IntRicNoCMSE, progress, prompt))
        return false;
    s.QuotaCMSL = s.IntRicValutaL - s.IntRicNoCMSL;
    s.QuotaCMSE = s.IntRicValutaE - s.IntRicNoCMSE;
    share(ctx, r, s.QuotaCMSL, s.QuotaCMSE, s.TEGQuotaCMS);
    return true;
}

bool TEG_ScomposizioneNoSPT(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    if (!variant(ctx, r, QStringLiteral("Ricalcolo Interessi senza Spese Trimestrali"), variantPlan(ctx, Variant::NoSPT),
                 s.IntRicNoSPTL, s.IntRicNoSPTE, progress, prompt))
        return false;
    s.QuotaSpeseTrimestraliL = s.IntRicValutaL - s.QuotaCMSL - s.IntRicNoSPTL;
    s.QuotaSpeseTrimestraliE = s.IntRicValutaE - s.QuotaCMSE - s.IntRicNoSPTE;
    share(ctx, r, s.QuotaSpeseTrimestraliL, s.QuotaSpeseTrimestraliE, s.TEGQuotaSpeseTrimestrali);
    return true;
}

bool TEG_ScomposizioneNoSPV(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    if (!variant(ctx, r, QStringLiteral("Ricalcolo Interessi senza Spese Varie"), variantPlan(ctx, Variant::NoSPV),
                 s.IntRicNoSPVL, s.IntRicNoSPVE, progress, prompt))
        return false;
    s.QuotaSpeseVarieL = s.IntRicValutaL - s.QuotaCMSL - s.QuotaSpeseTrimestraliL - s.IntRicNoSPVL;
    s.QuotaSpeseVarieE = s.IntRicValutaE - s.QuotaCMSE - s.QuotaSpeseTrimestraliE - s.IntRicNoSPVE;
    share(ctx, r, s.QuotaSpeseVarieL, s.QuotaSpeseVarieE, s.TEGQuotaSpeseVarie);
    return true;
}

bool TEG_ScomposizioneContabile(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                                prompt::Prompt& prompt) {
    Decomposition& s = r.scomposizione;
    if (!variant(ctx, r, QStringLiteral("Ricalcolo Interessi per Data Contabile"),
                 variantPlan(ctx, Variant::Contabile),
                 s.QuotaDataOperazioneL, s.QuotaDataOperazioneE, progress, prompt))
        return false;
    s.QuotaGiorniValutaL =
        s.IntRicValutaL - s.QuotaCMSL - s.QuotaSpeseTrimestraliL - s.QuotaSpeseVarieL - s.QuotaDataOperazioneL;
    s.QuotaGiorniValutaE =
        s.IntRicValutaE - s.QuotaCMSE - s.QuotaSpeseTrimestraliE - s.QuotaSpeseVarieE - s.QuotaDataOperazioneE;
    share(ctx, r, s.QuotaGiorniValutaL, s.QuotaGiorniValutaE, s.TEGQuotaGiorniValuta);
    share(ctx, r, s.QuotaDataOperazioneL, s.QuotaDataOperazioneE, s.TEGQuotaDataOperazione);
    return true;
}

bool TEG_Scomposizione(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                       prompt::Prompt& prompt, const std::function<void()>& step) {
    Decomposition& s = r.scomposizione;
    s.Check1 = false;
    if (!TEG_ScomposizioneBanca(ctx, r, progress, prompt)) return false;
    if (step) step();
    // Each variant reads the ones before it; a failed one leaves the later components at 0
    // and the decomposition not done: going on, they would be computed from an earlier
    // run's figures.
    for (auto* v : {TEG_ScomposizioneValuta, TEG_ScomposizioneNoCMS, TEG_ScomposizioneNoSPT, TEG_ScomposizioneNoSPV,
                    TEG_ScomposizioneContabile}) {
        if (!v(ctx, r, progress, prompt)) return false;
        if (step) step();
    }
    s.QuotaTotaleL = s.QuotaDataOperazioneL + s.QuotaAnatocisticiL + s.QuotaGiorniValutaL + s.QuotaCMSL +
                     s.QuotaSpeseTrimestraliL + s.QuotaSpeseVarieL;
    s.QuotaTotaleE = s.QuotaDataOperazioneE + s.QuotaAnatocisticiE + s.QuotaGiorniValutaE + s.QuotaCMSE +
                     s.QuotaSpeseTrimestraliE + s.QuotaSpeseVarieE;
    share(ctx, r, s.QuotaTotaleL, s.QuotaTotaleE, s.TEGQuotaTotale);
    s.Check1 = true;
    return true;
}

bool TEG_NumeriDataOperazione(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                              prompt::Prompt& prompt) {
    r.tm = {};
    progress.log(QStringLiteral("Calcolo Numeri per Data Contabile (Tutti i Movimenti)"));
    // Its day rows become the last ones, as every pass's do.
    PassRun p = nextPass(ctx, r, {ctx.tegDal, ctx.tegAl, kAll, DateBasis::Booking}, progress, prompt);
    if (!p.ok) return false;
    r.tm = p.numeri;
    TEG_TrimestriSalva(ctx.trimestri, Passaggio::ABDC);
    keepRows(r, p);
    return true;
}

}  // namespace teg

namespace teg {

// Over the value dates as well as the booking dates: a value day before the first booked
// quarter or after the last would add to no quarter, its numbers missing from the quarters
// while the pass's totals count them.
std::pair<vb::Date, vb::Date> quarterSpan(const wa::WorkArea& rstMovimenti) {
    vb::Date first, last;
    bool any = false;
    for (int i = 0; i < rstMovimenti.recordCount(); ++i) {
        const wa::RowRef m = rstMovimenti.rowAt(i);
        for (int f : {int(engine::Mov::DataRuriridomento), int(engine::Mov::MvB_DataValuta)}) {
            const vb::Date d = m.getDate(f);
            if (!any || d < first) first = d;
            if (!any || d > last) last = d;
            any = true;
        }
    }
    return {first, last};
}

std::pair<vb::Date, vb::Date> quarterSpan(const MovimentiTEG& movimenti) {
    if (movimenti.limiti) return *movimenti.limiti;
    vb::Date first, last;
    bool any = false;
    for (const MovimentoTEG& m : movimenti.rows) {
        for (const vb::Date d : {m.contabile, m.valuta}) {
            if (!any || d < first) first = d;
            if (!any || d > last) last = d;
            any = true;
        }
    }
    return {first, last};
}

// The rows reach the later period end too: the passes count their days up to it, and
// days past the last movement's quarter would be in no quarter.
Trimestri quarterTable(std::pair<vb::Date, vb::Date> span, const AnalysisContext& ctx, prompt::Prompt& prompt) {
    return TEG_TrimestriCarica(span.first, std::max({span.second, ctx.bancaAl, ctx.tegAl}), prompt);
}

wa::WorkArea& movimentiArea(AnalysisContext& ctx) {
    if (ctx.rstMovimenti.fieldCount() == 0 && ctx.movimenti) ctx.rstMovimenti = movimentiArea(*ctx.movimenti);
    return ctx.rstMovimenti;
}

}  // namespace teg
