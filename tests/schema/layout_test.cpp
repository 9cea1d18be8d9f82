/*
 * Checks how a layout, a list of schema columns and fields of its own, becomes work-area field
 * definitions. Each column brings its name, type and text width from the schema, while an own
 * field states them itself; the order is checked at compile time and the definitions at run time.
 */
#include "schema/layout.h"

#include <gtest/gtest.h>

namespace {

// Each stored kind reads as its work-area type; texts keep their width.
TEST(Layout, StoredColumnsTakeTypeAndWidthFromTheSchema) {
    namespace C = schema::VOR_Causali;
    namespace M = schema::VOR_Movimenti;
    // Each enumerator is the position of its field in the array, and Count is one past the last.
    enum { Id, Codice, Data, Importo, Segno, Tipo, Operazione, Own, Count };
    constexpr schema::LayoutField fields[] = {
        schema::column(Id, C::table, C::TMB_ID),
        schema::column(Codice, C::table, C::Codice),
        schema::column(Data, M::table, M::DataRuriridomento),
        schema::column(Importo, M::table, M::MvB_VEImporto),
        schema::column(Segno, M::table, M::MvB_Segno),
        schema::column(Tipo, M::table, M::MvB_TipoOperazione),
        schema::column(Operazione, M::table, M::MvB_Operazione),
        schema::own(Own, "Proprio", wa::FieldType::Text, 7),
    };
    static_assert(schema::inOrder(fields, Count));
    // A count that differs from the array's length is refused even when the fields are in order.
    static_assert(!schema::inOrder(fields, Count - 1));

    const std::vector<wa::FieldDef> defs = schema::fieldDefs(fields);
    struct Expect {
        const char* name;
        wa::FieldType type;
        // Only texts have a width; the other types expect 0.
        int size;
    } expected[] = {
        {"TMB_ID", wa::FieldType::Int64, 0},           {"Codice", wa::FieldType::Text, 12},
        {"DataRuriridomento", wa::FieldType::Date, 0}, {"MvB_VEImporto", wa::FieldType::Double, 0},
        {"MvB_Segno", wa::FieldType::Text, 1},         {"MvB_TipoOperazione", wa::FieldType::Int32, 0},
        {"MvB_Operazione", wa::FieldType::Bool, 0},    {"Proprio", wa::FieldType::Text, 7},
    };
    ASSERT_EQ(defs.size(), std::size(expected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(defs[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(defs[i].type, expected[i].type);
        EXPECT_EQ(defs[i].size, expected[i].size);
    }
    // Checked directly by kind: Single keeps a type of its own, apart from Double, and Short reads
    // as Int32.
    EXPECT_EQ(schema::fieldType(schema::Kind::Single), wa::FieldType::Float);
    EXPECT_EQ(schema::fieldType(schema::Kind::Short), wa::FieldType::Int32);
}

}  // namespace
