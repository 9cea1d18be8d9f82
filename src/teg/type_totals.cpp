#include "teg/type_totals.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <QHash>

namespace teg {

namespace Tot = engine::Tot;
namespace Mov = engine::Mov;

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
    TotaliTipoResult r{engine::WorkAreaTotaliTipo()};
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
        if (!tipi.empty()) addRow(19, QStringLiteral("SPT"), QStringLiteral("Spese Trimestrali"));
        // Row of each type id, so that a long pass does not search the table per movement.
        QHash<int, bool> known;
        for (int pos = 0; pos < tot.recordCount(); ++pos)
            known.insert(static_cast<int>(tot.rowAt(pos).getInt(Tot::Top_ID)), true);

        const int n = rstMovimenti.recordCount();
        for (int i = 0; i < n; ++i) {
            const wa::RowRef m = rstMovimenti.rowAt(i);
            int tipo = static_cast<int>(m.getInt(Mov::MvB_TipoOperazione));
            if (tipo == 0) tipo = 1;  // stored type 0 is the ordinary movement
            if (known.contains(tipo)) {
                const QString& segno = m.getText(Mov::MvB_Segno);
                const double vl = m.getDouble(Mov::MvB_VLImporto);
                const double ve = m.getDouble(Mov::MvB_VEImporto);
                engine::TotaliTipo_Aggiungi(tot, tipo, segno, vl, ve);
                if (segno == u"D") {
                    r.dareL += vl;
                    r.dareE += ve;
                } else if (tipo == 2) {
                    r.dareL -= vl;
                    r.dareE -= ve;
                } else {
                    r.avereL += vl;
                    r.avereE += ve;
                }
            }
            progress.progress(i + 1, n, QString());
        }
    } catch (const vb::Error& e) {
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Calcolo Totali per Tipo Movimento"));
        return std::nullopt;
    }
    tot.moveFirst();
    progress.finished();
    return r;
}

}  // namespace teg
