/*
 * Sums a pass's movements by type into a work area with one row per movement type, and into
 * overall debit and credit totals. The type list read from the internal database fixes the rows
 * and their order. The overload taking a work area only wraps it in a view and hands over to the
 * one that does the work. That one lays out zeroed rows, accumulates in plain structs indexed by
 * row position, then writes the sums back, so the row order must not change in between.
 */
#include "teg/type_totals.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <QHash>

namespace teg {

namespace Tot = engine::Tot;

std::vector<TipoMovimento> readMovementTypes(db::Connection& interno) {
    namespace TM = schema::VOR_TipoMovimenti;
    namespace sql = schema::sql;
    std::vector<TipoMovimento> tipi;
    auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC")
                               .arg(sql::list({TM::TIM_ID, TM::Codice, TM::Descrizione}), sql::name(TM::name),
                                    sql::name(TM::TIM_ID)));
    while (q.next()) tipi.push_back({static_cast<int>(q.getInt(0)), q.getText(1), q.getText(2)});
    return tipi;
}

std::optional<TotaliTipoResult> TEG_TotaliTipoMovimento(const std::vector<TipoMovimento>& tipi,
                                                        const wa::WorkArea& rstMovimenti,
                                                        engine::ProgressSink& progress, prompt::Prompt& prompt) {
    // A named local, so that it outlives the call that reads its view.
    const MovimentiVisibili movimenti(rstMovimenti);
    return TEG_TotaliTipoMovimento(tipi, movimenti.view, progress, prompt);
}

std::optional<TotaliTipoResult> TEG_TotaliTipoMovimento(const std::vector<TipoMovimento>& tipi,
                                                        MovimentiPassaggio movimenti, engine::ProgressSink& progress,
                                                        prompt::Prompt& prompt) {
    TotaliTipoResult r{engine::WorkAreaTotaliTipo()};
    // A reference into the result: rows added through it are the ones returned.
    wa::WorkArea& tot = r.rstTotaliTipoTEG;
    auto addRow = [&tot](int id, const QString& codice, const QString& descrizione) {
        tot.addNew();
        tot.setInt(Tot::Top_ID, id);
        tot.setText(Tot::Codice, codice);
        tot.setText(Tot::Descrizione, descrizione);
        for (int f : {Tot::Top_VLImportoD, Tot::Top_VEImportoD, Tot::Top_VLImportoA, Tot::Top_VEImportoA})
            tot.setDouble(f, 0);
        tot.setInt(Tot::Top_OperazionE, 0);
        tot.setInt(Tot::Top_OperazionC, 0);
    };
    try {
        for (const TipoMovimento& t : tipi) addRow(t.id, t.codice, t.descrizione);
        // With no types there is no row at all, so each movement is skipped and the four totals
        // stay 0.
        if (!tipi.empty()) addRow(19, QStringLiteral("SPT"), QStringLiteral("Spese Trimestrali"));
        // The sums of each row, added in movement order as TotaliTipo_Aggiungi adds them and
        // written once at the end: the first row of a type id takes its movements.
        struct Somme {
            long long operazioni = 0;
            double vlD = 0, veD = 0, vlA = 0, veA = 0;
        };
        std::vector<Somme> somme(static_cast<size_t>(tot.recordCount()));
        QHash<int, int> rowOf;
        // Walks backwards because insert replaces an earlier value: with one id at positions 2 and
        // 5, 5 is stored first and then overwritten by 2.
        for (int pos = tot.recordCount() - 1; pos >= 0; --pos)
            rowOf.insert(static_cast<int>(tot.rowAt(pos).getInt(Tot::Top_ID)), pos);

        const int n = static_cast<int>(movimenti.size());
        progress.progress(0, n, QString());
        progress.hourglass(true);
        for (int i = 0; i < n; ++i) {
            const MovimentoTEG& m = *movimenti[static_cast<size_t>(i)];
            const int tipo = m.tipo;  // as the reader took it: a stored 0 reads as 1
            const auto it = rowOf.constFind(tipo);
            // A movement whose type has no row enters neither the rows nor the overall totals, but
            // still advances the bar.
            if (it != rowOf.constEnd()) {
                Somme& s = somme[static_cast<size_t>(*it)];
                ++s.operazioni;
                if (m.segno == 'D') {
                    s.vlD += m.vl;
                    s.veD += m.ve;
                    r.dareL += m.vl;
                    r.dareE += m.ve;
                } else {
                    s.vlA += m.vl;
                    s.veA += m.ve;
                    // The row keeps this amount in its credit columns; only the overall totals net
                    // it. Debits of 100 and a type 2 credit of 15 give dareE 85 and avereE 0, so
                    // the overall figures need not match the sums of the columns.
                    if (tipo == 2) {
                        r.dareL -= m.vl;
                        r.dareE -= m.ve;
                    } else {
                        r.avereL += m.vl;
                        r.avereE += m.ve;
                    }
                }
            }
            progress.progress(i + 1, n, QString());
        }
        for (int pos = 0; pos < tot.recordCount(); ++pos) {
            const Somme& s = somme[static_cast<size_t>(pos)];
            // Rows without movements keep the zeros set when they were added.
            if (s.operazioni == 0) continue;
            // The setters write to the current row, so the position must be set first.
            tot.setAbsolutePosition(pos);
            tot.setInt(Tot::Top_OperazionE, s.operazioni);
            tot.setInt(Tot::Top_OperazionC, s.operazioni);
            tot.setDouble(Tot::Top_VLImportoD, s.vlD);
            tot.setDouble(Tot::Top_VEImportoD, s.veD);
            tot.setDouble(Tot::Top_VLImportoA, s.vlA);
            tot.setDouble(Tot::Top_VEImportoA, s.veA);
        }
    } catch (const vb::Error& e) {
        // The bar and the pointer are restored before the box opens; the partial totals are
        // dropped.
        progress.finished();
        progress.hourglass(false);
        engine::showStandardErrorUnbroken(prompt, e, QStringLiteral("Calcolo Totali per Tipo Movimento"));
        return std::nullopt;
    }
    tot.moveFirst();
    progress.finished();
    // The rest of the pass runs under the normal pointer.
    progress.hourglass(false);
    return r;
}

}  // namespace teg
