/*
 * Builds the empty table that a recalculation fills, with its 100 fields in the order of the Ric
 * enum. A field's position is simply its turn among the add calls, so a field added, removed or
 * moved here needs the same change in the enum; otherwise code that uses the enum reaches the
 * wrong column.
 */
#include "recalculation/day_table.h"

namespace recalc {

std::shared_ptr<wa::WorkArea> RIC_CreaWorkArea() {
    using wa::FieldType;
    std::vector<wa::FieldDef> f;
    f.reserve(Ric::FieldCount);
    auto add = [&f](QString name, FieldType type, int size = 0) { f.push_back({std::move(name), type, size}); };
    const auto D = FieldType::Double;
    add("XXX_DataValuta", FieldType::Text, 10);
    for (const char* n : {"XXX_VLTotali", "XXX_VETotali", "XXX_VLSaldiNC", "XXX_VESaldiNC", "XXX_VLInteressi",
                          "XXX_VEInteressi"})
        add(n, D);
    // The two capitalised interest fields are text, unlike the amounts around them, and so need a
    // size.
    add("XXX_VLInteressiCap", FieldType::Text, 18);
    add("XXX_VEInteressiCap", FieldType::Text, 18);
    add("XXX_VLSaldi", D);
    add("XXX_VESaldi", D);
    add("XXX_Giorni", FieldType::Int64);
    for (const char* n : {"XXX_VLNumeriD", "XXX_VENumeriD", "XXX_VLNumeriC", "XXX_VENumeriC"}) add(n, D);
    add("XXX_PInteresseD", FieldType::Float);
    add("XXX_PInteresseC", FieldType::Float);
    for (const char* n : {"XXX_VLInteresseD", "XXX_VEInteresseD", "XXX_VLInteresseC", "XXX_VEInteresseC",
                          "XXX_VLRitenuta", "XXX_VERitenuta"})
        add(n, D);
    // Credit comes first because BandsC precedes BandsD. Names count bands from 1 but band()
    // counts from 0: XXX_VLLimiteC2 is band(true, 1, VLLimite), that is 24 + 7 * 1 + 3 = 34.
    for (const QChar side : {QChar('C'), QChar('D')})
        for (int k = 1; k <= 4; ++k) {
            const QString s = QString(side) + QString::number(k);
            add("XXX_PInteresse" + s, FieldType::Float);
            // With PInteresse added just before, these stems must keep the order of BandField,
            // since band() adds that value as an offset.
            for (const char* stem : {"XXX_VLInteresse", "XXX_VEInteresse", "XXX_VLLimite", "XXX_VELimite",
                                     "XXX_VLNumeri", "XXX_VENumeri"})
                add(QLatin1String(stem) + s, D);
        }
    add("XXX_VLNumeriS", D);
    add("XXX_VENumeriS", D);
    add("XXX_DataOperazione", FieldType::Text, 10);
    for (const char* n : {"XXX_VLTotaliD", "XXX_VETotaliD", "XXX_VLTotaliC", "XXX_VETotaliC"}) add(n, D);
    add("XXX_GiornoSeriale", FieldType::Int64);
    add("XXX_IDTabellaTassiC", FieldType::Int64);
    add("TabellaTassiC", FieldType::Text, 64);
    add("XXX_IDTabellaTassiD", FieldType::Int64);
    add("TabellaTassiD", FieldType::Text, 64);
    add("XXX_Capitalizzazione", FieldType::Int32);
    add("XXX_Operazioni", FieldType::Int32);
    add("XXX_NCapitalizzazione", FieldType::Int32);
    for (const char* n : {"XXX_VLInteresseDProg", "XXX_VEInteresseDProg", "XXX_VLInteresseCProg",
                          "XXX_VEInteresseCProg", "XXX_VEInteressiNC"})
        add(n, D);
    return std::make_shared<wa::WorkArea>(std::move(f));
}

}  // namespace recalc
