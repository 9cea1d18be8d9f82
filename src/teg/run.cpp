#include "teg/run.h"

#include "engine/average_rate.h"
#include "engine/date_limits.h"
#include "engine/error_boxes.h"
#include "engine/usury.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/layout.h"
#include "teg/extraction.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace teg {

namespace {

namespace R = schema::VOR_InteressiR;

void warn(prompt::Prompt& prompt, std::initializer_list<QString> lines) {
    QStringList l(lines);
    prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"), l.join(u"\r\n"));
}

// A statement table by its list entry: always from the account database, whatever the
// sign of the item data. Empty when no entry is chosen.
engine::RateTable statementTable(const std::optional<long>& item, db::Connection& conto) {
    if (!item) return {};
    const long id = std::labs(*item);
    if (id == 0) return {};
    return engine::readRateTable(static_cast<int>(-id), {nullptr, &conto, {}});
}

// The official rates of a category, from the internal database by the item data as it is.
engine::RateTable categoryTable(long item, db::Connection& interno) {
    if (item <= 0) return {};  // no general table has such an id
    return engine::readRateTable(static_cast<int>(item), {&interno, nullptr, {}});
}

}  // namespace

wa::WorkArea rateRowsArea(const engine::RateTable& table, long testata) {
    std::vector<wa::FieldDef> fields;
    for (const schema::Column& c : R::columns) {
        const schema::LayoutField f = schema::column(static_cast<int>(fields.size()), c);
        fields.push_back({QString::fromLatin1(f.name), f.type, f.size});
    }
    wa::WorkArea a(std::move(fields));
    const auto f = [&a](const char* name) { return a.field(QString::fromLatin1(name)); };
    const char* const rates[] = {R::TIR_PInteresse, R::TIR_PInteresse1, R::TIR_PInteresse2, R::TIR_PInteresse3};
    const char* const euro[] = {R::TIR_VEInteresse, R::TIR_VEInteresse1, R::TIR_VEInteresse2, R::TIR_VEInteresse3};
    const char* const lire[] = {R::TIR_VLInteresse, R::TIR_VLInteresse1, R::TIR_VLInteresse2, R::TIR_VLInteresse3};
    const char* const cms[] = {R::TIR_PCMS, R::TIR_PCMS1, R::TIR_PCMS2, R::TIR_PCMS3};
    for (const engine::RateRow& row : table.rows) {
        a.addLoaded();
        a.setDate(f(R::TIR_DataRuriridomento), row.from);
        a.setInt(f(R::TIR_IDTestata), testata);
        a.setInt(f(R::TIR_ID), row.id);
        for (int b = 0; b < 4; ++b) {
            a.setDouble(f(rates[b]), row.terms.rate[b]);
            a.setDouble(f(euro[b]), row.terms.limit[b]);
            a.setDouble(f(lire[b]), row.lireLimit[b]);
            a.setDouble(f(cms[b]), row.cms[b]);
        }
    }
    a.moveFirst();
    return a;
}

AnalysisResults TEG_Elabora(const RunSettings& s, db::Connection& interno, db::Connection& conto,
                            engine::ProgressSink& progress, prompt::Prompt& prompt) {
    // A monotonic clock: the time taken stays right across midnight and clock changes.
    const auto start = std::chrono::steady_clock::now();
    // Every figure starts afresh: one this run does not reach would otherwise show the
    // earlier run's value as this run's.
    AnalysisResults r;
    AnalysisContext& ctx = r.contesto;
    r.opzioni = s.opzioni;
    r.VALFormat = s.opzioni.lire ? s.formatoLire : s.formatoEuro;
    r.IDInteressiGU = s.tabellaCategoria.value_or(0);
    r.IDInteressiEC = s.tabellaDebito.value_or(0);
    r.AccordatoMedioL = s.AccordatoMedioL;
    r.AccordatoMedioE = s.AccordatoMedioE;
    ctx.lire = s.opzioni.lire;
    // Every year of the analysis counts 365 days. The run's own flag, not the shared one:
    // cleared there, an elaboration window opened before would compute another year length.
    ctx.bAnnoCivile = false;
    ctx.numeri.nDivisore = 1;
    ctx.numeri.ritenutaFiscale = s.opzioni.ritenutaFiscale;
    ctx.numeri.formatoEuro = s.formatoEuro;
    ctx.numeri.formatoLire = s.formatoLire;
    ctx.TABFormat = s.opzioni.TABFormat;
    ctx.ritenute = s.ritenute;
    ctx.mostraRicalcolo = s.mostraRicalcolo;
    ctx.mostraTotali = s.mostraTotali;
    ctx.bancaDal = s.valutaDal;
    ctx.bancaAl = s.valutaAl;
    ctx.tegDal = s.contabileDal;
    ctx.tegAl = s.contabileAl;

    int passo = 0;
    const auto step = [&] { progress.overall(passo = std::min(passo + 1, kRunSteps), kRunSteps); };
    const auto end = [&](bool completed) {
        r.annullato = progress.cancelled();
        // A cancelled run, or one whose extraction found nothing, is not done: its annexes,
        // charts and quarterly window would show the figures of a partial run as results.
        r.bElaborato = completed && !r.annullato;
        r.secondi = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
        progress.hourglass(false);
        progress.finished();
        return std::move(r);
    };
    try {
        r.dpv = s.valutaDal;
        r.duv = s.valutaAl + 1;
        r.durataV = r.duv - r.dpv;
        // The movements counted by value date too: a value date the runs refuse is told by
        // its own box here. Its dates are not used, and the booking count below gives the
        // count again, so the run goes on.
        {
            vb::Date primo, ultimo;
            engine::DateLimite_Valuta(&conto, prompt, primo, ultimo, r.nMov);
        }
        r.dpm = s.contabileDal;
        r.dum = s.contabileAl + 1;
        r.durataC = r.dum - r.dpm;
        // From here dpm and dum are the account's booking span (averages, threshold).
        // After its box the run stops: going on, it would take the chosen booking period for
        // the account's span and end on "Calcolo eseguito", a failed read shown as a run done.
        if (!engine::DateLimite_Contabili(&conto, prompt, r.dpm, r.dum, r.nMov)) {
            progress.finished();
            return r;
        }
        if (s.mostraPeriodi) s.mostraPeriodi(r);
        // An inverted period would give negative durations and averages: refused as an empty one.
        if (r.durataV <= 0 || r.durataC <= 0) {
            warn(prompt, {QStringLiteral("Attenzione !!"), QStringLiteral("la Durata del Rapporto non può essere 0"),
                          QStringLiteral("Elaborazione Impossibile")});
            return r;
        }
        progress.overall(0, kRunSteps);

        progress.log(QStringLiteral("Calcolo Tasso Medio da G.U."));
        // Both averages take the rate in force on each day, the first day's from the row
        // before it: the rate-table window's average starts at the first row within the
        // period and leaves out the rate in force till then, a wrong average and threshold.
        if (s.tabellaCategoria && s.categoriaVisibile) {
            const engine::RateTable category = categoryTable(*s.tabellaCategoria, interno);
            if (!category.empty()) {
                const engine::AverageInForce media = mediaInVigore({category, s.elencoCategoria}, r.dpm, r.dum);
                r.tMedioGU = media.rate;
                r.tMedioGUSU.reset();
                if (media.rate) r.tMedioGUSU = engine::SogliaUsura_Calcola(*media.rate, r.dpm);
                // The official series may miss quarters: say what the threshold rests on, or
                // an average of part of the period would pass for the period's.
                if (media.days < media.span)
                    progress.log(QStringLiteral("Tasso Medio da G.U. calcolato su %1 giorni dei %2 del periodo")
                                     .arg(media.days)
                                     .arg(media.span));
            }
        }
        step();

        const auto stopped = [&](const QString& what, const std::optional<QString>& table) {
            QStringList lines{QStringLiteral("Attenzione !!"), what};
            if (table) lines << table->trimmed();
            lines << QStringLiteral("Impossibile Proseguire");
            prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"), lines.join(u"\r\n"));
            progress.finished();
            return std::move(r);
        };
        progress.log(QStringLiteral("Caricamento Tabelle Tassi a Debito"));
        if (!s.tabellaDebito) return stopped(QStringLiteral("Tabella Tassi Passivi NON Definita"), std::nullopt);
        ctx.tassiDebito = statementTable(s.tabellaDebito, conto);
        if (ctx.tassiDebito.empty()) return stopped(QStringLiteral("Tabella Tassi Passivi Vuota"), s.testoDebito);
        r.rstTassiDebito = rateRowsArea(ctx.tassiDebito, std::labs(*s.tabellaDebito));
        r.tMedioEC = engine::averageRateInForce(ctx.tassiDebito, r.dpm, r.dum).rate;
        step();

        progress.log(QStringLiteral("Caricamento Tabelle Tassi a Credito"));
        if (!s.tabellaCredito) return stopped(QStringLiteral("Tabella Tassi Attivi NON Definita"), std::nullopt);
        ctx.tassiCredito = statementTable(s.tabellaCredito, conto);
        if (ctx.tassiCredito.empty()) return stopped(QStringLiteral("Tabella Tassi Attivi Vuota"), s.testoCredito);
        r.rstTassiCredito = rateRowsArea(ctx.tassiCredito, std::labs(*s.tabellaCredito));
        step();

        progress.hourglass(true);
        progress.log(QStringLiteral("Estrazione Movimenti"));
        try {
            ctx.tipi = readMovementTypes(interno);
        } catch (const vb::Error& e) {
            ctx.tipiErrore = e;
        }
        // The passes read the typed copy; the work area is written only when asked for.
        int estratti = 0;
        ctx.movimenti = TEG_EstraiMovimentiTipizzati(conto, progress, prompt, &estratti);
        if (estratti == 0) return end(false);  // no movement, a cancel request or a failure
        ctx.trimestri = quarterTable(quarterSpan(*ctx.movimenti), ctx, prompt);
        step();

        phaseA(ctx, r, progress, prompt);
        step();
        if (progress.cancelled()) return end(false);
        phaseB(ctx, r, progress, prompt);
        step();
        if (progress.cancelled()) return end(false);
        phaseC(ctx, r, progress, prompt);
        step();
        if (progress.cancelled()) return end(false);
        progress.log(QStringLiteral("Calcolo Totali per Operazione"));
        phaseD(ctx, r);
        if (s.mostraCompetenze) s.mostraCompetenze(r);
        step();
        step();
        if (progress.cancelled()) return end(false);

        r.tassi = TEG_Tassi(ratesInput(ctx, r));
        const auto mostra = [&](int passo) {
            if (s.mostraTassi) s.mostraTassi(r, passo);
        };
        mostra(1);
        if (r.tassi.depositoValuta) depositNotice(prompt);
        mostra(2);
        if (r.tassi.depositoContabile) depositNotice(prompt);
        mostra(3);

        TEG_Scomposizione(ctx, r, progress, prompt, [&] {
            step();
            if (s.mostraScomposizione) s.mostraScomposizione(r);
        });
        return end(true);
    } catch (const vb::Error& e) {
        r.bElaborato = false;
        progress.hourglass(false);
        progress.stopped();
        engine::showStandardErrorUnbroken(prompt, e, QStringLiteral("Elaborazione TEG"));
        return r;
    }
}

}  // namespace teg
