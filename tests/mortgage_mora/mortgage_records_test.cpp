// The mortgage's tables as every reader takes them: a hostile value in any field a path
// reads is refused by name, with the file left exactly as it was; the files the
// program's own editors write at the edges of their ranges are taken by every path.

#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/mortgage_file.h"
#include "mortgage/late_rates.h"
#include "mortgage/mora_readers.h"
#include "mortgage/mortgage_file.h"
#include "mortgage/payments.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_editor.h"
#include "mortgage/plan_store.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/keystore.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace mora = mortgage::mora;
namespace plan = mortgage::plan;
namespace pay = mortgage::payments;
namespace late = mortgage::late;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// The mortgage's currency and capital (MUTUO01), as the parameter window writes them.
void parameters(db::Connection& conn, bool lire, double capital) {
    modVORComune::writeKey(conn, QStringLiteral("MUTUO01"), lire, modVORComune::KeyBoolean);
    modVORComune::writeKey(conn, QStringLiteral("MUTUO01"), QString::number(capital, 'f', 0), modVORComune::KeyText);
}

// A mortgage of one instalment (both plans), one payment and one late rate, as the
// program's writers store them.
struct OneOfEach : fixture::MortgageFile {
    OneOfEach() {
        parameters(*conn, false, 980);
        for (const char* table : {"ZEL_Rate", "ZEL_RateRic"})
            conn->exec(QStringLiteral("INSERT INTO %1 (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                      "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato, Descrizione, Attivo, "
                                      "DataRuriridomento) VALUES (1, '2005-01-31', 5, 1936270, 1000, 1897544.6, 980, 0, "
                                      "' ', 1, '2005-01-31')")
                           .arg(QLatin1String(table)));
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, "
                                  "PAG_VEImporto, PAG_VLSpese, PAG_VESpese, PAG_PMORA, Descrizione, Attivo, "
                                  "DataRuriridomento) VALUES (1, 1, '2005-02-10', 1936270, 1000, 0, 0, 0, ' ', 0, "
                                  "'2005-01-31')"));
        conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiT (TIN_ID, Codice, Descrizione, Attivo, TIN_Tipo) "
                                  "VALUES (1, 'TASSO_MORA', 'Tabella Tassi di Mora', 1, 3)"));
        conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse, "
                                  "TIR_VEInteresse, TIR_VLInteresse) VALUES (1, '2005-01-01', 12, 0, 0)"));
    }
};

mora::Settings settings(bool recalculation = false) {
    mora::Settings s;
    s.recalculation = recalculation;
    s.financed = 980;
    s.tassoMora = 10;
    s.situation = d(2005, 4, 30);
    return s;
}

// What a path makes of the file: the refusal's words, or "taken".
using Path = std::function<std::string(const db::ConnectionPtr&)>;

std::string refusalOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const vb::Error& e) {
        return e.description().toStdString();
    }
    return "taken";
}

std::string runRefusal(db::Connection& conn, bool recalculation) {
    const mora::Result r = mora::runOn(conn, settings(recalculation));
    return r.outcome == mora::Outcome::Failed ? r.errorDescription.toStdString() : "taken";
}

// The paths that read each table, and the hostile values of the fields each one reads.
struct HostilePath {
    const char* name;
    Path run;
    std::vector<test::MortgageCase> cases;
};

std::vector<test::MortgageCase> joined(std::initializer_list<std::vector<test::MortgageCase>> parts) {
    std::vector<test::MortgageCase> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<HostilePath> hostilePaths() {
    using test::hostileInstalmentStates;
    using test::hostileMortgageDates;
    const auto editor = [](int operazione) {
        return [operazione](const db::ConnectionPtr& conn) {
            return refusalOf([&] {
                wa::WorkArea rows;
                plan::Piano_Leggi(*conn, plan::editedTable(operazione), rows, 980, false);
            });
        };
    };
    const auto paidCount = [](const schema::Table& table) {
        return [&table](const db::ConnectionPtr& conn) {
            return refusalOf([&] {
                plan::PlanStore store(conn, table);
                store.paidCount();
            });
        };
    };
    return {
        // The plan editor takes an empty due date, for the user to type it.
        {"plan editor", editor(0),
         joined({hostileMortgageDates("ZEL_Rate", "RAT_DataScadenza", "Data Scadenza", false),
                 hostileInstalmentStates("ZEL_Rate")})},
        {"recalculation plan editor", editor(1),
         joined({hostileMortgageDates("ZEL_RateRic", "RAT_DataScadenza", "Data Scadenza", false),
                 hostileInstalmentStates("ZEL_RateRic")})},
        {"paid count", paidCount(schema::ZEL_Rate::table), hostileInstalmentStates("ZEL_Rate")},
        {"recalculation paid count", paidCount(schema::ZEL_RateRic::table), hostileInstalmentStates("ZEL_RateRic")},
        {"payments",
         [](const db::ConnectionPtr& conn) { return refusalOf([&] { pay::load(*conn, false); }); },
         joined({hostileMortgageDates("ZEL_Rate", "RAT_DataScadenza", "Data Scadenza", true),
                 hostileMortgageDates("ZEL_Rate", "DataRuriridomento", "Data Riferimento", true),
                 hostileMortgageDates("ZEL_Pagamenti", "PAG_DataPagamento", "Data Pagamento", true),
                 hostileMortgageDates("ZEL_Pagamenti", "DataRuriridomento", "Data Riferimento", true)})},
        {"late-rate table", [](const db::ConnectionPtr& conn) { return refusalOf([&] { late::load(*conn); }); },
         hostileMortgageDates("ZEL_InteressiR", "TIR_DataRuriridomento", "Data", true)},
        {"elaboration", [](const db::ConnectionPtr& conn) { return runRefusal(*conn, false); },
         joined({hostileMortgageDates("ZEL_Rate", "RAT_DataScadenza", "Data Scadenza", true),
                 hostileMortgageDates("ZEL_Pagamenti", "PAG_DataPagamento", "Data Pagamento", true),
                 hostileMortgageDates("ZEL_InteressiR", "TIR_DataRuriridomento", "Data", true)})},
        {"recalculation elaboration", [](const db::ConnectionPtr& conn) { return runRefusal(*conn, true); },
         hostileMortgageDates("ZEL_RateRic", "RAT_DataScadenza", "Data Scadenza", true)},
        // The extinction date the elaboration proposes, and the main window's summary:
        // both order the plan by a date in SQL. Neither has a use for an empty day.
        {"last due date",
         [](const db::ConnectionPtr& conn) { return refusalOf([&] { mora::lastDueDate(*conn); }); },
         hostileMortgageDates("ZEL_Rate", "RAT_DataScadenza", "Data Scadenza", false)},
        {"plan summary", [](const db::ConnectionPtr& conn) { return refusalOf([&] { mortgage::planSpan(*conn); }); },
         hostileMortgageDates("ZEL_Rate", "DataRuriridomento", "Data Riferimento", false)},
    };
}

std::string rowOf(const char* table) {
    const std::string t = table;
    if (t == "ZEL_Pagamenti") return "Pagamento n. 1";
    if (t == "ZEL_InteressiR") return "Tasso di Mora";
    return "Rata n. 1";
}

const char* keyOf(const char* table) {
    const std::string t = table;
    if (t == "ZEL_Pagamenti") return "PAG_ID";
    if (t == "ZEL_InteressiR") return "TIR_IDTestata";
    return "RAT_Rata";
}

// Each hostile value in each field a path reads is refused by that path, naming the row
// and the field, before anything is built from it, and the file keeps every byte.
TEST(MortgageRecords, EveryPathRefusesEveryHostileValueByNameAndWritesNothing) {
    OneOfEach m;
    for (const HostilePath& p : hostilePaths())
        ASSERT_EQ(p.run(m.conn), "taken") << p.name;  // the sound file first
    m.conn.reset();
    for (const HostilePath& p : hostilePaths())
        for (const test::MortgageCase& c : p.cases) {
            SCOPED_TRACE(p.name);
            SCOPED_TRACE(std::string(c.column) + " = " + c.stored.substr(0, 40));
            // A copy of the sound file: made afresh, each case would wait on the disk.
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("ZEL_TEST.MDB"));
            ASSERT_TRUE(QFile::copy(m.path, path));
            const db::ConnectionPtr conn = db::Connection::open(path);
            conn->exec(QStringLiteral("PRAGMA synchronous=OFF"));  // the hostile write need not wait on the disk
            test::storeRaw(*conn, c.table, c.column, keyOf(c.table), 1, c.stored.c_str());
            const QByteArray before = fixture::checksum(path);
            const test::ChildResult child = test::underMemoryLimit([&] { return p.run(conn); });
            ASSERT_TRUE(child.finished);
            EXPECT_EQ(child.text, rowOf(c.table) + ": " + c.campo + " " + c.fault);
            EXPECT_EQ(fixture::checksum(path), before);
        }
}

// An instalment's number that no plan writer stores is refused by every path that reads
// it, naming the row with no number, the file left as it was; the writers refuse to store
// one.
TEST(MortgageRecords, AnInstalmentNumberNoWriterStoresIsRefusedByName) {
    OneOfEach m;
    m.conn.reset();
    const std::pair<const char*, Path> paths[] = {
        {"elaboration", [](const db::ConnectionPtr& conn) { return runRefusal(*conn, false); }},
        {"recalculation elaboration", [](const db::ConnectionPtr& conn) { return runRefusal(*conn, true); }},
        {"payments", [](const db::ConnectionPtr& conn) { return refusalOf([&] { pay::load(*conn, false); }); }},
        {"last due date",
         [](const db::ConnectionPtr& conn) { return refusalOf([&] { mora::lastDueDate(*conn); }); }},
    };
    for (const auto& [name, run] : paths) {
        // An older file's upgrade numbered every instalment 0: taken.
        {
            SCOPED_TRACE(std::string(name) + ": 0");
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("ZEL_TEST.MDB"));
            ASSERT_TRUE(QFile::copy(m.path, path));
            const db::ConnectionPtr conn = db::Connection::open(path);
            for (const char* table : {"ZEL_Rate", "ZEL_RateRic"}) test::storeRaw(*conn, table, "RAT_Rata", "RAT_Rata", 1, "0");
            EXPECT_EQ(run(conn), "taken");
        }
        for (const test::UnreadableValue& k : test::kHostileInstalmentNumbers) {
            SCOPED_TRACE(std::string(name) + ": " + k.stored);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("ZEL_TEST.MDB"));
            ASSERT_TRUE(QFile::copy(m.path, path));
            const db::ConnectionPtr conn = db::Connection::open(path);
            const bool ricalcolo = std::string(name).starts_with("recalculation");
            test::storeRaw(*conn, ricalcolo ? "ZEL_RateRic" : "ZEL_Rate", "RAT_Rata", "RAT_Rata", 1, k.stored);
            const QByteArray before = fixture::checksum(path);
            EXPECT_EQ(run(conn), std::string("Rata n. ?: Numero Rata ") + k.fault);
            EXPECT_EQ(fixture::checksum(path), before);
        }
    }
    // The writers' rule is the readers': a number they would refuse is never stored.
    plan::StoredInstalment s;
    s.rata = -1;
    s.scadenza = d(2005, 1, 31);
    EXPECT_EQ(plan::Rata_Rifiuto(s).toStdString(), "Rata n. -1: Numero Rata non valido");
    s.rata = 0;
    EXPECT_EQ(plan::Rata_Rifiuto(s).toStdString(), "");
}

// ---- sound files written at the edges ----

struct EdgeMortgage {
    const char* name;
    plan::PlanInput plan;
    std::vector<vb::Date> rateDates;  // late rates typed in the late-rate window
    vb::Date situation;
};

std::vector<EdgeMortgage> edgeMortgages() {
    const auto input = [](vb::Date first, int mesi, double capital, float rate, bool lire) {
        plan::PlanInput in;
        in.capitale = capital;
        in.interesse = rate;
        in.mesi = mesi;
        in.primaScadenza = first;
        in.lire = lire;
        in.pagate = 1;
        return in;
    };
    plan::PlanInput zero = input(d(2010, 1, 31), 24, 12000, 4, false);
    zero.rateIniziali = 12;
    zero.tipoRateIniziali = 1;  // interest only, at 0 %: instalments of 0
    zero.interesseIniziale = 0;
    return {
        {"ending 31/12/2099", input(d(2090, 1, 31), 120, 100000, 5, false), {d(2099, 12, 31)}, d(2099, 12, 31)},
        {"from 01/01/1900", input(d(1900, 1, 1), 12, 12000, 5, false), {d(1900, 1, 1)}, d(1901, 6, 30)},
        {"due on 29/02", input(d(2004, 2, 29), 60, 30000, 4.5f, false), {d(2008, 2, 29)}, d(2009, 12, 31)},
        {"instalments of 0", zero, {d(2010, 1, 1)}, d(2012, 6, 30)},
        {"in Lire", input(d(1995, 1, 31), 60, 100000000, 9, true), {d(1995, 1, 1)}, d(2000, 6, 30)},
    };
}

// A mortgage whose plan, payments and late rates are written by the program's own
// stores, at the edges of what they take: 31/12/2099, 01/01/1900, 29/02, amounts of 0,
// a Lire-era mortgage. The plan editor, the payments, the late-rate table, the
// elaboration and the main window's summary take each without a refusal.
TEST(MortgageRecords, FilesTheEditorsWriteAtTheEdgesAreTakenByEveryPath) {
    for (const EdgeMortgage& e : edgeMortgages()) {
        SCOPED_TRACE(e.name);
        fixture::MortgageFile m;
        parameters(*m.conn, e.plan.lire, e.plan.capitale);
        prompt::ScriptedPrompt p;
        const plan::Plan developed = plan::Piano_SviluppoFisso(e.plan);
        ASSERT_TRUE(developed.developed()) << developed.refusal.toStdString();
        plan::PlanStore store(m.conn);
        ASSERT_EQ(store.Piano_Scrivi(plan::instalmentsOf(developed.rows), p), plan::PlanStore::Result::Saved);

        // Payments proposed from the plan after the one its save made for the instalment
        // paid, the last one past its end (today, no amount).
        pay::Loaded payments = pay::load(*m.conn, e.plan.lire);
        payments.area->moveLast();
        for (int k = 0; k < 2; ++k) pay::propose(*payments.area, payments.plan, {}, e.plan.lire, e.situation);
        payments.area->moveLast();
        pay::propose(*payments.area, {}, {}, e.plan.lire, e.situation);
        for (int pos = 0; pos < payments.area->recordCount(); ++pos) payments.area->setStatusAt(pos, wa::StatusChanged);
        pay::save(*m.conn, *payments.area);

        late::Loaded rates = late::load(*m.conn);
        for (const vb::Date day : e.rateDates) late::propose(*rates.area, {day, 0, 0, 0}, day);
        for (int pos = 0; pos < rates.area->recordCount(); ++pos) rates.area->setStatusAt(pos, wa::StatusChanged);
        late::save(*m.conn, *rates.area, e.plan.lire, e.situation);

        wa::WorkArea rows;
        EXPECT_EQ(refusalOf([&] { ASSERT_TRUE(plan::Piano_Leggi(*m.conn, plan::editedTable(0), rows, e.plan.capitale, e.plan.lire)); }),
                  "taken");
        EXPECT_EQ(refusalOf([&] { EXPECT_EQ(store.paidCount(), 1); }), "taken");
        EXPECT_EQ(refusalOf([&] { EXPECT_EQ(pay::load(*m.conn, e.plan.lire).area->recordCount(), 4); }), "taken");
        EXPECT_EQ(refusalOf([&] { EXPECT_EQ(late::load(*m.conn).area->recordCount(), 1); }), "taken");
        EXPECT_EQ(refusalOf([&] { EXPECT_EQ(mora::lastDueDate(*m.conn), developed.rows[developed.rows.size() - 2].scadenza); }),
                  "taken");
        EXPECT_EQ(refusalOf([&] { EXPECT_EQ(mortgage::planSpan(*m.conn).count, e.plan.mesi); }), "taken");
        mora::Settings s = settings();
        s.financed = e.plan.capitale;
        s.mortgageLire = s.lire = e.plan.lire;
        s.situation = e.situation;
        const mora::Result r = mora::runOn(*m.conn, s);
        EXPECT_NE(r.outcome, mora::Outcome::Failed) << r.message().toStdString();
        EXPECT_EQ(r.totals.instalments, e.plan.mesi);
    }
}

}  // namespace
