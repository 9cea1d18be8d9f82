/*
 * Checks how modVORMain::Titoli_Carica brings the attachment titles of an account database and the
 * arrays of a SharedState into line. A load writes the standard titles where they are missing or a
 * reset was requested, keeps personal ones, and copies title, number and group of each slot into
 * the arrays. The tests change the keys between loads and look at both sides. The last test covers
 * Titolo_Conto, which puts the open account's number into a title.
 */
#include "shell/report_titles.h"

#include "common/account_fixture.h"
#include "common/fault_vfs.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/keystore.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace modVORComune;

namespace {

class ReportTitles : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    // The tests fill a state of their own instead of the program's shared one. It is kept between
    // the loads of a test, so a value that a later load fails to overwrite would be noticed.
    std::unique_ptr<modVORMain::SharedState> state = std::make_unique<modVORMain::SharedState>();

    void load() { modVORMain::Titoli_Carica(f.conto(), *state); }
    // The kind chooses which of the values stored under one code is read: the title as text, its
    // number, or the boolean.
    vb::Variant key(const QString& code, int kind) { return Chiave_Leggi(f.conto(), code, kind); }
    // What the database open does when the titles are outdated.
    void requestReset() {
        // A request is the text "STANDARD" together with a true boolean. The load that carries it
        // out sets the boolean back to false.
        Chiave_Scrivi(f.conto(), "BATABSET", "STANDARD", KeyText, "Impostazione Modalità Allegati");
        Chiave_Scrivi(f.conto(), "BATABSET", 1, KeyBoolean);
    }
    void personalise(const QString& slot, const QString& title, int number) {
        Chiave_Scrivi(f.conto(), slot, title, KeyText);
        Chiave_Scrivi(f.conto(), slot, number, KeyNumber);
        Chiave_Scrivi(f.conto(), slot, 1, KeyBoolean);
    }
};

TEST_F(ReportTitles, AFailedWriteStopsTheLoadWithOneBoxAndStoresNothing) {
    // Puts the whole key table into one comparable text: the row count, then code=text pairs in
    // code order. Without ifnull a Null text would make its pair Null, and group_concat leaves
    // Nulls out.
    const QString keys = QStringLiteral("SELECT count(*) || ':' || group_concat(Codice || '=' || ifnull(BAS_Testo, ''), ',') "
                                        "FROM (SELECT * FROM VOR_TabKeys ORDER BY Codice)");
    test::FaultVfs faults;
    auto conto = db::Connection::open(f.contoPath());
    const QString before = conto->scalar(keys).toString();
    // The writes before the failing one succeed, so the unchanged table below proves that they are
    // undone too.
    faults.failAt(3);  // a full disk part way through the writes
    modVORMain::Titoli_Carica(*conto, *state);
    ASSERT_TRUE(faults.failed());
    // The fault is switched off before the table is read again through the same connection.
    faults.failAt(0);
    EXPECT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(conto->scalar(keys).toString(), before);

    scripted.clear();
    modVORMain::Titoli_Carica(*conto, *state);  // the next open completes it
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_EQ(Chiave_Leggi(*conto, "BATABTEG01", KeyText).toString(), "Riproduzione E/C Banca");
}

TEST_F(ReportTitles, AFreshDatabaseGetsEverySlotWithItsStandardTitle) {
    load();
    EXPECT_TRUE(scripted.calls().empty());
    ASSERT_EQ(state->nTitoli, 30);

    // Positions, counted from 0, whose standard title is blank. They still take a slot and a
    // number in aAllegati.
    const int blanks[] = {3, 16, 17, 18, 19, 20, 21, 24, 25};
    for (int k = 0; k < 30; ++k) {
        const bool blank = std::find(std::begin(blanks), std::end(blanks), k) != std::end(blanks);
        SCOPED_TRACE(k);
        EXPECT_EQ(state->aTitoli[k], modVORMain::standardTitle(k));
        EXPECT_EQ(state->aTitoli[k].isEmpty(), blank);
        EXPECT_EQ(state->aAllegati[k], QString::number(k + 1));
        EXPECT_EQ(state->aAllegatiStandard[k].isEmpty(), blank);
    }
    EXPECT_EQ(state->aGruppi[0], "BATABMOVI");
    EXPECT_EQ(state->aGruppi[4], "BATABTEG");
    EXPECT_EQ(state->aGruppi[21], "BATABTEG");
    EXPECT_EQ(state->aGruppi[22], "BATABTEGT");
    EXPECT_EQ(state->aGruppi[29], "BATABRICAL");
    // Keys number every position; the standard numbers skip the blank titles.
    EXPECT_EQ(state->aTitoli[4], "Riproduzione E/C Banca");
    // Position 4 has one blank before it (3), so its standard number is 5 - 1 = 4. Position 29 has
    // nine before it, which gives 30 - 9 = 21.
    EXPECT_EQ(state->aAllegatiStandard[4], "4");
    EXPECT_EQ(state->aAllegatiStandard[29], "21");
    EXPECT_EQ(key("BATABTEG01", KeyNumber), vb::Variant(5.0));

    // A blank position is stored as "Disponibile" in the key table, while its entry in aTitoli
    // stays empty.
    EXPECT_EQ(key("BATABMOVI04", KeyText), vb::Variant("Disponibile"));
    EXPECT_EQ(key("BATABTEG12", KeyText), vb::Variant("Scomposizione degli Interessi a Debito"));
    EXPECT_EQ(key("BATABRICAL04", KeyBoolean), vb::Variant(true));
    EXPECT_EQ(key("BATABSET", KeyText), vb::Variant("STANDARD"));
}

TEST_F(ReportTitles, PersonalTitlesSurviveAndAResetIsAppliedOnce) {
    load();
    // BATABTEG01 is position 4, so this slot is entry 5. The spaces around the title are dropped
    // when it is loaded.
    personalise("BATABTEG02", "  Movimenti del conto  ", 7);
    load();
    EXPECT_EQ(state->aTitoli[5], "Movimenti del conto");
    EXPECT_EQ(state->aAllegati[5], "7");

    requestReset();
    load();
    EXPECT_EQ(state->aTitoli[5], "Movimenti C/C");
    // The reset replaces the number as well as the title: 7 goes back to position 5 + 1 = 6.
    EXPECT_EQ(state->aAllegati[5], "6");
    EXPECT_EQ(key("BATABTEG02", KeyText), vb::Variant("Movimenti C/C"));
    EXPECT_EQ(key("BATABSET", KeyBoolean), vb::Variant(false)) << "the reset request must be spent";

    // Titles personalised after the reset are kept by the next open.
    personalise("BATABTEG02", "Estratto conto", 9);
    load();
    EXPECT_EQ(state->aTitoli[5], "Estratto conto");
    EXPECT_EQ(state->aAllegati[5], "9");
}

TEST_F(ReportTitles, AnEntryWithoutANumberShowsNoneInsteadOfThePreviousOne) {
    load();  // the previous load (another database, say) left "6" at entry 5
    ASSERT_EQ(state->aAllegati[5], "6");
    // Zero and a negative number both mean that no number is shown: the entry becomes an empty
    // text and the title is still loaded.
    for (int number : {0, -3}) {
        SCOPED_TRACE(number);
        personalise("BATABTEG02", "Movimenti C/C", number);
        load();
        EXPECT_EQ(state->aTitoli[5], "Movimenti C/C");
        EXPECT_EQ(state->aAllegati[5], "");
    }
}

TEST_F(ReportTitles, TheAccountNumberReplacesTheMarker) {
    support::Ambiente env;
    struct Case {
        const char* title;
        const char* shown;
    };
    // With no account open the marker stays in the title, but the outer spaces are trimmed all the
    // same.
    const Case noAccount[] = {
        {"  Riproduzione E/C *CONTO* Banca ", "Riproduzione E/C *CONTO* Banca"},
    };
    for (const Case& c : noAccount)
        EXPECT_EQ(modVORMain::Titolo_Conto(c.title), c.shown);

    Chiave_Scrivi(f.conto(), "BADSI12", " 000123456 ", KeyText, "Numero C/C");
    env.setPathDati(f.folder());
    ASSERT_EQ(env.DB_ApriConto("CONTO.MDB"), 0);
    // The stored number has a space on both sides, yet each title shows it with single spaces
    // around it and none at the end. A title made of the marker alone therefore keeps one leading
    // space.
    const Case cases[] = {
        {"Riproduzione E/C *CONTO* Banca", "Riproduzione E/C 000123456 Banca"},
        {"Determinazione del TEG *CONTO* ", "Determinazione del TEG 000123456"},
        {"Ricostruzione C/C *CONTO* - Nuovo Saldo", "Ricostruzione C/C 000123456 - Nuovo Saldo"},
        {"*CONTO*", " 000123456"},
        {"TEG C/C *conto* Dati", "TEG C/C *conto* Dati"},  // the marker is exact case
    };
    for (const Case& c : cases)
        EXPECT_EQ(modVORMain::Titolo_Conto(c.title), c.shown) << c.title;
    // The account opened above belongs to state shared by all Ambiente objects, so it would
    // otherwise still be open in the next test.
    support::Ambiente::resetState();
}

}  // namespace
