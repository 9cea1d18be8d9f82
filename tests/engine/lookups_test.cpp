// Rate-table lookups between signed references and codes, and the date limits of the
// account's movements.

#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "common/message_box.h"
#include "engine/date_limits.h"
#include "engine/rate_lookup.h"
#include "platform/prompt_double.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

class RateLookupTest : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    int general3 = 0, account3 = 0, quoted = 0, ownCode = 0;

    void SetUp() override {
        f.addRateTable(fixture::Internal, "TASSO_01");
        f.addRateTable(fixture::Internal, "TASSO_02");
        general3 = f.addRateTable(fixture::Internal, "TASSO_03");
        f.addRateTable(fixture::Account, "PRIMA");
        f.addRateTable(fixture::Account, "SECONDA");
        account3 = f.addRateTable(fixture::Account, "TASSO_03");  // an account table with a general-looking code
        quoted = f.addRateTable(fixture::Account, "L'ANNO");
        ownCode = f.addRateTable(fixture::Account, "CONTO_A");
    }
    QString code(int ref) { return engine::TabellaTassi_Codice(&f.conto(), f.interno(), ref, prompt); }
    QString id(const QString& c) { return engine::TabellaTassi_ID(&f.conto(), f.interno(), c); }
};

TEST_F(RateLookupTest, CodeOfSignedReference) {
    EXPECT_EQ(code(general3), "TASSO_03");
    EXPECT_EQ(code(-general3), "TASSO_03");  // header 3 of the account database
    EXPECT_EQ(code(-1), "PRIMA");
    EXPECT_EQ(code(1), "TASSO_01");
    EXPECT_EQ(code(0), "");
    EXPECT_EQ(code(99), "");
    EXPECT_EQ(code(-99), "");
    EXPECT_TRUE(prompt.calls().empty());
    // Reference 0 reads nothing, not even a missing account database.
    EXPECT_EQ(engine::TabellaTassi_Codice(nullptr, f.interno(), 0, prompt), "");
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(RateLookupTest, AccountReferenceWithoutAccountDatabaseShowsTheBox) {
    EXPECT_EQ(engine::TabellaTassi_Codice(nullptr, f.interno(), -1, prompt), "");
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], "Errore: ", "\r\nOperazione: Apertura Tabella Tassi \r\n"));
}

TEST_F(RateLookupTest, IdOfCode) {
    struct Case {
        const char* note;
        QString code;
        int expected;
    };
    const Case cases[] = {
        {"general code: internal database", "TASSO_03", general3},
        {"lower case is not the general prefix: account database", "tasso_03", account3},
        {"a leading blank: account database, searched trimmed", " TASSO_03", account3},
        {"account code", "CONTO_A ", ownCode},
        {"an apostrophe is part of the code", "L'ANNO", quoted},
        {"unknown code", "NESSUNA", 0},
        {"blank code", "   ", 0},
        {"text that would change a built statement", "X' OR '1'='1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(id(c.code), QString::number(c.expected)) << c.note;
    EXPECT_EQ(engine::TabellaTassi_ID(nullptr, f.interno(), "CONTO_A"), "0");
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(RateLookupTest, RoundTrip) {
    EXPECT_EQ(id(code(general3)), QString::number(general3));
    EXPECT_EQ(id(code(-ownCode)), QString::number(ownCode));
}

TEST(DateLimits, FirstLastAndCount) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    vb::Date first(7), last(7);
    long count = -1;
    engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count);
    EXPECT_EQ(first, vb::Date(7));  // no movement: the caller's values stay
    EXPECT_EQ(count, -1);

    f.addMovement({.booked = d(2010, 3, 10), .value = d(2010, 3, 12), .euro = 1});
    f.addMovement({.booked = d(2010, 1, 2), .value = d(2009, 12, 28), .euro = 1, .tipo = 6});
    f.addMovement({.booked = d(2010, 12, 25), .value = d(2010, 12, 20), .euro = 1, .tipo = 5});
    engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count);
    EXPECT_EQ(first, d(2010, 1, 2));
    EXPECT_EQ(last, d(2010, 12, 25));
    EXPECT_EQ(count, 3);
    engine::DateLimite_Valuta(&f.conto(), prompt, first, last, count);
    EXPECT_EQ(first, d(2009, 12, 28));
    EXPECT_EQ(last, d(2010, 12, 20));
    EXPECT_EQ(count, 3);
    // With a period, only the count of the movements booked in it.
    engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count, d(2010, 1, 1), d(2010, 6, 30));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, d(2009, 12, 28));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST(DateLimits, MovementWithoutDateOrNoDatabaseShowsTheBox) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    f.addMovement({.booked = d(2010, 3, 10), .euro = 1});
    f.conto().exec("UPDATE VOR_Movimenti SET MvB_DataValuta=NULL");
    vb::Date first(7), last(7);
    long count = -1;
    engine::DateLimite_Valuta(&f.conto(), prompt, first, last, count);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], "Errore: ", "\r\nOperazione: Estrazione Date Limite Valuta \r\n"));
    EXPECT_EQ(first, vb::Date(7));
    EXPECT_EQ(last, vb::Date(7));
    EXPECT_EQ(count, 1);  // given before the dates were read

    engine::DateLimite_Contabili(nullptr, prompt, first, last, count);
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[1], "Errore: ", "\r\nOperazione: Estrazione Date Limite Contabili\r\n"));
}

// A stored date the runs refuse (out of the accepted range, of another form, of no day,
// a Null) that would end either span is named in the box, never taken as a period's end
// nor passed over in silence; the count is of every movement, the dates keep the
// caller's values.
TEST(DateLimits, AStoredDateTheRunsRefuseIsNamedAndNeverAnEnd) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2010, 3, 5), .euro = 1});
    f.addMovement({.booked = d(2010, 7, 9), .euro = 1});
    const long long far = f.addMovement({.booked = d(2010, 5, 1), .euro = 1});
    f.conto().exec("CREATE TEMP TABLE sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = " + QString::number(far));
    const std::vector<test::RefusedDay> cases = test::refusedDays();
    const std::pair<const char*, const char*> fields[] = {{"MvB_DataValuta", "Data Valuta"},
                                                          {"DataRuriridomento", "Data Contabile"}};
    for (const test::RefusedDay& c : cases) {
        for (const auto& [column, campo] : fields) {
            SCOPED_TRACE(c.stored.substr(0, 40) + " in " + column);
            test::storeRaw(f.conto(), "VOR_Movimenti", column, "MvB_ID", far, c.stored.c_str());
            const bool valuta = QLatin1String(column) == u"MvB_DataValuta";
            prompt::ScriptedPrompt prompt;
            vb::Date first(7), last(7);
            long count = 0;
            EXPECT_FALSE(valuta ? engine::DateLimite_Valuta(&f.conto(), prompt, first, last, count)
                                : engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count));
            EXPECT_EQ(count, 3);
            EXPECT_EQ(first, vb::Date(7));
            EXPECT_EQ(last, vb::Date(7));
            ASSERT_EQ(prompt.calls().size(), 1u);
            EXPECT_EQ(prompt.calls()[0].text,
                      QStringLiteral("Errore: 5\r\nMovimento n. %1: %2%3\r\nOperazione: %4\r\n")
                          .arg(QString::number(far), QLatin1String(campo), c.fault,
                               valuta ? QStringLiteral("Estrazione Date Limite Valuta ")
                                      : QStringLiteral("Estrazione Date Limite Contabili")));
            // A count over a period selects by booking date: refused alike.
            if (!valuta) {
                prompt::ScriptedPrompt periodo;
                EXPECT_FALSE(engine::DateLimite_Contabili(&f.conto(), periodo, first, last, count, d(2010, 1, 1),
                                                          d(2010, 12, 31)));
                EXPECT_EQ(periodo.calls().size(), 1u);
            }
            test::restoreRaw(f.conto(), "VOR_Movimenti", column, "MvB_ID", far, "sano");
        }
    }
    // Between two days such a date ends nothing: the span is that of the days around it,
    // for a run over it to refuse it; a count over a period, a selection by it, refuses it.
    for (const std::string& t : test::textRangeDates(2010, 5)) {
        SCOPED_TRACE(t.substr(0, 20));
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", far, t.c_str());
        prompt::ScriptedPrompt prompt;
        vb::Date first, last;
        long count = 0;
        EXPECT_TRUE(engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count));
        EXPECT_EQ(first, d(2010, 3, 5));
        EXPECT_EQ(last, d(2010, 7, 9));
        EXPECT_EQ(count, 3);
        EXPECT_TRUE(prompt.calls().empty());
        EXPECT_FALSE(engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count, d(2010, 1, 1), d(2010, 12, 31)));
        EXPECT_EQ(prompt.calls()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.calls()[0].text, QStringLiteral("Errore: 5\r\nMovimento n. %1: Data Contabile non valida\r\n"
                                                         "Operazione: Estrazione Date Limite Contabili\r\n").arg(far));
        EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("Movimento n. %1: Data Contabile non valida").arg(far)));
        test::restoreRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", far, "sano");
    }
}

// The span reads the same with the booking date's index as without it (one scan of the
// table), sound or not: the same ends, or the same box naming the same row, the first by
// number of those holding the refused value.
TEST(DateLimits, TheSameSpanWithOrWithoutTheIndex) {
    fixture::AccountFixture f;
    const long long a = f.addMovement({.booked = d(2010, 3, 5), .euro = 1});
    const long long b = f.addMovement({.booked = d(2010, 7, 9), .euro = 1});
    const long long c = f.addMovement({.booked = d(2010, 5, 1), .euro = 1});
    struct Change {
        long long id;
        const char* stored;  // SQL literal, or nullptr
    };
    const struct {
        Change changes[2];
        long long named;  // the row the box names; 0: the span is read
        const char* span;
    } cases[] = {
        {{{0, nullptr}, {0, nullptr}}, 0, "05/03/2010-09/07/2010"},
        {{{c, "'2010-07-09'"}, {a, "'2010-07-09'"}}, 0, "09/07/2010-09/07/2010"},  // the highest day twice
        {{{c, "NULL"}, {0, nullptr}}, c, nullptr},
        {{{c, "40242"}, {b, "40242"}}, b, nullptr},              // a number, before every day
        {{{a, "X'00'"}, {c, "X'00'"}}, a, nullptr},              // a blob, after every day
        {{{c, "'2150-01-01'"}, {a, "'2150-01-01'"}}, a, nullptr},  // a day out of range, the highest twice
        {{{c, "'1960-01-01'"}, {b, "'1960-01-01'"}}, b, nullptr},  // and the lowest
        {{{c, "'2010-05-01 10:00'"}, {0, nullptr}}, 0, "05/03/2010-09/07/2010"},  // between two days
    };
    f.conto().exec("CREATE TEMP TABLE sano AS SELECT * FROM VOR_Movimenti");
    for (const auto& t : cases) {
        SCOPED_TRACE(t.changes[0].stored ? t.changes[0].stored : "sound");
        for (const Change& ch : t.changes)
            if (ch.stored) test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", ch.id, ch.stored);
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(indexed ? "with the index" : "without");
            if (indexed) f.conto().exec("CREATE INDEX Prova_Data ON VOR_Movimenti (DataRuriridomento)");
            prompt::ScriptedPrompt prompt;
            vb::Date first(7), last(7);
            long count = 0;
            const bool ok = engine::DateLimite_Contabili(&f.conto(), prompt, first, last, count);
            EXPECT_EQ(count, 3);
            EXPECT_EQ(ok, t.named == 0);
            if (ok) {
                EXPECT_EQ(first.toString() + u'-' + last.toString(), QLatin1String(t.span));
                EXPECT_TRUE(prompt.calls().empty());
            } else {
                ASSERT_EQ(prompt.calls().size(), 1u);
                EXPECT_TRUE(prompt.calls()[0].text.contains(QStringLiteral("Movimento n. %1: Data Contabile").arg(t.named)))
                    << prompt.calls()[0].text.toStdString();
            }
            if (indexed) f.conto().exec("DROP INDEX Prova_Data");
        }
        f.conto().exec("DELETE FROM VOR_Movimenti");
        f.conto().exec("INSERT INTO VOR_Movimenti SELECT * FROM sano");
    }
}

}  // namespace

