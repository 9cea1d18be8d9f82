/*
 * Checks how texts typed above a list's columns become a row filter. Each case builds a new
 * three-row work area and a set of column filters, passes the filters to FilterGet, and compares
 * the expression, the date text left in the cell and the number of rows the predicate keeps. A
 * text that gives no condition leaves the list whole, while a few inputs raise vb::Error instead.
 */
#include "database/search_filter.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three rows: bank, movement count, last date.
std::shared_ptr<wa::WorkArea> list() {
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {"DBBanca", wa::FieldType::Text, 32}, {"DBMovimenti", wa::FieldType::Int64}, {"DBDataUMovimento", wa::FieldType::Date}});
    const struct {
        const char* bank;
        long long count;
        vb::Date last;
    } rows[] = {{"Banca d'Italia", 10, vb::Date::fromYmd(2010, 1, 5)},
                {"Credito Uno", 250, vb::Date::fromYmd(2011, 3, 9)},
                {"banca due", 99, vb::Date::fromYmd(2010, 1, 5)}};
    for (const auto& r : rows) {
        area->addNew();
        area->setValue(0, QString::fromUtf8(r.bank));
        area->setValue(1, r.count);
        area->setValue(2, r.last);
        area->update();
    }
    return area;
}

// The indexes 0 to 2 must match the field order in list(), because the predicate is applied to
// that area; the names are what the expression shows.
std::vector<database::ColumnFilter> filters(const char* bank, const char* count, const char* date) {
    return {{0, "DBBanca", wa::FieldType::Text, QString::fromUtf8(bank)},
            {1, "DBMovimenti", wa::FieldType::Int64, QString::fromUtf8(count)},
            {2, "DBDataUMovimento", wa::FieldType::Date, QString::fromUtf8(date)}};
}

}  // namespace

TEST(SearchFilter, TypedTextsBecomeConditionsAndTheirExpression) {
    struct Case {
        const char *bank, *count, *date;
        const char* expression;
        int rows;
        const char* dateAfter;  // the date cell's text afterwards
    };
    // Text matches from the start and ignores case, so "banca" keeps "Banca d'Italia" and "banca
    // due"; a leading * matches anywhere. A bare number means at least: "99" keeps 99 and 250.
    const Case cases[] = {
        {"", "", "", "", 3, ""},
        {"   ", " ", "", "", 3, ""},
        {"banca", "", "", "DBBanca LIKE 'banca*'", 2, ""},
        {"*uno", "", "", "DBBanca LIKE '*uno*'", 1, ""},
        {"*", "", "", "", 3, ""},
        {"Banca d'", "", "", "DBBanca LIKE 'Banca d''*'", 1, ""},
        {"", "99", "", "DBMovimenti>=99", 2, ""},
        {"", ">99", "", "DBMovimenti>99", 1, ""},
        {"", "<99", "", "DBMovimenti<99", 1, ""},
        {"", "=99", "", "DBMovimenti=99", 1, ""},
        {"", ">=99", "", "", 3, ""},
        {"", "<>99", "", "", 3, ""},
        {"", "abc", "", "", 3, ""},
        {"", "98,5", "", "DBMovimenti>=98", 2, ""},  // read up to the comma
        {"", "", "05/01/2010", "DBDataUMovimento=#05/01/2010#", 2, "05/01/2010"},
        {"", "", "05/01/201", "", 3, "05/01/201"},
        {"", "", "05/01/201x", "", 3, "05/01/201"},
        {"", "", "05-01-2010", "", 3, ""},
        {"", "100", "05/01/2010", "DBMovimenti>=100 AND DBDataUMovimento=#05/01/2010#", 0, "05/01/2010"},
        {"banca", "=10", "", "DBBanca LIKE 'banca*' AND DBMovimenti=10", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bank) + "|" + c.count + "|" + c.date);
        auto area = list();
        auto columns = filters(c.bank, c.count, c.date);
        // The call may rewrite the columns: "05/01/201x" comes back as "05/01/201", and
        // "05-01-2010" comes back empty.
        const database::FilterResult r = database::FilterGet(columns);
        EXPECT_EQ(r.expression, QString::fromUtf8(c.expression));
        EXPECT_EQ(columns[2].text, QString::fromUtf8(c.dateAfter));
        if (r.predicate)
            area->setFilter(r.predicate);
        EXPECT_EQ(area->recordCount(), c.rows);
    }
}

TEST(SearchFilter, FiltersTheListRefusesRaise) {
    // A * inside the text is refused, and so are numbers outside the signed 32-bit range, although
    // the column is Int64: 3000000000 exceeds 2147483647.
    for (auto [bank, count] : {std::pair{"ban*ca", ""}, std::pair{"", "3000000000"}, std::pair{"", ">-3000000000"}}) {
        auto columns = filters(bank, count, "");
        EXPECT_THROW(database::FilterGet(columns), vb::Error) << bank << count;
    }
}
