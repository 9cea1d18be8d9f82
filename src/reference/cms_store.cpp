#include "reference/cms_store.h"

#include "engine/cms_rows.h"

#include "platform/currency.h"
#include "reference/dated_store.h"
#include "schema/layout.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

namespace cms {

namespace {

namespace C = schema::VOR_CMS;
constexpr auto n = &schema::sql::name;
using schema::own;
using wa::FieldType;

constexpr schema::LayoutField kFields[] = {
    own(XXX_DataRuriridomento, "XXX_DataRuriridomento", FieldType::Date),
    own(XXX_Giorno, "XXX_Giorno", FieldType::Int32),
    own(XXX_Mese, "XXX_Mese", FieldType::Int32),
    own(XXX_Anno, "XXX_Anno", FieldType::Int32),
    own(XXX_VELimite, "XXX_VELimite", FieldType::Double),
    own(XXX_VLLimite, "XXX_VLLimite", FieldType::Double),
    own(XXX_PCMS, "XXX_PCMS", FieldType::Float),
    own(XXX_VELimite1, "XXX_VELimite1", FieldType::Double),
    own(XXX_VLLimite1, "XXX_VLLimite1", FieldType::Double),
    own(XXX_PCMS1, "XXX_PCMS1", FieldType::Float),
    own(XXX_VELimite2, "XXX_VELimite2", FieldType::Double),
    own(XXX_VLLimite2, "XXX_VLLimite2", FieldType::Double),
    own(XXX_PCMS2, "XXX_PCMS2", FieldType::Float),
    own(XXX_VELimite3, "XXX_VELimite3", FieldType::Double),
    own(XXX_VLLimite3, "XXX_VLLimite3", FieldType::Double),
    own(XXX_PCMS3, "XXX_PCMS3", FieldType::Float),
    own(XXX_ID, "XXX_ID", FieldType::Int32),
    own(Digitata, "Digitata", FieldType::Bool),
    own(LatoDigitato, "LatoDigitato", FieldType::Int32),
    own(LatoDigitato1, "LatoDigitato1", FieldType::Int32),
    own(LatoDigitato2, "LatoDigitato2", FieldType::Int32),
    own(LatoDigitato3, "LatoDigitato3", FieldType::Int32),
};
static_assert(schema::inOrder(kFields, FieldCount));

// The stored columns of each band: rate, Euro limit, Lire limit.
constexpr const char* kBandColumns[4][3] = {{C::CMS_PCMS1, C::CMS_VELimite1, C::CMS_VLLimite1},
                                            {C::CMS_PCMS2, C::CMS_VELimite2, C::CMS_VLLimite2},
                                            {C::CMS_PCMS3, C::CMS_VELimite3, C::CMS_VLLimite3},
                                            {C::CMS_PCMS4, C::CMS_VELimite4, C::CMS_VLLimite4}};

void fillDate(wa::WorkArea& area, vb::Date d) {
    area.setDate(XXX_DataRuriridomento, d);
    area.setInt(XXX_Giorno, d.day());
    area.setInt(XXX_Mese, d.month());
    area.setInt(XXX_Anno, d.year());
}

}  // namespace

std::shared_ptr<wa::WorkArea> newArea() { return std::make_shared<wa::WorkArea>(schema::fieldDefs(kFields)); }

std::shared_ptr<wa::WorkArea> load(db::Connection& conto) {
    auto area = newArea();
    area->setLoadStamp(dated::loadStamp(conto, C::table, C::CMS_ID));
    std::vector<RigaCMS> rows;
    readRows(conto, rows);
    for (const RigaCMS& r : rows) {
        area->addLoaded();
        area->setInt(XXX_ID, r.id);
        fillDate(*area, r.data);
        for (int b = 0; b < 4; ++b) {
            area->setDouble(bandField(b, Rate), r.rate[b]);
            area->setDouble(bandField(b, EuroLimit), r.veLimite[b]);
            area->setDouble(bandField(b, LireLimit), r.vlLimite[b]);
            area->setInt(LatoDigitato + b, 0);
        }
        area->setBool(Digitata, false);
    }
    area->moveFirst();
    return area;
}

void appendRow(wa::WorkArea& area, vb::Date from) {
    area.addNew();
    fillDate(area, from);
    for (int f = XXX_VELimite; f <= XXX_PCMS3; ++f) area.setDouble(f, 0);
    area.setInt(XXX_ID, 0);
    area.setBool(Digitata, false);
    for (int b = 0; b < 4; ++b) area.setInt(LatoDigitato + b, 0);
    area.setStatus(wa::StatusNew);
}

void save(db::Connection& conto, wa::WorkArea& area, bool lire) {
    // The rows written, in work-area order.
    std::vector<int> written;
    for (int pos = 0; pos < area.recordCount(); ++pos)
        if (area.rowAt(pos).status() != wa::StatusDeleted) written.push_back(pos);
    // A trailing row of zero rates the window offered and nobody touched is left out. Only
    // such a row: pruning any zero-rate last row would delete a typed zero-rate row; and it
    // goes also when a deleted row follows it, or the untouched row would be stored as a
    // zero CMS from its date.
    if (written.size() > 1) {
        const wa::RowRef last = area.rowAt(written.back());
        bool zero = true;
        for (int b = 0; b < 4; ++b) zero = zero && last.getDouble(bandField(b, Rate)) == 0;
        if (zero && last.status() == wa::StatusNew && !last.getBool(Digitata)) written.pop_back();
    }

    std::vector<const char*> columns{C::CMS_DataRuriridomento};
    for (const auto& band : kBandColumns)
        for (const char* c : band) columns.push_back(c);
    std::vector<long long> ids;
    {
        db::Transaction tx(conto);
        if (const db::TableStamp* stamp = area.loadStamp()) {
            std::vector<long long> stored;
            for (int pos = 0; pos < area.recordCount(); ++pos)
                if (const long long id = area.rowAt(pos).getInt(XXX_ID); id != 0) stored.push_back(id);
            stamp->verify(conto, stored);
        }
        conto.exec(QStringLiteral("DELETE FROM %1").arg(n(C::name)));
        schema::RowWriter writer(conto, C::table,
                                 {C::CMS_DataRuriridomento, C::CMS_PCMS1, C::CMS_VELimite1, C::CMS_VLLimite1,
                                  C::CMS_PCMS2, C::CMS_VELimite2, C::CMS_VLLimite2, C::CMS_PCMS3, C::CMS_VELimite3,
                                  C::CMS_VLLimite3, C::CMS_PCMS4, C::CMS_VELimite4, C::CMS_VLLimite4});
        for (const int pos : written) {
            const wa::RowRef row = area.rowAt(pos);
            db::Params v{row.getDate(XXX_DataRuriridomento)};
            for (int b = 0; b < 4; ++b) {
                double e = row.getDouble(bandField(b, EuroLimit)), l = row.getDouble(bandField(b, LireLimit));
                // Only a typed pair is derived from the currency in force: a pair nobody typed,
                // converted again at every save, would have a stored limit changed by rounding.
                if (row.getInt(LatoDigitato + b) != 0) {
                    if (lire) e = currency::LireInEuro(l);
                    else l = currency::EuroInLire(e);
                }
                v.emplace_back(static_cast<double>(static_cast<float>(row.getDouble(bandField(b, Rate)))));
                v.emplace_back(e);
                v.emplace_back(l);
            }
            ids.push_back(writer.insert(v));
        }
        tx.commit();
    }
    // The rows now stand under new ids; the next save checks against this table.
    // The rows not written (deleted, or the trailing row left out) are stored no more.
    std::vector<long long> idOf(std::size_t(area.recordCount()), 0);
    for (std::size_t i = 0; i < written.size(); ++i) idOf[std::size_t(written[i])] = ids[i];
    // Every row keeps its state (the table is rewritten whole at each save anyway).
    for (int pos = 0; pos < area.recordCount(); ++pos) {
        const wa::RowStatus state = area.rowAt(pos).status();
        area.setValueAt(pos, XXX_ID, idOf[std::size_t(pos)]);
        area.setStatusAt(pos, state);
    }
    area.setLoadStamp(dated::loadStamp(conto, C::table, C::CMS_ID));
}

}  // namespace cms
