// The payments of a mortgage: loading with the plan's totals, proposals from the plan,
// and the save that rewrites the table whole, checked against what the load read.

#include "mortgage_db.h"

#include "common/hostile_dates.h"

#include "mortgage/payments.h"
#include "mortgage/plan_store.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace mortgage::payments;
using paytest::MortgageDb;
using fixture::d;

const QString kPayments = QStringLiteral(
    "SELECT PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, PAG_VLImporto, PAG_VESpese, PAG_VLSpese, "
    "PAG_PMORA, Descrizione, Attivo, DataRuriridomento FROM ZEL_Pagamenti ORDER BY PAG_ID");

TEST(PaymentsLoad, TotalsAndRowsInTheMortgagesCurrency) {
    struct Case {
        const char* name;
        bool lire;
        QString capital;
        double total, repaid, capitalValue;
    };
    const Case cases[] = {
        {"euro", false, QStringLiteral("2.500,00"), 3000, 1500, 2500},
        {"lire", true, QStringLiteral("5.000.000"), 3 * 1936270.0, 1500 * 1936.27, 5000000},
        {"plan below the capital", false, QStringLiteral("4.000,00"), 3000, 1500, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        m.mortgage(c.lire, c.capital);
        m.plan(3);
        m.payment(4, 2, d(2005, 3, 10), 500);
        m.payment(3, 1, d(2005, 3, 10), 1000);  // same date: instalment order wins
        // The currency chosen by the caller sums the plan; the parameters' one comes back.
        const Loaded l = load(*m.conn, c.lire);
        ASSERT_TRUE(l.area);
        EXPECT_EQ(l.lire, c.lire);
        EXPECT_EQ(l.summary.rate, 3);
        EXPECT_EQ(l.summary.rimborsate, 2);
        EXPECT_DOUBLE_EQ(l.summary.totale, c.total);
        EXPECT_NEAR(l.summary.rimborsato, c.repaid, 1e-6);
        EXPECT_DOUBLE_EQ(l.summary.capitale, c.capitalValue);
        ASSERT_EQ(l.area->recordCount(), 2);
        EXPECT_EQ(l.area->rowAt(0).getInt(XXX_Rata), 1);
        EXPECT_EQ(l.area->rowAt(1).getInt(XXX_Rata), 2);
        for (int pos = 0; pos < 2; ++pos) EXPECT_EQ(l.area->rowAt(pos).status(), wa::StatusRead);
    }
}

// A date stored millions of days away, or outside the years the mortgage windows take
// (a damaged or hostile file), is refused by name as the load reads it.
TEST(PaymentsLoad, AStoredDateOutsideTheAcceptedRangeIsRefused) {
    const struct {
        const char* table;
        const char* column;
        const char* key;
        long long id;
        const char* row;
        const char* field;
    } places[] = {
        {"ZEL_Rate", "RAT_DataScadenza", "RAT_Rata", 2, "Rata n. 2", "Data Scadenza"},
        {"ZEL_Pagamenti", "PAG_DataPagamento", "PAG_ID", 3, "Pagamento n. 3", "Data Pagamento"},
        {"ZEL_Pagamenti", "DataRuriridomento", "PAG_ID", 3, "Pagamento n. 3", "Data Riferimento"},
    };
    for (const auto& p : places)
        for (const test::HostileDate& h : test::kHostileMortgageDates) {
            SCOPED_TRACE(p.column);
            SCOPED_TRACE(h.stored);
            MortgageDb m;
            m.mortgage(false, QStringLiteral("2.500,00"));
            m.plan(3);
            m.payment(3, 1, d(2005, 3, 10), 1000);
            test::storeRaw(*m.conn, p.table, p.column, p.key, p.id, h.stored);
            const test::ChildResult child = test::underMemoryLimit([&] {
                try {
                    load(*m.conn, false);
                    return std::string("loaded");
                } catch (const vb::Error& e) {
                    return e.description().toStdString();
                }
            });
            ASSERT_TRUE(child.finished);
            EXPECT_EQ(child.text, (QStringLiteral("%1: %2%3 fuori limiti (01/01/1900-31/12/2099)")
                          .arg(QLatin1String(p.row), QLatin1String(p.field), QLatin1String(h.shown))).toStdString());
        }
}

// Every figure of an instalment or a payment the load reads goes through the one reader,
// naming the row: a Null amount made the window's totals as if 0, an infinite one "inf".
TEST(PaymentsLoad, AnUnreadableAmountIsRefusedByName) {
    std::vector<std::pair<const char*, test::UnreadableCase>> places;
    for (const auto& [column, campo] : {std::pair{"RAT_VLImporto", "Importo Lire"}, {"RAT_VEImporto", "Importo Euro"}})
        for (const test::UnreadableValue& v : test::unreadableAmountsAndDigits())
            places.push_back({"ZEL_Rate", {column, campo, v.stored, v.fault}});
    for (const test::UnreadableCase& c : test::unreadablePaymentCases()) places.push_back({"ZEL_Pagamenti", c});
    for (const auto& [table, c] : places) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        MortgageDb m;
        m.mortgage(false, QStringLiteral("2.500,00"));
        m.plan(3);
        m.payment(3, 1, d(2005, 3, 10), 1000);
        const bool rata = QLatin1String(table) == u"ZEL_Rate";
        test::storeRaw(*m.conn, table, c.column, rata ? "RAT_Rata" : "PAG_ID", rata ? 2 : 3, c.stored);
        QString outcome = QStringLiteral("loaded");
        try {
            load(*m.conn, false);
        } catch (const vb::Error& e) {
            outcome = e.description();
        }
        EXPECT_EQ(outcome, QStringLiteral("%1: %2 %3")
                               .arg(rata ? QStringLiteral("Rata n. 2") : QStringLiteral("Pagamento n. 3"),
                                    QLatin1String(c.campo), QLatin1String(c.fault)));
    }
}

TEST(PaymentsLoad, EmptyTablesAndNullValues) {
    MortgageDb m;
    m.mortgage(false, QStringLiteral("1000"));
    EXPECT_FALSE(load(*m.conn, false).area);  // no plan: nothing to edit

    m.plan(2);
    Loaded l = load(*m.conn, false);
    ASSERT_TRUE(l.area);
    EXPECT_EQ(l.area->recordCount(), 0);
    EXPECT_EQ(l.summary.rimborsate, 0);
    EXPECT_EQ(l.summary.rimborsato, 0);

    // Charges and rate absent read 0; the amounts and dates are there (absent, they are refused).
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                "PAG_VLImporto, DataRuriridomento) VALUES (1, 1, ?, 0, 0, ?)"),
                 {d(2005, 2, 1), d(2005, 1, 31)});
    const struct {
        const char* column;
        const char* campo;
        vb::Date stored;
    } dates[] = {{"PAG_DataPagamento", "Data Pagamento", d(2005, 2, 1)}, {"DataRuriridomento", "Data Riferimento", d(2005, 1, 31)}};
    for (const auto& [column, campo, stored] : dates) {
        SCOPED_TRACE(column);
        m.conn->exec(QStringLiteral("UPDATE ZEL_Pagamenti SET %1 = NULL").arg(QLatin1String(column)));
        QString outcome = QStringLiteral("loaded");
        try {
            load(*m.conn, false);
        } catch (const vb::Error& e) {
            outcome = e.description();
        }
        EXPECT_EQ(outcome, QStringLiteral("Pagamento n. 1: %1 mancante").arg(QLatin1String(campo)));
        m.conn->exec(QStringLiteral("UPDATE ZEL_Pagamenti SET %1 = ?").arg(QLatin1String(column)), {stored});
    }
    l = load(*m.conn, false);
    ASSERT_EQ(l.area->recordCount(), 1);
    const wa::RowRef r = l.area->rowAt(0);
    for (int f : {XXX_PMora, XXX_VEImporto, XXX_VLImporto, XXX_VESpese, XXX_VLSpese}) {
        EXPECT_FALSE(r.isNull(f)) << f;
        EXPECT_EQ(r.getDouble(f), 0) << f;
    }
    EXPECT_EQ(r.getText(XXX_Descrizione), QStringLiteral(" "));
    EXPECT_EQ(r.getInt(XXX_Giorno), 1);
    EXPECT_EQ(r.getInt(XXX_Mese), 2);
    EXPECT_EQ(r.getInt(XXX_Anno), 2005);
}

TEST(PaymentsPropose, FromThePlanOrTodayWithTheDefaults) {
    MortgageDb m;
    m.plan(3);
    const std::vector<Instalment> plan = readPlan(*m.conn);
    const vb::Date today = d(2026, 12, 18);
    auto area = newArea();

    // An empty area: instalment 1, on its due date, for its whole amount.
    propose(*area, plan, {2.5f, 3}, false, today);
    EXPECT_EQ(area->getInt(XXX_Rata), 1);
    EXPECT_EQ(area->getDate(XXX_DataPagamento), d(2005, 1, 31));
    EXPECT_EQ(area->getDate(XXX_DataRuriridomento), d(2005, 1, 31));
    EXPECT_EQ(area->getDouble(XXX_VEImporto), 1000);
    EXPECT_EQ(area->getDouble(XXX_VLImporto), 1936270);
    EXPECT_FLOAT_EQ(static_cast<float>(area->getDouble(XXX_PMora)), 2.5f);
    EXPECT_EQ(area->getDouble(XXX_VESpese), 3);
    EXPECT_DOUBLE_EQ(area->getDouble(XXX_VLSpese), currency::EuroInLire(3));
    EXPECT_EQ(area->status(), wa::StatusNew);

    // From a proposal: it is confirmed, the next instalment follows.
    propose(*area, plan, {}, false, today);
    EXPECT_EQ(area->rowAt(0).status(), wa::StatusChanged);
    EXPECT_EQ(area->getInt(XXX_Rata), 2);
    EXPECT_EQ(area->getDate(XXX_DataPagamento), d(2005, 2, 28));

    // From a middle row: its number + 1, again, at the end.
    area->setAbsolutePosition(0);
    propose(*area, plan, {}, false, today);
    EXPECT_EQ(area->absolutePosition(), 2);
    EXPECT_EQ(area->getInt(XXX_Rata), 2);
    EXPECT_EQ(area->rowAt(1).status(), wa::StatusNew);  // rows other than the current keep their state

    // Past the plan's last instalment: today, nothing to pay.
    area->setInt(XXX_Rata, 3);
    propose(*area, plan, {}, false, today);
    EXPECT_EQ(area->getInt(XXX_Rata), 4);
    EXPECT_EQ(area->getDate(XXX_DataPagamento), today);
    EXPECT_EQ(area->getInt(XXX_Anno), 2026);
    EXPECT_EQ(area->getDouble(XXX_VEImporto), 0);
    EXPECT_EQ(area->getDouble(XXX_VLImporto), 0);

    // A Lire mortgage takes the charge in Lire.
    auto lire = newArea();
    propose(*lire, plan, {0, 3000}, true, today);
    EXPECT_EQ(lire->getDouble(XXX_VLSpese), 3000);
    EXPECT_DOUBLE_EQ(lire->getDouble(XXX_VESpese), currency::LireInEuro(3000));
}

TEST(PaymentsSave, WritesReadAndChangedRowsNumberedInOrder) {
    MortgageDb m;
    m.mortgage(false, QStringLiteral("3000"));
    m.plan(3);
    m.payment(7, 1, d(2005, 1, 31), 1000, true);
    m.payment(9, 2, d(2005, 3, 1), 1000);
    m.payment(8, 3, d(2005, 3, 31), 1000, true);
    Loaded l = load(*m.conn, false);
    wa::WorkArea& a = *l.area;
    a.setAbsolutePosition(1);
    a.setText(XXX_Descrizione, QString());  // an empty note is stored as one blank
    EXPECT_EQ(a.status(), wa::StatusChanged);
    a.setAbsolutePosition(2);
    a.markDeleted();
    a.moveLast();
    propose(a, l.plan, {}, false, d(2026, 1, 1));  // the deleted row stays deleted
    propose(a, l.plan, {}, false, d(2026, 1, 1));  // confirms the proposal before it
    a.setAbsolutePosition(0);
    a.setDouble(XXX_VEImporto, 999);  // a plan-made payment edited here stays plan-made

    save(*m.conn, a);
    EXPECT_EQ(m.rows(kPayments),
              QStringList({QStringLiteral("10|1|31/01/2005|999|1936270|0|0|0|nota|True|31/01/2005"),
                           QStringLiteral("11|2|01/03/2005|1000|1936270|0|0|0| |False|01/03/2005"),
                           QStringLiteral("12|4|01/01/2026|0|0|0|0|0| |False|01/01/2026")}));
    for (int pos = 0; pos < a.recordCount(); ++pos) EXPECT_NE(a.rowAt(pos).status(), wa::StatusRead);
    EXPECT_EQ(a.rowAt(2).status(), wa::StatusDeleted);  // states kept until the reload
    EXPECT_EQ(a.rowAt(4).status(), wa::StatusNew);

    // Everything proposed or deleted: the table is emptied, plan-made payments too.
    l = load(*m.conn, false);
    for (int pos = 0; pos < l.area->recordCount(); ++pos) l.area->setStatusAt(pos, wa::StatusDeleted);
    l.area->moveLast();
    propose(*l.area, l.plan, {}, false, d(2026, 1, 1));
    save(*m.conn, *l.area);
    EXPECT_TRUE(m.rows(kPayments).isEmpty());
}

TEST(PaymentsSave, AFailingRowRollsBackAndTheSaveCanBeRetried) {
    MortgageDb m;
    m.mortgage(false, QStringLiteral("3000"));
    m.plan(3);
    m.payment(1, 1, d(2005, 1, 31), 1000, true);
    m.payment(2, 2, d(2005, 2, 28), 1000);
    const QStringList before = m.rows(kPayments);
    Loaded l = load(*m.conn, false);
    l.area->moveLast();
    propose(*l.area, l.plan, {}, false, d(2026, 1, 1));
    l.area->setDouble(XXX_VEImporto, -1);
    l.area->setStatus(wa::StatusChanged);
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Pagamenti WHEN NEW.PAG_VEImporto < 0 "
                                "BEGIN SELECT RAISE(ABORT, 'negative'); END"));
    EXPECT_THROW(save(*m.conn, *l.area), vb::Error);
    EXPECT_EQ(m.rows(kPayments), before);
    ASSERT_EQ(l.area->recordCount(), 3);
    EXPECT_EQ(l.area->rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(l.area->rowAt(2).status(), wa::StatusChanged);

    l.area->setDouble(XXX_VEImporto, 1000);
    save(*m.conn, *l.area);
    EXPECT_EQ(m.rows(kPayments).size(), 3);
}

// A payment the table's readers would refuse is never stored: the save names it in their
// words, by the number it would be stored under (after the highest stored, the rows kept
// numbered first), writes nothing, and the next load takes the table as it was.
TEST(PaymentsSave, APaymentTheReadersWouldRefuseIsNeverStored) {
    MortgageDb m;
    m.mortgage(false, QStringLiteral("3000"));
    m.plan(3);
    m.payment(1, 1, d(2005, 1, 31), 1000);
    const QStringList before = m.rows(kPayments);
    const struct {
        const char* name;
        int year;
        double euro;
        const char* refusal;
    } cases[] = {
        {"year 2150", 2150, 1000, "Pagamento n. 3: Data Pagamento 01/02/2150 fuori limiti (01/01/1900-31/12/2099)"},
        {"infinite amount", 2005, HUGE_VAL, "Pagamento n. 3: Importo Euro non valido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l = load(*m.conn, false);
        l.area->moveLast();
        propose(*l.area, l.plan, {}, false, d(2026, 1, 1));
        l.area->setInt(XXX_Giorno, 1);
        l.area->setInt(XXX_Mese, 2);
        l.area->setInt(XXX_Anno, c.year);
        l.area->setDouble(XXX_VEImporto, c.euro);
        l.area->setStatus(wa::StatusChanged);
        try {
            save(*m.conn, *l.area);
            ADD_FAILURE() << "stored";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(m.rows(kPayments), before);
        EXPECT_NO_THROW(load(*m.conn, false));
    }
}

TEST(PaymentsSave, ATableAPlanSaveChangedIsRefusedUntilReloaded) {
    MortgageDb m;
    m.mortgage(false, QStringLiteral("3000"));
    m.plan(2);
    m.payment(1, 2, d(2005, 3, 1), 1000);
    Loaded l = load(*m.conn, false);
    l.area->setText(XXX_Descrizione, QStringLiteral("corretto"));

    // The plan is saved again with instalment 1 paid: one plan-made payment added.
    mortgage::plan::PlanStore store(m.conn);
    prompt::ScriptedPrompt yes;
    yes.queueAnswer(prompt::Yes);
    std::vector<mortgage::plan::StoredInstalment> plan{{1, d(2005, 1, 31), 4.5f, 0, 1000, 0, 900, true},
                                                       {2, d(2005, 2, 28), 4.5f, 0, 1000, 0, 910, false}};
    ASSERT_EQ(store.Piano_Scrivi(plan, yes), mortgage::plan::PlanStore::Result::Saved);
    const QStringList planSaved = m.rows(kPayments);

    try {
        save(*m.conn, *l.area);
        ADD_FAILURE() << "saved over the plan's payments";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
    }
    EXPECT_EQ(m.rows(kPayments), planSaved);
    EXPECT_EQ(l.area->status(), wa::StatusChanged);

    l = load(*m.conn, false);
    ASSERT_EQ(l.area->recordCount(), 2);
    save(*m.conn, *l.area);
    EXPECT_EQ(m.rows(kPayments).size(), 2);
}

}  // namespace
