// Movement-type list, selection string and the bound filter built from it.

#include "common/account_fixture.h"
#include "engine/movement_types.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using fixture::d;

namespace {

std::vector<int> range(int from, int to) {
    std::vector<int> v(to - from + 1);
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(MovementTypes, ListAndSelectionString) {
    fixture::AccountFixture f;
    // Stored flags: "1" ticks a type; anything else, or a short string, does not.
    wa::WorkArea list = engine::TipoMovimenti_Carica(f.interno(), QStringLiteral("01 2x0"));
    ASSERT_EQ(list.recordCount(), 7);  // 1-5, 7, 8: type 6 is inactive
    EXPECT_EQ(list.absolutePosition(), 0);
    std::vector<long long> ids;
    std::vector<bool> ticked;
    for (int p = 0; p < list.recordCount(); ++p) {
        ids.push_back(list.rowAt(p).getInt(engine::TipiMov::TIM_ID));
        ticked.push_back(list.rowAt(p).getBool(engine::TipiMov::Selezionato));
    }
    EXPECT_EQ(ids, (std::vector<long long>{1, 2, 3, 4, 5, 7, 8}));
    EXPECT_EQ(ticked, (std::vector<bool>{false, true, false, false, false, false, false}));
    EXPECT_EQ(list.rowAt(0).getText(engine::TipiMov::Codice), "MGE");

    // Tick type 5 (as the elaboration settings do) and type 8; Null reads as not ticked.
    list.setValueAt(4, engine::TipiMov::Selezionato, true);
    list.setValueAt(6, engine::TipiMov::Selezionato, true);
    list.setValueAt(0, engine::TipiMov::Selezionato, vb::Variant::null());
    list.moveLast();
    const QString sel = engine::TipoMovimenti_Selezione(list);
    EXPECT_EQ(sel, QStringLiteral("01001001") + QString(22, '0'));
    EXPECT_EQ(list.absolutePosition(), 0);

    // Without stored flags nothing is ticked; an empty list gives thirty "0".
    wa::WorkArea plain = engine::TipoMovimenti_Carica(f.interno());
    EXPECT_EQ(engine::TipoMovimenti_Selezione(plain), QString(30, '0'));
    fixture::AccountFixture noTypes(false);
    wa::WorkArea empty = engine::TipoMovimenti_Carica(noTypes.interno(), QString(30, '1'));
    EXPECT_EQ(empty.recordCount(), 0);
    EXPECT_EQ(engine::TipoMovimenti_Selezione(empty), QString(30, '0'));
}

TEST(MovementTypes, FilterKeepsTheTypesNotSelected) {
    struct Case {
        const char* note;
        QString selection;
        std::vector<int> kept;
    };
    std::vector<int> allButThree = range(0, 30);
    allButThree.erase(std::find(allButThree.begin(), allButThree.end(), 3));
    const Case cases[] = {
        {"five characters, type 3 selected", QStringLiteral("00100"), {0, 1, 2, 4, 5}},
        {"thirty characters, type 3 selected", QStringLiteral("001") + QString(27, '0'), allButThree},
        {"thirty zeros", QString(30, '0'), range(0, 30)},
        {"type 1 selected leaves type 0 out with it", QStringLiteral("1") + QString(29, '0'), range(2, 30)},
        {"every type selected keeps nothing", QString(30, '1'), {}},
    };
    for (Case c : cases) {
        const auto f = engine::TipoMovimenti_Filtro(c.selection);
        EXPECT_EQ(f.tipi, c.kept) << c.note;
    }
    QString empty;
    const auto f = engine::TipoMovimenti_Filtro(empty);
    EXPECT_EQ(empty, QString(20, '0'));
    EXPECT_EQ(f.tipi, range(0, 20));
}

// The filter goes into a query as a bound condition; codes never become SQL text.
TEST(MovementTypes, FilterRunsAsBoundCondition) {
    fixture::AccountFixture f;
    for (int tipo : {0, 1, 2, 3, 6, 8})
        f.addMovement({.booked = d(2010, 1, 1), .euro = 1, .tipo = tipo});
    namespace M = schema::VOR_Movimenti;
    const auto count = [&](QString sel) {
        const auto filtro = engine::TipoMovimenti_Filtro(sel);
        return f.conto()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1=1").arg(QLatin1String(M::name)) +
                        filtro.clause(),
                    filtro.params())
            .toInt();
    };
    EXPECT_EQ(count(QString(30, '0')), 6);
    EXPECT_EQ(count(QStringLiteral("1") + QString(29, '0')), 4);  // types 0 and 1 out
    EXPECT_EQ(count(QStringLiteral("00100000")), 5);              // type 3 out; 6 passes
    EXPECT_EQ(count(QString(30, '1')), 0);
    EXPECT_EQ(count(QStringLiteral("0000")), 4);  // types beyond the string are out

    // A type none of the program's passes whatever the selection, for the reader to refuse.
    for (const char* tipo : {"NULL", "'abc'", "X'01'", "9", "-1", "2.5"}) {
        SCOPED_TRACE(tipo);
        const long long id = f.addMovement({.booked = d(2010, 1, 2), .euro = 1});
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_TipoOperazione = %1 WHERE MvB_ID = ?")
                           .arg(QLatin1String(tipo)),
                       {id});
        EXPECT_EQ(count(QString(30, '0')), 7);
        EXPECT_EQ(count(QString(30, '1')), 1);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    }
}

}  // namespace
