/*
 * Drives the window that creates an account database, or edits the heading of an existing one,
 * through its real widgets: key presses, focus moves and button clicks. The fixture builds a
 * temporary program folder with the template and the internal database, points the shared Ambiente
 * at it and opens the latter, all before a window is shown. Each test opens the window in mode 0
 * to create or mode 1 to edit, and moving the focus triggers the field checks. Outcomes are read
 * from the recorded message boxes, the widgets, the files in the data folder and the keys stored
 * in the databases.
 */
#include "shell/frmVORCreaDB.h"

#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "common/message_box.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace modVORComune;
using modVORComune::toPixels;
using Kind = prompt::ScriptedPrompt::Kind;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A program folder with the account template and an internal database with category
// rate tables, and its empty data folder.
class CreaDB : public ::testing::Test {
protected:
    QTemporaryDir dir;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    support::Ambiente env;

    // The order matters: the database files must exist and the program path must be set before
    // DB_ApriInterno, and the category rows need the connection it opens.
    void SetUp() override {
        schema::createDatabase(programFile("VOR_DW.MDB"), schema::DatabaseKind::Account);
        schema::createDatabase(programFile("VOR_DB.MDB"), schema::DatabaseKind::Internal);
        ASSERT_TRUE(QDir(dir.path()).mkdir("DATABASE"));
        env.setPathProgramma(dir.path());
        // An empty name gives the data folder itself, with its closing slash.
        env.setPathDati(dataFile(""));
        ASSERT_EQ(env.DB_ApriInterno(), 0);
        // TASSO_99 is there to be left out: the window's list is expected to hold the other two
        // only.
        for (auto [code, text] : {std::pair{"TASSO_02", "Aperture di credito"}, std::pair{"TASSO_03", "Anticipi"},
                                  std::pair{"TASSO_99", "Non in elenco"}})
            env.ConnInterno()->exec("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo) VALUES (?, ?, 1)",
                                    {code, text});
    }
    // The window goes first, while the state it works with still stands. Resetting the shared
    // state afterwards matters because one test stores there a pointer to a widget on its own
    // stack.
    void TearDown() override {
        dialog.reset();
        support::Ambiente::resetState();
        modVORMain::resetShared();
    }

    QString programFile(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QString dataFile(const QString& name) const { return QDir(dir.path()).filePath("DATABASE/" + name); }

    // Holds one window at a time: a further open() destroys the one before, so references to the
    // earlier window must not be used after it.
    std::unique_ptr<frmVORCreaDB> dialog;

    frmVORCreaDB& open(int operazione, const QString& db = {}) {
        dialog = std::make_unique<frmVORCreaDB>();
        // Mode and database name are set between construction and show(), because the constructor
        // takes neither.
        dialog->Operazione = static_cast<std::int16_t>(operazione);
        dialog->DB = db;
        dialog->show();
        // Focus events arrive only in an active window, and the field checks depend on them.
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }
    // The user moves the focus on; the check of the control left runs.
    static void moveTo(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        // Runs whatever the focus change has posted, so that the caller can look at boxes and
        // focus at once.
        QCoreApplication::processEvents();
    }
    // Replaces the whole text without key events. The field's check has not run yet when this
    // returns; it takes a further moveTo to leave the box.
    static void type(QLineEdit* box, const QString& text) {
        moveTo(box);
        box->setText(text);
    }
    // An account database with a heading and two movements.
    void existing(const QString& name, const QString& holder) {
        // The movements are the 2 that the edit window later shows as its count. The local
        // connection closes on return, so the file is complete before a digest is taken.
        schema::createDatabase(dataFile(name), schema::DatabaseKind::Account);
        auto conn = db::Connection::open(dataFile(name));
        Chiave_Scrivi(*conn, "BADSI01", holder, KeyText, "Intestazione Società");
        for (int i = 0; i < 2; ++i)
            conn->exec("INSERT INTO VOR_Movimenti (DataRuriridomento) VALUES ('2010-01-05')");
    }
    // Compares files by content, so a rewrite that kept the size would still be noticed.
    QByteArray digest(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(CreaDB, CreatesTheDatabaseWithItsHeading) {
    frmVORCreaDB& w = open(0);
    EXPECT_EQ(w.windowTitle(), "VOR - Creazione DataBase");
    EXPECT_FALSE(w.Command1()->isEnabled());
    // Asks whether the label would show within the window, which separates a label hidden on
    // purpose from a window not shown.
    EXPECT_FALSE(w.lblDBCount()->isVisibleTo(&w));
    ASSERT_EQ(w.cmbTipoRapporto()->count(), 2);  // TASSO_03 then TASSO_02
    EXPECT_EQ(w.cmbTipoRapporto()->itemText(0), "Anticipi");

    // Typed key by key in lower case: the box turns the letters to capitals, and the first text is
    // what enables the button.
    QTest::keyClicks(w.txtCodice(), "rossi_1");
    EXPECT_EQ(w.txtCodice()->text(), "ROSSI_1");
    EXPECT_TRUE(w.Command1()->isEnabled());
    QTest::keyClick(w.txtCodice(), Qt::Key_Return);  // Enter moves on, the code is checked
    QCoreApplication::processEvents();
    EXPECT_EQ(w.focusWidget(), w.txtDescrizione());
    // The file name is the code between "VOR_" and ".MDB", and it also serves as the proposed
    // heading.
    EXPECT_EQ(w.txtDescrizione()->text(), "DataBase: VOR_ROSSI_1.MDB");

    type(w.txtDescrizione(), "Mario Rossi");
    // The box index is not the key number: as read back below, box 2 goes to BADSI04, box 5 to
    // BADSI12 and box 9 to BADSI18.
    type(w.txtFields(2), "rssmra80a01h501u");
    // The leading zeros of this number and of the postcode must survive, so both are kept as text.
    type(w.txtFields(5), "000123456");
    type(w.txtFields(9), "00100");
    moveTo(w.cmbTipoConto());
    w.cmbTipoConto()->setCurrentIndex(1);
    w.cmbTipoRapporto()->setCurrentIndex(1);
    w.Command1()->click();

    ASSERT_EQ(scripted.messages().size(), 1u) << scripted.messages()[0].text.toStdString();
    EXPECT_EQ(scripted.messages()[0].text, "Data Base: VOR_ROSSI_1.MDB Creato");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.DB, "VOR_ROSSI_1.MDB");

    // A new connection reads the file itself. The movements table shows that the template's
    // structure came along.
    auto conn = db::Connection::open(dataFile("VOR_ROSSI_1.MDB"));
    EXPECT_TRUE(conn->tableExists("VOR_Movimenti"));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI01", KeyText), vb::Variant("MARIO ROSSI"));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI04", KeyText), vb::Variant("RSSMRA80A01H501U"));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI12", KeyText), vb::Variant("000123456"));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI14", KeyText), vb::Variant(" "));  // CAB starts as one blank
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI18", KeyText), vb::Variant("00100"));
    // One key holds a number and a text, and the last argument picks which to read. For the two
    // lists the number is the position from 0 and the text is the line shown, so BADSI17 holds 1
    // and not the 02 of TASSO_02.
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI16", KeyNumber), vb::Variant(1.0));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI16", KeyText), vb::Variant("C/Anticipazioni su fatture"));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI17", KeyNumber), vb::Variant(1.0));
    EXPECT_EQ(Chiave_Leggi(*conn, "BADSI17", KeyText), vb::Variant("Aperture di credito"));
    EXPECT_EQ(conn->scalar("SELECT Descrizione FROM VOR_TabKeys WHERE Codice = 'BADSI18'"),
              vb::Variant("CAP Località"));
}

// Typed with the keyboard alone: the proposed heading is replaced by what is typed, and
// the town comes before its postcode, on screen and in the Tab order.
TEST_F(CreaDB, KeyboardReplacesTheProposedHeadingAndReachesTheTownFirst) {
    frmVORCreaDB& w = open(0);
    QTest::keyClicks(w.txtCodice(), "prova");
    QTest::keyClick(w.txtCodice(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.focusWidget(), w.txtDescrizione());
    // The proposal is selected when Tab enters the box, so the first key typed replaces it all.
    EXPECT_EQ(w.txtDescrizione()->selectedText(), "DataBase: VOR_PROVA.MDB");
    QTest::keyClicks(w.focusWidget(), "Prova SpA");
    EXPECT_EQ(w.txtDescrizione()->text(), "Prova SpA");

    // Sends Tab to whatever has the focus and returns where it lands, so the chain below fails at
    // the first box out of order.
    const auto tab = [&] {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        return w.focusWidget();
    };
    EXPECT_EQ(tab(), w.txtFields(0));
    EXPECT_EQ(tab(), w.txtFields(1)) << "the town first";
    QTest::keyClicks(w.focusWidget(), "Torino");
    EXPECT_EQ(tab(), w.txtFields(9));
    QTest::keyClicks(w.focusWidget(), "10100");
    // Leaves the postcode so that its check runs too; 10100 must raise no box.
    tab();
    EXPECT_TRUE(scripted.messages().empty()) << scripted.messages()[0].text.toStdString();
    EXPECT_EQ(w.txtFields(1)->text(), "TORINO");
    EXPECT_EQ(w.txtFields(9)->text(), "10100");
    // On screen too: the label, the town, the postcode, from left to right.
    const auto x = [&](QWidget* c) { return c->mapTo(&w, QPoint(0, 0)).x(); };
    // Positions are taken relative to the window, so they compare even if the boxes have different
    // parents. Equal heights put both on one row.
    EXPECT_LT(x(w.txtFields(1)), x(w.txtFields(9)));
    EXPECT_EQ(w.txtFields(1)->mapTo(&w, QPoint(0, 0)).y(), w.txtFields(9)->mapTo(&w, QPoint(0, 0)).y());
}

// The name's check runs at every leave of the name: the proposal follows a changed name
// while it is the window's own, and a heading the user typed stays as typed.
TEST_F(CreaDB, LeavingTheNameAgainKeepsATypedHeading) {
    frmVORCreaDB& w = open(0);
    // Focus given with the mouse reason does not select the text, as Tab would, so the keys are
    // added at the end: "prova" becomes PROVA2 and later PROVA23. An empty string just enters the
    // name and leaves it again.
    const auto backToTheName = [&](const char* more) {
        w.txtCodice()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QTest::keyClicks(w.txtCodice(), more);
        QTest::keyClick(w.txtCodice(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.focusWidget(), w.txtDescrizione());
    };
    QTest::keyClicks(w.txtCodice(), "prova");
    QTest::keyClick(w.txtCodice(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QTest::keyClick(w.txtDescrizione(), Qt::Key_Tab);  // the proposal left as it is
    QCoreApplication::processEvents();
    // Leaving the heading puts it in capitals, so the proposal no longer reads exactly as it was
    // made. The window must still take it for its own, or the next step would keep the old name.
    EXPECT_EQ(w.txtDescrizione()->text(), "DATABASE: VOR_PROVA.MDB");
    backToTheName("2");
    EXPECT_EQ(w.txtDescrizione()->text(), "DataBase: VOR_PROVA2.MDB") << "the proposal follows the name";

    // The heading was entered with Tab, so the proposal is selected and these keys replace it.
    // From here on it is the user's text.
    QTest::keyClicks(w.txtDescrizione(), "Mario Rossi");
    QTest::keyClick(w.txtDescrizione(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    backToTheName("");
    EXPECT_EQ(w.txtDescrizione()->text(), "MARIO ROSSI");
    backToTheName("3");
    EXPECT_EQ(w.txtDescrizione()->text(), "MARIO ROSSI");
    w.Command1()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    // The file takes the last code, while the heading typed for an earlier one stays.
    EXPECT_EQ(scripted.messages()[0].text, "Data Base: VOR_PROVA23.MDB Creato");
    EXPECT_EQ(Chiave_Leggi(*db::Connection::open(dataFile("VOR_PROVA23.MDB")), "BADSI01", KeyText),
              vb::Variant("MARIO ROSSI"));
}

TEST_F(CreaDB, RefusesUnsafeAndBlankCodes) {
    // The end of the message shared by the refused codes. A blank code gets a shorter text, with
    // no name and no list of allowed characters.
    const QString invalid = CrLf + "non è valido" + CrLf +
                            "(sono ammessi solo lettere, cifre e '_', al massimo 8 caratteri)";
    struct Case {
        const char* typed;
        QString text;
    };
    // The message repeats the code in capitals. "città" is refused for its accent: only unaccented
    // letters count as letters here.
    const Case cases[] = {
        {"   ", "Attenzione !!" + CrLf + "Il Nome del DataBase " + CrLf + "non è valido"},
        {"../X", "Attenzione !!" + CrLf + "Il Nome del DataBase ../X" + invalid},
        {"A/B", "Attenzione !!" + CrLf + "Il Nome del DataBase A/B" + invalid},
        {"A B", "Attenzione !!" + CrLf + "Il Nome del DataBase A B" + invalid},
        {"città", "Attenzione !!" + CrLf + "Il Nome del DataBase CITTÀ" + invalid},
        {"X*", "Attenzione !!" + CrLf + "Il Nome del DataBase X*" + invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared before the next window opens, so a box raised while loading would be counted as
        // well.
        scripted.clear();
        frmVORCreaDB& w = open(0);
        // Decoded as UTF-8 because one of the codes has an accented letter.
        w.txtCodice()->setText(QString::fromUtf8(c.typed));
        moveTo(w.txtDescrizione());
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(scripted.messages()[0].text, c.text);
        EXPECT_EQ(w.focusWidget(), w.txtCodice()) << "the focus stays on the code";

        // Pressing "&Crea" (its shortcut leaves the focus where it is) creates nothing.
        if (w.Command1()->isEnabled())
            w.Command1()->click();
        EXPECT_EQ(w.result(), QDialog::Rejected);
        // Hidden files are listed too, so a temporary copy left behind would be found. The program
        // folder must still hold just its two databases, in case a code with ".." led out of the
        // data folder.
        EXPECT_EQ(QDir(dataFile("")).entryList(QDir::Files | QDir::Hidden).size(), 0);
        EXPECT_EQ(QDir(dir.path()).entryList({"*.MDB"}, QDir::Files).size(), 2);
    }
}

TEST_F(CreaDB, NeverOverwritesAnExistingDatabase) {
    existing("VOR_ROSSI.MDB", "MARIO ROSSI");
    // Taken before the window opens, to prove later that showing the heading of this database did
    // not alter the file.
    const QByteArray before = digest(dataFile("VOR_ROSSI.MDB"));
    const QString exists = "Attenzione " + CrLf + "Il DataBase VOR_ROSSI.MDB" + CrLf + "Esiste già";

    // Typing its code shows that database's heading and refuses the name.
    frmVORCreaDB& w = open(0);
    // Typed in lower case, yet it must meet the existing file, since the code is put in capitals
    // first.
    w.txtCodice()->setText("rossi");
    moveTo(w.txtDescrizione());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, exists);
    EXPECT_EQ(w.txtDescrizione()->text(), "MARIO ROSSI");
    EXPECT_EQ(w.focusWidget(), w.txtCodice());

    // A file that appears after the code was accepted is still refused by the creation.
    scripted.clear();
    w.txtCodice()->setText("bianchi");
    moveTo(w.txtDescrizione());
    // The name is free at this point, so the check on leaving it passes.
    ASSERT_TRUE(scripted.messages().empty());
    // Puts the file there behind the window's back. The click must look for it again and not rely
    // on the earlier check, or the copy would replace it.
    existing("VOR_BIANCHI.MDB", "LUCA BIANCHI");
    const QByteArray bianchi = digest(dataFile("VOR_BIANCHI.MDB"));
    w.Command1()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, QString(exists).replace("ROSSI", "BIANCHI"));
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(w.isVisible());

    EXPECT_EQ(digest(dataFile("VOR_ROSSI.MDB")), before);
    EXPECT_EQ(digest(dataFile("VOR_BIANCHI.MDB")), bianchi);
}

TEST_F(CreaDB, AFailedCopyCreatesNothingAndLeavesTheWindowOpen) {
    // Without the template there is nothing to copy.
    ASSERT_TRUE(QFile::remove(programFile("VOR_DW.MDB")));
    frmVORCreaDB& w = open(0);
    QTest::keyClicks(w.txtCodice(), "verdi");
    // The code is never left before this click, so the creation cannot count on the focus check
    // having run.
    w.Command1()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    const auto box = scripted.messages()[0];
    EXPECT_TRUE(fixture::isErrorBox(box, "Errore: 35" + CrLf, CrLf + "Operazione: Creazione Data Base" + CrLf));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QDir(dataFile("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CreaDB, ACopyThatCannotTakeItsHeadingIsNotReportedCreated) {
    // The copy itself will succeed, but the new file has no table for its heading, so writing the
    // first key, BADSI01, fails.
    db::Connection::open(programFile("VOR_DW.MDB"))->exec("DROP TABLE VOR_TabKeys");
    frmVORCreaDB& w = open(0);
    QTest::keyClicks(w.txtCodice(), "verdi");
    w.Command1()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);  // the key store's own box, no "Creato"
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], "Attenzione !" + CrLf + "Errore 80040E14 no such table: VOR_TabKeys",
                                    CrLf + "Operazione Scrittura Chiave BADSI01"));
    EXPECT_TRUE(w.isVisible());
    // The copy already made is taken away again. Left there, it would make a second try with the
    // same code fail as existing.
    EXPECT_TRUE(QDir(dataFile("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(CreaDB, FieldChecksWarnAndTheAnswerDecides) {
    struct Case {
        int field;
        const char* typed;
        QString warning;  // empty: no box
        prompt::Answer answer;
        // The text after the box is left. It is in capitals even when the user answers No and goes
        // back to correct it.
        const char* kept;
    };
    const QString go = CrLf + "Si vuole procedere comunque ?";
    // Box 2 accepts 11 or 16 characters. Box 3 is tested for digits before length, so "12a" is
    // reported as not numeric although it is also too short. Box 9 may stay empty, but "0010"
    // draws a warning. Where no warning is expected the answer is not used.
    const Case cases[] = {
        {2, "rssmra80a01h501u", {}, prompt::Yes, "RSSMRA80A01H501U"},
        {2, "01234567890", {}, prompt::Yes, "01234567890"},
        {2, "abc", "Il Codice Fiscale immesso 'ABC' NON è lungo 11/16 caratteri (3)", prompt::No, "ABC"},
        {3, "12345678901", {}, prompt::Yes, "12345678901"},
        {3, "12a", "La Partita IVA immessa '12A' NON è numerica", prompt::No, "12A"},
        {3, "123", "La Partita IVA immessa '123' NON è lunga 11 caratteri (3)", prompt::Yes, "123"},
        {9, "00100", {}, prompt::Yes, "00100"},
        {9, "0010", "Il CAP '0010' NON è valido", prompt::Yes, "0010"},
        {9, "", {}, prompt::Yes, ""},
    };
    existing("VOR_ROSSI.MDB", "MARIO ROSSI");
    frmVORCreaDB& w = open(1, "VOR_ROSSI.MDB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(w.txtFields(c.field), c.typed);
        // Cleared after typing, not before: entering this box leaves the previous one, whose check
        // may run again, as for the "ABC" kept after a No. Such a box does not belong to this
        // case.
        scripted.clear();
        if (!c.warning.isEmpty())
            scripted.queueAnswer(c.answer);
        moveTo(w.txtFields(0));
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(scripted.messages().empty());
        } else {
            ASSERT_EQ(scripted.messages().size(), 1u);
            const auto box = scripted.messages()[0];
            EXPECT_EQ(box.text, "Attenzione !!" + CrLf + c.warning + go);
            EXPECT_EQ(box.buttons, prompt::Buttons::YesNo);
            // Buttons count from 0, Yes then No.
            EXPECT_EQ(box.defaultButton, 1) << "No is the default";
        }
        EXPECT_EQ(w.txtFields(c.field)->text(), c.kept);
        // No brings the focus back to the box in question; Yes, or no warning at all, lets it go
        // where the user was heading.
        EXPECT_EQ(w.focusWidget(), c.answer == prompt::No ? w.txtFields(c.field) : w.txtFields(0));
    }
    // The holder cannot be left blank.
    scripted.clear();
    // A blank holder is turned back without a box and without a choice, unlike the fields above.
    type(w.txtDescrizione(), "  ");
    moveTo(w.txtFields(0));
    EXPECT_EQ(w.focusWidget(), w.txtDescrizione());
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(CreaDB, HeadingEditedAndFoundAgain) {
    // Where the file system tells cases apart, the window has to find the file by a search without
    // regard to case.
    existing("vor_rossi.mdb", "MARIO ROSSI");  // the caller names it in upper case
    QWidget mainWindow;
    // Stands in for the program's main window, whose title the save must update with the new
    // holder.
    modVORMain::shared().mainWindow = &mainWindow;

    frmVORCreaDB& w = open(1, "VOR_ROSSI.MDB");
    EXPECT_EQ(w.windowTitle(), "VOR - Modifica Intestazione DataBase");
    EXPECT_EQ(w.Command1()->text(), "&Rurirido");
    EXPECT_TRUE(w.Command1()->isEnabled());
    EXPECT_TRUE(w.txtCodice()->isReadOnly());
    EXPECT_EQ(w.txtCodice()->text(), "VOR_ROSSI.MDB");
    EXPECT_EQ(w.txtDescrizione()->text(), "MARIO ROSSI");
    EXPECT_EQ(w.focusWidget(), w.txtDescrizione());
    EXPECT_TRUE(w.lblDBCount()->isVisible());
    EXPECT_EQ(w.lblDBCount()->text(), "2");
    // No account type is stored in this database yet, so the list starts on its first line.
    EXPECT_EQ(w.cmbTipoConto()->currentIndex(), 0);

    type(w.txtDescrizione(), "Rossi Mario Srl");
    type(w.txtFields(4), "Banca Esempio");
    w.cmbTipoConto()->setCurrentIndex(1);
    w.cmbTipoRapporto()->setCurrentIndex(1);
    w.Command1()->click();
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, "Parametri del DataBase VOR_ROSSI.MDB Memorizzati");
    // The title carries the heading as stored, in capitals, and not as typed.
    EXPECT_EQ(mainWindow.windowTitle(), "VOR - Velarbo  [ROSSI MARIO SRL]");
    EXPECT_TRUE(w.isVisible()) << "the editor stays open after a save";

    // Destroys the first window, so what this one shows was read from the file.
    frmVORCreaDB& again = open(1, "VOR_ROSSI.MDB");
    EXPECT_EQ(again.txtDescrizione()->text(), "ROSSI MARIO SRL");
    EXPECT_EQ(again.txtFields(4)->text(), "BANCA ESEMPIO");
    EXPECT_EQ(again.cmbTipoConto()->currentIndex(), 1);
    EXPECT_EQ(again.cmbTipoRapporto()->currentIndex(), 1);

    // A CMS copy's name is longer than a created one's: shown whole, not cut to
    // "VOR_ROSSI_RICMS.".
    existing("VOR_ROSSI_RICMS.MDB", "MARIO ROSSI");
    frmVORCreaDB& copia = open(1, "VOR_ROSSI_RICMS.MDB");
    EXPECT_EQ(copia.txtCodice()->text(), "VOR_ROSSI_RICMS.MDB");
    EXPECT_EQ(copia.txtDescrizione()->text(), "MARIO ROSSI");
}

// A fiscal code of sixteen of the widest capitals opens whole, from its first letter.
TEST_F(CreaDB, ReadTextsShowFromTheirFirstLetter) {
    const QString code(16, u'W');
    existing("vor_cf.mdb", QStringLiteral("MARIO ROSSI"));
    {
        // The inner block closes this connection before the window opens the same file.
        auto conn = db::Connection::open(dataFile("vor_cf.mdb"));
        Chiave_Scrivi(*conn, "BADSI04", code, KeyText, "CF Società");
    }
    frmVORCreaDB& w = open(1, "VOR_CF.MDB");
    QLineEdit* cf = w.txtFields(2);
    ASSERT_EQ(cf->text(), code);
    // Setting a text normally leaves the cursor at its end, which would scroll a long one out of
    // view on the left.
    EXPECT_EQ(cf->cursorPosition(), 0);
    // Builds by hand the style option with which the line edit computes the area left for its
    // text, because the widget does not offer that area publicly.
    QStyleOptionFrame opt;
    opt.initFrom(cf);
    opt.lineWidth = cf->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, cf);
    const QMargins m = cf->textMargins();
    // The usable width is the contents area less both text margins and 4 more pixels, so the code
    // must fit with a little to spare.
    const int room = cf->style()->subElementRect(QStyle::SE_LineEditContents, &opt, cf).width() - m.left() - m.right() - 4;
    EXPECT_GE(room, cf->fontMetrics().horizontalAdvance(code)) << "the whole code in the box";
}

// The warning, then the load's own box: it cannot choose item 0 of the empty list.
TEST_F(CreaDB, WithoutCategoryTablesTheWarningThenTheLoadsBox) {
    // Done before the window opens, so that it finds no category when it fills its list.
    env.ConnInterno()->exec("DELETE FROM VOR_InteressiT");
    frmVORCreaDB& w = open(0);
    ASSERT_EQ(scripted.messages().size(), 2u);
    EXPECT_EQ(scripted.messages()[0].text, "Attenzione !!" + CrLf + "Nessuna Tabella Tassi per Categoria Definita");
    EXPECT_EQ(scripted.messages()[0].icon, prompt::Icon::Exclamation);
    EXPECT_EQ(scripted.messages()[1].icon, prompt::Icon::Critical);
    EXPECT_EQ(scripted.messages()[1].title, "VOR");
    EXPECT_EQ(scripted.messages()[1].text, "Errore: 17C" + CrLf + "Valore della proprietà non valido" + CrLf +
                                               "Operazione: Caricamento Form frmVORCreaDB" + CrLf + CrLf);
    // After the two boxes the window still stands in creation mode, with an empty category list
    // and the button disabled.
    EXPECT_EQ(w.windowTitle(), "VOR - Creazione DataBase");
    EXPECT_EQ(w.cmbTipoRapporto()->count(), 0);
    EXPECT_EQ(w.cmbTipoConto()->currentIndex(), 0);
    EXPECT_FALSE(w.lblDBCount()->isVisibleTo(&w));
    EXPECT_FALSE(w.Command1()->isEnabled());
}

// The field panel at the top left corner, the buttons 20 twips under it ("&Crea" under the
// code box, the movement panel beside "&Esci"), the window 100 twips wider than the panel
// and 600 twips higher than panel and buttons; in both modes.
TEST_F(CreaDB, ThePanelAtTheCornerAndTheButtonsJustUnderIt) {
    existing("VOR_ROSSI.MDB", "MARIO ROSSI");
    for (const int operazione : {0, 1}) {
        frmVORCreaDB& w = open(operazione, operazione ? "VOR_ROSSI.MDB" : "");
        // Lets pending layout work finish before anything is measured.
        QCoreApplication::processEvents();
        const QRect panel = w.fieldPanel()->geometry();
        EXPECT_EQ(panel.topLeft(), QPoint(0, 0)) << operazione;
        // Twenty twips come to 1 pixel, since 20 / 15 = 1.33.
        const int top = panel.height() + toPixels(20);
        EXPECT_EQ(w.Command1()->y(), top) << operazione;
        EXPECT_EQ(w.Command2()->y(), top) << operazione;
        EXPECT_EQ(w.Command1()->x(), w.txtCodice()->mapTo(&w, QPoint(0, 0)).x()) << operazione;
        // right() is the last column inside the button, so a greater x means that the two do not
        // overlap.
        EXPECT_GT(w.Command2()->x(), w.Command1()->geometry().right()) << operazione;
        // The movement panel is checked only when editing, as a database being created has no
        // movements to show.
        if (operazione == 1) {
            EXPECT_EQ(w.movementPanel()->y(), top);
            EXPECT_GT(w.movementPanel()->x(), w.Command2()->geometry().right());
        }
        // as wide as the panel, 180 twips under the buttons
        EXPECT_EQ(w.width(), panel.width()) << operazione;
        // Width and height here leave out the window's frame. The 180 twips are 12 pixels, so the
        // height is that of panel and button plus 1 + 12.
        EXPECT_EQ(w.height(), panel.height() + toPixels(20) + w.Command1()->height() + toPixels(180)) << operazione;
    }
}

}  // namespace
