// Two copies of the program on one account: the schedule and the capitalisation spans
// are replaced as a whole at the save, so a copy whose table changed since its load
// saves nothing and keeps its rows for the user.

#include "recalc_fixture.h"
#include "recalculation/capitalisation_store.h"
#include "recalculation/schedule_store.h"

#include <functional>

using namespace recalctest;
namespace P = recalc::periodi;
namespace K = recalc::capitalizzazione;

namespace {

// Plays two copies of the program as two connections to one account file, each with its own load.
// Loaded hides whether the rows are schedule periods or capitalisation spans, so a single test
// body serves both. Both copies must load before either saves; the other copy then saves first and
// this one must be refused. rows() shows what the database holds and snapshot() what the refused
// copy still has in memory.
QStringList rows(db::Connection& conto, const char* table) {
    QStringList out;
    auto q = conto.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) cells << q.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Holds the number of rows and their states, not the cell values. A refused save that marked new
// or changed rows as stored would show up here.
struct Snapshot {
    int count = 0;
    std::vector<wa::RowStatus> states;
    bool operator==(const Snapshot&) const = default;
};
Snapshot snapshot(const wa::WorkArea& w) {
    Snapshot s{w.recordCount(), {}};
    for (int pos = 0; pos < w.recordCount(); ++pos) s.states.push_back(w.rowAt(pos).status());
    return s;
}

// A copy's load: its rows, an edit of them and their save.
struct Loaded {
    std::shared_ptr<wa::WorkArea> area;
    // Both functions share the state made at the load, so an edit reaches the later save. They
    // hold the connection by reference, which must therefore outlive them.
    std::function<void()> edit, save;
};

// The test puts nothing in VOR_Ricalcolo, so both copies start from proposed periods. The second
// save must still notice that the table is no longer empty.
Loaded schedule(Recalc& t, db::Connection& conto) {
    const auto tabelle = P::TabelleTassi_Carica(conto, t.f.interno());
    auto s = std::make_shared<P::Schedule>(P::Periodi_Leggi(conto, t.f.interno(), *tabelle, d(2005, 1, 1), t.prompt));
    return {s->periodi, [s, &t, tabelle] { P::AddNew(*s, t.f.interno(), *tabelle, t.prompt); },
            [s, &conto] { P::Periodi_Scrivi(conto, *s->periodi); }};
}

// The first span's periodicity set to `codice`; `aggiunta` confirms a new span as well.
Loaded spans(db::Connection& conto, int codice, bool aggiunta) {
    auto e = std::make_shared<K::Editor>(K::Cap_Apri(conto, 2000, 1, 2005, 12));
    return {e->periodi,
            [e, codice, aggiunta] {
                e->periodi->setValueAt(0, K::XXX_Capitalizzazione, codice);
                // The inner call confirms position 0, and its result is the position the outer
                // call confirms.
                if (aggiunta) K::Cap_Conferma(*e, K::Cap_Conferma(*e, 0));
            },
            [e, &conto] { K::Update(conto, *e); }};
}

}  // namespace

TEST(SecondCopy, ASaveOverAnotherCopysSaveIsRefused) {
    struct Case {
        const char* name;
        const char* table;
        std::function<Loaded(Recalc&, db::Connection&)> mine, theirs;
    };
    // The stored span has periodicity 1. In "span changed" the copies set 3 and 2, so both really
    // alter it. In "span added" the other copy sets 1 again, and only its new span makes the table
    // differ.
    const Case cases[] = {
        {"schedule", "VOR_Ricalcolo", schedule, schedule},
        {"span changed", "VOR_Capitalizzazione", [](Recalc&, db::Connection& c) { return spans(c, 3, false); },
         [](Recalc&, db::Connection& c) { return spans(c, 2, false); }},
        {"span added", "VOR_Capitalizzazione", [](Recalc&, db::Connection& c) { return spans(c, 3, false); },
         [](Recalc&, db::Connection& c) { return spans(c, 1, true); }},
    };
    for (const Case& c : cases) {
        Recalc t;
        t.f.addRateTable(fixture::Internal, "TASSO_08");
        t.f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                        "VOC_NCapitalizzazione) VALUES (6, 2001, 1)"));
        const db::ConnectionPtr other = db::Connection::open(t.f.contoPath());
        const Loaded mine = c.mine(t, t.f.conto());
        const Loaded theirs = c.theirs(t, *other);
        theirs.edit();
        theirs.save();
        const QStringList stored = rows(t.f.conto(), c.table);
        mine.edit();
        // Taken after the edit and before the save, so that it holds the pending states the
        // refusal must keep.
        const Snapshot shown = snapshot(*mine.area);
        try {
            mine.save();
            ADD_FAILURE() << c.name << ": saved over the other copy";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged) << c.name;
            EXPECT_TRUE(e.description().contains(u"altra copia del programma")) << c.name;
        }
        EXPECT_EQ(rows(t.f.conto(), c.table), stored) << c.name;
        EXPECT_EQ(snapshot(*mine.area), shown) << c.name;
        // Loaded again, the same edit is saved.
        const Loaded again = c.mine(t, t.f.conto());
        again.edit();
        EXPECT_NO_THROW(again.save()) << c.name;
        EXPECT_NE(rows(t.f.conto(), c.table), stored) << c.name;
    }
}
