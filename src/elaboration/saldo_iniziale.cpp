#include "elaboration/saldo_iniziale.h"

#include "engine/movements.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <cmath>

namespace elaborazione {

namespace Mov = engine::Mov;
namespace M = schema::VOR_Movimenti;
namespace sql = schema::sql;

namespace {

constexpr int kTipoSaldo = 5;  // "SAI"

std::shared_ptr<wa::WorkArea> emptyList() {
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("DataRuriridomento"), wa::FieldType::Date, 0},
        {QStringLiteral("MvB_DataValuta"), wa::FieldType::Date, 0},
        {QStringLiteral("MvB_VLImporto"), wa::FieldType::Double, 0},
        {QStringLiteral("MvB_VEImporto"), wa::FieldType::Double, 0},
        {QStringLiteral("MvB_Segno"), wa::FieldType::Text, 1},
        {QStringLiteral("Descrizione"), wa::FieldType::Text, 65},
        {QStringLiteral("MvB_ID"), wa::FieldType::Int64, 0},
    });
}

}  // namespace

SaldoIniziale scriviSaldoIniziale(db::Connection& conto, wa::WorkArea& movimenti, vb::Date primoGiorno,
                                  int tipoElaborazione, bool lire) {
    SaldoIniziale out;
    const QString from = QStringLiteral(" FROM ") + sql::name(M::name);
    db::Query src = conto.query(QStringLiteral("SELECT ") + schema::movimentoColumns() + from +
                                    QStringLiteral(" WHERE %1 = ? AND %2 = ? ORDER BY %3 ASC")
                                        .arg(sql::name(M::DataRuriridomento), sql::name(M::MvB_TipoOperazione),
                                             sql::name(M::MvB_ID)),
                                {primoGiorno, kTipoSaldo});
    if (!src.next()) return out;
    // A balance without a value date matches no day of the run, as any such movement.
    const schema::Movimento saldo = schema::readMovimento(src, 0, true);
    const bool saldoSenzaValuta = src.isNull(2);  // it then matches no day, as any such movement
    double b = saldo.isDebit() ? -saldo.ve : saldo.ve;

    out.precedenti = emptyList();
    // Only by value date: by booking date the stored balance already holds what was booked
    // before the first day, and taking it out again would open the period wrong.
    if (tipoElaborazione == 1) {
        // Every stored date the selection compares is checked first, wherever it sorts
        // (Null, a number, "2023-02-30", a text of another form), and a type it cannot tell
        // from a balance is taken, for the reader to refuse: left out, the movement's money
        // would stay in the balance or leave it without a word.
        const schema::Tracciato& t = schema::tracciatoMovimenti();
        schema::Tracciato_ControllaColonna(conto, t, M::DataRuriridomento);
        schema::Tracciato_ControllaColonna(conto, schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
        db::Query q = conto.query(
            QStringLiteral("SELECT ") + schema::movimentoColumns() + from +
                QStringLiteral(" WHERE %1 < ? AND %2 >= ? AND (%3 <> ? OR %3 IS NULL) ORDER BY %1 ASC, %4 ASC")
                    .arg(sql::name(M::DataRuriridomento), sql::name(M::MvB_DataValuta),
                         sql::name(M::MvB_TipoOperazione), sql::name(M::MvB_ID)),
            {primoGiorno, primoGiorno, kTipoSaldo});
        wa::WorkArea& list = *out.precedenti;
        while (q.next()) {
            const schema::Movimento m = schema::readMovimento(q);
            b += m.isDebit() ? m.ve : -m.ve;  // a debit is added back, a credit taken away
            list.addNew();
            list.setDate(Prec::DataRuriridomento, m.contabile);
            list.setDate(Prec::MvB_DataValuta, m.valuta);
            list.setDouble(Prec::MvB_VLImporto, m.vl);
            list.setDouble(Prec::MvB_VEImporto, m.ve);
            list.setText(Prec::MvB_Segno, m.segno);
            list.setText(Prec::Descrizione, m.descrizione);
            list.setInt(Prec::MvB_ID, m.id);
        }
        list.moveFirst();
    }
    out.saldo = b;
    if (b == 0) return out;

    // The extraction brings the balance inactive: look among every row.
    movimenti.clearFilter();
    const auto found = [&](const wa::RowRef& r) { return r.getInt(Mov::MvB_ID) == saldo.id; };
    bool present = false;
    if (movimenti.recordCount() > 0) {
        movimenti.moveFirst();
        present = movimenti.find(found);
    }
    if (!present) {
        movimenti.addNew();
        movimenti.setDate(Mov::DataRuriridomento, saldo.contabile);
        movimenti.setInt(Mov::MvB_ID, saldo.id);
        if (!saldoSenzaValuta) movimenti.setDate(Mov::MvB_DataValuta, saldo.valuta);
        movimenti.setBool(Mov::MvB_Operazione, saldo.operazione);
        movimenti.setInt(Mov::MvB_IDCausale, saldo.idCausale);
        movimenti.setInt(Mov::MvB_TipoOperazione, kTipoSaldo);
        movimenti.setText(Mov::MvB_TipoM, QStringLiteral("SAI"));
    }
    movimenti.setBool(Mov::MvB_Status, true);
    movimenti.setText(Mov::Descrizione,
                      lire ? QStringLiteral("SALDO INIZIALE (£ ") + vb::Format(saldo.vl, u"#,##0") + QLatin1Char(')')
                           : QStringLiteral("SALDO INIZIALE (€ ") + vb::Format(saldo.ve, u"#,##0.00") + QLatin1Char(')'));
    movimenti.setText(Mov::MvB_Segno, b > 0 ? QStringLiteral("A") : QStringLiteral("D"));
    movimenti.setDouble(Mov::MvB_VEImporto, std::abs(b));
    movimenti.setDouble(Mov::MvB_VLImporto, currency::EuroInLire(std::abs(b)));
    movimenti.moveFirst();
    out.scritto = true;
    return out;
}

}  // namespace elaborazione
