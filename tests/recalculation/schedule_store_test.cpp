// The schedule of rate tables by period: the default periods, loading, new rows, the
// save that replaces the stored schedule in one go, and the checks of the start cells.

#include "recalc_fixture.h"
#include "recalculation/schedule_store.h"
#include "schema/columns.h"

using namespace recalctest;
namespace P = recalc::periodi;

namespace {

// Exercises the functions of recalc::periodi on a fixture account that Standard prepares: rate
// tables first, then the list built from them, which load() and AddNew both take. store() plants
// raw rows in VOR_Ricalcolo, past Periodi_Scrivi, and load() turns them into a work area. The
// tests then compare two pictures as lists of Row, the work area through shown() and the database
// table through stored(). The start cells need no account: they are judged from three texts, two
// limits and a prompt.
struct Standard {
    Recalc t;
    // The ids as addRateTable returned them. The list and the schedule hold the account's own
    // table with its id negated, so the sign tells it from a general table.
    int t08, t16, t17, own;
    std::shared_ptr<wa::WorkArea> tabelle;
    Standard() {
        t08 = t.f.addRateTable(fixture::Internal, "TASSO_08");
        t16 = t.f.addRateTable(fixture::Internal, "TASSO_16");
        t17 = t.f.addRateTable(fixture::Internal, "TASSO_17");
        own = t.f.addRateTable(fixture::Account, "CONTO");
        tabelle = P::TabelleTassi_Carica(t.f.conto(), t.f.interno());
    }
    // The first booking's date matters here for an empty schedule: with the default argument the
    // load then proposes a single row from 01/04/1997. Messages collect in t.prompt, which later
    // calls of the same test share.
    P::Schedule load(vb::Date primo = d(2005, 10, 10)) {
        return P::Periodi_Leggi(t.f.conto(), t.f.interno(), *tabelle, primo, t.prompt);
    }
    // The variants let a test plant what the editor would not: a date given as text, or codes left
    // null. The D arguments go to the TassiP columns and the C arguments to the TassiA ones.
    void store(vb::Variant when, long long idD, vb::Variant codD, long long idC, vb::Variant codC) {
        namespace R = schema::VOR_Ricalcolo;
        t.f.insert(t.f.conto(), R::name,
                   {{R::DataRuriridomento, when}, {R::RIC_IDTassiP, idD}, {R::RIC_CodTassiP, codD},
                    {R::RIC_IDTassiA, idC}, {R::RIC_CodTassiA, codC}});
    }
};

// descD defaults to empty so that expected rows can be written with three values. The comparison
// includes it, so rows taken from a work area must pass through withoutDesc() first.
struct Row {
    vb::Date start;
    QString codD, codC, descD = {};
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument lookup when a comparison of rows fails. The description is not
// printed, so two rows that differ in it alone look the same in the message.
[[maybe_unused]] void PrintTo(const Row& r, std::ostream* os) {
    *os << r.start.toString().toStdString() << " " << r.codD.toStdString() << "/" << r.codC.toStdString();
}
std::vector<Row> shown(const wa::WorkArea& w) {
    std::vector<Row> out;
    for (int pos = 0; pos < w.recordCount(); ++pos) {
        const wa::RowRef r = w.rowAt(pos);
        out.push_back({r.getDate(P::XXX_DataInizio), r.getText(P::XXX_CodTabellaD), r.getText(P::XXX_CodTabellaC),
                       r.getText(P::XXX_TabellaDDesc)});
    }
    return out;
}
// Two periods may start on the same day, as the defaults for an early first booking do, so RIC_ID
// settles their order. The start goes through storedDay because a test may have stored it as text.
std::vector<Row> stored(db::Connection& conto) {
    std::vector<Row> out;
    auto q = conto.query(QStringLiteral(
        "SELECT DataRuriridomento, RIC_CodTassiP, RIC_CodTassiA FROM VOR_Ricalcolo ORDER BY DataRuriridomento, RIC_ID"));
    while (q.next()) out.push_back({recalc::storedDay(q.value(0)), q.getText(1), q.getText(2), QString()});
    return out;
}
std::vector<Row> withoutDesc(std::vector<Row> rows) {
    for (Row& r : rows) r.descD.clear();
    return rows;
}

}  // namespace

TEST(RecalcSchedule, RateTableList) {
    Standard s;
    std::vector<std::pair<QString, long long>> got;
    for (int pos = 0; pos < s.tabelle->recordCount(); ++pos)
        got.push_back({s.tabelle->rowAt(pos).getText(P::Descrizione), s.tabelle->rowAt(pos).getInt(P::ID)});
    // Order counts here: the entries stand by description, so "Nessun Criterio" with id 0 falls
    // between the account's table and the general ones.
    const std::vector<std::pair<QString, long long>> expected = {
        {"CONTO", -s.own}, {"Nessun Criterio", 0}, {"TASSO_08", s.t08}, {"TASSO_16", s.t16}, {"TASSO_17", s.t17}};
    EXPECT_EQ(got, expected);
}

// The account's headers unreadable: the list keeps what was read before, the general
// tables and "Nessun Criterio", in order of description, and the failure is raised.
TEST(RecalcSchedule, ARateTableListCutByAFailedReadKeepsWhatWasRead) {
    Standard s;
    s.t.f.conto().exec(QStringLiteral("ALTER TABLE VOR_InteressiT RENAME TO VOR_InteressiT_Altrove"));
    // The list is passed in as an argument because a return value would be lost when the load
    // throws. Whatever was read before the failure can then still be reached through it.
    std::shared_ptr<wa::WorkArea> list;
    EXPECT_THROW(P::TabelleTassi_Carica(s.t.f.conto(), s.t.f.interno(), list), vb::Error);
    ASSERT_TRUE(list);
    std::vector<std::pair<QString, long long>> got;
    for (int pos = 0; pos < list->recordCount(); ++pos)
        got.push_back({list->rowAt(pos).getText(P::Descrizione), list->rowAt(pos).getInt(P::ID)});
    const std::vector<std::pair<QString, long long>> expected = {
        {"Nessun Criterio", 0}, {"TASSO_08", s.t08}, {"TASSO_16", s.t16}, {"TASSO_17", s.t17}};
    EXPECT_EQ(got, expected);
}

TEST(RecalcSchedule, DefaultPeriodsByFirstBooking) {
    const vb::Date d9704 = d(1997, 4, 1);
    // The dates sit on both sides of each limit. Up to 11/07/1992 two rows share the first booking
    // as start, from 12/07/1992 to 31/03/1997 one row does, and from 01/04/1997 the start stays at
    // that day, so a first booking on 10/10/2005 still gives 01/04/1997.
    struct Case {
        vb::Date primo;
        std::vector<Row> rows;
    } cases[] = {
        {d(1990, 3, 15), {{d(1990, 3, 15), "TASSO_08", "TASSO_08"}, {d(1990, 3, 15), "TASSO_17", "TASSO_16"}}},
        {d(1992, 7, 11), {{d(1992, 7, 11), "TASSO_08", "TASSO_08"}, {d(1992, 7, 11), "TASSO_17", "TASSO_16"}}},
        {d(1992, 7, 12), {{d(1992, 7, 12), "TASSO_17", "TASSO_16"}}},
        {d(1997, 3, 31), {{d(1997, 3, 31), "TASSO_17", "TASSO_16"}}},
        {d(1997, 4, 1), {{d9704, "TASSO_08", "TASSO_08"}}},
        {d(2005, 10, 10), {{d9704, "TASSO_08", "TASSO_08"}}},
    };
    for (const auto& c : cases) {
        // Each case needs an account of its own: the save at the end of the case would otherwise
        // leave a stored schedule, and the next load would read that instead of proposing
        // defaults.
        Standard s;
        const P::Schedule sc = s.load(c.primo);
        // Proposed rows are not in the table yet, so the schedule counts as changed from the
        // start.
        EXPECT_TRUE(sc.modificati);
        EXPECT_EQ(withoutDesc(shown(*sc.periodi)), c.rows) << c.primo.toString().toStdString();
        const wa::RowRef last = sc.periodi->rowAt(sc.periodi->recordCount() - 1);
        EXPECT_EQ(last.status(), wa::StatusNew);
        EXPECT_EQ(last.getText(P::XXX_TabellaCDesc), last.getText(P::XXX_CodTabellaC));  // the tables' descriptions
        // The last row's credit code is TASSO_08 or TASSO_16 in each case, so the id is checked
        // against the table its code names.
        EXPECT_EQ(last.getInt(P::XXX_IDTabellaC), last.getText(P::XXX_CodTabellaC) == "TASSO_08" ? s.t08 : s.t16);
        // Stored as they are, even unchanged.
        P::Periodi_Scrivi(s.t.f.conto(), *sc.periodi);
        EXPECT_EQ(stored(s.t.f.conto()), c.rows);
    }
}

TEST(RecalcSchedule, LoadAddAndSaveAsShown) {
    Standard s;
    // The later start is stored first, yet the load must return it at position 1, after the 1999
    // row.
    s.store(d(2000, 1, 31), s.t17, QStringLiteral("TASSO_17"), -s.own, QStringLiteral("CONTO"));
    s.store(QStringLiteral("1999-01-01"), 999, vb::Variant(), s.t16, vb::Variant());  // unknown table, no codes
    P::Schedule sc = s.load();
    // Rows that come from the table leave the schedule unchanged, even when one names a table that
    // is not in the list.
    EXPECT_FALSE(sc.modificati);
    ASSERT_EQ(sc.periodi->recordCount(), 2);
    EXPECT_EQ(sc.periodi->rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(sc.periodi->rowAt(0).getText(P::XXX_TabellaDDesc), "? NON DEFINITA");
    EXPECT_EQ(sc.periodi->rowAt(0).getText(P::XXX_CodTabellaD), " ");
    EXPECT_EQ(sc.periodi->rowAt(1).getText(P::XXX_TabellaCDesc), "CONTO");
    // Of the four table ids stored, 999 is the one the list lacks, so a single message is
    // expected.
    ASSERT_EQ(s.t.prompt.messages().size(), 1u);
    EXPECT_EQ(s.t.prompt.messages()[0].text,
              "Attenzione !!\r\nTabella Tassi (ID=999)\r\nPresente in Tabella Ricalcolo non è Presente in Tabelle "
              "Tassi\r\n");
    // New rows three months after the last start, the short month clipped, with codes.
    P::AddNew(sc, s.t.f.interno(), *s.tabelle, s.t.prompt);
    // The second row counts from the first new one and not from the old end of month: 31/01/2000
    // gives 30/04/2000, and that gives 30/07/2000, not 31/07.
    P::AddNew(sc, s.t.f.interno(), *s.tabelle, s.t.prompt);
    // Position 1 is the row of 31/01/2000. It is marked after the two additions because their
    // dates are counted from it, and the save must then leave it out.
    sc.periodi->setStatusAt(1, wa::StatusDeleted);
    P::Periodi_Scrivi(s.t.f.conto(), *sc.periodi);
    const std::vector<Row> expected = {{d(1999, 1, 1), " ", " "},  // blank codes come back as one blank
                                       {d(2000, 4, 30), "TASSO_08", "TASSO_08"},
                                       {d(2000, 7, 30), "TASSO_08", "TASSO_08"}};
    EXPECT_EQ(stored(s.t.f.conto()), expected);
}

TEST(RecalcSchedule, AFailingSaveChangesNothing) {
    Standard s;
    s.store(QStringLiteral("2001-01-01"), s.t08, QStringLiteral("TASSO_08"), s.t08, QStringLiteral("TASSO_08"));
    P::Schedule sc = s.load();
    P::AddNew(sc, s.t.f.interno(), *s.tabelle, s.t.prompt);
    // Position 1 is the added row, and its code is the one the trigger below refuses. The row
    // loaded from the table would pass.
    sc.periodi->setValueAt(1, P::XXX_CodTabellaD, QStringLiteral("BAD"));
    // In SQLite, ABORT undoes only the statement that failed. What the save did before it, such as
    // removing the old rows, comes back only if the save rolls back its own transaction.
    s.t.f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Ricalcolo WHEN "
                                      "NEW.RIC_CodTassiP = 'BAD' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto before = stored(s.t.f.conto());
    EXPECT_THROW(P::Periodi_Scrivi(s.t.f.conto(), *sc.periodi), vb::Error);
    EXPECT_EQ(stored(s.t.f.conto()), before);
    EXPECT_EQ(sc.periodi->recordCount(), 2);  // kept for a retry
    // The trigger is still in place, so the retry succeeds only because the code has changed. Two
    // stored rows then show that the failed save had not marked any of them as done.
    sc.periodi->setValueAt(1, P::XXX_CodTabellaD, QStringLiteral("TASSO_08"));
    P::Periodi_Scrivi(s.t.f.conto(), *sc.periodi);
    EXPECT_EQ(stored(s.t.f.conto()).size(), 2u);
}

TEST(RecalcSchedule, StartCells) {
    const vb::Date zero;  // limits not yet known
    // col is the cell just edited and testi holds day, month and year. A short year is completed
    // first: 7 gives 2007 and 10 gives 2010, but 11 gives 1911. Without limits the years 1970 to
    // 2099 pass, so 69 is refused as 1969 while 70 is taken. With a lower limit in 2005, 2004 is
    // refused and 2005 passes.
    struct Case {
        int col;
        std::array<QString, 3> testi;
        vb::Date da, a;
        bool refused;
        QString newText;
        std::optional<vb::Date> start;
        QString message;
    } cases[] = {
        {2, {"1", "3", "7"}, zero, zero, false, "2007", d(2007, 3, 1), ""},
        {2, {"1", "3", "10"}, zero, zero, false, "2010", d(2010, 3, 1), ""},
        {2, {"1", "3", "11"}, zero, zero, true, "1911", {}, "Attenzione !!\r\nAnno 1911 NON Valido\r\nDeve essere compreso tra 1899 e 1899"},
        {2, {"1", "3", "69"}, zero, zero, true, "1969", {}, ""},
        {2, {"1", "3", "70"}, zero, zero, false, "1970", d(1970, 3, 1), ""},
        {2, {"1", "3", "100"}, zero, zero, false, "2000", d(2000, 3, 1), ""},
        {2, {"1", "3", ""}, zero, zero, false, "2000", d(2000, 3, 1), ""},
        {2, {"1", "3", "2099"}, zero, zero, false, "", d(2099, 3, 1), ""},
        {2, {"1", "3", "2100"}, zero, zero, true, "", {}, ""},
        {2, {"1", "3", "2004"}, d(2005, 1, 3), d(2014, 5, 5), true, "", {},
         "Attenzione !!\r\nAnno 2004 NON Valido\r\nDeve essere compreso tra 2005 e 2014"},
        {2, {"1", "3", "2005"}, d(2005, 1, 3), d(2014, 5, 5), false, "", d(2005, 3, 1), ""},
        {2, {"1", "3", "2020"}, d(2005, 1, 3), d(2014, 5, 5), false, "", d(2020, 3, 1), ""},
        {0, {"0", "3", "2005"}, zero, zero, true, "", {}, "Attenzione !!\r\nGiorno 0 NON Valido"},
        {0, {"32", "3", "2005"}, zero, zero, true, "", {}, ""},
        {1, {"1", "0", "2005"}, zero, zero, true, "", {}, "Attenzione !!\r\nMese 0 NON Valido"},
        {1, {"1", "13", "2005"}, zero, zero, true, "", {}, ""},
        {2, {"29", "2", "2016"}, zero, zero, false, "", d(2016, 2, 29), ""},
        {2, {"31", "4", "2015"}, zero, zero, true, "", {}, "Attenzione !!\r\nGiorno 31 NON Valido per il Mese 4"},
        {0, {"15", "3", "2005"}, zero, zero, false, "", d(2005, 3, 15), ""},  // a day alone moves the start
        {1, {"31", "6", "2005"}, zero, zero, true, "", {}, ""},
        {3, {"x", "y", "z"}, zero, zero, false, "", {}, ""},
    };
    for (const auto& c : cases) {
        prompt::ScriptedPrompt prompt;
        const P::CellaEsito e = P::Periodi_VerificaCella(c.col, c.testi, c.da, c.a, prompt);
        const std::string what = std::to_string(c.col) + " " + c.testi[c.col].toStdString();
        EXPECT_EQ(e.rifiuta, c.refused) << what;
        // A missing new text and an empty one count as the same, so cases that leave the cell as
        // typed give "".
        EXPECT_EQ(e.nuovoTesto.value_or(QString()), c.newText) << what;
        EXPECT_EQ(e.data, c.start) << what;
        // The prompt is made anew for each case, so the count covers this call alone: one message
        // for a refusal, none otherwise.
        EXPECT_EQ(prompt.messages().size(), c.refused ? 1u : 0u) << what;
        if (!c.message.isEmpty() && !prompt.messages().empty()) {
            EXPECT_EQ(prompt.messages()[0].text, c.message) << what;
        }
        // The 31 April case is entered in the year cell, but the day is what has to change, so the
        // next column must be the day's.
        if (c.message.contains(QLatin1String("per il Mese"))) {
            EXPECT_EQ(e.prossimaColonna, P::ColGG);
        }
    }
}
