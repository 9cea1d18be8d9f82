#include "refdate/extraction.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "recalculation/extraction.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace refdate {

namespace {

namespace Mov = engine::Mov;
namespace MovR = recalc::MovR;

QString testoTipo(int tipo) {
    switch (tipo) {
    case 1: return QStringLiteral("MOVIMENTO GENERICO");
    case 2: return QStringLiteral("COMPETENZE BANCARIA");
    case 3: return QStringLiteral("SPESE");
    case 4: return QStringLiteral("ALTRI INTERESSI");
    case 5: return QStringLiteral("SALDO INIZIALE");
    case 6: return QStringLiteral("COMPETENZE CALCOLATE");
    case 7: return QStringLiteral("COMMISSIONI MASSIMO SCOPERTO");
    case 8: return QStringLiteral("COMPETENZE DETTAGLIATE");  // a closing movement kept whole
    default: return QStringLiteral(" ");
    }
}

bool included(const QString& mask, int pos) { return pos <= mask.size() && mask.at(pos - 1) == QLatin1Char('0'); }

QString segnoDi(double ve) { return ve >= 0 ? QStringLiteral("D") : QStringLiteral("A"); }

// The parts of a closing movement, in the order they are shown.
void addParts(std::vector<MovimentoRD>& out, const schema::Movimento& m, const schema::Scomposizione& s,
              const QString& mask, int mode) {
    auto part = [&](int tipo, const QString& segno, double vl, double ve, const char* testo, bool status) {
        MovimentoRD r;
        r.contabile = m.contabile;
        r.valuta = m.valuta;
        r.riferimento = mode != 0 && segno == QLatin1String("D") ? m.valuta : m.contabile;
        r.id = m.id;
        r.ve = ve;
        r.vl = vl;
        r.segno = segno;
        r.operazione = m.operazione;
        r.idCausale = m.idCausale;
        r.tipo = tipo;
        // Marked as parts: the summaries opened on these rows would count them as
        // ordinary movements beside their closing movement's breakdown.
        r.cbx = true;
        r.descrizione = QLatin1String(testo);
        r.status = status;
        out.push_back(r);
    };
    if (included(mask, 19))
        part(kTipoSpeseTrimestrali, segnoDi(s.veSpese), s.vlSpese, s.veSpese, "SPESE TRIMESTRALI", true);
    if (included(mask, 7)) part(7, segnoDi(s.veCms), s.vlCms, s.veCms, "COMMISSIONI MASSIMO SCOPERTO", true);
    part(2, QStringLiteral("D"), s.vlInteressiD, s.veInteressiD, "INTERESSI A DEBITO", false);
    part(2, QStringLiteral("A"), s.vlInteressiA, s.veInteressiA, "INTERESSI A CREDITO", false);
}

}  // namespace

Estrazione RIC_Movimenti_Estrai(db::Connection& conto, const QString& sTipo, const DateOptions& o,
                                engine::ProgressSink& progress, prompt::Prompt& prompt) {
    namespace M = schema::VOR_Movimenti;
    namespace sql = schema::sql;
    Estrazione r;
    try {
        // Only the fields the run takes: the notes and texts of 100,000 movements cost
        // more to read than the rest together.
        std::vector<schema::Movimento> letti;
        {
            auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4 ASC")
                                     .arg(sql::list({M::MvB_ID, M::DataRuriridomento, M::MvB_DataValuta,
                                                     M::MvB_VLImporto, M::MvB_VEImporto, M::MvB_Segno,
                                                     M::MvB_Operazione, M::MvB_TipoOperazione, M::MvB_IDCausale,
                                                     M::Attivo}),
                                          sql::name(M::name), sql::name(M::DataRuriridomento), sql::name(M::MvB_ID)));
            letti.reserve(static_cast<std::size_t>(
                conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::name(M::name))).toLongLong()));
            const schema::Tracciato& t = schema::tracciatoMovimenti();
            const schema::Percorso& percorso = schema::percorsoMovimentiValuta();
            const schema::Campo cValuta = percorso.campo(M::MvB_DataValuta), cOperazione = percorso.campo(M::MvB_Operazione);
            const schema::Campo &cData = t.campo(M::DataRuriridomento), &cVl = t.campo(M::MvB_VLImporto),
                                &cVe = t.campo(M::MvB_VEImporto), &cSegno = t.campo(M::MvB_Segno),
                                &cTipo = t.campo(M::MvB_TipoOperazione);
            while (q.next()) {
                schema::Movimento& m = letti.emplace_back();
                m.id = q.getInt(0);
                const schema::RigaLetta riga = schema::RigaLetta::movimento(m.id);
                m.contabile = schema::Campo_Leggi(q, 1, cData, riga).toDate();
                m.valuta = schema::Campo_Leggi(q, 2, cValuta, riga).toDate();
                m.vl = schema::Campo_Leggi(q, 3, cVl, riga).toDouble();
                m.ve = schema::Campo_Leggi(q, 4, cVe, riga).toDouble();
                m.segno = schema::Campo_Leggi(q, 5, cSegno, riga).toString();
                m.operazione = schema::Campo_Leggi(q, 6, cOperazione, riga).toBool();
                // A type none of the program's (9 to 31 among them, which no writer stores) is
                // refused by name, not listed with a blank text: taken, it would enter this run
                // and be left out of the others.
                m.tipo = static_cast<int>(schema::Campo_Leggi(q, 7, cTipo, riga).toLongLong());
                m.idCausale = q.getInt(8);
                m.attivo = q.getInt(9) != 0;
            }
        }
        if (letti.empty()) return r;
        const auto [first, last] = std::minmax_element(
            letti.begin(), letti.end(), [](const auto& a, const auto& b) { return a.contabile < b.contabile; });
        // The breakdowns are read at once; one the reader refuses ("Dettaglio n. ..."), or
        // all when they cannot be read, makes its closing movement say so in its own box and
        // enter the calculation whole: a part added beside it would count twice.
        std::unordered_map<long long, schema::Scomposizione> scomposizioni;
        std::unordered_map<long long, vb::Error> rifiuti;
        std::optional<vb::Error> dettaglioIllegibile;
        try {
            scomposizioni = schema::Scomposizioni_Periodo(conto, first->contabile, last->contabile, &rifiuti);
        } catch (const vb::Error& e) {
            dettaglioIllegibile = e;
        }

        const int total = static_cast<int>(letti.size());
        progress.hourglass(true);
        progress.progress(0, total, QString());
        // Up to four parts for each closing movement with a breakdown.
        r.rows.reserve(letti.size() + 4 * scomposizioni.size());
        int count = 0, done = 0;
        for (const schema::Movimento& m : letti) {
            int parti = 0;
            if (m.tipo == schema::kTipoComplesso) {
                // Each box of a breakdown comes with the normal pointer, which stays for the
                // rest of the reading.
                const auto rifiuto = rifiuti.find(m.id);
                if (dettaglioIllegibile || rifiuto != rifiuti.end()) {
                    progress.hourglass(false);
                    engine::showStandardError(prompt, dettaglioIllegibile ? *dettaglioIllegibile : rifiuto->second,
                                              QStringLiteral("Estrazione Movimenti Complessi"));
                } else if (auto it = scomposizioni.find(m.id); it != scomposizioni.end()) {
                    const std::size_t before = r.rows.size();
                    addParts(r.rows, m, it->second, sTipo, o.nDataRiferimento);
                    parti = static_cast<int>(r.rows.size() - before);
                }
            }
            MovimentoRD row;
            row.contabile = m.contabile;
            row.valuta = m.valuta;
            row.riferimento = m.contabile;
            row.segno = m.segno;
            row.operazione = m.operazione;
            if (o.nDataRiferimento != 0) {
                if (row.debit() && !m.operazione) row.riferimento = m.valuta;
            } else if (row.debit() ? o.nTipoDataDebito == 1 : o.nTipoDataCredito == 1) {
                std::swap(row.contabile, row.valuta);
            }
            row.id = m.id;
            row.ve = m.ve;
            row.vl = m.vl;
            row.idCausale = m.idCausale;
            row.tipo = m.tipo;
            row.descrizione = testoTipo(m.tipo);
            row.status = parti == 0;
            r.rows.push_back(row);
            count += 1 + parti;
            progress.progress(++done, total, QString());
        }
        if (o.nDataRiferimento != 0) {
            sortSettlementOrder(r.rows);
        } else {
            std::stable_sort(r.rows.begin(), r.rows.end(), [](const MovimentoRD& a, const MovimentoRD& b) {
                if (a.contabile != b.contabile) return a.contabile < b.contabile;
                return a.id < b.id;
            });
        }
        r.count = count;
        progress.hourglass(false);  // the rest of the run goes on under the normal pointer
    } catch (const vb::Error& e) {
        progress.hourglass(false);
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        r.count = 0;
        r.failed = true;
    }
    return r;
}

void sortSettlementOrder(std::vector<MovimentoRD>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const MovimentoRD& a, const MovimentoRD& b) {
        if (a.riferimento != b.riferimento) return a.riferimento < b.riferimento;
        if (a.debit() != b.debit()) return a.debit();
        if (a.ve != b.ve) return a.ve > b.ve;
        return a.id < b.id;
    });
}

wa::WorkArea movementArea(const std::vector<MovimentoRD>& rows) {
    wa::WorkArea w = recalc::WorkAreaMovimentiRicalcolo();
    w.reserve(static_cast<int>(rows.size()));
    for (const MovimentoRD& m : rows) {
        w.addNew();
        w.setDate(Mov::DataRuriridomento, m.contabile);
        w.setText(Mov::Descrizione, m.descrizione);
        w.setDouble(Mov::MvB_VLImporto, m.vl);
        w.setDouble(Mov::MvB_VEImporto, m.ve);
        w.setDate(Mov::MvB_DataValuta, m.valuta);
        w.setBool(Mov::MvB_Operazione, m.operazione);
        w.setText(Mov::MvB_Segno, m.segno);
        w.setInt(Mov::MvB_TipoOperazione, m.tipo);
        w.setInt(Mov::MvB_ID, m.id);
        w.setInt(Mov::MvB_IDCausale, m.idCausale);
        w.setBool(Mov::MvB_Status, m.status);
        w.setBool(Mov::MvB_Stato, true);
        w.setBool(Mov::MvB_CBX, m.cbx);
        w.setDate(MovR::DataRiferimento, m.riferimento);
    }
    w.moveFirst();
    return w;
}

}  // namespace refdate
