#include "reference/fidi_store.h"

#include "platform/currency.h"
#include "reference/dated_store.h"
#include "schema/layout.h"
#include "schema/record_fields_condizioni.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

namespace fidi {

namespace {

namespace F = schema::VOR_FIDI;
constexpr auto n = &schema::sql::name;
using schema::column;
using schema::own;
using wa::FieldType;

constexpr schema::LayoutField kFields[] = {
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_VLFido, "XXX_VLFido", FieldType::Double),
    own(XXX_VEFido, "XXX_VEFido", FieldType::Double),
    own(ID, "ID", FieldType::Int64),
    own(Digitata, "Digitata", FieldType::Bool),
};
static_assert(schema::inOrder(kFields, FieldCount));

}  // namespace

std::shared_ptr<wa::WorkArea> newArea() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields)); }

std::shared_ptr<wa::WorkArea> load(db::Connection& conto) {
    auto area = newArea();
    area->setLoadStamp(dated::loadStamp(conto, F::table, F::FID_ID));
    // Every row through its declaration: a row it refuses is named and nothing is shown.
    const schema::Tracciato& t = schema::tracciatoFidi();
    db::Query q = conto.query(schema::Tracciato_Select(t, F::FID_DataRuriridomento));
    while (q.next()) {
        const schema::Record r = schema::Tracciato_LeggiRecord(q, 0, t);
        area->addLoaded();
        area->setInt(ID, r.chiave);
        area->setDate(XXX_DataRuriridomento, r[0].toDate());
        area->setDouble(XXX_VLFido, r[1].toDouble());
        area->setDouble(XXX_VEFido, r[2].toDouble());
        area->setBool(Digitata, false);
    }
    area->moveFirst();
    return area;
}

vb::Date newRowDate(bool empty, vb::Date lastConfirmed, vb::Date today) {
    return empty ? vb::DateSerial(today.year(), 1, 1) : dated::yearAfter(lastConfirmed);
}

void appendRow(wa::WorkArea& area, vb::Date from) {
    area.addNew();
    area.setDate(XXX_DataRuriridomento, from);
    area.setDouble(XXX_VLFido, 0);
    area.setDouble(XXX_VEFido, 0);
    area.setInt(ID, 0);
    area.setBool(Digitata, false);
    area.setStatus(wa::StatusNew);
}

void save(db::Connection& conto, const wa::WorkArea& area, bool lire) {
    schema::RowWriter writer(conto, F::table, {F::FID_DataRuriridomento, F::FID_VLFido, F::FID_VEFido});
    const auto values = [lire](const wa::RowRef& row) -> db::Params {
        double l = row.getDouble(XXX_VLFido), e = row.getDouble(XXX_VEFido);
        // Only a typed row derives its twin: a stored pair rewritten from the entry
        // currency (a row restored, nothing typed) would change an amount nobody touched.
        if (row.getBool(Digitata)) {
            if (lire) e = currency::LireInEuro(l);
            else l = currency::EuroInLire(e);
        }
        return {row.getDate(XXX_DataRuriridomento), l, e};
    };
    // A row the window appended and nobody typed in, left without an amount. Only such a
    // row: dropping every new row of Euro 0 would throw away a credit line the user typed
    // as 0 (a revoked line) while the save reports success.
    const auto dropped = [](const wa::RowRef& row) {
        return row.status() == wa::StatusNew && !row.getBool(Digitata) && row.getDouble(XXX_VEFido) == 0;
    };
    dated::saveById(conto, area, {F::table, F::FID_ID, ID}, writer, values, dropped);
}

}  // namespace fidi
