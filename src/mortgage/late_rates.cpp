/*
 * Loads, proposes and saves the late-interest rates of a mortgage, moving them between two
 * database tables and a work area. Loading finds the header first, because its id selects the
 * rows, and stamps the state of both tables on the area. Saving checks that stamp, rewrites the
 * tables in one transaction, then puts a fresh stamp on the area so that the next save compares
 * against its own result. Reads share one column list and one row reader, which must stay in step.
 */
#include "mortgage/late_rates.h"

#include "platform/currency.h"
#include "schema/record_fields.h"
#include "schema/layout.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

namespace mortgage::late {

namespace {

namespace T = schema::ZEL_InteressiT;
namespace R = schema::ZEL_InteressiR;
namespace sql = schema::sql;
using schema::own;
using wa::FieldType;

// Entries sit at the index of their Field value: XXX_PMora is 4 and comes fifth. A new field goes
// at the same place in both the enum and this table.
constexpr schema::LayoutField kFields[] = {
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_Giorno, "XXX_Giorno", FieldType::Int32),
    own(XXX_Mese, "XXX_Mese", FieldType::Int32),
    own(XXX_Anno, "XXX_Anno", FieldType::Int32),
    own(XXX_PMora, "XXX_PMora", FieldType::Float),
    own(XXX_VEMora, "XXX_VEMora", FieldType::Double),
    own(XXX_VLMora, "XXX_VLMora", FieldType::Double),
};
static_assert(schema::inOrder(kFields, FieldCount));

// Both tables as the save checks them: the rows by their id, the headers by their id
// negated, so that a header another window rewrote or removed counts as a change too.
std::shared_ptr<const db::TableStamp> stampOf(db::Connection& conn) {
    // The first arg call takes nine names and fills %1 to %9; the second fills the lowest markers
    // left, %10 to %14. Both halves of the UNION ALL must keep six columns, so a column added to
    // one side needs a partner on the other.
    const QString q =
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 UNION ALL SELECT -%8, %9, %10, %11, %12, %13 FROM %14")
            .arg(sql::name(R::TIR_ID), sql::name(R::TIR_DataRuriridomento), sql::name(R::TIR_PInteresse),
                 sql::name(R::TIR_VEInteresse), sql::name(R::TIR_VLInteresse), sql::name(R::TIR_IDTestata),
                 sql::name(R::name), sql::name(T::TIN_ID), sql::name(T::Codice))
            .arg(sql::name(T::Descrizione), sql::name(T::Attivo), sql::name(T::DataRuriridomento), sql::name(T::TIN_Tipo),
                 sql::name(T::name));
    return std::make_shared<const db::TableStamp>(
        db::TableStamp::ofQuery(conn, sql::name(R::name), sql::name(R::TIR_ID), q));
}

// Writes the date together with its day, month and year, so the four fields can't disagree. The
// save reads only the whole date.
void fillDate(wa::WorkArea& area, vb::Date d) {
    area.setDate(XXX_DataRuriridomento, d);
    area.setInt(XXX_Giorno, d.day());
    area.setInt(XXX_Mese, d.month());
    area.setInt(XXX_Anno, d.year());
}

// readRate takes these columns by position, 0 to 3, so the order is part of the contract. The text
// stops after the table name because callers append their own WHERE or ORDER BY.
QString rateSelect() {
    return QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
        .arg(sql::name(R::TIR_DataRuriridomento), sql::name(R::TIR_PInteresse), sql::name(R::TIR_VEInteresse),
             sql::name(R::TIR_VLInteresse), sql::name(R::name));
}

// The declared fields of a rate row, found once, and one row read through them (the
// columns of rateSelect).
struct RateFields {
    // Must stay the first member: the references below are initialised from it, and members are
    // initialised in declaration order.
    const schema::Tracciato& t = schema::tracciatoTassiMora();
    const schema::Campo &data = t.campo(R::TIR_DataRuriridomento), &mora = t.campo(R::TIR_PInteresse),
                        &ve = t.campo(R::TIR_VEInteresse), &vl = t.campo(R::TIR_VLInteresse);
};

Rate readRate(const db::Query& q, const RateFields& f) {
    const schema::RigaLetta riga = schema::RigaLetta::numerata(f.t.riga, 0);  // the row has no number
    return {schema::Campo_Leggi(q, 0, f.data, riga).toDate(),
            static_cast<float>(schema::Campo_Leggi(q, 1, f.mora, riga).toDouble()),
            schema::Campo_LeggiNumero(q, 2, f.ve, riga), schema::Campo_LeggiNumero(q, 3, f.vl, riga)};
}

}  // namespace

std::shared_ptr<wa::WorkArea> newArea() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields)); }

Header loadHeader(db::Connection& conn) {
    Header out;
    {
        // With several matching headers the lowest id wins. The save writes Attivo as true and the
        // type as kTipo, so a header it has written meets this filter.
        auto q = conn.query(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5<>0 AND %6=? ORDER BY %1 ASC")
                                .arg(sql::name(T::TIN_ID), sql::name(T::Codice), sql::name(T::Descrizione),
                                     sql::name(T::name), sql::name(T::Attivo), sql::name(T::TIN_Tipo)),
                            {kTipo});
        // Without a row, out keeps its defaults: the constant code and description, id 0 and
        // stored false.
        if (q.next()) {
            out.id = q.getInt(0);
            out.codice = q.getText(1);
            out.descrizione = q.getText(2);
            out.stored = true;
        }
    }
    return out;
}

std::shared_ptr<wa::WorkArea> loadRows(db::Connection& conn, long long headerId) {
    auto area = newArea();
    // Stamped before the rows are read: a change made between the two steps then makes the save
    // refuse. Stamped afterwards, that change would pass as already seen while the area held older
    // rows.
    area->setLoadStamp(stampOf(conn));
    // Header 0 gives an area with no rows but still stamped, so a header or rate stored elsewhere
    // in the meantime is noticed at save.
    if (headerId != 0) {
        auto q = conn.query(rateSelect() + QStringLiteral(" WHERE %1=? ORDER BY %2, %3 ASC")
                                               .arg(sql::name(R::TIR_IDTestata), sql::name(R::TIR_DataRuriridomento),
                                                    sql::name(R::TIR_ID)),
                            {headerId});
        const RateFields f;
        while (q.next()) {
            const Rate r = readRate(q, f);
            area->addLoaded();
            fillDate(*area, r.data);
            area->setDouble(XXX_PMora, r.mora);
            area->setDouble(XXX_VEMora, r.veMora);
            area->setDouble(XXX_VLMora, r.vlMora);
        }
    }
    // Filling leaves the last row added as the current one; callers get the area placed at its
    // start.
    area->moveFirst();
    return area;
}

Loaded load(db::Connection& conn) {
    Loaded out;
    out.header = loadHeader(conn);
    out.area = loadRows(conn, out.header.id);
    return out;
}

std::vector<Rate> readRates(db::Connection& conn) {
    std::vector<Rate> out;
    auto q = conn.query(rateSelect() +
                        QStringLiteral(" ORDER BY %1, %2").arg(sql::name(R::TIR_DataRuriridomento), sql::name(R::TIR_ID)));
    // Each value through its declaration: a rate read as 0 for a Null, or infinite, would
    // give the late interest of a rate nobody set. The amounts may be absent (0).
    const RateFields f;
    while (q.next()) out.push_back(readRate(q, f));
    return out;
}

// The work area hands the rate back as a double, narrowed here to the float that RigaCopia holds.
// The date is filled as well, though propose takes its own date from the caller.
RigaCopia copyOf(const wa::WorkArea& area) {
    RigaCopia c;
    c.data = area.getDate(XXX_DataRuriridomento);
    c.mora = static_cast<float>(area.getDouble(XXX_PMora));
    c.veMora = area.getDouble(XXX_VEMora);
    c.vlMora = area.getDouble(XXX_VLMora);
    return c;
}

void propose(wa::WorkArea& area, const RigaCopia& copia, vb::Date from) {
    area.addNew();
    fillDate(area, from);
    area.setDouble(XXX_PMora, copia.mora);
    area.setDouble(XXX_VEMora, copia.veMora);
    area.setDouble(XXX_VLMora, copia.vlMora);
    // While a row is New the save passes over it, so a proposal that was not confirmed never
    // reaches the table.
    area.setStatus(wa::StatusNew);
}

void save(db::Connection& conn, wa::WorkArea& area, bool lire, vb::Date today) {
    // Rows are inserted in area order, so sorting first makes the table follow the dates. The sort
    // stays on the area even if the save then fails.
    area.sort({{XXX_DataRuriridomento}});
    // Declared outside the transaction block so that it outlives it and reaches the area only once
    // the commit has succeeded.
    std::shared_ptr<const db::TableStamp> stamp;
    {
        db::Transaction tx(conn);
        // Rates written elsewhere since the load would be wiped by this rewrite: refused first.
        if (const db::TableStamp* loaded = area.loadStamp()) loaded->verifyAll(conn);

        // The column order here must match the order of the values below.
        schema::RowWriter header(conn, T::table,
                                 {T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento, T::TIN_Tipo});
        const db::Params values{QString::fromLatin1(kCodice), QString::fromLatin1(kDescrizione), true, today, kTipo};
        // The lookup goes by code alone, whatever the type or Attivo, and takes the lowest id. The
        // update then sets both of those again.
        const vb::Variant found = conn.scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %1 LIMIT 1")
                .arg(sql::name(T::TIN_ID), sql::name(T::name), sql::name(T::Codice)),
            {QString::fromLatin1(kCodice)});
        long long id = 0;
        if (found.isEmpty() || found.isNull()) {
            id = header.insert(values);
        } else {
            id = found.toLongLong();
            header.update(values, T::TIN_ID, id);
        }

        // No WHERE clause: rows under any other header go too, which is why the stamp covers the
        // whole table and not one header's rows.
        conn.exec(QStringLiteral("DELETE FROM %1").arg(sql::name(R::name)));
        // Lire comes before Euro here, the reverse of rateSelect. The first five columns take the
        // row's values and the other thirteen take zeros.
        schema::RowWriter rows(conn, R::table,
                               {R::TIR_DataRuriridomento, R::TIR_PInteresse, R::TIR_VLInteresse, R::TIR_VEInteresse,
                                R::TIR_IDTestata, R::TIR_PCMS, R::TIR_PInteresse1, R::TIR_PInteresse2,
                                R::TIR_PInteresse3, R::TIR_PCMS1, R::TIR_PCMS2, R::TIR_PCMS3, R::TIR_VLInteresse1,
                                R::TIR_VLInteresse2, R::TIR_VLInteresse3, R::TIR_VEInteresse1, R::TIR_VEInteresse2,
                                R::TIR_VEInteresse3});
        const RateFields f;
        const schema::Campo* scritti[] = {&f.data, &f.mora, &f.vl, &f.ve};  // the writer's order
        const schema::RigaLetta riga = schema::RigaLetta::numerata(f.t.riga, 0);
        for (int pos = 0; pos < area.recordCount(); ++pos) {
            const wa::RowRef row = area.rowAt(pos);
            // As the table has just been emptied, skipping a row is what removes it: Deleted rows
            // vanish here and New ones are not stored.
            if (row.status() != wa::StatusRead && row.status() != wa::StatusChanged) continue;
            // The amount of the currency in force is the one typed; the other follows from it.
            const double vl = lire ? row.getDouble(XXX_VLMora) : currency::EuroInLire(row.getDouble(XXX_VEMora));
            // Only the amount in the typed currency is read from the row. With lire true, VLMora
            // is stored as it stands and VEMora is computed from it, whatever the area's own
            // VEMora holds.
            const double ve = lire ? currency::LireInEuro(row.getDouble(XXX_VLMora)) : row.getDouble(XXX_VEMora);
            // The first four values line up with scritti, which the check below walks by index;
            // the header id comes fifth and is not checked. A refusal raises before the commit, so
            // the DELETE does not take effect either.
            db::Params v{row.getDate(XXX_DataRuriridomento), row.getDouble(XXX_PMora), vl, ve, id};
            // What the readers would refuse is never stored: the next load and run would refuse it.
            for (std::size_t i = 0; i < std::size(scritti); ++i) schema::Campo_ControllaScrittura(*scritti[i], v[i], riga);
            // Five values plus thirteen zeros make the eighteen columns named in the writer;
            // adding a column there means changing this count.
            for (int i = 0; i < 13; ++i) v.emplace_back(0.0);
            rows.insert(v);
        }
        // Taken after the inserts and before the commit, so it describes exactly what this save
        // wrote. Taken after the commit, it could absorb another window's change and hide it from
        // the next check.
        stamp = stampOf(conn);
        tx.commit();
    }
    // Without the new stamp, a second save from the same window would take the first one's rewrite
    // for someone else's change and be refused.
    area.setLoadStamp(std::move(stamp));
}

}  // namespace mortgage::late
