/*
 * Runs modVORTabelle::Allegati_Carica on the annex catalogue of the internal database and checks
 * which rows it adds, refreshes, removes or leaves alone. Each test first puts the table in a
 * known state, then calls the loader, then reads the result back through row() and count().
 * Seeding has to come before the call, because the loader decides row by row from what is already
 * there. The scripted prompt stands in for message boxes, so an empty call list means a silent run
 * and a recorded message means a reported failure.
 */
#include "common/message_box.h"
#include "common/program_folder.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "reports/annex_registration.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

namespace {

namespace A = schema::VOR_Allegati;

// Members are destroyed in reverse order, so the installer goes before the prompt it refers to,
// and both go before the program folder. Keep that order when adding members.
class AnnexTitles : public ::testing::Test {
protected:
    // The date is set for the whole process, not for this object, which is why TearDown has to
    // clear it again before other tests run.
    void SetUp() override { vb::setFixedToday(vb::Date::fromYmd(2024, 3, 5)); }
    void TearDown() override { vb::setFixedToday(std::nullopt); }
    // The Ambiente made here is a temporary that ends with the statement. The returned reference
    // works only because the connection belongs to state that outlives that object.
    static db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    static QString row(const QString& code) {
        // The first arg call fills %1 to %9 in one pass, and %1 occurs twice, as the first column
        // and in the WHERE. Only %10 is then left for the table name.
        db::Query q = interno().query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9 FROM %10 WHERE %1 = ?")
                                          .arg(A::Codice, A::Descrizione, A::ALL_Applicazione, A::ALL_Elaborazione,
                                               A::ALL_TitStandard, A::ALL_NumStandard, A::ALL_NumGruppo, A::ALL_Titolo,
                                               A::ALL_NumImpostato)
                                          .arg(A::name),
                                      {code});
        // A code that is not in the table gives an empty string, while a found row has eight bars
        // even when its fields are empty. If several rows share the code, only the first one is
        // read.
        QStringList fields;
        if (q.next())
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.value(i).toString();
        return fields.join('|');
    }
    static long long count() { return interno().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(A::name)).toLongLong(); }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

}  // namespace

TEST_F(AnnexTitles, AnEmptyCatalogueGetsEveryStandardTitleAsTheUsersOwn) {
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 20);
    // Fields five and six are the standard title and number, eight and nine the user's own. On a
    // newly added row the pairs are equal, here with 01 in both numbers.
    EXPECT_EQ(row("VOR_ANALISITEG_007TER"),
              "VOR_ANALISITEG_007TER|Determinazione del TEG - Formato 1|VOR|BATABTEG|Determinazione del TEG *CONTO* |01|0|"
              "Determinazione del TEG *CONTO*|01");
    EXPECT_EQ(row("VOR_RICALCOLO_001"),
              "VOR_RICALCOLO_001|Ricostruzione C/C - Nuovo Saldo|VOR|BATABRICAL|Ricostruzione C/C *CONTO* - Nuovo Saldo|"
              "12|0|Ricostruzione C/C *CONTO* - Nuovo Saldo|12");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(AnnexTitles, ARegisteredRowKeepsTheUsersTitleAndNumber) {
    // The code is stored in lower case and must come back in upper case on the same row: a second
    // row for it would raise the count to 21.
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                       .arg(A::name, A::Codice, A::ALL_TitStandard, A::ALL_NumGruppo, A::ALL_Titolo, A::ALL_NumImpostato),
                   {"vor_analisiteg_002", "vecchio", 2, "Estratto del cliente", "-1"});
    // The number 21 differs from the standard 09, so the result shows which of the two was kept.
    // The old standard title "vecchio" is replaced, but the user's title stays.
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                       .arg(A::name, A::Codice, A::ALL_TitStandard, A::ALL_NumGruppo, A::ALL_Titolo, A::ALL_NumImpostato),
                   {"VOR_ANALISITEG_001", "vecchio", 0, "Estratto del cliente", "21"});
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 20);
    EXPECT_EQ(row("VOR_ANALISITEG_001"),
              "VOR_ANALISITEG_001|Riproduzione E/C Banca|VOR|BATABTEG|Riproduzione E/C *CONTO* Banca|09|0|"
              "Estratto del cliente|21");
    // A hidden format that is now the only one shows again with its standard title.
    EXPECT_EQ(row("VOR_ANALISITEG_002"),
              "VOR_ANALISITEG_002|Movimenti C/C Banca - Normale|VOR|BATABTEG|Movimenti C/C *CONTO* Banca|10|0|"
              "Movimenti C/C *CONTO* Banca|10");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(AnnexTitles, WithdrawnFormatsGoAndHiddenRowsOfAGroupStayHidden) {
    struct Row {
        const char* code;
        int group;
        const char* number;
    } rows[] = {
        {"VOR_ANALISITEG_002CMP", 2, "10"},  // the chosen format, withdrawn
        {"vor_analisiteg_007", 4, "01"},     // withdrawn, stored in lower case
        {"VOR_RICALCOLO_006", 0, "18"},
        {"VOR_RICALCOLO_006", 0, "18"},      // two rows of one code: both go
        {"VOR_ALTRO_A", 7, "-1"},            // hidden format of a group nobody registers
        {"VOR_ALTRO_B", 7, "05"},
    };
    for (const Row& r : rows)
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                           .arg(A::name, A::Codice, A::ALL_Applicazione, A::ALL_TitStandard, A::ALL_NumGruppo,
                                A::ALL_Titolo, A::ALL_NumImpostato),
                       {r.code, "VOR", "Altro", r.group, "Altro", r.number});
    modVORTabelle::Allegati_Carica();
    // The 20 standard rows plus the two VOR_ALTRO rows. The other four seeded rows are gone,
    // including the lower-case one, however the lookup by code treats case.
    EXPECT_EQ(count(), 22);
    for (const char* gone : {"VOR_ANALISITEG_002CMP", "VOR_ANALISITEG_007", "VOR_RICALCOLO_006"})
        EXPECT_TRUE(row(gone).isEmpty()) << gone;
    // Group 7 still has a second row, so the hidden one keeps its -1. In the test above, a hidden
    // row left as the only format got its standard number back.
    EXPECT_TRUE(row("VOR_ALTRO_A").endsWith("|7|Altro|-1"));
    // Section 7 onwards is the user's title and number. The withdrawn 007 row had the title
    // "Altro", and none of it passes to 007TER.
    EXPECT_EQ(row("VOR_ANALISITEG_007TER").section('|', 7), "Determinazione del TEG *CONTO*|01");
    EXPECT_TRUE(scripted.calls().empty());

    // Again on the same catalogue: only the dates would change.
    interno().exec(QStringLiteral("UPDATE %1 SET %2 = NULL").arg(A::name, A::DataRuriridomento));
    // A second run must find its own rows again: a failed match would add some and move the count
    // away from 22.
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 22);
}

// The table starts empty, so each standard row is written by an INSERT and the trigger catches
// exactly one of the 20. The 19 left show that rows before and after it are kept, and the single
// message names the code that failed.
TEST_F(AnnexTitles, AFailingLineIsUndoneAndTheOthersGoOn) {
    // Any write of this one code fails.
    interno().exec(QStringLiteral("CREATE TRIGGER blocca BEFORE INSERT ON %1 WHEN NEW.%2 = 'VOR_ANALISITEG_005' "
                                  "BEGIN SELECT RAISE(ABORT, 'bloccato'); END")
                       .arg(A::name, A::Codice));
    modVORTabelle::Allegati_Carica();
    EXPECT_EQ(count(), 19);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0],
                                    "Attenzione !!\r\nErrore " + QString::number(vb::ErrorCode::DatabaseConstraint) +
                                        "\r\nbloccato",
                                    "\r\nImpostazione Allegato VOR_ANALISITEG_005", "VOR Update"));
}
