#include "reference/interessi_store.h"

#include "engine/average_rate.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "reference/dated_store.h"
#include "schema/layout.h"
#include "schema/record_fields.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

#include <algorithm>

namespace interessi {

namespace {

namespace H = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;

constexpr auto n = &schema::sql::name;

using schema::column;
using schema::own;
using wa::FieldType;

constexpr schema::LayoutField kHeaderFields[] = {
    column(Codice, H::table, H::Codice),
    column(Descrizione, H::table, H::Descrizione),
    own(Tipo, "Tipo", FieldType::Int32),
    own(Update, "Update", FieldType::Int32),
    own(ID, "ID", FieldType::Int64),
};
static_assert(schema::inOrder(kHeaderFields, HeaderFieldCount));

constexpr schema::LayoutField kRowFields[] = {
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_Giorno, "XXX_Giorno", FieldType::Int32),
    own(XXX_Mese, "XXX_Mese", FieldType::Int32),
    own(XXX_Anno, "XXX_Anno", FieldType::Int32),
    own(XXX_PInteresse, "XXX_PInteresse", FieldType::Float),
    own(XXX_VEInteresse, "XXX_VEInteresse", FieldType::Double),
    own(XXX_VLInteresse, "XXX_VLInteresse", FieldType::Double),
    own(XXX_PCMS, "XXX_PCMS", FieldType::Float),
    own(XXX_PInteresse1, "XXX_PInteresse1", FieldType::Float),
    own(XXX_VEInteresse1, "XXX_VEInteresse1", FieldType::Double),
    own(XXX_VLInteresse1, "XXX_VLInteresse1", FieldType::Double),
    own(XXX_PCMS1, "XXX_PCMS1", FieldType::Float),
    own(XXX_PInteresse2, "XXX_PInteresse2", FieldType::Float),
    own(XXX_VEInteresse2, "XXX_VEInteresse2", FieldType::Double),
    own(XXX_VLInteresse2, "XXX_VLInteresse2", FieldType::Double),
    own(XXX_PCMS2, "XXX_PCMS2", FieldType::Float),
    own(XXX_PInteresse3, "XXX_PInteresse3", FieldType::Float),
    own(XXX_VEInteresse3, "XXX_VEInteresse3", FieldType::Double),
    own(XXX_VLInteresse3, "XXX_VLInteresse3", FieldType::Double),
    own(XXX_PCMS3, "XXX_PCMS3", FieldType::Float),
    own(Digitata, "Digitata", FieldType::Bool),
    own(LatoDigitato, "LatoDigitato", FieldType::Int32),
    own(LatoDigitato1, "LatoDigitato1", FieldType::Int32),
    own(LatoDigitato2, "LatoDigitato2", FieldType::Int32),
    own(LatoDigitato3, "LatoDigitato3", FieldType::Int32),
};
static_assert(schema::inOrder(kRowFields, RowFieldCount));

// The leading digits of a code as a number; none gives 0.
long long leadingNumber(const QString& code) {
    long long value = 0;
    for (QChar c : code.trimmed()) {
        if (!c.isDigit()) break;
        value = std::min(value * 10 + c.digitValue(), 999'999'999'999LL);
    }
    return value;
}

bool blank(const vb::Variant& v) { return v.toString().trimmed().isEmpty(); }

// Each row of a rate table with a fingerprint of its values as read.
db::TableStamp::Rows impronte(const engine::RateTable& table) {
    db::TableStamp::Rows rows;
    rows.reserve(table.rows.size());
    for (const engine::RateRow& r : table.rows) {
        db::TableStamp::Fingerprint f;
        f << static_cast<quint64>(r.from.serial());
        for (int b = 0; b < 4; ++b) f << r.terms.rate[b] << r.terms.limit[b] << r.lireLimit[b] << r.cms[b];
        rows.emplace_back(r.id, f.h);
    }
    return rows;
}

}  // namespace

int tipoOfMode(int mode) { return mode == 0 ? 2 : mode == 1 ? 1 : 0; }

bool fuoriData(const QString& codice, std::optional<vb::Date> latest, vb::Date today) {
    if (!latest) return false;
    const int series = static_cast<int>(vb::Val(QStringView(codice).right(2)));
    const int months = (today.year() * 12 + today.month()) - (latest->year() * 12 + latest->month());
    if (series >= 1 && series <= 7) return months > 3;
    if (series >= 12 && series <= 15) return today - *latest > 1;
    if (series >= 16 && series <= 17) return months > 1;
    return false;
}

std::shared_ptr<wa::WorkArea> newHeaders() {
    return std::make_shared<wa::WorkArea>(schema::fieldDefs(kHeaderFields));
}

std::shared_ptr<wa::WorkArea> newRows() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kRowFields)); }

std::shared_ptr<wa::WorkArea> loadHeaders(db::Connection& conn, int tipo, vb::Date today) {
    auto area = newHeaders();
    loadHeadersInto(*area, conn, tipo, today);
    return area;
}

void loadHeadersInto(wa::WorkArea& list, db::Connection& conn, int tipo, vb::Date today) {
    wa::WorkArea* area = &list;
    // Only the account's tables are saved, so only they are checked at the save.
    if (tipo == 0) area->setLoadStamp(dated::loadStamp(conn, H::table, H::TIN_ID));
    // A kind no writer stores would leave its table out of every list in silence.
    schema::Tracciato_ControllaColonna(conn, schema::tracciatoTestateTassi(), H::TIN_Tipo);
    db::Query q = conn.query(QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 <> 0 AND %4 = ? ORDER BY %1 ASC")
                                 .arg(n(H::TIN_ID), n(H::Codice), n(H::Descrizione), n(H::TIN_Tipo), n(H::name),
                                      n(H::Attivo)),
                             {tipo});
    const engine::RateSources general{&conn, nullptr, {}};
    while (q.next()) {
        area->addLoaded();
        area->setValue(ID, q.value(0));
        area->setValue(Codice, q.value(1));
        area->setValue(Descrizione, q.value(2));
        area->setInt(Tipo, q.getInt(3));
        int update = 0;
        if (tipo != 0) {
            const engine::RateTable rows = engine::readRateTable(static_cast<int>(q.getInt(0)), general);
            std::optional<vb::Date> latest;
            if (!rows.empty()) latest = rows.rows.back().from;
            update = fuoriData(q.getText(1), latest, today) ? 1 : 0;
        }
        area->setInt(Update, update);
    }
    area->moveFirst();
}

void placeOn(wa::WorkArea& headers, const QString& codice) {
    headers.moveFirst();
    if (headers.eof() || codice.isEmpty()) return;
    if (!headers.find([&codice](const wa::RowRef& r) { return r.getText(Codice) == codice; })) headers.moveFirst();
}

std::shared_ptr<wa::WorkArea> loadRows(const engine::RateSources& sources, long long tableId, int tipo) {
    auto area = newRows();
    if (tableId == 0) return area;
    const int reference = static_cast<int>(tipo == 1 || tipo == 2 ? tableId : -tableId);
    const engine::RateTable table = engine::readRateTable(reference, sources);
    // An account table's rows are replaced as a whole at the save: the stamp covers them,
    // taken from the rows just read; the save's check reads the table again the same way.
    if (reference < 0 && sources.conto)
        area->setLoadStamp(std::make_shared<const db::TableStamp>(db::TableStamp::ofRead(
            *sources.conto, n(R::name), n(R::TIR_ID), impronte(table), [reference](db::Connection& c) {
                return impronte(engine::readRateTable(reference, engine::RateSources{nullptr, &c, {}}));
            })));
    for (const engine::RateRow& r : table.rows) {
        area->addLoaded();
        area->setDate(XXX_DataRuriridomento, r.from);
        area->setInt(XXX_Giorno, r.from.day());
        area->setInt(XXX_Mese, r.from.month());
        area->setInt(XXX_Anno, r.from.year());
        for (int b = 0; b < 4; ++b) {
            // The fourth band has no upper limit, whatever is stored.
            area->setDouble(bandField(b, Rate), r.terms.rate[b]);
            area->setDouble(bandField(b, EuroLimit), b == 3 ? 0.0 : r.terms.limit[b]);
            area->setDouble(bandField(b, LireLimit), b == 3 ? 0.0 : r.lireLimit[b]);
            area->setDouble(bandField(b, Cms), r.cms[b]);
            area->setInt(LatoDigitato + b, LatoNessuno);
        }
        area->setBool(Digitata, false);
    }
    area->moveFirst();
    return area;
}

QString tassoMedio(wa::WorkArea& rows, prompt::Prompt& prompt) {
    float average = engine::TassoMedio_Calcola(rows, QStringLiteral("XXX_DataRuriridomento"),
                                                QStringLiteral("XXX_PInteresse"), std::nullopt, std::nullopt, prompt);
    // Rows all on one date weigh no day: their average is the rate in force from that
    // date, the last row of the date order (the rows stand sorted by date now); the
    // weighting alone would show 0,0000 for a table whose only rate is 10 %.
    const int n = rows.recordCount();
    if (n > 0 && !rows.rowAt(0).isNull(XXX_DataRuriridomento) && !rows.rowAt(n - 1).isNull(XXX_DataRuriridomento) &&
        rows.rowAt(0).getDate(XXX_DataRuriridomento) == rows.rowAt(n - 1).getDate(XXX_DataRuriridomento))
        average = static_cast<float>(rows.rowAt(n - 1).getDouble(XXX_PInteresse));
    return vb::Format(average, u"##0.0000");
}

bandrows::BandValues bandsOf(const wa::WorkArea& rows) {
    bandrows::BandValues v;
    for (int b = 0; b < 4; ++b) {
        v.rate[b] = static_cast<float>(rows.getDouble(bandField(b, Rate)));
        v.cms[b] = static_cast<float>(rows.getDouble(bandField(b, Cms)));
        v.euro[b] = rows.getDouble(bandField(b, EuroLimit));
        v.lire[b] = rows.getDouble(bandField(b, LireLimit));
    }
    return v;
}

void appendRow(wa::WorkArea& rows, vb::Date from, const bandrows::BandValues& bands) {
    rows.addNew();
    rows.setDate(XXX_DataRuriridomento, from);
    rows.setInt(XXX_Giorno, from.day());
    rows.setInt(XXX_Mese, from.month());
    rows.setInt(XXX_Anno, from.year());
    for (int b = 0; b < 4; ++b) {
        rows.setDouble(bandField(b, Rate), bands.rate[b]);
        rows.setDouble(bandField(b, EuroLimit), bands.euro[b]);
        rows.setDouble(bandField(b, LireLimit), bands.lire[b]);
        rows.setDouble(bandField(b, Cms), bands.cms[b]);
        rows.setInt(LatoDigitato + b, LatoNessuno);
    }
    rows.setBool(Digitata, false);
}

QString nextCode(db::Connection& conto, const wa::WorkArea& headers) {
    // The highest number among all the codes, not the number of the code that sorts
    // last: behind a code such as "ABC" the new table would take "0001" again, and two
    // tables of one code would have the rates of either looked up by it.
    long long highest = 0;
    db::Query q = conto.query(QStringLiteral("SELECT %1 FROM %2").arg(n(H::Codice), n(H::name)));
    while (q.next()) highest = std::max(highest, leadingNumber(q.getText(0)));
    for (int pos = 0; pos < headers.recordCount(); ++pos) {
        const wa::RowRef row = headers.rowAt(pos);
        if (row.getInt(Tipo) == 0 && row.isNull(ID)) highest = std::max(highest, leadingNumber(row.getText(Codice)));
    }
    return QStringLiteral("%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

void addHeader(wa::WorkArea& headers, const QString& codice) {
    headers.addNew();
    headers.setText(Codice, codice);
    headers.setText(Descrizione, QStringLiteral(" "));
    headers.setInt(Tipo, 0);
    headers.setInt(Update, 0);
}

namespace {

// The rows area as the new row set of table `id`.
void writeRows(db::Connection& conto, long long id, const wa::WorkArea& rows) {
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(R::name), n(R::TIR_IDTestata)), {id});
    std::vector<int> kept;
    for (int pos = 0; pos < rows.recordCount(); ++pos)
        if (rows.rowAt(pos).status() != wa::StatusDeleted) kept.push_back(pos);
    // A trailing row with no rate that the window appended and nobody touched is only the
    // next row offered for typing; a zero row the user typed or confirmed is real data.
    if (kept.size() > 1 && rows.rowAt(rows.recordCount() - 1).status() != wa::StatusDeleted) {
        const wa::RowRef last = rows.rowAt(kept.back());
        bool zero = true;
        for (int b = 0; b < 4; ++b) zero = zero && vb::Single(last.getDouble(bandField(b, Rate))) == 0.0;
        if (zero && last.status() == wa::StatusNew && !last.getBool(Digitata)) kept.pop_back();
    }
    schema::RowWriter writer(
        conto, R::table,
        {R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse, R::TIR_VEInteresse, R::TIR_VLInteresse,
         R::TIR_PCMS, R::TIR_PInteresse1, R::TIR_VEInteresse1, R::TIR_VLInteresse1, R::TIR_PCMS1, R::TIR_PInteresse2,
         R::TIR_VEInteresse2, R::TIR_VLInteresse2, R::TIR_PCMS2, R::TIR_PInteresse3, R::TIR_VEInteresse3,
         R::TIR_VLInteresse3, R::TIR_PCMS3});
    for (int pos : kept) {
        const wa::RowRef row = rows.rowAt(pos);
        db::Params values{id, row.getDate(XXX_DataRuriridomento)};
        for (int b = 0; b < 4; ++b) {
            double euro = row.getDouble(bandField(b, EuroLimit));
            double lire = row.getDouble(bandField(b, LireLimit));
            // Only the side typed since the load is the user's; the other follows it. A pair
            // nobody typed is written as read: derived again from the currency in force, a
            // stored pair with one side 0 would lose the limit of its band.
            const auto side = row.getInt(LatoDigitato + b);
            if (side == LatoEuro) lire = currency::EuroInLire(euro);
            if (side == LatoLire) euro = currency::LireInEuro(lire);
            values.emplace_back(row.getDouble(bandField(b, Rate)));
            values.emplace_back(euro);
            values.emplace_back(lire);
            values.emplace_back(row.getDouble(bandField(b, Cms)));
        }
        writer.insert(values);
    }
}

}  // namespace

void save(db::Connection& conto, const wa::WorkArea& headers, int rowsOwner, const wa::WorkArea* rows,
          vb::Date today, QString& writing) {
    writing.clear();
    const QString find = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(n(H::TIN_ID), n(H::name));
    const QString eraseHeader = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(H::name), n(H::TIN_ID));
    const QString eraseRows = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(n(R::name), n(R::TIR_IDTestata));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, 0)")
                               .arg(n(H::name), n(H::Codice), n(H::Descrizione), n(H::Attivo),
                                    n(H::DataRuriridomento), n(H::TIN_Tipo));
    const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ?, %5 = 0 WHERE %6 = ?")
                               .arg(n(H::name), n(H::Descrizione), n(H::Attivo), n(H::DataRuriridomento),
                                    n(H::TIN_Tipo), n(H::TIN_ID));

    db::Transaction tx(conto);
    // Another copy of the program may have saved since the load: its tables are not
    // overwritten nor duplicated.
    if (const db::TableStamp* stamp = headers.loadStamp()) {
        std::vector<long long> touched;
        for (int pos = 0; pos < headers.recordCount(); ++pos) {
            const wa::RowRef h = headers.rowAt(pos);
            const wa::RowStatus state = h.status();
            if (h.getInt(Tipo) == 0 && h.getInt(ID) != 0 && (state == wa::StatusDeleted || state == wa::StatusChanged))
                touched.push_back(h.getInt(ID));
        }
        stamp->verify(conto, touched);
    }
    for (int pos = 0; pos < headers.recordCount(); ++pos) {
        const wa::RowRef h = headers.rowAt(pos);
        if (h.getInt(Tipo) != 0) continue;  // general tables are read only
        writing = h.getText(Descrizione).trimmed();
        long long id = h.getInt(ID);
        if (h.status() == wa::StatusDeleted) {
            if (id != 0) {
                conto.exec(eraseHeader, {id});
                conto.exec(eraseRows, {id});
            }
            continue;
        }
        if (blank(h.value(Codice)) || blank(h.value(Descrizione))) {
            if (h.status() == wa::StatusRead) continue;  // stored so, and not touched
            // A table without its name is refused, never passed over with its rates.
            writing = h.getText(Codice).trimmed();
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Il campo 'Descrizione' non può essere vuoto"));
        }
        bool found = false;
        if (id != 0) {
            db::Query q = conto.query(find, {id});
            found = q.next();
        }
        if (!found) {
            conto.exec(insert, {h.getText(Codice), h.getText(Descrizione), true, today});
            id = conto.lastInsertId();
        } else if (h.status() == wa::StatusChanged) {
            conto.exec(update, {h.getText(Descrizione), true, today, id});
        } else {
            continue;
        }
        if (pos == rowsOwner && rows) {
            if (const db::TableStamp* stamp = rows->loadStamp()) stamp->verifyAll(conto);
            writeRows(conto, id, *rows);
        }
    }
    tx.commit();
    writing.clear();
}

void saveDescriptions(db::Connection& interno, const wa::WorkArea& headers, QString& writing) {
    writing.clear();
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(n(H::name), n(H::Descrizione), n(H::TIN_ID));
    db::Transaction tx(interno);
    for (int pos = 0; pos < headers.recordCount(); ++pos) {
        const wa::RowRef h = headers.rowAt(pos);
        if (h.getInt(Tipo) != 2 || h.status() != wa::StatusChanged) continue;
        writing = h.getText(Descrizione).trimmed();
        if (blank(h.value(Descrizione))) {
            writing = h.getText(Codice).trimmed();
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Il campo 'Descrizione' non può essere vuoto"));
        }
        interno.exec(update, {h.getText(Descrizione), h.getInt(ID)});
    }
    tx.commit();
    writing.clear();
}

}  // namespace interessi
