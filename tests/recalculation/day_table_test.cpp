// The recalculation's day table: its hundred fields in their fixed order, names, types and
// text sizes, a new table open and empty, and a second run on a table of its own.

#include "recalc_fixture.h"
#include "recalculation/day_table.h"

#include <vector>

using namespace recalctest;
using recalc::RecalcOutcome;
namespace Ric = recalc::Ric;

namespace {

struct Expected {
    QString name;
    wa::FieldType type;
    int size = 0;
};

// The layout written out field by field, bands from their stem, side and number.
std::vector<Expected> expectedLayout() {
    using T = wa::FieldType;
    std::vector<Expected> e;
    auto dbl = [&e](std::initializer_list<const char*> names) {
        for (const char* n : names) e.push_back({QLatin1String(n), T::Double});
    };
    e.push_back({"XXX_DataValuta", T::Text, 10});
    dbl({"XXX_VLTotali", "XXX_VETotali", "XXX_VLSaldiNC", "XXX_VESaldiNC", "XXX_VLInteressi", "XXX_VEInteressi"});
    e.push_back({"XXX_VLInteressiCap", T::Text, 18});
    e.push_back({"XXX_VEInteressiCap", T::Text, 18});
    dbl({"XXX_VLSaldi", "XXX_VESaldi"});
    e.push_back({"XXX_Giorni", T::Int64});
    dbl({"XXX_VLNumeriD", "XXX_VENumeriD", "XXX_VLNumeriC", "XXX_VENumeriC"});
    e.push_back({"XXX_PInteresseD", T::Float});
    e.push_back({"XXX_PInteresseC", T::Float});
    dbl({"XXX_VLInteresseD", "XXX_VEInteresseD", "XXX_VLInteresseC", "XXX_VEInteresseC", "XXX_VLRitenuta",
         "XXX_VERitenuta"});
    for (const char side : {'C', 'D'})
        for (int k = 1; k <= 4; ++k) {
            const QString s = QChar(side) + QString::number(k);
            e.push_back({"XXX_PInteresse" + s, T::Float});
            for (const char* stem : {"XXX_VLInteresse", "XXX_VEInteresse", "XXX_VLLimite", "XXX_VELimite",
                                     "XXX_VLNumeri", "XXX_VENumeri"})
                e.push_back({QLatin1String(stem) + s, T::Double});
        }
    dbl({"XXX_VLNumeriS", "XXX_VENumeriS"});
    e.push_back({"XXX_DataOperazione", T::Text, 10});
    dbl({"XXX_VLTotaliD", "XXX_VETotaliD", "XXX_VLTotaliC", "XXX_VETotaliC"});
    e.push_back({"XXX_GiornoSeriale", T::Int64});
    e.push_back({"XXX_IDTabellaTassiC", T::Int64});
    e.push_back({"TabellaTassiC", T::Text, 64});
    e.push_back({"XXX_IDTabellaTassiD", T::Int64});
    e.push_back({"TabellaTassiD", T::Text, 64});
    e.push_back({"XXX_Capitalizzazione", T::Int32});
    e.push_back({"XXX_Operazioni", T::Int32});
    e.push_back({"XXX_NCapitalizzazione", T::Int32});
    dbl({"XXX_VLInteresseDProg", "XXX_VEInteresseDProg", "XXX_VLInteresseCProg", "XXX_VEInteresseCProg",
         "XXX_VEInteressiNC"});
    return e;
}

TEST(RecalcDayTable, HundredFieldsInTheirOrderWithTypesAndSizes) {
    const auto t = recalc::RIC_CreaWorkArea();
    const std::vector<Expected> e = expectedLayout();
    ASSERT_EQ(e.size(), 100u);
    ASSERT_EQ(t->fieldCount(), 100);
    EXPECT_EQ(t->recordCount(), 0);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i + 1);  // the column's number in the layout
        EXPECT_EQ(t->fieldDef(i).name, e[std::size_t(i)].name);
        EXPECT_EQ(t->fieldDef(i).type, e[std::size_t(i)].type);
        if (e[std::size_t(i)].type == wa::FieldType::Text) {
            EXPECT_EQ(t->fieldDef(i).size, e[std::size_t(i)].size);
        }
    }
    // The band helper reaches the same columns: 25 is the first credit rate, 80 the last debit numbers.
    EXPECT_EQ(t->fieldDef(Ric::band(true, 0, Ric::PInteresse)).name, "XXX_PInteresseC1");
    EXPECT_EQ(t->fieldDef(Ric::band(true, 0, Ric::PInteresse)).name, t->fieldDef(24).name);
    EXPECT_EQ(t->fieldDef(Ric::band(false, 3, Ric::VENumeri)).name, t->fieldDef(79).name);

    // A row nobody wrote reads 0 and the empty text; the capitalised texts take an empty
    // value and an empty text.
    t->addNew();
    EXPECT_EQ(t->getDouble(Ric::band(false, 2, Ric::VEInteresse)), 0.0);
    EXPECT_EQ(t->getDouble(Ric::XXX_VEInteressiNC), 0.0);
    EXPECT_EQ(t->getText(Ric::TabellaTassiC), QString());
    t->setNull(Ric::XXX_VLInteressiCap);
    t->setText(Ric::XXX_VEInteressiCap, QString());
    EXPECT_EQ(t->getText(Ric::XXX_VLInteressiCap), QString());
    EXPECT_EQ(t->getText(Ric::XXX_VEInteressiCap), QString());
    t->setText(Ric::XXX_DataValuta, QStringLiteral("31/12/2005"));
    EXPECT_EQ(t->getText(Ric::XXX_DataValuta), "31/12/2005");
}

// Each run has a table of its own, ended by "TOTALI"; the unused last column reads 0 in every row.
TEST(RecalcDayTable, EachRunGetsANewTableAndTheUnusedColumnReadsZero) {
    Recalc t;
    t.move(d(2005, 2, 1), 1000, "A");
    t.move(d(2005, 7, 1), 3000, "D");
    t.credit({rate(d(2000, 1, 1), 2)});
    t.debit({rate(d(2000, 1, 1), 9)});
    t.quarterly();
    const auto first = t.run();
    ASSERT_EQ(first.outcome, RecalcOutcome::Completed);
    const auto second = t.run();
    ASSERT_EQ(second.outcome, RecalcOutcome::Completed);
    EXPECT_NE(first.rstRicalcolo.get(), second.rstRicalcolo.get());
    EXPECT_EQ(first.rstRicalcolo->recordCount(), second.rstRicalcolo->recordCount());
    const wa::WorkArea& tab = *second.rstRicalcolo;
    ASSERT_GT(tab.recordCount(), 1);
    EXPECT_EQ(tab.rowAt(tab.recordCount() - 1).getText(Ric::XXX_DataValuta), "TOTALI");
    for (int pos = 0; pos < tab.recordCount(); ++pos) {
        EXPECT_EQ(tab.rowAt(pos).getDouble(Ric::XXX_VEInteressiNC), 0.0) << pos;
        if (pos + 1 < tab.recordCount()) {
            const QString text = tab.rowAt(pos).getText(Ric::XXX_DataValuta);
            EXPECT_EQ(text.size(), 10) << pos;
            EXPECT_EQ(tab.rowAt(pos).getInt(Ric::XXX_GiornoSeriale),
                      vb::Date::fromYmd(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt()).serial())
                << pos;
        }
    }
}

}  // namespace
