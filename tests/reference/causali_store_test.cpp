/*
 * Exercises the loading and saving of the VOR_Causali table: two connections editing the same
 * rows, a save hit by write faults, and the list built for the ledger. In the first two, load
 * fills a work area, small helpers alter its cells and row statuses, and save writes the marked
 * rows, after which the stored table is compared as text. A save is judged against what was stored
 * when its area was loaded, so both areas must be loaded before either is saved.
 */
#include "common/account_fixture.h"
#include "common/fault_vfs.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/workarea.h"
#include "reference/causali_store.h"
#include "schema/columns.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace C = schema::VOR_Causali;

const vb::Date kToday = vb::Date::fromYmd(2024, 5, 17);

// The table as a text: every stored row, in key order.
QString contents(db::Connection& conn) {
    // The key is part of the text, so a row deleted and stored again under another key shows up as
    // a difference. The count goes in front because group_concat skips a row whose text is NULL,
    // which would otherwise go unnoticed. The flags are not included.
    return conn
        .scalar(QStringLiteral("SELECT count(*) || ':' || group_concat(r, ';') FROM (SELECT %1 || '|' || %2 || '|' || "
                               "%3 || '|' || %4 AS r FROM %5 ORDER BY %1)")
                    .arg(C::TMB_ID, C::Codice, C::Descrizione, C::TMB_Segno, C::name))
        .toString();
}

// The row of the area holding that code.
int rowOf(wa::WorkArea& area, const QString& code) {
    for (int pos = 0; pos < area.recordCount(); ++pos)
        if (area.rowAt(pos).getText(causali::Codice) == code) return pos;
    // Marks the test as failed but lets it run on, since a function that returns a value cannot
    // use the fatal form. The 0 is just a valid position to carry on with.
    ADD_FAILURE() << "no row " << code.toStdString();
    return 0;
}

void change(wa::WorkArea& area, const QString& code, const QString& description) {
    const int pos = rowOf(area, code);
    area.setValueAt(pos, causali::Descrizione, description);
    // Set after the value, so the row reaches save marked as changed whatever the write before did
    // to its status.
    area.setStatusAt(pos, wa::StatusChanged);
}

void erase(wa::WorkArea& area, const QString& code) {
    area.setStatusAt(rowOf(area, code), wa::StatusDeleted);
}

void add(wa::WorkArea& area, const QString& code) {
    // Must come first: the setValue calls name no row and write to the current one, which has to
    // be the new one.
    area.addNew();
    area.setValue(causali::Codice, code);
    area.setValue(causali::Descrizione, QStringLiteral("Nuova ") + code);
    area.setValue(causali::TMB_Segno, QStringLiteral("A"));
    area.setValue(causali::TMB_Operazione, true);
}

class CausaliStore : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* code : {"BON", "ADD", "PRE"})
            f.insert(f.interno(), C::name,
                     {{C::Codice, code}, {C::Descrizione, QStringLiteral("Causale ") + QLatin1String(code)},
                      {C::TMB_Segno, "A"}, {C::TMB_Operazione, true}, {C::Attivo, true}});
    }
    fixture::AccountFixture f;
};

TEST_F(CausaliStore, ASaveRefusesToOverwriteOrDuplicateWhatAnotherCopySavedSinceTheLoad) {
    using Edit = std::function<void(wa::WorkArea&)>;
    const auto changeBon = [](wa::WorkArea& a) { change(a, "BON", "Altro bonifico"); };
    struct Case {
        const char* note;
        Edit other;  // what the other copy saves after both loaded
        Edit mine;   // then this copy's save
        // A row changed by the other copy matters only if this copy touches it too: BON against
        // PRE passes, and so does an added row. A row added by the other copy refuses the save
        // even when this copy only changes PRE.
        bool refused;
    } cases[] = {
        {"both change one row", changeBon, [](wa::WorkArea& a) { change(a, "BON", "Mio bonifico"); }, true},
        {"the other deleted the row I change", [](wa::WorkArea& a) { erase(a, "BON"); },
         [](wa::WorkArea& a) { change(a, "BON", "Mio bonifico"); }, true},
        {"the other changed the row I delete", changeBon, [](wa::WorkArea& a) { erase(a, "BON"); }, true},
        {"both add rows", [](wa::WorkArea& a) { add(a, "NUO1"); }, [](wa::WorkArea& a) { add(a, "NUO2"); }, true},
        {"the other added, I change", [](wa::WorkArea& a) { add(a, "NUO1"); },
         [](wa::WorkArea& a) { change(a, "PRE", "Mio prelievo"); }, true},
        {"different rows changed", changeBon, [](wa::WorkArea& a) { change(a, "PRE", "Mio prelievo"); }, false},
        {"the other changed a row, I add", changeBon, [](wa::WorkArea& a) { add(a, "NUO2"); }, false},
    };
    const QString start = contents(f.interno());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // Two connections to one file stand for two running copies of the program, each with its
        // own work area.
        auto mine = db::Connection::open(f.internoPath());
        auto other = db::Connection::open(f.internoPath());
        auto myRows = causali::load(*mine);
        auto otherRows = causali::load(*other);
        c.other(*otherRows);
        causali::save(*other, *otherRows, kToday);
        const QString afterOther = contents(*mine);

        c.mine(*myRows);
        if (c.refused) {
            try {
                causali::save(*mine, *myRows, kToday);
                ADD_FAILURE() << "saved over the other copy's rows";
            } catch (const vb::Error& e) {
                // Caught by hand rather than with EXPECT_THROW, because both the error number and
                // the wording are checked.
                EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
                EXPECT_TRUE(e.description().contains(QStringLiteral("un'altra copia del programma")));
            }
            // The refused save must leave no trace, neither its own change nor damage to the other
            // copy's.
            EXPECT_EQ(contents(*mine), afterOther);
            // after a new load the change goes through
            myRows = causali::load(*mine);
            // In that case BON is gone after the new load, so the change would find no row to work
            // on.
            if (QString(c.note) != QStringLiteral("the other deleted the row I change")) {
                c.mine(*myRows);
                EXPECT_NO_THROW(causali::save(*mine, *myRows, kToday));
            }
        } else {
            EXPECT_NO_THROW(causali::save(*mine, *myRows, kToday));
            EXPECT_NE(contents(*mine), afterOther);
        }
        // back to the same start for the next case
        other.reset();
        f.interno().exec(QStringLiteral("DELETE FROM %1").arg(C::name));
        // The same three codes as in SetUp, because the edits look up their rows by code.
        for (const char* code : {"BON", "ADD", "PRE"})
            f.insert(f.interno(), C::name,
                     {{C::Codice, code}, {C::Descrizione, QStringLiteral("Causale ") + QLatin1String(code)},
                      {C::TMB_Segno, "A"}, {C::TMB_Operazione, true}, {C::Attivo, true}});
    }
}

TEST_F(CausaliStore, EveryFailedWriteLeavesTheTableAsItWasAndTheRetrySavesOnce) {
    const QString original = f.internoPath();
    const QString work = f.folder() + QStringLiteral("/work.MDB");
    QString before, after;
    // Mixes a change, a deletion and 30 additions, so that a fault can fall among many writes of
    // different kinds. The 3 rows become 3 - 1 + 30 = 32.
    auto edit = [](wa::WorkArea& a) {
        change(a, "BON", "Bonifico cambiato");
        erase(a, "ADD");
        for (int i = 0; i < 30; ++i) add(a, QStringLiteral("N%1").arg(i));
    };
    {
        // A run without faults supplies the two permitted states, before and after. QFile::copy
        // does not overwrite, which is why the work file is removed at the end of the block.
        QFile::copy(original, work);
        auto c = db::Connection::open(work);
        before = contents(*c);
        auto rows = causali::load(*c);
        edit(*rows);
        causali::save(*c, *rows, kToday);
        after = contents(*c);
        QFile::remove(work);
    }
    test::expectAllOrNothingAtEveryFault(original, work, before, after, contents, [&](db::Connection& c) {
        std::shared_ptr<wa::WorkArea> rows = causali::load(c);
        edit(*rows);
        // Only the save is handed back, with loading and editing already done. The shared pointer
        // keeps the edited area alive, so that a second call saves the same rows again.
        return [&c, rows] { causali::save(c, *rows, kToday); };
    });
}

}  // namespace

namespace {

TEST(CausaliLedgerList, ActiveCodesByQuickCodeWithTheBlankOnesUnderTheirDescription) {
    fixture::AccountFixture f;
    struct Row {
        const char* quick;
        const char* descrizione;
        bool attivo;
    };
    // Covers a quick code with blanks around it, a blank one, a short one, an inactive row and a
    // full one. " Z " comes out as "Z  ", the blank one as "Bon" from Bonifico, and Spenta is left
    // out. Bon stands between ABC and Z, so the order follows the code as shown.
    for (const Row& r : {Row{" Z ", "Zeta", true}, Row{"", "Bonifico", true}, Row{"A", "Alfa", true},
                         Row{"X", "Spenta", false}, Row{"ABC", "Assegno", true}})
        f.insert(f.interno(), C::name,
                 {{C::Codice, QString::fromLatin1(r.descrizione)}, {C::Descrizione, QString::fromLatin1(r.descrizione)},
                  {C::TMB_Segno, "D"}, {C::TMB_Operazione, true}, {C::TMB_Codice, QString::fromLatin1(r.quick)},
                  {C::Attivo, r.attivo}});
    // Built twice, since making the list must not alter what the next one shows.
    for (int build = 0; build < 2; ++build) {
        const auto list = causali::loadForLedger(f.interno());
        QStringList shown;
        for (int i = 0; i < list->recordCount(); ++i)
            shown << list->rowAt(i).getText(causali::TMB_Codice) + u'|' + list->rowAt(i).getText(causali::Descrizione);
        EXPECT_EQ(shown.join(u';'), "A  |Alfa;ABC|Assegno;Bon|Bonifico;Z  |Zeta");
        // The flags come as stored, a debit's too.
        EXPECT_TRUE(list->rowAt(0).getBool(causali::TMB_Operazione));
    }
}

}  // namespace
