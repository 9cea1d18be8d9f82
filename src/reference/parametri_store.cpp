/*
 * Moves the dated condition rows between the database table and a work area, and builds new rows
 * from a remembered one. Values travel by position: load, remember, appendRow and save all step
 * through the nine value fields by offset from XXX_PEntroFido, so the enum, the field list and the
 * column list must keep one order. The caller holds the Memoria between calls: remember fills it
 * from the current row and appendRow reads it. Stored rows are matched by id through
 * dated::saveById.
 */
#include "reference/parametri_store.h"

#include "reference/dated_store.h"
#include "schema/layout.h"
#include "schema/record_fields_condizioni.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

namespace parametri {

namespace {

namespace P = schema::VOR_Parametri;
constexpr auto n = &schema::sql::name;
using schema::column;
using schema::own;
using wa::FieldType;

// Offsets 0 to 4 from XXX_PEntroFido are the rates, held as Float; offsets 5 to 8 are the charges,
// held as Double. A field inserted in between shifts every loop below.
constexpr schema::LayoutField kFields[] = {
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_PEntroFido, "XXX_PEntroFido", FieldType::Float),
    own(XXX_PMassScoperto, "XXX_PMassScoperto", FieldType::Float),
    own(XXX_PFuoriFido, "XXX_PFuoriFido", FieldType::Float),
    own(XXX_PMassScopertoFF, "XXX_PMassScopertoFF", FieldType::Float),
    own(XXX_PRitenutaFiscale, "XXX_PRitenutaFiscale", FieldType::Float),
    own(XXX_VLSpeseOperazioni, "XXX_VLSpeseOperazioni", FieldType::Double),
    own(XXX_VESpeseOperazioni, "XXX_VESpeseOperazioni", FieldType::Double),
    own(XXX_VLSpeseConto, "XXX_VLSpeseConto", FieldType::Double),
    own(XXX_VESpeseConto, "XXX_VESpeseConto", FieldType::Double),
    own(ID, "ID", FieldType::Int64),
};
static_assert(schema::inOrder(kFields, FieldCount));

// The stored column of each value field, in field order from XXX_PEntroFido.
constexpr const char* kColumns[] = {P::SPE_PEntroFido,        P::SPE_PMassScoperto,     P::SPE_PFuoriFido,
                                    P::SPE_PMassScopertoFF,   P::SPE_PRitenutaFiscale,  P::SPE_VLSpeseOperazioni,
                                    P::SPE_VESpeseOperazioni, P::SPE_VLSpeseConto,      P::SPE_VESpeseConto};

}  // namespace

std::shared_ptr<wa::WorkArea> newArea() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields)); }

std::shared_ptr<wa::WorkArea> load(db::Connection& conto) {
    auto area = newArea();
    // Taken before the rows are read: a write landing between the two leaves an older stamp beside
    // newer rows, never a newer stamp over old rows.
    area->setLoadStamp(dated::loadStamp(conto, P::table, P::SPE_ID));
    // Every row through its declaration, whose fields follow the work area's from the date
    // on: a row it refuses is named and nothing is shown (a Null date read as 30/12/1899).
    const schema::Tracciato& t = schema::tracciatoParametri();
    static_assert(std::size(kColumns) == kRates + kCharges);
    db::Query q = conto.query(schema::Tracciato_Select(t, P::SPE_DataRuriridomento));
    while (q.next()) {
        const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
        area->addLoaded();
        area->setInt(ID, r.chiave);
        area->setDate(XXX_DataRuriridomento, r[0].toDate());
        // r[0] is the date, so value i sits at r[1 + i]: i = 5 reads r[6] into
        // XXX_VLSpeseOperazioni, the first charge.
        for (int i = 0; i < kRates + kCharges; ++i) area->setDouble(XXX_PEntroFido + i, r[std::size_t(1 + i)].toDouble());
    }
    area->moveFirst();
    return area;
}

// Needs a current row. The id is left out, so a row filled from the memory cannot take over the
// identity of the row it copies.
Memoria remember(const wa::WorkArea& area) {
    Memoria m;
    m.date = area.getDate(XXX_DataRuriridomento);
    for (int i = 0; i < kRates; ++i) m.rates[std::size_t(i)] = static_cast<float>(area.getDouble(XXX_PEntroFido + i));
    for (int i = 0; i < kCharges; ++i) m.charges[std::size_t(i)] = area.getDouble(XXX_VLSpeseOperazioni + i);
    return m;
}

// Does not update the memory from the row it adds: on a filled area, two calls without remember
// between them give two rows of the same date. On an empty area with today 15/05/2024 the row is
// dated 01/01/2024, and the reset keeps values of an earlier row out of it.
void appendRow(wa::WorkArea& area, Memoria& memoria, vb::Date today) {
    vb::Date from;
    if (area.recordCount() == 0) {
        memoria = Memoria{};
        from = vb::DateSerial(today.year(), 1, 1);
    } else {
        from = dated::yearAfter(memoria.date);
    }
    area.addNew();
    area.setDate(XXX_DataRuriridomento, from);
    for (int i = 0; i < kRates; ++i) area.setDouble(XXX_PEntroFido + i, memoria.rates[std::size_t(i)]);
    for (int i = 0; i < kCharges; ++i) area.setDouble(XXX_VLSpeseOperazioni + i, memoria.charges[std::size_t(i)]);
    area.setInt(ID, 0);
    area.setStatus(wa::StatusNew);
}

void save(db::Connection& conto, const wa::WorkArea& area) {
    schema::RowWriter writer(conto, P::table,
                             {P::SPE_DataRuriridomento, P::SPE_PEntroFido, P::SPE_PMassScoperto, P::SPE_PFuoriFido,
                              P::SPE_PMassScopertoFF, P::SPE_PRitenutaFiscale, P::SPE_VLSpeseOperazioni,
                              P::SPE_VESpeseOperazioni, P::SPE_VLSpeseConto, P::SPE_VESpeseConto});
    // Parameters follow the writer's column list by position: the date first, then i = 0 for
    // SPE_PEntroFido up to i = 8 for SPE_VESpeseConto.
    const auto values = [](const wa::RowRef& row) -> db::Params {
        db::Params v{row.getDate(XXX_DataRuriridomento)};
        for (int i = 0; i < kRates + kCharges; ++i) v.emplace_back(row.getDouble(XXX_PEntroFido + i));
        return v;
    };
    dated::saveById(conto, area, {P::table, P::SPE_ID, ID}, writer, values);
}

}  // namespace parametri
