// The key store: reads and writes of VOR_TabKeys through Chiave_Leggi / Chiave_Scrivi.

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace modVORComune;

// Each test runs with this date pinned as today, so the date a write puts on a row can be compared
// exactly.
const vb::Date kToday = vb::Date::fromYmd(2024, 5, 10);

// Gives each test its own new account database and a scripted prompt that records message boxes
// instead of showing them. Members are destroyed in reverse order, so the connection goes before
// the directory that holds its file.
class KeyStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a missing
        // directory.
        ASSERT_TRUE(m_dir.isValid());
        vb::setFixedToday(kToday);
        const QString path = m_dir.filePath(QStringLiteral("VOR_TEST.MDB"));
        // The new database already holds some keys: a later test reads BADSI08 as "1.2" without
        // writing it. Row counts are therefore compared with a count taken first.
        schema::createDatabase(path, schema::DatabaseKind::Account);
        m_conn = db::Connection::open(path);
    }
    // The pinned date is not part of the fixture, so left in place it would reach tests that run
    // later in the same process.
    void TearDown() override { vb::setFixedToday(std::nullopt); }

    // The value columns stay variants so that a stored Null can be told from 0, false or empty
    // text.
    struct Row {
        QString codice, descrizione;
        vb::Variant attivo, data, tipo, numerico, boolean, testo;
    };
    // Reads the table directly, without Chiave_Leggi, so a test sees what was stored before any
    // conversion by kind. The code is matched as given, with no trimming here, and duplicates all
    // come back.
    std::vector<Row> rows(const QString& code) {
        std::vector<Row> out;
        db::Query q = m_conn->query(QStringLiteral(
            "SELECT Codice, Descrizione, Attivo, DataRuriridomento, BAS_Tipo, BAS_Numerico, BAS_Boolean, BAS_Testo "
            "FROM VOR_TabKeys WHERE Codice = ?"), {code});
        while (q.next())
            out.push_back({q.getText(0), q.getText(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6),
                           q.value(7)});
        return out;
    }
    int keyCount() { return m_conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_TabKeys")).toInt(); }

    QTemporaryDir m_dir;
    db::ConnectionPtr m_conn;
    prompt::ScriptedPrompt m_prompt;
    // Declared after m_prompt because it is built from it, and so it is also destroyed first.
    prompt::ScriptedPrompt::Installer m_use{m_prompt};
};

TEST_F(KeyStore, AMissingCodeReadsAsEmptyTextWhateverTheKind) {
    // 7 is not one of the named kinds. With no row the kind plays no part: even a number reads as
    // empty text, not 0.
    for (int kind : {KeyNumber, KeyBoolean, KeyText, KeyDate, 7}) {
        bool ok = false;
        EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI01"), kind, &ok), vb::Variant(QString())) << kind;
        // ok starts false, so the call itself has to set it: a missing code is not a failure.
        EXPECT_TRUE(ok);
    }
    EXPECT_TRUE(m_prompt.calls().empty());
}

TEST_F(KeyStore, ATextWriteCreatesTheRowWithTheCreationValues) {
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("  badsi01 "), QStringLiteral("Rossi Spa"), KeyText));
    const auto r = rows(QStringLiteral("BADSI01"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].codice, QStringLiteral("BADSI01"));  // trimmed, upper case
    EXPECT_EQ(r[0].descrizione, QStringLiteral("Chiave Generata Automaticamente"));
    EXPECT_EQ(r[0].attivo, vb::Variant(true));
    EXPECT_EQ(r[0].data, vb::Variant(kToday));
    EXPECT_EQ(r[0].tipo.toInt(), KeyText);
    EXPECT_EQ(r[0].testo, vb::Variant(QStringLiteral("Rossi Spa")));

    // Values set at creation read back by kind; the code is found trimmed, in any case.
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI01"), KeyText), vb::Variant(QStringLiteral("Rossi Spa")));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("badsi01 "), KeyText), vb::Variant(QStringLiteral("Rossi Spa")));
    // The text write gave no number, flag or date, so these three show what creation filled in: 0,
    // false and today.
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI01"), KeyNumber).toDouble(), 0.0);
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI01"), KeyBoolean), vb::Variant(false));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI01"), KeyDate), vb::Variant(kToday));
    EXPECT_TRUE(m_prompt.calls().empty());
}

TEST_F(KeyStore, EachKindWritesItsOwnColumnAndKeepsTheOthers) {
    const vb::Date start = vb::Date::fromYmd(2003, 4, 1);
    // All four writes land on one row. The date goes last because the other kinds put today in the
    // date column, which would replace 2003-04-01.
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO01"), 15, KeyNumber, QStringLiteral("Anni del Mutuo")));
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO01"), true, KeyBoolean, QStringLiteral("ignored")));
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO01"), QStringLiteral("100000"), KeyText));
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO01"), start, KeyDate));

    const auto r = rows(QStringLiteral("MUTUO01"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].descrizione, QStringLiteral("Anni del Mutuo"));  // the first write's description stays
    // The type records the kind that created the row; the three later writes of other kinds leave
    // it alone.
    EXPECT_EQ(r[0].tipo.toInt(), KeyNumber);
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("MUTUO01"), KeyNumber).toDouble(), 15.0);
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("MUTUO01"), KeyBoolean), vb::Variant(true));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("MUTUO01"), KeyText), vb::Variant(QStringLiteral("100000")));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("MUTUO01"), KeyDate), vb::Variant(start));

    // Any other write moves the date back to today.
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO01"), 20, KeyNumber));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("MUTUO01"), KeyDate), vb::Variant(kToday));
}

TEST_F(KeyStore, ADateWriteOnANewRowKeepsTheGivenDate) {
    const vb::Date d = vb::Date::fromYmd(2016, 10, 2);
    // The text is read day first: 02/10/2016 is 2 October, not 10 February.
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("BADSI11"), QStringLiteral("02/10/2016"), KeyDate));
    const auto r = rows(QStringLiteral("BADSI11"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data, vb::Variant(d));
    EXPECT_EQ(r[0].tipo.toInt(), KeyDate);
    EXPECT_EQ(r[0].numerico.toDouble(), 0.0);
    EXPECT_EQ(r[0].boolean, vb::Variant(false));
    // The text column stays Null when another kind creates the row, while number and flag get 0
    // and false.
    EXPECT_TRUE(r[0].testo.isNull());
}

TEST_F(KeyStore, NullValuesReadByKind) {
    // Only the code is given, which leaves the number and flag without the 0 and false that
    // Chiave_Scrivi stores on a new row.
    m_conn->exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice) VALUES ('BADSI02')"));
    struct Case {
        int kind;
        vb::Variant expected;
    };
    // A Null text reads as one space, while a missing code reads as empty text, so callers can
    // tell the two apart. Only a Null date stays Null.
    const Case cases[] = {
        {KeyNumber, vb::Variant(0.0)},
        {KeyBoolean, vb::Variant(false)},
        {KeyText, vb::Variant(QStringLiteral(" "))},
        {5, vb::Variant(QStringLiteral(" "))},  // any other kind is text
        {KeyDate, vb::Variant::null()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI02"), c.kind), c.expected) << "kind " << c.kind;
}

TEST_F(KeyStore, OnlyTheFirstMatchingRowIsReadAndWritten) {
    m_conn->exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice, BAS_Testo) VALUES ('BADSI12', 'first')"));
    m_conn->exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice, BAS_Testo) VALUES ('BADSI12', 'second')"));
    // The table accepts the same code twice, so an update by code alone would change both rows.
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("BADSI12"), QStringLiteral("changed"), KeyText));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI12"), KeyText), vb::Variant(QStringLiteral("changed")));
    const auto r = rows(QStringLiteral("BADSI12"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].testo, vb::Variant(QStringLiteral("second")));
}

TEST_F(KeyStore, AnApostropheInTheCodeIsOnlyPartOfTheCode) {
    const int before = keyCount();
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, QStringLiteral("O'KEY"), QStringLiteral("v"), KeyText));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("O'KEY"), KeyText), vb::Variant(QStringLiteral("v")));
    EXPECT_EQ(keyCount(), before + 1);
    // A code that would widen a spliced condition finds nothing and changes nothing.
    const QString injected = QStringLiteral("X' OR '1'='1");
    // Spliced into the SQL, this code would make the condition true for every row, and the read
    // would return some other key's text.
    EXPECT_EQ(Chiave_Leggi(*m_conn, injected, KeyText), vb::Variant(QString()));
    ASSERT_TRUE(Chiave_Scrivi(*m_conn, injected, QStringLiteral("w"), KeyText));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("BADSI08"), KeyText), vb::Variant(QStringLiteral("1.2")));
    EXPECT_EQ(Chiave_Leggi(*m_conn, QStringLiteral("O'KEY"), KeyText), vb::Variant(QStringLiteral("v")));
    // Two new rows in all: O'KEY and the long code, which was stored under its literal text.
    EXPECT_EQ(keyCount(), before + 2);
    EXPECT_TRUE(m_prompt.calls().empty());
}

// The box of a failure: critical, OK, "VOR"; "Attenzione !", "Errore " with the number
// in hex and the description, then the operation and the code as passed.
void expectKeyBox(const prompt::ScriptedPrompt::Call& call, const QString& expectedText) {
    EXPECT_EQ(call.icon, prompt::Icon::Critical);
    EXPECT_EQ(call.buttons, prompt::Buttons::OK);
    // Compared as std::string so that gtest prints readable text when they differ.
    EXPECT_EQ(call.title.toStdString(), "VOR");
    EXPECT_EQ(call.text.toStdString(), expectedText.toStdString());
}

// Nothing is put between operation and code, so the operation must end with its own blank, as in
// "Operazione Scrittura Chiave " before MUTUO02.
QString keyBoxText(long number, const QString& description, const QString& operation, const QString& code) {
    return QStringLiteral("Attenzione !\r\nErrore ") + vb::Hex(number) + QLatin1Char(' ') + description
           + QStringLiteral("\r\n") + operation + code;
}

TEST_F(KeyStore, FailuresShowTheBoxAndAreReported) {
    // A database without a key store: the statement is refused.
    auto bare = db::Connection::open(m_dir.filePath(QStringLiteral("BARE.MDB")), db::Connection::Mode::Create);
    bool ok = true;
    // A failed read returns the same empty text as a missing code; only ok, set true beforehand,
    // tells them apart.
    EXPECT_EQ(Chiave_Leggi(*bare, QStringLiteral(" badsi01"), KeyText, &ok), vb::Variant(QString()));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(Chiave_Scrivi(*bare, QStringLiteral(" badsi01"), QStringLiteral("x"), KeyText));
    const auto boxes = m_prompt.messages();
    ASSERT_EQ(boxes.size(), 2u);
    // The description is the database's own wording, so it is captured, not fixed, and need only
    // mention the table. The dot also matches line breaks, in case the description has them.
    const QRegularExpression shape(QStringLiteral("^Attenzione !\r\nErrore %1 (.*VOR_TabKeys.*)\r\n(.*)$")
                                       .arg(vb::Hex(vb::ErrorCode::DatabaseQuery)),
                                   QRegularExpression::DotMatchesEverythingOption);
    // The double blank is deliberate: the box shows the code as passed, with its leading blank and
    // lower case.
    const char* operations[] = {"Operazione Lettura Chiave  badsi01", "Operazione Scrittura Chiave  badsi01"};
    for (int i = 0; i < 2; ++i) {
        const auto m = shape.match(boxes[i].text);
        ASSERT_TRUE(m.hasMatch()) << boxes[i].text.toStdString();
        expectKeyBox(boxes[i], keyBoxText(vb::ErrorCode::DatabaseQuery, m.captured(1), {}, QString()) +
                                   QLatin1String(operations[i]));
    }
}

TEST_F(KeyStore, AFailedWriteStoresNothing) {
    // The value cannot become a date: nothing is created, the box names the write.
    vb::Error conversion(0, {});
    // The expected number and description come from the same failing conversion, so the test does
    // not repeat their wording.
    try {
        vb::Variant(QStringLiteral("31/02/2004")).toDate();
        FAIL() << "31/02/2004 read as a date";
    } catch (const vb::Error& e) {
        conversion = e;
    }
    const int before = keyCount();
    // The conversion error does not leave Chiave_Scrivi: it becomes one box and a false result.
    EXPECT_FALSE(Chiave_Scrivi(*m_conn, QStringLiteral("MUTUO02"), QStringLiteral("31/02/2004"), KeyDate));
    EXPECT_EQ(keyCount(), before);
    ASSERT_EQ(m_prompt.messages().size(), 1u);
    expectKeyBox(m_prompt.messages()[0], keyBoxText(conversion.number(), conversion.description(),
                                                    QStringLiteral("Operazione Scrittura Chiave "),
                                                    QStringLiteral("MUTUO02")));
}

}  // namespace
