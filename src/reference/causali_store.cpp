/*
 * Moves reason codes between the internal database and a work area, and back again. Both loads
 * share one fill step; the editor's load also stamps the table, and the save checks that stamp
 * before it writes. The save relies on each row's id and status: id 0 means the row was never
 * stored, and the status selects delete, update, insert or nothing. Ids, statuses and the stamp
 * are not renewed after a commit, so the area must be loaded again before a further save.
 */
#include "reference/causali_store.h"

#include "platform/error.h"
#include "schema/layout.h"
#include "schema/record_fields_causali.h"
#include "schema/sql.h"

namespace causali {

namespace {

namespace C = schema::VOR_Causali;

constexpr auto n = &schema::sql::name;

using schema::column;
using schema::own;
using wa::FieldType;

constexpr schema::LayoutField kFields[] = {
    column(Codice, C::table, C::Codice),
    column(Descrizione, C::table, C::Descrizione),
    column(TMB_Segno, C::table, C::TMB_Segno),
    column(TMB_Operazione, C::table, C::TMB_Operazione),
    column(TMB_ID, C::table, C::TMB_ID),
    column(TMB_Codice, C::table, C::TMB_Codice),
};
// Fields are addressed by their enum value, so the layout must list them in enum order; a mismatch
// stops the build.
static_assert(schema::inOrder(kFields, FieldCount));

bool blank(const vb::Variant& v) { return v.toString().trimmed().isEmpty(); }

// The active reason codes, each row through the declaration.
void fill(wa::WorkArea& area, const std::vector<schema::Causale>& rows, bool ledger) {
    for (const schema::Causale& c : rows) {
        // addLoaded comes first because the setValue calls fill the row it adds. Rows added this
        // way count as read, so a save skips them until they are edited.
        area.addLoaded();
        area.setValue(TMB_ID, c.id);
        area.setValue(Codice, c.codice);
        area.setValue(Descrizione, c.descrizione);
        area.setValue(TMB_Segno, c.segno);
        // The editor sees false for a debit whatever is stored; the ledger gets the stored flag.
        area.setValue(TMB_Operazione, !ledger && isDebit(c.segno) ? false : c.dataValuta);
        // The editor keeps the short code as stored, because a save writes this field back; only
        // the ledger gets the padded or substituted form.
        area.setValue(TMB_Codice, ledger ? quickCode(c.breve, c.descrizione) : c.breve);
    }
}

}  // namespace

bool isDebit(const QString& segno) { return segno.toUpper().startsWith(QLatin1Char('D')); }

std::shared_ptr<wa::WorkArea> newWorkArea() {
    return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields));
}

std::shared_ptr<wa::WorkArea> load(db::Connection& interno) {
    auto area = newWorkArea();
    // The stamp is taken before the rows are read, so a change made between the two steps is still
    // noticed at the save.
    area->setLoadStamp(std::make_shared<const db::TableStamp>(db::TableStamp::take(interno, n(C::name), n(C::TMB_ID))));
    fill(*area, schema::Causali_Leggi(interno, n(C::Descrizione)), false);
    area->moveFirst();
    return area;
}

std::shared_ptr<wa::WorkArea> loadForLedger(db::Connection& interno) {
    auto area = newWorkArea();
    fill(*area, schema::Causali_Leggi(interno, n(C::TMB_Codice) + QStringLiteral(", ") + n(C::Descrizione)), true);
    // The query orders by the stored code, but a blank one is now listed by its description:
    // "Bonifico" shows as "Bon" and must move away from the blanks.
    area->sort({{TMB_Codice}});
    area->moveFirst();
    return area;
}

QString quickCode(const QString& stored, const QString& descrizione) {
    const QString code = stored.trimmed();
    // "AB" becomes "AB "; a code longer than three characters is not cut, and a description
    // shorter than three is not padded.
    return code.isEmpty() ? descrizione.left(3) : code.leftJustified(3, QLatin1Char(' '));
}

QString newCode(vb::DateTime now) {
    const vb::Date d = now.date;
    const int s = now.seconds;
    // The seconds count from midnight: 49530 gives 13, 45 and 30, hence "134530" after the date.
    return vb::Format(d, u"yymmdd") + QStringLiteral("%1%2%3")
                                          .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                          .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                          .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void save(db::Connection& interno, wa::WorkArea& area, vb::Date today) {
    // Rows without a code, a description or a sign are never written. A stored row's sign
    // is as the reader took it: an older file's blank one allows both sides, and dropping
    // its row here lost what was typed into it, or its delete mark, under a save reported done.
    area.moveFirst();
    // The loop advances only past kept rows: it relies on deleteRow leaving the cursor on the
    // following row, or at the end.
    while (!area.eof()) {
        if (blank(area.value(Codice)) || blank(area.value(Descrizione)) ||
            (blank(area.value(TMB_Segno)) && area.getInt(TMB_ID) == 0))
            area.deleteRow();
        else
            area.moveNext();
    }

    // The join puts " = ?, " only between names, so the last column gets its own " = ?". The
    // column order must match the insert's and that of the values bound below.
    const QString columns = QStringList{n(C::Codice),      n(C::Descrizione),    n(C::DataRuriridomento), n(C::Attivo),
                                        n(C::TMB_Segno),   n(C::TMB_Operazione), n(C::TMB_Codice)}
                                .join(QStringLiteral(" = ?, ")) +
                            QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(n(C::name), columns, n(C::TMB_ID));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(n(C::name), n(C::Codice), n(C::Descrizione), n(C::DataRuriridomento),
                                    n(C::Attivo), n(C::TMB_Segno), n(C::TMB_Operazione), n(C::TMB_Codice));
    const QString erase = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(C::name), n(C::TMB_ID));

    // One transaction, not row by row: after a failure the rows keep their states, so
    // new rows already inserted would be inserted a second time by the next save.
    db::Transaction tx(interno);
    // Another copy of the program may have saved since the load: its rows are not
    // overwritten nor duplicated.
    if (const db::TableStamp* stamp = area.loadStamp()) {
        // Only stored rows this save will change or delete are checked by id; new rows have no id
        // to compare.
        std::vector<long long> touched;
        for (int pos = 0; pos < area.recordCount(); ++pos) {
            const wa::RowRef row = area.rowAt(pos);
            const wa::RowStatus state = row.status();
            if (row.getInt(TMB_ID) != 0 && (state == wa::StatusDeleted || state == wa::StatusChanged))
                touched.push_back(row.getInt(TMB_ID));
        }
        stamp->verify(interno, touched);
    }
    for (int pos = 0; pos < area.recordCount(); ++pos) {
        const wa::RowRef row = area.rowAt(pos);
        const long long id = row.getInt(TMB_ID);  // a new row has none: 0
        const wa::RowStatus state = row.status();
        if (state == wa::StatusDeleted) {
            // A row added and deleted before any save has nothing in the table to remove.
            if (id != 0) interno.exec(erase, {id});
        } else if (state == wa::StatusChanged || state == wa::StatusNew) {
            db::Params values{row.value(Codice),    row.value(Descrizione),    today,
                              true,                 row.value(TMB_Segno),      row.value(TMB_Operazione),
                              row.value(TMB_Codice)};
            if (id == 0) {
                interno.exec(insert, values);
            } else {
                // The id goes last, to bind the WHERE placeholder that follows the seven columns.
                values.emplace_back(id);
                // No row updated means the row has gone from the table. The throw skips the
                // commit, so the writes already made in this save are undone too.
                if (interno.exec(update, values) == 0)
                    throw vb::Error(vb::ErrorCode::DatabaseNoRow,
                                    QStringLiteral("La causale %1 non è più presente nella tabella %2")
                                        .arg(row.getText(Codice).trimmed(), n(C::name)));
            }
        }
    }
    tx.commit();
}

// Acts on the table directly, with no stamp check; the count of deleted rows is ignored, so an id
// no longer present raises nothing here.
void remove(db::Connection& interno, long long id) {
    interno.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(C::name), n(C::TMB_ID)), {id});
}

}  // namespace causali
