/*
 * Fills the key stores of an account and of the firm, calls shell::Report_Intestazione, and reads
 * the VOR_HReports table back one column at a time. The heading keys live in the account database
 * and the letterhead keys in the internal one, which also holds the header row. SetUp only stores
 * the keys: a test must call env.openAccount() before the account's values can reach the row. The
 * function returns 0 or an error number, and a failure also shows a box that the scripted prompt
 * records.
 */
#include "common/account_fixture.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/modVORMain.h"
#include "shell/report_header.h"
#include "support/ambiente.h"

#include <gtest/gtest.h>

namespace {

namespace H = schema::VOR_HReports;
namespace key = schema::key;
using modVORComune::Chiave_Scrivi;
using modVORComune::KeyNumber;
using modVORComune::KeyText;
using vb::Variant;

class ReportHeader : public ::testing::Test {
protected:
    // The date is fixed because DataStampa is compared with 17 May 2024, and the shared state is
    // reset so that a heading set by another test cannot show up here.
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(fixture::d(2024, 5, 17));
        // the account's heading
        const std::pair<const char*, const char*> heading[] = {
            {key::BADSI01, "Rossi Mario"}, {key::BADSI02, "Via Roma 1"},     {key::BADSI03, "Torino"},
            {key::BADSI04, "RSSMRA70A01L219X"}, {key::BADSI12, "000012345"}, {key::BADSI11, "Banca Alfa"},
            {key::BADSI15, "Agenzia 7"},  {key::BADSI13, "01234"},           {key::BADSI14, "05678"},
            {key::BADSI16, "C/C Ordinario"}, {key::BADSI17, "Affidato"}};
        // One code can hold a text and a number side by side. BADSI16 and BADSI17 get their text
        // here and their number just below, and the number decides whether the text is shown: 2
        // gives "Affidato" in DisponibileX12, while -1 leaves DisponibileX11 blank although "C/C
        // Ordinario" is stored.
        for (const auto& [code, text] : heading) Chiave_Scrivi(f.conto(), code, QString::fromUtf8(text), KeyText);
        Chiave_Scrivi(f.conto(), key::BADSI16, -1, KeyNumber);  // no account type chosen
        Chiave_Scrivi(f.conto(), key::BADSI17, 2, KeyNumber);
        // the firm's letterhead, without a VAT number
        const std::pair<const char*, const char*> studio[] = {{key::BADSI21, "Studio Bianchi"},
                                                              {key::BADSI22, "Corso Francia 10"},
                                                              {key::BADSI23, "Milano"},
                                                              {key::BADSI24, "BNCLGU60B02F205Z"},
                                                              {key::BADSI26, "20100"}};
        for (const auto& [code, text] : studio) Chiave_Scrivi(f.interno(), code, QString::fromUtf8(text), KeyText);
        // This number switches the letterhead on. With 0 the Studio columns are blanked even
        // though the texts above are still stored.
        Chiave_Scrivi(f.interno(), key::BADSI27, 1, KeyNumber);
        // what an earlier report left behind
        f.interno().exec("UPDATE VOR_HReports SET DisponibileY01 = 99, DisponibileX13 = NULL, Studio07 = ''");
    }
    void TearDown() override {
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    // The column name is put into the statement with arg() because SQL cannot bind an identifier
    // as a parameter. No row is selected by key, so the table is expected to hold a single one.
    Variant column(const char* name) {
        return f.interno().scalar(QStringLiteral("SELECT %1 FROM VOR_HReports").arg(QLatin1String(name)));
    }

    // The order of these members matters: env is built on f, and the installer refers to prompts.
    // Destruction runs in reverse, so the installer goes before the prompt it points to.
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
};

TEST_F(ReportHeader, WritesHeadingRangeCallerValuesAndLetterhead) {
    env.openAccount();
    support::Ambiente().setValutaLire(true);
    // Six characters more than the header keeps: the expected RagioneSocialeAzi is cut to 64.
    modVORMain::shared().sIntestazione = QString(70, QLatin1Char('R'));
    shell::HeaderValues values;
    // Indexes start at 0 but the columns do not: a[0] goes to DisponibileA01, n[0] to
    // DisponibileN01, and x[2] to DisponibileX20, since the x group starts at X18.
    values.a[0] = "1000";
    values.n[0] = 7.5;
    values.x[2] = "extra";
    // The start code is also cut, from 40 characters to 32, without an error or a box.
    const QString longCode(40, QLatin1Char('C'));
    ASSERT_EQ(shell::Report_Intestazione("VOR_CAUSALI.RPT", longCode, "ZZ", fixture::d(2024, 1, 1),
                                         fixture::d(2024, 3, 31), values),
              0);
    // The lire setting outlives the temporary Ambiente it was set through, which is how the report
    // could see it, so it has to be put back by hand.
    support::Ambiente().setValutaLire(false);
    EXPECT_TRUE(prompts.calls().empty());

    // A text with nothing to show is expected as one space, not as Null or an empty text, and a
    // number with nothing to show as 0.0. That also covers the columns spoiled in SetUp.
    const std::pair<const char*, Variant> expected[] = {
        {H::RagioneSocialeAzi, QString(64, QLatin1Char('R'))},
        {H::PartitaIVAAzi, "RSSMRA70A01L219X"},  // the open account's key
        {H::CodiceInizio, QString(32, QLatin1Char('C'))},
        {H::CodiceFine, "ZZ"},
        {H::DataInizio, fixture::d(2024, 1, 1)},
        {H::DataFine, fixture::d(2024, 3, 31)},
        {H::CodiceDatiI, " "},
        {H::CodiceReport, "VOR_CAUSALI.RPT"},
        {H::DataStampa, fixture::d(2024, 5, 17)},
        {H::Divisa, true},
        {H::DisponibileX00, " "},
        {H::DisponibileX01, "Rossi Mario"},
        {H::DisponibileX05, "000012345"},
        {H::DisponibileX07, "Agenzia 7"},
        {H::DisponibileX10, "Agenzia 7"},
        {H::DisponibileX11, " "},         // type number -1: no type chosen
        {H::DisponibileX12, "Affidato"},  // type number 2
        {H::DisponibileA01, "1000"},
        {H::DisponibileA02, " "},
        {H::DisponibileN01, 7.5},
        {H::DisponibileN02, 0.0},
        {H::DisponibileX18, " "},  // an empty caller text is blanked
        {H::DisponibileX20, "extra"},
        {H::DisponibileX13, " "},  // Null left by an earlier report
        {H::DisponibileY01, 0.0},
        {H::Studio00, "Studio Bianchi"},
        {H::Studio02, "20100 Milano"},
        {H::Studio04, " "},  // no VAT number key
        {H::Studio07, " "},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(column(name), value) << name;
}

TEST_F(ReportHeader, TheLongestLetterheadReachesTheHeaderWhole) {
    const QString name(64, u'N');
    const QString town(64, u'T');
    Chiave_Scrivi(f.interno(), key::BADSI21, name, KeyText);
    Chiave_Scrivi(f.interno(), key::BADSI23, town, KeyText);
    Chiave_Scrivi(f.interno(), key::BADSI26, "00100", KeyText);
    // No account is opened here: the letterhead comes from the internal database alone. The last
    // argument is left out, so the caller values take their defaults.
    ASSERT_EQ(shell::Report_Intestazione("A.RPT", "", "", vb::Date(), vb::Date()), 0);
    EXPECT_EQ(column(H::Studio00), Variant(name));
    // The town line is joined from two keys: 5 characters of code, a space and 64 of town make 70,
    // which must not be cut at 64.
    EXPECT_EQ(column(H::Studio02), Variant(QStringLiteral("00100 ") + town));  // 70 characters
}

// A heading or letterhead from the report before must never reach the next printout.
TEST_F(ReportHeader, BlanksTheHeadingWithoutAnAccountAndTheLetterheadWhenSwitchedOff) {
    env.openAccount();
    ASSERT_EQ(shell::Report_Intestazione("A.RPT", "", "", vb::Date(), vb::Date()), 0);
    // These two checks prove that the row was really filled; otherwise the blanks expected after
    // the second call would show nothing.
    ASSERT_EQ(column(H::DisponibileX01), Variant("Rossi Mario"));
    ASSERT_EQ(column(H::Studio00), Variant("Studio Bianchi"));

    env.closeAccount();
    Chiave_Scrivi(f.interno(), key::BADSI27, 0, KeyNumber);
    shell::HeaderValues empty;  // Empty values take the defaults of their group
    // Index 1 stands for DisponibileA02 and DisponibileN02. An Empty value becomes a space in the
    // first and 0.0 in the second.
    empty.a[1] = Variant();
    empty.n[1] = Variant();
    ASSERT_EQ(shell::Report_Intestazione("B.RPT", "", "", vb::Date(), vb::Date(), empty), 0);
    for (const char* name : {H::RagioneSocialeAzi, H::PartitaIVAAzi, H::DisponibileX01, H::DisponibileX04,
                             H::DisponibileX09, H::DisponibileX12, H::Studio00, H::Studio02, H::Studio03,
                             H::DisponibileA02})
        EXPECT_EQ(column(name), Variant(" ")) << name;
    EXPECT_EQ(column(H::DisponibileN02), Variant(0.0));
    EXPECT_EQ(column(H::CodiceReport), Variant("B.RPT"));
}

TEST_F(ReportHeader, AFailureShowsTheBoxAndKeepsTheRow) {
    ASSERT_EQ(shell::Report_Intestazione("A.RPT", "", "", vb::Date(), vb::Date()), 0);
    // Without this column the statement that fills the row fails as a whole, so the row must still
    // carry what the first call wrote.
    f.interno().exec("ALTER TABLE VOR_HReports DROP COLUMN DisponibileY20");
    const long error = shell::Report_Intestazione("B.RPT", "X", "Y", vb::Date(), vb::Date());
    EXPECT_NE(error, 0);
    EXPECT_EQ(column(H::CodiceReport), Variant("A.RPT"));
    // The first call passed an empty start code, and it is stored as an empty text, unlike the
    // empty caller texts, which become a space.
    EXPECT_EQ(column(H::CodiceInizio), Variant(""));

    // With no row to fill, the call returns 3021 instead of adding one.
    f.interno().exec("DELETE FROM VOR_HReports");
    EXPECT_EQ(shell::Report_Intestazione("C.RPT", "", "", vb::Date(), vb::Date()), 3021);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(prompts.messages()[0], "Errore: 80040E14\r\nno such column: DisponibileY20\n",
                                    "\r\nOperazione: Impostazione Rapporto\r\n"));
    // The box shows the error number in hexadecimal: 3021 is BCD.
    EXPECT_TRUE(fixture::isErrorBox(prompts.messages()[1], "Errore: BCD\r\n", "\r\nOperazione: Impostazione Rapporto\r\n"));
}

}  // namespace
