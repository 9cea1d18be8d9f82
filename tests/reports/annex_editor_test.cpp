#include "reports/annex_titles_store.h"
#include "reports/frmVORAllegatiSet.h"

#include "common/message_box.h"
#include "common/program_folder.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"
#include "reports/annex_registration.h"
#include "schema/record_fields.h"
#include "support/ambiente.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A program folder whose annex catalogue is registered.
class AnnexEditor : public ::testing::Test {
protected:
    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    std::unique_ptr<frmVORAllegatiSet> w;

    void SetUp() override {
        modVORTabelle::Allegati_Carica();
        ASSERT_TRUE(scripted.calls().empty());
    }
    void TearDown() override { w.reset(); }
    static db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    frmVORAllegatiSet& open() {
        w = std::make_unique<frmVORAllegatiSet>();
        w->Applicazione = QStringLiteral("vor ");
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return *w;
    }
    static QString numberOf(long long id) {
        return interno().scalar("SELECT ALL_NumImpostato FROM VOR_Allegati WHERE ALL_ID = ?", {id}).toString();
    }
    // The three movement lists come registered with "00" each, which "&Imposta" refuses as duplicates.
    void clearMovementNumbers() {
        for (int i = 0; i < 3; ++i)
            w->txtAllegato(i)->clear();
    }
    static long long hidden() {
        return interno().scalar("SELECT COUNT(*) FROM VOR_Allegati WHERE ALL_NumImpostato = '-1'").toLongLong();
    }
};

}  // namespace

TEST_F(AnnexEditor, TheRegisteredCatalogueFillsTwentyRowsBySection) {
    open();
    QStringList buttons, numbers;
    for (int i = 0; i < 20; ++i) {
        buttons << w->cmdDettaglio(i)->text();
        numbers << w->txtAllegato(i)->text();
        EXPECT_FALSE(w->cmdDettaglio(i)->isEnabled());
        EXPECT_TRUE(w->txtOption(i)->isEnabled());
    }
    EXPECT_EQ(buttons, (QStringList{"00", "00", "00", "01", "02", "04", "05", "06", "07", "08", "09", "10", "11", "14",
                                    "03", "15", "12", "13", "16", "17"}));
    // the movement lists are registered with "00" as the user's number too
    EXPECT_EQ(numbers.mid(0, 4), (QStringList{"00", "00", "00", "01"}));
    EXPECT_FALSE(w->txtOption(20)->isEnabled());
    EXPECT_TRUE(w->txtAllegato(14)->toolTip().startsWith("Analisi TEG Trimestrale - "));
    EXPECT_FALSE(w->bTitoliModificati);

    // so "&Imposta" is refused as a duplicate number 0, the focus on the later box
    w->cmdOK()->click();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Attenzione !!\r\nNumero di Allegato 0 Duplicato");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(hidden(), 0);

    // under the standard values their boxes are empty and the save goes through
    scripted.clear();
    w->cmdStandard()->click();
    EXPECT_EQ(w->txtAllegato(0)->text(), "");
    EXPECT_EQ(w->cmdDettaglio(0)->text(), "00");
    w->cmdOK()->click();
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(numberOf(w->rowId(0)), "");
}

// The number box takes what the program stores: the movement lists' registered "00"
// (no number) as well as 1 to 999. A "00" box that the duplicate refusal gave the focus
// no longer holds up "&Imposta Titoli Standard" clicked as a user does, events between.
TEST_F(AnnexEditor, ARegisteredNumberPassesItsBoxSoTheStandardTitlesFollowADuplicate) {
    const std::pair<const char*, bool> numbers[] = {{"", true},     {"00", true},  {" 00 ", true}, {"1", true},
                                                    {"999", true},  {"0", false},  {"000", false}, {"1000", false},
                                                    {"abc", false}};
    for (const auto& [text, ok] : numbers)
        EXPECT_EQ(schema::Allegato_NumeroRifiuto(QLatin1String(text)).isEmpty(), ok) << text;

    open();
    QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Attenzione !!\r\nNumero di Allegato 0 Duplicato");
    EXPECT_TRUE(w->txtAllegato(1)->hasFocus());
    scripted.clear();
    QTest::mouseClick(w->cmdStandard(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_EQ(w->txtAllegato(1)->text(), "");
    EXPECT_EQ(w->txtAllegato(3)->text(), "01");
    QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(numberOf(w->rowId(1)), "");
}

TEST_F(AnnexEditor, DuplicatesCompareAsTrimmedText) {
    // the warning names the number's value, decimals and all
    const std::tuple<const char*, const char*, bool, double> cases[] = {
        {"50", " 50 ", true, 50}, {"2.5", "2.5", true, 2.5}, {"50", "050", false, 0}};
    for (const auto& [a, b, duplicate, named] : cases) {
        open();
        w->txtAllegato(0)->setText(QLatin1String(a));
        w->txtAllegato(1)->setText(QLatin1String(b));
        scripted.clear();
        w->cmdOK()->click();
        if (duplicate) {
            ASSERT_EQ(scripted.calls().size(), 1u);
            EXPECT_EQ(scripted.calls()[0].text,
                      "Attenzione !!\r\nNumero di Allegato " + vb::Variant(named).toString() + " Duplicato");
            EXPECT_TRUE(w->isVisible());
            scripted.queueAnswer(prompt::No);
            w->close();
        } else {
            EXPECT_TRUE(scripted.calls().empty());
            EXPECT_FALSE(w->isVisible());
            EXPECT_EQ(numberOf(w->rowId(1)), "050");
        }
    }
}

TEST_F(AnnexEditor, ASaveHidesEveryUnlistedRowAndAFailingOneLeavesTheCatalogueWhole) {
    interno().exec("INSERT INTO VOR_Allegati (Codice, ALL_Applicazione, ALL_Elaborazione, ALL_NumImpostato, ALL_Titolo, "
                   "ALL_NumGruppo) VALUES ('ALTRO', 'VOR', 'ALTRA', '30', 'Altro', 0)");
    const QString before = interno().scalar("SELECT group_concat(ALL_NumImpostato || ALL_Titolo, '|') FROM VOR_Allegati").toString();
    interno().exec("CREATE TRIGGER refuse BEFORE UPDATE ON VOR_Allegati WHEN NEW.ALL_Titolo = 'Guasto' "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    open();
    clearMovementNumbers();
    w->txtOption(5)->setText("Guasto");
    scripted.queueAnswer(prompt::OK);
    scripted.queueAnswer(prompt::Yes);
    scripted.queueAnswer(prompt::OK);
    w->cmdOK()->click();  // the failure; closing asks to save again, and that save fails too
    ASSERT_EQ(scripted.calls().size(), 3u);
    for (int i : {0, 2})
        EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[i], "Attenzione !!\r\nErrore ", "\r\nMemorizzazione Titoli Tabulati",
                                        "VOR Analisi Trimestrale"));
    EXPECT_EQ(scripted.calls()[1].text, "Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?");
    EXPECT_EQ(interno().scalar("SELECT group_concat(ALL_NumImpostato || ALL_Titolo, '|') FROM VOR_Allegati").toString(), before);
    // The typed titles stay in the open window; No drops them and closes.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtOption(5)->text(), QStringLiteral("Guasto"));
    scripted.queueAnswer(prompt::No);
    w->close();
    EXPECT_FALSE(w->isVisible());

    interno().exec("DROP TRIGGER refuse");
    w.reset();
    scripted.clear();
    open();
    clearMovementNumbers();
    w->cmdOK()->click();
    EXPECT_EQ(hidden(), 1);  // the row no section lists
}

TEST_F(AnnexEditor, AFormatChoiceIsRecordedAtOnceAndKeepsTheCloseQuestion) {
    // Two formats of the annex of standard number 05.
    interno().exec("UPDATE VOR_Allegati SET ALL_NumGruppo = 1 WHERE ALL_NumStandard = '05'");
    const long long second = interno().scalar("SELECT MAX(ALL_ID) FROM VOR_Allegati").toLongLong() + 1;
    interno().exec("INSERT INTO VOR_Allegati (ALL_ID, Codice, ALL_Applicazione, ALL_Elaborazione, ALL_NumStandard, "
                   "ALL_NumGruppo, ALL_TitStandard, ALL_Titolo, ALL_NumImpostato) "
                   "VALUES (?, 'SECONDO', 'VOR', 'BATABTEG', '05', 1, 'Secondo formato', 'Secondo mio', '05')",
                   {second});
    open();
    EXPECT_EQ(w->cmdDettaglio(6)->text(), "05");
    EXPECT_TRUE(w->cmdDettaglio(6)->isEnabled());
    EXPECT_NE(w->rowId(6), second);  // one row per group
    const long long first = w->rowId(6);

    w->txtOption(0)->setText("Titolo cambiato");  // an edit of another row
    w->txtAllegato(6)->setText("40");
    w->Formato_Imposta(6, second);
    EXPECT_EQ(w->txtOption(6)->text(), "Secondo mio");
    EXPECT_EQ(numberOf(second), "40");
    EXPECT_EQ(numberOf(first), "-1");
    EXPECT_TRUE(w->bTitoliModificati);

    scripted.queueAnswer(prompt::Yes);
    w->close();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?");
    EXPECT_EQ(interno().scalar("SELECT ALL_Titolo FROM VOR_Allegati WHERE ALL_ID = ?", {w->rowId(0)}).toString(),
              "Titolo cambiato");
    EXPECT_EQ(numberOf(second), "40");
    EXPECT_EQ(numberOf(first), "-1");
}

// Esc is no way out of the editor: it has no button that Esc presses; the close box still
// asks before the typed titles go.
TEST_F(AnnexEditor, EscLeavesTheEditorOpen) {
    open();
    const long long id = w->rowId(0);
    w->txtOption(0)->setText("Titolo cambiato");
    w->txtOption(0)->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(w->txtOption(0), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
    scripted.queueAnswer(prompt::Yes);
    w->close();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text, "Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(interno().scalar("SELECT ALL_Titolo FROM VOR_Allegati WHERE ALL_ID = ?", {id}).toString(), "Titolo cambiato");
}

TEST_F(AnnexEditor, AnotherApplicationListsNothing) {
    w = std::make_unique<frmVORAllegatiSet>();
    w->Applicazione = QStringLiteral("ZEL");
    w->show();
    EXPECT_FALSE(w->txtOption(0)->isEnabled());
    EXPECT_FALSE(w->txtOption(15)->isVisible());  // narrowed to the left column
}

TEST_F(AnnexEditor, FifteenRowsOrFewerNarrowTheWindowToTheLeftColumn) {
    open();
    const int full = w->width();
    w.reset();
    // rows hidden from the 20 registered: 16 and 15 to show
    for (const auto& [hide, narrow] : {std::pair{4, false}, std::pair{5, true}}) {
        interno().exec("UPDATE VOR_Allegati SET ALL_NumImpostato = NULL");
        interno().exec("UPDATE VOR_Allegati SET ALL_NumImpostato = '-1' WHERE ALL_ID IN "
                       "(SELECT ALL_ID FROM VOR_Allegati ORDER BY ALL_ID DESC LIMIT ?)",
                       {hide});
        open();
        EXPECT_EQ(w->txtOption(15)->isVisible(), !narrow) << hide;
        EXPECT_EQ(w->findChild<QWidget*>("lblHelp")->isVisible(), !narrow) << hide;
        EXPECT_TRUE(w->txtOption(14)->isVisible());
        if (narrow)
            EXPECT_LT(w->width(), full * 2 / 3);
        else
            EXPECT_EQ(w->width(), full);
    }
}

TEST_F(AnnexEditor, ANullTitleEndsTheFillThereWithTheLoadBox) {
    interno().exec("UPDATE VOR_Allegati SET ALL_Titolo = NULL WHERE ALL_NumStandard = '05'");
    open();
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], "Attenzione !!\r\nErrore 94 ", "\r\nCaricamento Titoli Tabulati",
                                    "VOR Analisi Trimestrale"));
    EXPECT_TRUE(w->txtOption(5)->isEnabled());  // the rows before it stay
    EXPECT_FALSE(w->txtOption(6)->isEnabled());
    // the standard values need no user title
    scripted.clear();
    w->cmdStandard()->click();
    EXPECT_TRUE(scripted.calls().empty());
    EXPECT_TRUE(w->txtOption(19)->isEnabled());
}

// The catalogue is read through its declaration by every reader of it (the editor, the
// format chooser's record, the annex chooser): a Null group read as 0, an infinite one as
// -9223372036854775808, a text wider than its column left the annex out of its section.
// Each is refused naming the row, the catalogue unchanged; the registered one is taken whole.
TEST_F(AnnexEditor, AHostileCatalogueRowIsRefusedNamingItByEveryReader) {
    EXPECT_NO_THROW(reports::annexRows(interno(), QStringLiteral("VOR")));
    const long long id = interno().scalar("SELECT ALL_ID FROM VOR_Allegati WHERE ALL_NumStandard = '05'").toLongLong();
    const struct {
        const char* column;
        const char* stored;
        const char* refusal;
    } cases[] = {
        {"ALL_NumGruppo", "NULL", "Gruppo mancante"},
        {"ALL_NumGruppo", "9e999", "Gruppo non valido"},
        {"ALL_NumGruppo", "'abc'", "Gruppo non valido"},
        {"ALL_NumGruppo", "70000", "Gruppo non valido"},
        {"ALL_Elaborazione", "'BATABTEG' || hex(zeroblob(100))", "Sezione non valido"},
        {"ALL_Titolo", "hex(zeroblob(100))", "Titolo non valido"},
    };
    interno().exec("CREATE TEMP TABLE Sano AS SELECT * FROM VOR_Allegati WHERE ALL_ID = ?", {id});
    const QString all = QStringLiteral("SELECT * FROM VOR_Allegati ORDER BY ALL_ID");
    const auto rowsOf = [] {
        QStringList out;
        auto q = interno().query(QStringLiteral("SELECT quote(ALL_NumGruppo), quote(ALL_Titolo), ALL_NumImpostato "
                                                "FROM VOR_Allegati ORDER BY ALL_ID"));
        while (q.next()) out << q.getText(0) + q.getText(1) + q.getText(2);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        interno().exec(QStringLiteral("UPDATE VOR_Allegati SET %1 = %2 WHERE ALL_ID = ?")
                           .arg(QLatin1String(c.column), QLatin1String(c.stored)),
                       {id});
        const QStringList before = rowsOf();
        const QString refusal = QStringLiteral("Allegato n. %1: %2").arg(id).arg(QLatin1String(c.refusal));
        const auto text = [](auto&& f) {
            try {
                f();
            } catch (const vb::Error& e) {
                return e.description();
            }
            return QString();
        };
        EXPECT_EQ(text([] { reports::annexRows(interno(), QStringLiteral("VOR")); }), refusal);
        EXPECT_EQ(text([&] { reports::recordFormat(interno(), QStringLiteral("VOR"), id, QStringLiteral("05")); }),
                  refusal);
        EXPECT_EQ(rowsOf(), before);
        interno().exec(QStringLiteral("UPDATE VOR_Allegati SET %1 = (SELECT %1 FROM Sano) WHERE ALL_ID = ?")
                           .arg(QLatin1String(c.column)),
                       {id});
    }
    EXPECT_NO_THROW(reports::annexRows(interno(), QStringLiteral("VOR")));
}
