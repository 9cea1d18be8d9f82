/*
 * Tests the window that edits the studio's letterhead: the questions asked when a doubtful value
 * is left, the fallback values shown at opening, the saving of seven keys, and the keyboard order.
 * The fixture builds a fresh internal database in a temporary folder and opens it through the
 * environment. A test seeds keys first if it needs them, then calls open(), since the window reads
 * its values when it is created or shown. It then moves the focus or clicks the buttons, and reads
 * the keys straight from the database.
 */
#include "reports/frmVORIntestazioneStudio.h"
#include "reports/letterhead_store.h"

#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"
#include "schema/keystore.h"
#include "support/ambiente.h"
#include "common/message_box.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace modVORComune;

namespace {

// The temporary folder is declared first and so is destroyed last, after everything that may still
// use the database file inside it.
class Letterhead : public ::testing::Test {
protected:
    QTemporaryDir dir;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    support::Ambiente env;
    std::unique_ptr<frmVORIntestazioneStudio> w;

    void SetUp() override {
        // The database file has to exist in the folder before the environment is pointed there and
        // told to open it. A result other than 0 ends the test at once.
        schema::createDatabase(QDir(dir.path()).filePath("VOR_DB.MDB"), schema::DatabaseKind::Internal);
        env.setPathProgramma(dir.path());
        ASSERT_EQ(env.DB_ApriInterno(), 0);
    }
    void TearDown() override {
        // The window goes first, while the connection is still open. The state reset comes after
        // it because that state is shared by all Ambiente objects.
        w.reset();
        support::Ambiente::resetState();
    }
    db::Connection& interno() { return *env.ConnInterno(); }

    frmVORIntestazioneStudio& open() {
        w = std::make_unique<frmVORIntestazioneStudio>();
        w->show();
        // Focus events reach a widget only in an active window. Without this wait the checks that
        // run on leaving a box might never be triggered.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QCoreApplication::processEvents();
        return *w;
    }
    static void moveTo(QWidget* to) {
        to->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    // Types into a box and leaves it for the next one; true when the focus moved on.
    bool typeAndLeave(QLineEdit* box, const QString& text, QWidget* next) {
        // The box must hold the focus first, otherwise moving to the next widget would not count
        // as leaving it. When a check refuses the value, the focus is back in the box and the
        // result is false.
        moveTo(box);
        box->setText(text);
        moveTo(next);
        return w->focusWidget() == next;
    }
    QString key(const char* code, int kind = KeyText) { return Chiave_Leggi(interno(), code, kind).toString(); }
    // The value is turned into text inside the QVariant, so a number such as BAS_Tipo is read back
    // with toInt().
    QVariant column(const char* code, const char* name) {
        return interno()
            .scalar(QStringLiteral("SELECT %1 FROM VOR_TabKeys WHERE Codice = ?").arg(QLatin1String(name)), {code})
            .toString();
    }
};

}  // namespace

TEST_F(Letterhead, DoubtfulTaxCodesVatNumbersAndPostcodesAskBeforeTheFocusMovesOn) {
    struct Case {
        int field;  // txtFields index
        const char* typed;
        const char* warning;  // the middle line, or nullptr: no question
    };
    // Lengths 10 and 12 sit on both sides of the accepted 11. "abc" is both too short and not
    // numeric, and the warning is about digits, so that check runs first. " 1234567890" has 11
    // characters but is counted as 10, because the blank is trimmed before counting.
    const Case cases[] = {
        {2, "", nullptr},
        {2, "ABCDEFGHIJ", "Il Codice Fiscale immesso 'ABCDEFGHIJ' NON è lungo 11/16 caratteri (10)"},
        {2, "ABCDEFGHIJK", nullptr},
        {2, "ABCDEFGHIJKL", "Il Codice Fiscale immesso 'ABCDEFGHIJKL' NON è lungo 11/16 caratteri (12)"},
        {2, "rssmra80a01h501u", nullptr},
        {2, "RSSMRA80A01H501UX", nullptr},  // the box takes 16
        {3, "abc", "La Partita IVA immessa 'ABC' NON è numerica"},
        {3, "1234567890", "La Partita IVA immessa '1234567890' NON è lunga 11 caratteri (10)"},
        {3, "12345678901", nullptr},
        {3, " 1234567890", "La Partita IVA immessa '1234567890' NON è lunga 11 caratteri (10)"},
        {3, "1E10", "La Partita IVA immessa '1E10' NON è numerica"},  // typed numbers take no exponent
        {4, "1234", "Il CAP '1234' NON è valido"},
        {4, "12345", nullptr},
        {4, "1234A", "Il CAP '1234A' NON è valido"},
    };
    open();
    // The name must be filled first: a blank name keeps the focus, and no other box could then be
    // reached.
    ASSERT_TRUE(typeAndLeave(w->txtDescrizione(), "STUDIO", w->txtFields(0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* box = w->txtFields(c.field);
        QWidget* next = w->Check1();
        // No comes first and leaves the focus in the box, so the second pass can try the same
        // value again and let it go with Yes.
        for (const prompt::Answer answer : {prompt::No, prompt::Yes}) {
            scripted.clear();
            // The question opens while the focus is moving, inside typeAndLeave, so the answer has
            // to be waiting beforehand.
            scripted.queueAnswer(answer);
            const bool moved = typeAndLeave(box, QString::fromUtf8(c.typed), next);
            if (!c.warning) {
                EXPECT_TRUE(scripted.calls().empty());
                EXPECT_TRUE(moved);
                // Without a question the answer plays no part, so one pass is enough.
                break;
            }
            ASSERT_EQ(scripted.calls().size(), 1u);
            const auto& call = scripted.calls()[0];
            EXPECT_EQ(call.text, QStringLiteral("Attenzione !!\r\n") + QString::fromUtf8(c.warning)
                                     + QStringLiteral("\r\nSi vuole procedere comunque ?"));
            EXPECT_EQ(call.buttons, prompt::Buttons::YesNo);
            EXPECT_EQ(call.defaultButton, 1);
            EXPECT_EQ(moved, answer == prompt::Yes);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.typed).toUpper());  // kept as typed, upper case
        }
    }
}

TEST_F(Letterhead, ABlankNameHoldsTheFocusSilentlyButExitLeaves) {
    open();
    EXPECT_EQ(w->focusWidget(), w->txtDescrizione());
    EXPECT_FALSE(typeAndLeave(w->txtDescrizione(), "   ", w->txtFields(0)));
    EXPECT_TRUE(scripted.calls().empty());
    // click() presses the button without moving the focus, so the check on leaving the name box
    // does not run here and the save has to refuse by itself.
    w->Command1()->click();  // the save checks the name first
    EXPECT_TRUE(key("BADSI21").isEmpty());
    w->Command2()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(Letterhead, BlankKeysShowTheHolderKeysUntilSaved) {
    // Each holder key backs the letterhead key numbered 20 higher: 01 for 21, 02 for 22, 05 for
    // 25. Key 22 holds a single blank and still counts as empty, so "Via Roma 1" shows. Key 25 has
    // a value of its own, which wins over key 05.
    Chiave_Scrivi(interno(), "BADSI01", "Studio Rossi", KeyText);
    Chiave_Scrivi(interno(), "BADSI02", "Via Roma 1", KeyText);
    Chiave_Scrivi(interno(), "BADSI05", "12345678901", KeyText);
    Chiave_Scrivi(interno(), "BADSI22", " ", KeyText);
    Chiave_Scrivi(interno(), "BADSI25", "99999999999", KeyText);
    open();
    EXPECT_EQ(w->txtDescrizione()->text(), "Studio Rossi");
    EXPECT_EQ(w->txtFields(0)->text(), "Via Roma 1");
    EXPECT_EQ(w->txtFields(1)->text(), "");
    EXPECT_EQ(w->txtFields(3)->text(), "99999999999");
    EXPECT_EQ(w->txtFields(4)->text(), "");
    EXPECT_FALSE(w->Check1()->isChecked());
    EXPECT_TRUE(key("BADSI21").isEmpty());  // nothing written by the opening
}

TEST_F(Letterhead, SavingWritesTheSevenKeysWithTheirKindsAndLongValuesWhole) {
    const QString name = QString(64, u'M');
    const QString town = QString(64, u'T');
    open();
    // Typed in lower case and expected back in capitals, so the box's conversion is covered along
    // with the full length of 64.
    ASSERT_TRUE(typeAndLeave(w->txtDescrizione(), name.toLower(), w->txtFields(0)));
    ASSERT_TRUE(typeAndLeave(w->txtFields(4), "00100", w->txtFields(1)));
    ASSERT_TRUE(typeAndLeave(w->txtFields(1), town, w->txtFields(2)));
    w->Check1()->setChecked(true);
    // The first round adds the keys and the second writes over them. The count of 7 further down
    // shows that saving twice does not double the rows.
    for (int round = 0; round < 2; ++round) {
        scripted.clear();
        w->Command1()->click();
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Parametri di Intestazione dello Studio Memorizzati"));
        EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::Information);
    }
    EXPECT_EQ(key("BADSI21"), name);
    EXPECT_EQ(key("BADSI22"), " ");  // empty stored as one blank
    EXPECT_EQ(key("BADSI23"), town);
    EXPECT_EQ(key("BADSI26"), "00100");
    EXPECT_EQ(Chiave_Leggi(interno(), "BADSI27", KeyNumber).toDouble(), 1.0);
    // In LIKE the underscore stands for exactly one character, so BADSI21 to BADSI27 match and the
    // holder keys BADSI01 and so on do not.
    EXPECT_EQ(interno().scalar("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice LIKE 'BADSI2_'").toInt(), 7);
    EXPECT_EQ(column("BADSI27", "BAS_Tipo").toInt(), KeyNumber);
    EXPECT_EQ(column("BADSI21", "BAS_Tipo").toInt(), KeyText);
    EXPECT_EQ(column("BADSI23", "Descrizione").toString(), QStringLiteral("Località Studio"));

    // Clearing the box has to write 0 over the stored 1: leaving the key untouched would keep the
    // old choice.
    w->Check1()->setChecked(false);
    w->Command1()->click();
    EXPECT_EQ(Chiave_Leggi(interno(), "BADSI27", KeyNumber).toDouble(), 0.0);
}

TEST_F(Letterhead, AFailingWriteStoresNoKeyAndConfirmsNothing) {
    // Only the insert of BADSI27 is refused; the other six keys could be written. Finding none of
    // them afterwards shows that the save is undone as a whole.
    interno().exec("CREATE TRIGGER refuse BEFORE INSERT ON VOR_TabKeys WHEN NEW.Codice = 'BADSI27' "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    open();
    ASSERT_TRUE(typeAndLeave(w->txtDescrizione(), "STUDIO", w->txtFields(0)));
    w->Command1()->click();
    // The key store's own box names the key; no confirmation follows.
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.calls()[0], "Attenzione !\r\nErrore 80040E2F disco pieno",
                                    "\r\nOperazione Scrittura Chiave BADSI27", "VOR"));
    EXPECT_EQ(interno().scalar("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice LIKE 'BADSI2_'").toInt(), 0);
}

TEST_F(Letterhead, EnterMovesOnAsTab) {
    open();
    // The name is filled because a blank one would hold the focus and Enter would seem to do
    // nothing.
    w->txtDescrizione()->setText("STUDIO");
    QTest::keyClick(w->txtDescrizione(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->txtFields(0));
    // Key_Enter is the keypad key and Key_Return the main one; Qt reports them separately, so each
    // is pressed once. From the first field the order goes to field 4, the postcode, not to field
    // 1.
    QTest::keyClick(w->txtFields(0), Qt::Key_Enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->txtFields(4));
}
