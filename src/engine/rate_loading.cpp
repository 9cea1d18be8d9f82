#include "engine/rate_loading.h"

#include "engine/error_boxes.h"
#include "engine/unvalued_dates.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/record_fields.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace engine {

namespace R = schema::VOR_InteressiR;

const RateRow* RateTable::inForce(vb::Date day) const {
    if (rows.empty()) return nullptr;
    // The last row dated on or before the day; ties resolve to the later one read.
    auto after = std::upper_bound(rows.begin(), rows.end(), day,
                                  [](vb::Date d, const RateRow& r) { return d < r.from; });
    if (after == rows.begin()) return &rows.back();
    return &*(after - 1);
}

RateTable readRateTable(int reference, const RateSources& sources) {
    RateTable table;
    if (reference == 0) return table;  // header ids start at 1
    if (auto given = sources.given.find(reference); given != sources.given.end()) {
        table = given->second;
        std::stable_sort(table.rows.begin(), table.rows.end(),
                         [](const RateRow& a, const RateRow& b) { return a.from < b.from; });
        return table;
    }
    db::Connection* conn = reference > 0 ? sources.interno : sources.conto;
    if (!conn) {
        throw vb::Error(vb::ErrorCode::DatabaseOpen,
                        reference > 0 ? QStringLiteral("Database interno non aperto")
                                      : QStringLiteral("Nessun database di conto aperto"));
    }
    // Every field through its declaration: a row the declaration refuses stops the read
    // by name, before any rate is taken from it.
    const schema::Tracciato& t = schema::tracciatoTassi();
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 ASC, %5 ASC")
                            .arg(schema::Tracciato_Colonne(t), QLatin1String(R::name), QLatin1String(R::TIR_IDTestata),
                                 QLatin1String(R::TIR_DataRuriridomento), QLatin1String(R::TIR_ID));
    db::Query q = conn->query(sql, {vb::Variant(std::abs(reference))});
    const int data = t.posizione(R::TIR_DataRuriridomento);
    const char* const rates[] = {R::TIR_PInteresse, R::TIR_PInteresse1, R::TIR_PInteresse2, R::TIR_PInteresse3};
    const char* const euro[] = {R::TIR_VEInteresse, R::TIR_VEInteresse1, R::TIR_VEInteresse2, R::TIR_VEInteresse3};
    const char* const lire[] = {R::TIR_VLInteresse, R::TIR_VLInteresse1, R::TIR_VLInteresse2, R::TIR_VLInteresse3};
    const char* const cms[] = {R::TIR_PCMS, R::TIR_PCMS1, R::TIR_PCMS2, R::TIR_PCMS3};
    // Every band rate enters in single precision, whatever its column: bands 2-4 of the
    // internal database are stored at double precision, the account's at single. Copied
    // as stored, a general table's band 2 at 4.35 % would give other interest than the
    // same rate in band 1 or in an account's table: the same conditions, two figures.
    // Each field's place and rule found once, not by its name on every row.
    struct Colonna {
        int i;
        const schema::Campo* campo;
    };
    const auto colonna = [&t](const char* nome) { return Colonna{t.posizione(nome), &t.campo(nome)}; };
    const schema::Campo& giorno = t.campo(R::TIR_DataRuriridomento);
    std::array<Colonna, 4> cRate{}, cEuro{}, cLire{}, cCms{};
    for (std::size_t k = 0; k < 4; ++k) {
        cRate[k] = colonna(rates[k]);
        cEuro[k] = colonna(euro[k]);
        cLire[k] = colonna(lire[k]);
        cCms[k] = colonna(cms[k]);
    }
    while (q.next()) {
        RateRow row;
        row.id = q.getInt(0);
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, row.id);
        const auto numero = [&](const Colonna& c) { return schema::Campo_LeggiNumero(q, c.i, *c.campo, riga); };
        row.from = schema::Campo_Leggi(q, data, giorno, riga).toDate();
        for (std::size_t k = 0; k < 4; ++k) {
            row.terms.rate[k] = numero(cRate[k]);
            row.terms.limit[k] = numero(cEuro[k]);
            row.lireLimit[k] = numero(cLire[k]);
            row.cms[k] = numero(cCms[k]);
        }
        table.rows.push_back(row);
    }
    // Rows come by date; keep reading order among equal dates.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const RateRow& a, const RateRow& b) { return a.from < b.from; });
    return table;
}

namespace {

void loadSide(std::vector<DayRow>& rows, const RateTable& table, QChar side, bool nextDay,
              ProgressSink& progress) {
    using Day::Stem;
    const int base = side == u'C' ? Day::XXX_PInteresseC : Day::XXX_PInteresseD;
    const int total = static_cast<int>(rows.size());
    // The rows' loop moves the bar and lets no event in: the phase yields only around it.
    const NoYield quiet(progress);
    progress.progress(0, total, QStringLiteral("Elaborazione Interessi"));
    int done = 0;
    for (DayRow& row : rows) {
        const RateRow* r = table.inForce(nextDay ? row.date + 1 : row.date);
        row[base] = r->terms.rate[0];
        for (int k = 1; k <= 4; ++k) {
            row[Day::band(Stem::PInteresse, side, k)] = r->terms.rate[k - 1];
            row[Day::band(Stem::VLLimite, side, k)] = r->lireLimit[k - 1];
            row[Day::band(Stem::VELimite, side, k)] = r->terms.limit[k - 1];
        }
        progress.progress(++done, total, QStringLiteral("Elaborazione Interessi"));
    }
}

}  // namespace

std::optional<vb::Error> Tassi_Carica(std::vector<DayRow>& rows, const ElaborationOptions& options,
                                      const RateSources& sources, ProgressSink& progress, prompt::Prompt& prompt,
                                      bool bSilenzioso) {
    DateSenzaValore crossed;
    try {
        const RateTable credit = readRateTable(options.nTabellaAvere, sources);
        if (!credit.empty()) loadSide(rows, credit, u'C', options.bMaturanoGiornoOperazione, progress);
        const RateTable debit = readRateTable(options.nTabellaDare, sources);
        if (!debit.empty()) loadSide(rows, debit, u'D', options.bMaturanoGiornoOperazione, progress);
        if (!rows.empty()) {
            // Every day of the span takes a rate, not only the rows': the rate in force on
            // the first day, and each after it, reaches the last.
            const auto [first, last] = std::minmax_element(
                rows.begin(), rows.end(), [](const DayRow& a, const DayRow& b) { return a.date < b.date; });
            const int shift = options.bMaturanoGiornoOperazione ? 1 : 0;
            for (const auto& [ref, table] : {std::pair{options.nTabellaAvere, &credit}, std::pair{options.nTabellaDare, &debit}})
                if (const RateRow* r = table->inForce(first->date + shift))
                    crossed.usa(sources.interno, ref, r->from, last->date + shift);
        }
    } catch (const vb::Error& e) {
        showStandardError(prompt, e, QStringLiteral("Caricamento Tassi "));
        return e;
    }
    // Named once (an information box of its own): silent, the figures of those days would
    // rest on an earlier rate as if the series gave it.
    if (!bSilenzioso) crossed.mostra(prompt);
    return std::nullopt;
}

}  // namespace engine
