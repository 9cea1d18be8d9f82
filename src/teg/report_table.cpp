#include "teg/report_table.h"

#include "platform/error.h"
#include "schema/columns.h"

#include <cmath>
#include <optional>

namespace teg {

namespace {

namespace T = schema::VOR_AnalisiTEG;

void svuotaSezione(db::Connection& conto, int sezione) {
    conto.exec(QStringLiteral("DELETE FROM VOR_AnalisiTEG WHERE ATG_Sezione = ?"), {sezione});
}

// The member of the run's currency.
double valuta(bool lire, double l, double e) { return lire ? l : e; }

// The error box of the annex fillers.
void boxErrore(prompt::Prompt& prompt, const vb::Error& e, const QString& operazione) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi"),
                   QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nPreparazione Rapporto - %3")
                       .arg(e.number())
                       .arg(e.description(), operazione));
}

// The standard error box, title "VOR", of the two writers: it ends on its operation.
void erroreStandard(prompt::Prompt& prompt, const vb::Error& e, const QString& operazione) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operazione, prompt::EndsAt::Operation));
}

// The run's context for a pass of its own: the typed movements shared, the quarters,
// rates and options copied, so that the pass leaves the run's own untouched (else the
// run's day rows and quarters would be this printout's, and the windows opened from the
// run afterwards would show them as the run's figures).
AnalysisContext contestoPassaggio(const AnalysisContext& c) {
    AnalysisContext k;
    if (!c.movimenti) k.rstMovimenti = c.rstMovimenti;  // the pass types it
    k.movimenti = c.movimenti;
    k.tipi = c.tipi;
    k.tassiCredito = c.tassiCredito;
    k.tassiDebito = c.tassiDebito;
    k.ritenute = c.ritenute;
    k.trimestri = c.trimestri;
    k.numeri = c.numeri;
    k.bAnnoCivile = c.bAnnoCivile;
    k.lire = c.lire;
    k.bancaDal = c.bancaDal;
    k.bancaAl = c.bancaAl;
    k.tegDal = c.tegDal;
    k.tegAl = c.tegAl;
    k.TABFormat = c.TABFormat;
    return k;
}

bool numeri(db::Connection& conto, const AnalysisResults& r, bool lire, const PassPlan& plan, int sezione,
            const QString& operazione, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    try {
        AnalysisContext ctx = contestoPassaggio(r.contesto);
        const PassRun p = runPass(ctx, plan, progress, prompt);
        if (!p.ok) {
            // The step has said why in its box and the annex prints the section; an earlier
            // print's rows must not pass for this one's, so it prints empty.
            svuotaSezione(conto, sezione);
            return true;
        }
        // A failed save has shown its own box and left the section empty: printed, the
        // empty annex would pass for a period without a day, so nothing prints.
        return TER_StampaSalva(conto, sezione, p.rows, lire, progress, prompt) || p.rows.empty();
    } catch (const vb::Error& e) {
        boxErrore(prompt, e, operazione);
        return false;
    }
}

// An average balance from numbers and days: whole Lire or Euro cents, halves to even,
// never negative; 0 without days.
double saldoMedio(bool lire, double numeriL, double numeriE, int giorni) {
    if (giorni <= 0) return 0;
    return std::fabs(vb::Round(valuta(lire, numeriL, numeriE) / giorni, lire ? 0 : 2));
}

// What the bank statement's analysis reads of the debit table: its latest row by date,
// also when it is dated after the period.
struct UltimoTasso {
    vb::Date data;
    double tasso = 0, cms = 0;  // base rate and CMS rate
    double fido = 0;            // the credit line
    double eccedenza = 0, cmsEccedenza = 0;
};

UltimoTasso ultimoTasso(const wa::WorkArea& t, bool lire) {
    if (t.recordCount() == 0)
        throw vb::Error(vb::ErrorCode::DatabaseNoRow,
                        QStringLiteral("La tabella dei tassi a debito dell'estratto conto non ha righe"));
    const int data = t.field(u"TIR_DataRuriridomento");
    int ultima = 0;
    for (int pos = 1; pos < t.recordCount(); ++pos)
        if (t.rowAt(pos).getDate(data) >= t.rowAt(ultima).getDate(data)) ultima = pos;
    const wa::RowRef row = t.rowAt(ultima);
    const auto campo = [&](const char* name) { return row.getDouble(t.field(QString::fromLatin1(name))); };
    const auto limite = [&](const char* l, const char* e) { return lire ? campo(l) : campo(e); };
    UltimoTasso u;
    u.data = row.getDate(data);
    u.tasso = campo("TIR_PInteresse");
    u.cms = campo("TIR_PCMS");
    // The highest band with a limit holds the line; the band above it is the excess.
    if (const double l2 = limite("TIR_VLInteresse2", "TIR_VEInteresse2"); l2 > 0) {
        u.fido = l2;
        u.eccedenza = campo("TIR_PInteresse3");
        u.cmsEccedenza = campo("TIR_PCMS3");
    } else if (const double l1 = limite("TIR_VLInteresse1", "TIR_VEInteresse1"); l1 > 0) {
        u.fido = l1;
        u.eccedenza = campo("TIR_PInteresse2");
        u.cmsEccedenza = campo("TIR_PCMS2");
    } else {
        u.fido = limite("TIR_VLInteresse", "TIR_VEInteresse");
        u.eccedenza = campo("TIR_PInteresse1");
        u.cmsEccedenza = campo("TIR_PCMS1");
    }
    return u;
}

// A labelled row with its values; the dates are zero until set.
RigaTEG riga(int numero, const char* label, double v1, double v2 = 0, double v3 = 0) {
    RigaTEG x;
    x.numero = numero;
    x.descrizione = QString::fromUtf8(label);
    x.v1 = v1;
    x.v2 = v2;
    x.v3 = v3;
    return x;
}

// The labelled sections take every figure, the averages and the members of either currency
// included, in the run's currency, not the option's as it stands at the print: a switch
// after the run would mix Lire and Euro figures in one annex.
std::vector<RigaTEG> righeAnalisiBanca(const AnalysisResults& r) {
    const bool lire = r.opzioni.lire;
    const AnalysisContext& c = r.contesto;
    const NumeriTotali& n = r.banca;
    const double debito = saldoMedio(lire, n.numeriDL, n.numeriDE, n.giorniD);
    const double credito = saldoMedio(lire, n.numeriCL, n.numeriCE, n.giorniC);
    const UltimoTasso u = ultimoTasso(r.rstTassiDebito, lire);
    std::vector<RigaTEG> righe;
    righe.push_back(riga(1, " Data Inizio Analisi", r.tAccreditiV, r.tAccreditiC));
    righe.back().data1 = c.bancaDal;
    righe.back().data2 = c.tegDal;
    righe.push_back(riga(2, " Data Fine Analisi", r.tAddebitiV, r.tAddebitiC));
    righe.back().data1 = c.bancaAl;
    righe.back().data2 = c.tegAl;
    righe.push_back(riga(3, " Tasso Applicato/Saldo Finale ", r.tassi.tTAB, r.tAccreditiV - r.tAddebitiV));
    righe.push_back(riga(40, " Periodo a Debito", n.giorniD, debito));
    righe.push_back(riga(41, " Periodo a Credito", n.giorniC, credito));
    righe.push_back(riga(4, " Scopertura Media", n.giorniD + n.giorniC, r.tassi.tScopertoMedio));
    righe.push_back(riga(5, " Ultimo Affidamento", u.fido));
    righe.back().data1 = u.data;
    righe.push_back(riga(6, " Tasso Debitore", u.tasso, u.cms));
    righe.push_back(riga(7, " Tasso Debitore Eccedenza", u.eccedenza, u.cmsEccedenza));
    righe.push_back(riga(10, " Interessi Debito", r.tInteressiD));
    righe.push_back(riga(11, " CMS", r.tCMS));
    righe.push_back(riga(12, " Spese Trimestrali", r.tSpeseTrimestrali));
    righe.push_back(riga(13, " Totale Competenze", r.tCompetenze));
    righe.push_back(riga(14, " Spese varie", r.tSpeseVarie));
    righe.push_back(riga(15, " Totale Addebiti", r.tCompetenzeAddebitate));
    righe.push_back(riga(16, " Competenze Rapporti Collegati", r.tCompetenzeAltriRapporti));
    righe.push_back(riga(17, " Totale Generale", r.tCompetenzeTotali));
    righe.push_back(riga(18, " Il Periodo Totale ", r.durataV));
    righe.push_back(riga(19, " Periodo a Debito", n.giorniD, debito));
    righe.push_back(riga(20, " Periodo a Credito", n.giorniC, credito));
    righe.push_back(riga(21, " Nota Finale", r.tassi.tTAB, r.tassi.tScopertoMedio));
    return righe;
}

std::vector<RigaTEG> righeAnalisiTEG(const AnalysisResults& r) {
    const bool lire = r.opzioni.lire;
    const NumeriTotali& n = r.dataContabile;
    const Tassi& t = r.tassi;
    const Decomposition& s = r.scomposizione;
    const auto q = [lire](double l, double e) { return valuta(lire, l, e); };
    std::vector<RigaTEG> righe;
    righe.push_back(riga(1, " Data Inizio Analisi", r.tAccreditiC, r.tAccreditiV));
    righe.back().data1 = r.dpm;
    righe.back().data2 = r.dpv;
    righe.push_back(riga(2, " Data Fine Analisi", r.tAddebitiC, r.tAddebitiV));
    righe.back().data1 = r.dum;
    // duv is the day after the period: printed as it is, the annex would show a period
    // one day longer than the one analysed.
    righe.back().data2 = r.duv - 1;
    righe.push_back(riga(3, " Durata GG ", r.durataC, r.tAccreditiC - r.tAddebitiC));
    righe.push_back(riga(40, " Periodo a Debito", n.giorniD, saldoMedio(lire, n.numeriDL, n.numeriDE, n.giorniD)));
    righe.push_back(riga(41, " Periodo a Credito", n.giorniC, saldoMedio(lire, n.numeriCL, n.numeriCE, n.giorniC)));
    righe.push_back(riga(4, " Scopertura Media", n.giorniD + n.giorniC, t.tScopertoMedioTEG));
    righe.push_back(riga(5, " Tasso Medio Rilevato in E/C", r.tMedioEC.value_or(0)));
    righe.push_back(riga(6, " Tasso Effettivamente Applicato TEB", t.tTAB));
    righe.push_back(riga(7, " Tasso Medio G.U.", r.tMedioGU.value_or(0)));
    righe.push_back(riga(8, " Tasso Soglia di Usura", r.tMedioGUSU.value_or(0)));
    righe.push_back(riga(9, "Tasso Applicato al C/C", t.tTEGTotale));
    righe.push_back(riga(10, " Tasso al netto del CMS", t.tTEGNettoCMS));
    righe.push_back(riga(21, " Interessi a Debito", r.tInteressiD, t.tTEG));
    righe.push_back(riga(22, " Commissioni Massimo Scoperto", r.tCMS, t.tTEGCMS));
    righe.push_back(riga(23, " Spese Trimestrali", r.tSpeseTrimestrali, t.tTEGSpeseTrimestrali));
    righe.push_back(riga(24, " Totale Competenze", r.tCompetenze, vb::Round(t.tTEG + t.tTEGCMS + t.tTEGSpeseTrimestrali, 3)));
    righe.push_back(riga(25, " Totale Spese Varie", r.tSpeseVarie, t.tTEGSpeseVarie));
    righe.push_back(riga(26, " Totale Addebiti", r.tCompetenzeAddebitate, t.tTEGTotale));
    righe.push_back(riga(27, " Competenze Rapporti Collegati", r.tCompetenzeAltriRapporti));
    righe.push_back(riga(28, " Totale Generale", r.tCompetenzeTotali));
    righe.push_back(riga(31, " Interessi Anatocistici", q(s.QuotaAnatocisticiL, s.QuotaAnatocisticiE), s.TEGQuotaAnatocistici));
    righe.push_back(riga(33, " Interessi CMS", q(s.QuotaCMSL, s.QuotaCMSE), s.TEGQuotaCMS));
    righe.push_back(riga(34, " Interessi Spese trimestrali", q(s.QuotaSpeseTrimestraliL, s.QuotaSpeseTrimestraliE),
                         s.TEGQuotaSpeseTrimestrali));
    righe.push_back(riga(35, " Interessi Spese Varie", q(s.QuotaSpeseVarieL, s.QuotaSpeseVarieE), s.TEGQuotaSpeseVarie));
    righe.push_back(riga(36, " Interessi per Giorni di Valuta", q(s.QuotaGiorniValutaL, s.QuotaGiorniValutaE),
                         s.TEGQuotaGiorniValuta));
    righe.push_back(riga(37, " Interessi per Data Operazione", q(s.QuotaDataOperazioneL, s.QuotaDataOperazioneE),
                         s.TEGQuotaDataOperazione));
    righe.push_back(riga(39, " Totali", q(s.QuotaTotaleL, s.QuotaTotaleE), s.TEGQuotaTotale));
    return righe;
}

std::vector<RigaTEG> righeScomposizione(const AnalysisResults& r) {
    const Decomposition& s = r.scomposizione;
    // The parts in the run's currency, not the option's as it stands at the print: after a
    // switch, rows 2 to 7 would be in the other currency beside the charged interest of
    // rows 1 and 8, Lire and Euro mixed in one annex.
    const auto q = [lire = r.opzioni.lire](double l, double e) { return valuta(lire, l, e); };
    const char* const addebitati = " Interessi Addebitati dalla Banca";
    return {
        riga(1, addebitati, r.tInteressiD, r.tassi.tTEG),
        riga(2, " Interessi Anatocistici", q(s.QuotaAnatocisticiL, s.QuotaAnatocisticiE), s.TEGQuotaAnatocistici,
             q(s.IntRicValutaL, s.IntRicValutaE)),
        riga(3, " Interessi senza CMS", q(s.QuotaCMSL, s.QuotaCMSE), s.TEGQuotaCMS, q(s.IntRicNoCMSL, s.IntRicNoCMSE)),
        riga(4, " Interessi senza Spese Trimestrali", q(s.QuotaSpeseTrimestraliL, s.QuotaSpeseTrimestraliE),
             s.TEGQuotaSpeseTrimestrali, q(s.IntRicNoSPTL, s.IntRicNoSPTE)),
        riga(5, " Interessi senza Spese Varie", q(s.QuotaSpeseVarieL, s.QuotaSpeseVarieE), s.TEGQuotaSpeseVarie,
             q(s.IntRicNoSPVL, s.IntRicNoSPVE)),
        riga(6, " Interessi per Giorni di Valuta", q(s.QuotaGiorniValutaL, s.QuotaGiorniValutaE), s.TEGQuotaGiorniValuta),
        riga(7, " Interessi per Data Operazione", q(s.QuotaDataOperazioneL, s.QuotaDataOperazioneE),
             s.TEGQuotaDataOperazione),
        riga(8, addebitati, r.tInteressiD, r.tassi.tTEG),
    };
}

// A labelled section from the run's figures: empty when the run left no day rows.
long sezioneEtichettata(db::Connection& conto, const AnalysisResults& r, int sezione, const QString& operazione,
                        prompt::Prompt& prompt, std::vector<RigaTEG> (*righe)(const AnalysisResults&)) {
    try {
        // A refused row has shown its own box.
        return scriviSezione(conto, sezione, r.ultimiGiorni.empty() ? std::vector<RigaTEG>{} : righe(r), prompt);
    } catch (const vb::Error& e) {
        boxErrore(prompt, e, operazione);
        return e.number() != 0 ? e.number() : -1;
    }
}

}  // namespace

schema::RowWriter righeWriter(db::Connection& conto) {
    return schema::RowWriter(conto, T::table,
                             {T::ATG_Sezione, T::ATG_Giorni, T::ATG_Descrizione, T::ATG_DataValuta,
                              T::ATG_DataOperazione, T::ATG_VImporto, T::ATG_VSaldi, T::ATG_VNumeriD, T::ATG_VNumeriC,
                              T::ATG_VNumeriS, T::ATG_VInteresseC, T::ATG_VInteresseD, T::ATG_PInteresseC,
                              T::ATG_PInteresseD});
}

bool TER_StampaSalva(db::Connection& conto, int sezione, const GiorniTEG& giorni, bool lire,
                     engine::ProgressSink& progress, prompt::Prompt& prompt) {
    std::optional<vb::Error> errore;
    bool scritte = false;
    try {
        db::PrintFill t(conto, QLatin1String(T::name), QStringLiteral("ATG_Sezione = ?"), {sezione});
        if (!giorni.empty()) {
            const int n = int(giorni.size());
            // The bar shown, the window served once; the copy then moves it row by row
            // without letting events in.
            progress.progress(0, n, QString());
            progress.yield();
            const engine::NoYield still(progress);
            schema::RowWriter w = righeWriter(conto);
            int fatti = 0;
            for (const GiornoTEG& g : giorni) {
                if (!g.isTotal) {
                    const auto importo = [&](int l, int e) { return vb::Variant(valuta(lire, g[l], g[e])); };
                    // A day without movements has no other date.
                    const vb::Variant operazione =
                        g.dataOperazione ? vb::Variant(*g.dataOperazione) : vb::Variant::null();
                    w.insert({sezione, static_cast<long long>(g[G::XXX_Giorni]), QStringLiteral(" "), g.date,
                              operazione, importo(G::XXX_VLTotali, G::XXX_VETotali),
                              importo(G::XXX_VLSaldi, G::XXX_VESaldi), importo(G::XXX_VLNumeriD, G::XXX_VENumeriD),
                              importo(G::XXX_VLNumeriC, G::XXX_VENumeriC), importo(G::XXX_VLNumeriS, G::XXX_VENumeriS),
                              importo(G::XXX_VLTotaliC, G::XXX_VETotaliC),
                              importo(G::XXX_VLTotaliD, G::XXX_VETotaliD), g[G::XXX_PInteresseC],
                              g[G::XXX_PInteresseD]});
                }
                progress.progress(++fatti, n, QString());
            }
            scritte = true;
        }
        t.commit();
    } catch (const vb::Error& e) {
        errore = e;
    }
    progress.finished();
    if (errore) {
        erroreStandard(prompt, *errore, QStringLiteral("Salvataggio Dati per Stampa"));
        return false;
    }
    return scritte;
}

long TER_StampaAddRecord(schema::RowWriter& writer, int sezione, const RigaTEG& riga, prompt::Prompt& prompt) {
    try {
        writer.insert({sezione, riga.numero, riga.descrizione, riga.data1, riga.data2, riga.v1, riga.v2, riga.v3,
                       riga.v4, 0.0, 0.0, 0.0, 0.0, 0.0});
        return 0;
    } catch (const vb::Error& e) {
        erroreStandard(prompt, e, QStringLiteral("Inserimento Record per Stampa"));
        return e.number() != 0 ? e.number() : -1;
    }
}

long scriviSezione(db::Connection& conto, int sezione, const std::vector<RigaTEG>& righe, prompt::Prompt& prompt) {
    db::PrintFill t(conto, QLatin1String(T::name), QStringLiteral("ATG_Sezione = ?"), {sezione});
    if (!righe.empty()) {
        schema::RowWriter w = righeWriter(conto);
        for (const RigaTEG& riga : righe)
            // A refused row ends the section, left empty: the rows before it alone would
            // print as the whole statement.
            if (const long errore = TER_StampaAddRecord(w, sezione, riga, prompt)) return errore;
    }
    t.commit();
    return 0;
}

bool TER_StampaNumeriBanca(db::Connection& conto, const AnalysisResults& r, bool lire, engine::ProgressSink& progress,
                           prompt::Prompt& prompt) {
    const AnalysisContext& c = r.contesto;
    return numeri(conto, r, lire, {c.bancaDal, c.bancaAl, typeMask({5, 6}), DateBasis::Value}, kSezioneNumeriBanca,
                  QStringLiteral("Numeri Banca"), progress, prompt);
}

bool TER_StampaNumeriDataContabile(db::Connection& conto, const AnalysisResults& r, bool lire,
                                   engine::ProgressSink& progress, prompt::Prompt& prompt) {
    const AnalysisContext& c = r.contesto;
    return numeri(conto, r, lire, {c.tegDal, c.tegAl, typeMask({2, 3, 5, 6, 7, 8, 19}), DateBasis::Booking},
                  kSezioneNumeriContabile, QStringLiteral("Numeri per Data Contabile"), progress, prompt);
}

long TER_StampaAnalisiBanca(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt) {
    return sezioneEtichettata(conto, r, kSezioneAnalisiBanca, QStringLiteral("Analisi Banca"), prompt,
                              righeAnalisiBanca);
}

long TER_StampaAnalisiTEG(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt) {
    return sezioneEtichettata(conto, r, kSezioneAnalisiTEG, QStringLiteral("Analisi TEG"), prompt, righeAnalisiTEG);
}

long TER_StampaScomposizioneInteressi1(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt) {
    return sezioneEtichettata(conto, r, kSezioneAnalisiTEG, QStringLiteral("Analisi TEG"), prompt,
                              righeScomposizione);
}

}  // namespace teg
