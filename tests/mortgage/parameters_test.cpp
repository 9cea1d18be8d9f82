/*
 * Saves a mortgage record into the VOR_TabKeys rows of a fresh file and reads it back in two ways:
 * readParameters returns the values it got, the stop it reached and a refusal, while
 * planParameters throws the same refusal. The damage tests first save sample(), then alter or
 * delete one row through plain SQL; the save has to come first, since the SQL needs a row to act
 * on. Further tests cover how the kept texts turn into numbers, how a mortgage file is recognised
 * and upgraded, and what span its plan covers.
 */
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/mortgage_file.h"
#include "mortgage/mortgage_file.h"
#include "mortgage/parameters.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// A new mortgage file per instance, with shortcuts to look at the key rows directly instead of
// through the code under test.
struct MortgageDb : fixture::MortgageFile {
    MortgageDb() : MortgageFile(QStringLiteral("ZEL_PROVA.MDB")) {}
    // The condition is appended as it stands, so it must bring its own leading space and WHERE.
    long long count(const QString& where = QString()) {
        return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys") + where).toLongLong();
    }
    // A column name cannot be bound as an SQL parameter, so it is pasted into the statement; the
    // key code is bound.
    vb::Variant column(const char* code, const char* column) {
        return conn->scalar(QStringLiteral("SELECT %1 FROM VOR_TabKeys WHERE Codice = ?").arg(QLatin1String(column)),
                            {QString::fromLatin1(code)});
    }
};

// A complete record that the save and both readers accept. Amounts and rates are texts in Italian
// notation, dot for thousands and comma for decimals, because that is how they are kept. Tests
// change single fields of it, so whatever then fails comes from that change.
mortgage::Parameters sample() {
    mortgage::Parameters p;
    p.intestazione = QStringLiteral("ROSSI MARIO");
    p.indirizzo = QStringLiteral("VIA ROMA 1");
    p.localita = QStringLiteral("MILANO");
    p.codiceFiscale = QStringLiteral("RSSMRA60A01F205X");
    p.banca = QStringLiteral("BANCA PROVA");
    p.codiceMutuo = QStringLiteral("M-42");
    p.cap = QStringLiteral("20100");
    p.durata = QStringLiteral("10");
    p.lire = true;
    p.importo = QStringLiteral("100.000.000");
    p.dataAccensione = d(2001, 3, 15);
    p.frequenza = 1;
    p.dataPrimaScadenza = d(2001, 6, 15);
    p.tipoMutuo = 2;
    p.tasso = QStringLiteral("1,5000");
    p.tipoRateIniziali = 1;
    p.rateIniziali = QStringLiteral("2");
    p.tipoTassoIniziale = 2;
    p.tassoIniziale = QStringLiteral("1,5000");
    p.speseVisura = QStringLiteral("150.000");
    p.speseIstruttoria = QStringLiteral("0");
    p.speseIncasso = QStringLiteral("3.000");
    p.altreSpese = QStringLiteral("0");
    p.mora = QStringLiteral("2,0000");
    p.moraAggiunta = true;
    p.speseMora = QStringLiteral("0");
    return p;
}

// Compares field by field with EXPECT, so one run reports each differing field instead of stopping
// at the first.
void expectSame(const mortgage::Parameters& a, const mortgage::Parameters& b) {
    EXPECT_EQ(a.intestazione, b.intestazione);
    EXPECT_EQ(a.codiceFiscale, b.codiceFiscale);
    EXPECT_EQ(a.cap, b.cap);
    EXPECT_EQ(a.durata, b.durata);
    EXPECT_EQ(a.lire, b.lire);
    EXPECT_EQ(a.importo, b.importo);
    EXPECT_EQ(a.dataAccensione, b.dataAccensione);
    EXPECT_EQ(a.frequenza, b.frequenza);
    EXPECT_EQ(a.dataPrimaScadenza, b.dataPrimaScadenza);
    EXPECT_EQ(a.tipoMutuo, b.tipoMutuo);
    EXPECT_EQ(a.tasso, b.tasso);
    EXPECT_EQ(a.tipoRateIniziali, b.tipoRateIniziali);
    EXPECT_EQ(a.rateIniziali, b.rateIniziali);
    EXPECT_EQ(a.tipoTassoIniziale, b.tipoTassoIniziale);
    EXPECT_EQ(a.tassoIniziale, b.tassoIniziale);
    EXPECT_EQ(a.speseVisura, b.speseVisura);
    EXPECT_EQ(a.speseIncasso, b.speseIncasso);
    EXPECT_EQ(a.mora, b.mora);
    EXPECT_EQ(a.moraAggiunta, b.moraAggiunta);
}

}  // namespace

TEST(MortgageParameters, SavedRecordReadsBackWithOneRowPerKeyAndItsDates) {
    MortgageDb db;
    const long long before = db.count();  // the version key
    mortgage::saveParameters(*db.conn, sample());
    // The second save has to find the rows of the first and update them. If it inserted again, the
    // count below would grow by 44 instead of 22.
    mortgage::saveParameters(*db.conn, sample());
    EXPECT_EQ(db.count(), before + 11 + 11);  // once per key, however often saved

    // New rows take the description and the kind of their first write.
    EXPECT_EQ(db.column("MUTUO01", "Descrizione").toString(), QStringLiteral("Lira-Euro/Importo/Data/Anni del Mutuo"));
    // Only the kinds differ here: 0 for MUTUO01, 2 for MUTUO06. They belong to the row and are set
    // when it is first inserted.
    EXPECT_EQ(db.column("MUTUO01", "BAS_Tipo").toInt(), 0);
    EXPECT_EQ(db.column("BADSI01", "Descrizione").toString(), QStringLiteral("Intestazione Società"));
    EXPECT_EQ(db.column("MUTUO06", "BAS_Tipo").toInt(), 2);
    // The start and first due dates are the rows' own dates, not the day of the save.
    EXPECT_EQ(db.column("MUTUO01", "DataRuriridomento").toDate(), d(2001, 3, 15));
    EXPECT_EQ(db.column("MUTUO02", "DataRuriridomento").toDate(), d(2001, 6, 15));
    // One row carries several parameters: MUTUO01 keeps the years as a number and the Lire flag as
    // a boolean, next to the amount and the start date.
    EXPECT_EQ(db.column("MUTUO01", "BAS_Numerico").toDouble(), 10.0);
    EXPECT_TRUE(db.column("MUTUO01", "BAS_Boolean").toBool());

    const mortgage::StoredParameters read = mortgage::readParameters(*db.conn);
    // Checked before the values, since a read that stopped early would leave the later fields at
    // their defaults.
    EXPECT_TRUE(read.complete());
    expectSame(read.values, sample());
}

TEST(MortgageParameters, AKeyThatCannotBeWrittenLeavesTheStoredRecordWhole) {
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer installed(scripted);
    MortgageDb db;
    mortgage::saveParameters(*db.conn, sample());
    const long long rows = db.count();

    // The first save inserted MUTUO10, so the next one has to update it and runs into this
    // trigger. The other keys stay writable, which is what would leave a half-changed record if
    // the save were not undone as a whole.
    db.conn->exec(QStringLiteral("CREATE TRIGGER no_mora BEFORE UPDATE ON VOR_TabKeys WHEN NEW.Codice = 'MUTUO10' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    mortgage::Parameters changed = sample();
    changed.intestazione = QStringLiteral("BIANCHI");
    // The amount and the start date live in MUTUO01, a different key from the refused one, so
    // their old values prove that the whole save was taken back.
    changed.importo = QStringLiteral("1,00");
    changed.dataAccensione = d(2005, 1, 1);
    EXPECT_THROW(mortgage::saveParameters(*db.conn, changed), vb::Error);
    EXPECT_EQ(db.count(), rows);
    expectSame(mortgage::readParameters(*db.conn).values, sample());
    EXPECT_TRUE(scripted.calls().empty());  // the caller shows the one box

    // A years text that is no number writes nothing either.
    MortgageDb fresh;
    // This file has no trigger, so the error below can come only from the years text, and the
    // count shows that not even the headings were inserted.
    const long long empty = fresh.count();
    changed.durata = QStringLiteral(" ");
    EXPECT_THROW(mortgage::saveParameters(*fresh.conn, changed), vb::Error);
    EXPECT_EQ(fresh.count(), empty);
}

// The read goes through the parameters in a fixed order and reports the first one it cannot do
// without. A date, a choice or a flag needs its row; a key holding just a text does not, so
// deleting MUTUO06 still gives a complete read.
TEST(MortgageParameters, ReadStopsAtTheFirstMissingKeyThatCannotBeEmpty) {
    struct Case {
        const char* removed;
        mortgage::ReadStop stop;
    } cases[] = {
        {"MUTUO01", mortgage::ReadStop::DataAccensione},
        {"MUTUO02", mortgage::ReadStop::Frequenza},
        {"MUTUO03", mortgage::ReadStop::TipoMutuo},
        {"MUTUO05", mortgage::ReadStop::TipoTassoIniziale},
        {"MUTUO10", mortgage::ReadStop::MoraAggiunta},
        {"MUTUO06", mortgage::ReadStop::Complete},  // a text: read as empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        MortgageDb db;
        mortgage::saveParameters(*db.conn, sample());
        db.conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = ?"), {QString::fromLatin1(c.removed)});
        const mortgage::StoredParameters read = mortgage::readParameters(*db.conn);
        EXPECT_EQ(read.reached, c.stop);
        // What was read before the stop is kept: the heading comes ahead of each of these keys.
        EXPECT_EQ(read.values.intestazione, QStringLiteral("ROSSI MARIO"));
    }

    // Without MUTUO02: the heading, the amount, the start date and the years are read.
    MortgageDb db;
    mortgage::saveParameters(*db.conn, sample());
    db.conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO02'"));
    const mortgage::StoredParameters read = mortgage::readParameters(*db.conn);
    EXPECT_EQ(read.values.importo, QStringLiteral("100.000.000"));
    EXPECT_EQ(read.values.dataAccensione, d(2001, 3, 15));
    EXPECT_EQ(read.values.durata, QStringLiteral("10"));
    // The stops are ordered, and has() tells whether the read got past a given one. The years come
    // from MUTUO01 and were reached; the frequency comes from the deleted MUTUO02 and was not.
    EXPECT_TRUE(read.has(mortgage::ReadStop::Durata));
    EXPECT_FALSE(read.has(mortgage::ReadStop::Frequenza));
    // Fields after the stop keep their defaults, 0 and empty, so a caller has to ask has() before
    // using them.
    EXPECT_EQ(read.values.frequenza, 0);
    EXPECT_TRUE(read.values.tasso.isEmpty());
}

// A start or first due date stored millions of days away, or outside the years the
// mortgage windows take (a damaged or hostile file), ends the read there, as a date that
// cannot be read does: nothing builds a plan from it.
TEST(MortgageParameters, ADateOutsideTheAcceptedRangeEndsTheReadThere) {
    // The same column means a different date in each key, so the stop depends on which row was
    // damaged.
    const std::pair<const char*, mortgage::ReadStop> keys[] = {{"MUTUO01", mortgage::ReadStop::DataAccensione},
                                                               {"MUTUO02", mortgage::ReadStop::DataPrimaScadenza}};
    for (const auto& [code, stop] : keys)
        for (const test::HostileDate& h : test::kHostileMortgageDates) {
            SCOPED_TRACE(code);
            SCOPED_TRACE(h.stored);
            MortgageDb db;
            mortgage::saveParameters(*db.conn, sample());
            // The value is pasted in as an SQL literal, so it is stored as the case spells it
            // rather than as a bound date would be.
            db.conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET DataRuriridomento = %1 WHERE Codice = ?")
                              .arg(QLatin1String(h.stored)),
                          {QString::fromLatin1(code)});
            EXPECT_EQ(mortgage::readParameters(*db.conn).reached, stop);
        }
}

TEST(MortgageParameters, NumbersAreReadAsTheUserTypedThem) {
    mortgage::Parameters p = sample();
    // The dots group thousands: "100.000.000" is a hundred million, not 100.
    EXPECT_DOUBLE_EQ(p.importoValue(), 100000000.0);
    p.tasso = QStringLiteral("5,40");
    // 5.40f widened to double is not the double 5.4, so the expected value has to take the same
    // path through single precision.
    EXPECT_DOUBLE_EQ(p.tassoValue(), static_cast<double>(5.40f));  // single precision, as kept
    EXPECT_EQ(p.durataValue(), 10);
    EXPECT_EQ(p.rateInizialiValue(), 2);
    // A blank text is an error and not a rate of 0, which would be a valid rate with a quite
    // different plan.
    p.tassoIniziale = QStringLiteral(" ");
    EXPECT_THROW(p.tassoInizialeValue(), vb::Error);
    p.importo = QStringLiteral("abc");
    EXPECT_THROW(p.importoValue(), vb::Error);
}

TEST(MortgageFile, KindNamesAndUpgradeRule) {
    MortgageDb db;
    // A mortgage file is known by something other than its version key, as the next check shows by
    // emptying the table.
    EXPECT_TRUE(mortgage::isMortgageDatabase(*db.conn));
    db.conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys"));  // no version key: still ours
    EXPECT_TRUE(mortgage::isMortgageDatabase(*db.conn));

    QTemporaryDir dir;
    schema::createDatabase(dir.filePath(QStringLiteral("VOR_CONTO.MDB")), schema::DatabaseKind::Account);
    // An account database comes from the same schema code and must still not pass for a mortgage;
    // the file after it is a plain SQLite database with an unrelated table.
    EXPECT_FALSE(mortgage::isMortgageDatabase(*db::Connection::open(dir.filePath(QStringLiteral("VOR_CONTO.MDB")))));
    auto other = db::Connection::open(dir.filePath(QStringLiteral("other.db")), db::Connection::Mode::Create);
    other->exec(QStringLiteral("CREATE TABLE notes (x TEXT)"));
    EXPECT_FALSE(mortgage::isMortgageDatabase(*other));

    EXPECT_EQ(mortgage::databaseFileName(QStringLiteral("CASA01")), QStringLiteral("ZEL_CASA01.MDB"));
    // The lower-case spelling is reserved too, so a user cannot get round the rule by typing the
    // name differently.
    EXPECT_TRUE(mortgage::isReservedName(QStringLiteral("zel_dw.mdb")));
    EXPECT_TRUE(mortgage::isReservedName(QStringLiteral("VOR_DB.MDB")));
    EXPECT_FALSE(mortgage::isReservedName(QStringLiteral("ZEL_CASA.MDB")));

    // Version 1.0 is upgraded when its date is 01/01/2006 but not when it is 08/08/2006. Version
    // 1.1 is upgraded only when forced, and 0.0, meaning no version, not even then.
    struct Case {
        double major, minor;
        vb::Date date;
        bool forced, upgraded;
    } cases[] = {
        {1, 0, d(2006, 1, 1), false, true},
        {1, 0, d(2006, 8, 8), false, false},
        {1, 1, d(2006, 1, 1), false, false},
        {1, 1, d(2006, 1, 1), true, true},
        {0, 0, d(2006, 1, 1), true, false},  // no version: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(mortgage::needsUpgrade(c.major, c.minor, c.date, c.forced), c.upgraded)
            << c.major << "." << c.minor << " " << c.date << " forced " << c.forced;
}

TEST(MortgageFile, PlanSpanCountsTheRowsAndTakesTheirDatesInOrder) {
    MortgageDb db;
    mortgage::PlanSpan span = mortgage::planSpan(*db.conn);
    // A plan without rows is no error: it has a count of 0, and its two dates are not looked at.
    EXPECT_EQ(span.count, 0);

    // 120 monthly rows written newest first.
    db::Transaction tx(*db.conn);
    // i = 119 gives instalment 120 on 15/12/2010 (2001 + 9, month 11 + 1) and i = 0 gives
    // instalment 1 on 15/01/2001. Taking the first and last rows as written would therefore swap
    // the two dates.
    for (int i = 119; i >= 0; --i)
        db.conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, DataRuriridomento) VALUES (?, ?)"),
                      {i + 1, vb::Date::fromYmd(2001 + i / 12, i % 12 + 1, 15)});
    tx.commit();
    span = mortgage::planSpan(*db.conn);
    EXPECT_EQ(span.count, 120);
    EXPECT_EQ(span.first, d(2001, 1, 15));
    EXPECT_EQ(span.last, d(2010, 12, 15));
    // The dates arrive already formatted and are placed in the line as given.
    EXPECT_EQ(mortgage::planSummary(120, QStringLiteral("15/01/2001"), QStringLiteral("15/12/2010")),
              QStringLiteral("Piano Ammortamento: 120 Rate   Periodo: 15/01/2001-15/12/2010"));
}

namespace {

// One hostile value in one of the mortgage's keys: where the read stops and the refusal.
struct KeyCase {
    const char* code;
    const char* column;
    // An SQL literal with its own quotes: 'abc' stores a text, X'00' a blob, NULL no value, and
    // 9e999 exceeds the range of a double and becomes infinity.
    const char* stored;
    mortgage::ReadStop stop;
    // The words after the "Chiave <code>: " prefix, which the test adds itself.
    const char* refusal;
};

// What another program may leave in the keys a plan is developed by: each was taken (a
// frequency of 99 as monthly, a Null duration as 0 years) or ended the reading without a
// box; each is refused naming its key, by the window's reading and by the plan's alike.
const KeyCase kHostileKeys[] = {
    {"MUTUO01", "DataRuriridomento", "'abc'", mortgage::ReadStop::DataAccensione, "Data Accensione non valida"},
    {"MUTUO01", "DataRuriridomento", "NULL", mortgage::ReadStop::DataAccensione, "Data Accensione mancante"},
    {"MUTUO01", "DataRuriridomento", "'2001-03-15 10:00'", mortgage::ReadStop::DataAccensione,
     "Data Accensione non valida"},
    {"MUTUO01", "BAS_Numerico", "NULL", mortgage::ReadStop::Durata, "Durata mancante"},
    {"MUTUO01", "BAS_Numerico", "9e999", mortgage::ReadStop::Durata, "Durata non valido"},
    {"MUTUO01", "BAS_Numerico", "'abc'", mortgage::ReadStop::Durata, "Durata non valido"},
    {"MUTUO02", "BAS_Numerico", "99", mortgage::ReadStop::Frequenza, "Frequenza non valida"},
    {"MUTUO02", "BAS_Numerico", "1.5", mortgage::ReadStop::Frequenza, "Frequenza non valida"},
    {"MUTUO02", "BAS_Numerico", "NULL", mortgage::ReadStop::Frequenza, "Frequenza mancante"},
    {"MUTUO02", "DataRuriridomento", "X'00'", mortgage::ReadStop::DataPrimaScadenza, "Data Prima Scadenza non valida"},
    {"MUTUO03", "BAS_Numerico", "7", mortgage::ReadStop::TipoMutuo, "Tipo Mutuo non valido"},
    {"MUTUO04", "BAS_Numerico", "-1", mortgage::ReadStop::TipoRateIniziali, "Tipo Rate Iniziali non valido"},
    {"MUTUO05", "BAS_Numerico", "5", mortgage::ReadStop::TipoTassoIniziale, "Tipo Tasso Iniziale non valido"},
    {"MUTUO01", "BAS_Boolean", "99", mortgage::ReadStop::Lire, "Lire non valido"},
    {"MUTUO10", "BAS_Boolean", "'abc'", mortgage::ReadStop::MoraAggiunta, "Mora Aggiunta non valido"},
};

}  // namespace

TEST(MortgageParameters, AHostileKeyIsRefusedNamingItsCodeAndTheFileIsUnchanged) {
    {
        // The undamaged record goes first: if it were refused too, the refusals below would say
        // nothing about the damaged values.
        MortgageDb db;
        mortgage::saveParameters(*db.conn, sample());
        const mortgage::StoredParameters read = mortgage::readParameters(*db.conn);
        EXPECT_TRUE(read.complete());
        EXPECT_FALSE(read.rifiuto.has_value()) << "what the window writes, every reader takes";
        EXPECT_NO_THROW(mortgage::planParameters(*db.conn));
    }
    for (const KeyCase& c : kHostileKeys) {
        SCOPED_TRACE(std::string(c.code) + " " + c.column + " " + c.stored);
        MortgageDb db;
        mortgage::saveParameters(*db.conn, sample());
        db.conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET %1 = %2 WHERE Codice = ?")
                          .arg(QLatin1String(c.column), QLatin1String(c.stored)),
                      {QString::fromLatin1(c.code)});
        // Taken after the damaging update, so the comparison at the end covers just the two reads.
        const QByteArray bytes = fixture::checksum(db.path);
        // For MUTUO02 with a frequency of 99 this gives "Chiave MUTUO02: Frequenza non valida".
        const QString refusal = QStringLiteral("Chiave %1: %2").arg(QLatin1String(c.code), QString::fromUtf8(c.refusal));
        // This reader does not throw: it hands back the stop and the refusal, and leaves it to the
        // caller to show them.
        const mortgage::StoredParameters read = mortgage::readParameters(*db.conn);
        EXPECT_EQ(read.reached, c.stop);
        ASSERT_TRUE(read.rifiuto.has_value());
        EXPECT_EQ(read.rifiuto->description(), refusal);
        // Stays empty if planParameters throws nothing, and the comparison below then fails.
        QString text;
        try {
            mortgage::planParameters(*db.conn);
        } catch (const vb::Error& e) {
            text = e.description();
        }
        EXPECT_EQ(text, refusal);
        EXPECT_EQ(fixture::checksum(db.path), bytes);
    }
}

// The amount and rates are kept as the window's texts: one that is no number is refused
// naming its key, where "\"\" non è un numero" or "Overflow" named none.
TEST(MortgageParameters, ANumberTextThatIsNoneIsRefusedNamingItsKey) {
    mortgage::Parameters p = sample();
    // Returns the words of the error, or an empty string when nothing was thrown, which matches
    // none of the expected texts.
    const auto refusal = [](auto&& f) {
        try {
            f();
        } catch (const vb::Error& e) {
            return e.description();
        }
        return QString();
    };
    p.importo = QStringLiteral("");
    EXPECT_EQ(refusal([&] { p.importoValue(); }), QStringLiteral("Chiave MUTUO01: Importo non valido (\"\")"));
    // The amount is still empty from the step before. That does not matter, because each
    // conversion looks only at its own text.
    p.tasso = QStringLiteral("abc");
    EXPECT_EQ(refusal([&] { p.tassoValue(); }), QStringLiteral("Chiave MUTUO03: Tasso non valido (\"abc\")"));
    // All digits, so it reads as a number, but it is too large for a count of initial instalments
    // and gets the same words as a text that is no number.
    p.rateIniziali = QStringLiteral("99999999");
    EXPECT_EQ(refusal([&] { p.rateInizialiValue(); }),
              QStringLiteral("Chiave MUTUO04: Rate Iniziali non valido (\"99999999\")"));
    // 1e300 is a well-formed number far beyond single precision, which ends near 3.4e38; the
    // refusal quotes the text as it was kept.
    p.tassoIniziale = QStringLiteral("1e300");
    EXPECT_EQ(refusal([&] { p.tassoInizialeValue(); }),
              QStringLiteral("Chiave MUTUO05: Tasso Iniziale non valido (\"1e300\")"));
}
