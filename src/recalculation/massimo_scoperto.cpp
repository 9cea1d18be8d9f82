/*
 * Condenses a recalculation's day table into one row per calendar quarter and stores the result
 * for printing. RICT_CalcolaSaldoMassimo lays out the quarter rows first, so a quarter's position
 * is its serial less the first one's, then fills them in one walk over the days and sets the marks
 * once every quarter is known. ScriviElabTrimestrale takes that work area and inserts the quarters
 * that count into a database table. Both address the work area by the Msc indexes.
 */
#include "recalculation/massimo_scoperto.h"

#include "engine/quarter.h"
#include "platform/error.h"
#include "recalculation/day_table.h"
#include "schema/columns.h"

#include <QStringList>

#include <map>

namespace recalc {

namespace {

// The totals row is told from a day row only by the text in its value-date column, in upper or
// lower case.
bool isTotals(const wa::RowRef& r) { return r.getText(Ric::XXX_DataValuta).toUpper() == QLatin1String("TOTALI"); }

vb::Date dateOf(const wa::RowRef& r) { return vb::Date(static_cast<std::int32_t>(r.getInt(Ric::XXX_GiornoSeriale))); }

// The quarter with the lowest Lire balance strictly below 0 among `rows` (serial
// order); ties keep the earlier. -1 when none went below 0.
int deepest(const wa::WorkArea& q, const std::vector<int>& rows) {
    // Starting at 0 with a strict comparison leaves out quarters without overdraft. For balances
    // -50, -80, -80 at positions 0, 1, 2 the result is 1.
    double candidate = 0;
    int found = -1;
    for (int pos : rows) {
        const double v = q.rowAt(pos).getDouble(Msc::XXX_VLSaldi);
        if (v < candidate) {
            candidate = v;
            found = pos;
        }
    }
    return found;
}

}  // namespace

std::shared_ptr<wa::WorkArea> CreaWorkAreaMassimoScoperto() {
    using wa::FieldType;
    // The order here must match Msc::Field, because the fields are read and written by index: a
    // column inserted in one place alone shifts all those after it.
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_Trimestre"), FieldType::Text, 10},
        {QStringLiteral("XXX_DataValuta"), FieldType::Text, 10},
        {QStringLiteral("XXX_DataValutaFine"), FieldType::Text, 10},
        {QStringLiteral("XXX_VLSaldiNC"), FieldType::Double},
        {QStringLiteral("XXX_VESaldiNC"), FieldType::Double},
        {QStringLiteral("XXX_VLSaldi"), FieldType::Double},
        {QStringLiteral("XXX_VESaldi"), FieldType::Double},
        {QStringLiteral("XXX_NGiorni"), FieldType::Int64},
        {QStringLiteral("XXX_VLNumeriD"), FieldType::Double},
        {QStringLiteral("XXX_DataOperazione"), FieldType::Text, 10},
        {QStringLiteral("XXX_NTrimestre"), FieldType::Int64},
        {QStringLiteral("XXX_NMassimo"), FieldType::Int32},
        {QStringLiteral("XXX_Anno"), FieldType::Int32},
    });
}

// Splits a serial of the form 4 * year + quarter, the quarter counted from 0: 8020 gives 2005 and
// 0, shown as " 2005/ 1"; 8023 gives " 2005/ 4".
QString etichettaTrimestre(int serial) {
    const int anno = serial / 4;
    return vb::Str(anno) + QLatin1Char('/') + vb::Str(serial - 4 * anno + 1);
}

std::shared_ptr<wa::WorkArea> RICT_CalcolaSaldoMassimo(const wa::WorkArea& giorni, engine::ProgressSink& progress) {
    const int total = giorni.recordCount();
    int last = total - 1;
    if (last >= 0 && isTotals(giorni.rowAt(last))) --last;
    // The empty table is tested first, so that row 0 is not read when there is none.
    if (total == 0 || isTotals(giorni.rowAt(0)) || last < 0)
        throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun giorno nel risultato del ricalcolo"));
    // The first and last day rows alone set the span, so the day table has to be in ascending date
    // order.
    const int primo = engine::Trimestre_Seriale(dateOf(giorni.rowAt(0)));
    const int ultimo = engine::Trimestre_Seriale(dateOf(giorni.rowAt(last)));

    auto q = CreaWorkAreaMassimoScoperto();
    // XXX_Anno is not set here: it stays Null until a day below zero is found, and the yearly
    // marks depend on that.
    for (int s = primo; s <= ultimo; ++s) {
        q->addNew();
        q->setInt(Msc::XXX_NTrimestre, s);
        q->setInt(Msc::XXX_NGiorni, 0);
        q->setInt(Msc::XXX_NMassimo, 0);
        q->setText(Msc::XXX_Trimestre, etichettaTrimestre(s));
        // The 0 in XXX_VLSaldi is also the starting point of the search below: a balance of zero
        // or more can't replace it.
        for (int f : {Msc::XXX_VLSaldi, Msc::XXX_VESaldi, Msc::XXX_VLSaldiNC, Msc::XXX_VESaldiNC}) q->setDouble(f, 0);
    }

    for (int i = 0; i < total; ++i) {
        const wa::RowRef r = giorni.rowAt(i);
        if (isTotals(r)) break;
        const vb::Date data = dateOf(r);
        // The distance from the first quarter is the row's position: with primo 8020, a day in
        // quarter 8022 goes to row 2. A day outside the span is passed over.
        if (const int pos = engine::Trimestre_Seriale(data) - primo; pos >= 0 && pos <= ultimo - primo) {
            const double saldo = r.getDouble(Ric::XXX_VLSaldi);
            // Strictly lower, so the first day row to reach a balance keeps its date. With -100,
            // -250, -250 in one quarter, the second row is recorded.
            if (saldo < q->rowAt(pos).getDouble(Msc::XXX_VLSaldi)) {
                const long long days = r.getInt(Ric::XXX_Giorni);
                // The setters write to the current row, so the cursor must be on the quarter
                // first.
                q->setAbsolutePosition(pos);
                q->setDouble(Msc::XXX_VLSaldi, saldo);
                q->setDouble(Msc::XXX_VESaldi, r.getDouble(Ric::XXX_VESaldi));
                q->setText(Msc::XXX_DataValuta, r.getText(Ric::XXX_DataValuta));
                q->setInt(Msc::XXX_NGiorni, days);
                // The days are taken whole, not cut at the quarter's end: 30/03/2005 with 5 days
                // gives 04/04/2005.
                q->setText(Msc::XXX_DataValutaFine,
                           vb::Format(data + static_cast<int>(days), QStringLiteral("dd/mm/yyyy")));
                q->setInt(Msc::XXX_Anno, data.year());
            }
        }
        progress.progress(i + 1, total, {});
    }

    // The deepest quarter of every year, then of the whole period (which shows 1, not 3).
    std::map<long long, std::vector<int>> perAnno;
    std::vector<int> tutti;
    for (int pos = 0; pos < q->recordCount(); ++pos) {
        tutti.push_back(pos);
        // Quarters without overdraft have no year and enter no yearly group.
        if (!q->rowAt(pos).isNull(Msc::XXX_Anno)) perAnno[q->rowAt(pos).getInt(Msc::XXX_Anno)].push_back(pos);
    }
    // Position -1, meaning no overdraft among the rows searched, marks nothing.
    auto mark = [&q](int pos, int value) {
        if (pos < 0) return;
        q->setAbsolutePosition(pos);
        q->setInt(Msc::XXX_NMassimo, value);
    };
    // The years go before the period, since the period's mark must overwrite a yearly one. If
    // 2004's lowest is -100 and 2005's is -300, the first quarter keeps 3 and the second ends with
    // 1; in the reverse order it would end with 3.
    for (const auto& [anno, rows] : perAnno) mark(deepest(*q, rows), kMassimoAnno);
    mark(deepest(*q, tutti), kMassimoPeriodo);
    // Marking moved the cursor, so it is put back on the first row for the caller.
    q->moveFirst();
    return q;
}

int ScriviElabTrimestrale(db::Connection& conto, const wa::WorkArea& trimestri, engine::ProgressSink& progress) {
    namespace K = schema::VOR_ElabTrimestrale;
    // Every column but the table's own number, the figures of the quarterly TEG at 0.
    constexpr std::size_t kWritten = std::size(K::columns) - 1;
    QStringList names, marks;
    // Leaving out the last entry of K::columns is what skips the table's own number, so that
    // column has to stay last in the schema.
    for (std::size_t c = 0; c < kWritten; ++c) {
        names << QLatin1String(K::columns[c].name);
        marks << QStringLiteral("?");
    }
    // Finds a value's place by column name, so the schema's order may change. The name must be
    // among the written columns: indexOf's -1 would turn into a huge index.
    auto at = [&names](const char* column) { return static_cast<std::size_t>(names.indexOf(QLatin1String(column))); };

    // The fill is opened before the first insert and committed after the last; an exception in
    // between leaves the commit undone.
    db::PrintFill tx(conto, QLatin1String(K::name));
    db::Statement insert(conto, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(QLatin1String(K::name), names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", "))));
    const int n = trimestri.recordCount();
    int written = 0;
    if (n > 0) progress.progress(0, n, {});  // the bar from 0, once the table is emptied
    for (int pos = 0; pos < n; ++pos) {
        const wa::RowRef r = trimestri.rowAt(pos);
        // Skips quarters without overdraft, and also one whose lowest balance held for 0 days,
        // even if it carries a mark.
        if (r.getInt(Msc::XXX_NGiorni) > 0) {
            // Every parameter starts at 0.0, so columns not assigned below are stored as 0.
            db::Params p(kWritten, vb::Variant(0.0));
            p[at(K::CET_Trimestre)] = vb::Variant(r.getText(Msc::XXX_Trimestre));
            p[at(K::CET_DataInizioC)] = vb::Variant(r.getText(Msc::XXX_DataValuta));
            p[at(K::CET_DataFineC)] = vb::Variant(r.getText(Msc::XXX_DataValutaFine));
            // The V columns describe no second period here: both dates are default ones, and
            // CET_GiorniV carries the mark 0, 3 or 1 instead of a number of days.
            p[at(K::CET_DataInizioV)] = vb::Variant(vb::Date());
            p[at(K::CET_DataFineV)] = vb::Variant(vb::Date());
            p[at(K::CET_VLSaldo)] = vb::Variant(r.getDouble(Msc::XXX_VLSaldi));
            p[at(K::CET_VESaldo)] = vb::Variant(r.getDouble(Msc::XXX_VESaldi));
            p[at(K::CET_GiorniC)] = vb::Variant(r.getInt(Msc::XXX_NGiorni));
            p[at(K::CET_GiorniV)] = vb::Variant(r.getInt(Msc::XXX_NMassimo));  // the mark
            insert.exec(p);
            ++written;
        }
        // Skipped quarters count as steps too, so the bar reaches n even when fewer rows are
        // written.
        progress.progress(pos + 1, n, {});
    }
    tx.commit();
    return written;
}

}  // namespace recalc
