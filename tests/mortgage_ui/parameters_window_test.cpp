#include "common/file_checksum.h"
#include "common/launcher_setup.h"
#include "common/message_box.h"
#include "mortgage/frmZELCreaDB.h"
#include "mortgage/frmZELInteressi.h"
#include "mortgage/parameters.h"

#include "platform/date_picker.h"
#include "platform/db.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

struct ParametersWindow : ::testing::Test {
    fixture::LauncherSetup env;
    QString folder() const { return env.program.filePath(QStringLiteral("DATABASEMUTUI")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }

    std::unique_ptr<frmZELCreaDB> open(int operazione, const QString& db = QString()) {
        auto w = std::make_unique<frmZELCreaDB>();
        w->Operazione = static_cast<std::int16_t>(operazione);
        w->DB = db;
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Types into the control and leaves it as the focus would: the control's check.
    bool type(frmZELCreaDB& w, QLineEdit* box, const QString& text) {
        box->setText(text);
        return w.validateControl(box);
    }
    // A new window filled with a complete mortgage, named but not yet created.
    std::unique_ptr<frmZELCreaDB> filled(const QString& name) {
        auto w = open(0);
        EXPECT_TRUE(type(*w, w->txtCodice(), name));
        w->DTPicker1()->setValue(d(2001, 3, 15));
        EXPECT_TRUE(w->validateControl(w->DTPicker1()));
        w->DTPicker2()->setValue(d(2001, 6, 15));
        // The name is left as a user leaves it: its check has run, the heading follows.
        w->txtDescrizione()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        w->txtDescrizione()->setText(QStringLiteral("ROSSI MARIO"));
        EXPECT_TRUE(type(*w, w->txtFields(10), QStringLiteral("100000000")));
        EXPECT_TRUE(type(*w, w->txtFields(11), QStringLiteral("10")));
        w->cmbFrequenza()->setCurrentIndex(1);
        w->validateControl(w->cmbFrequenza());
        EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("5,25")));
        return w;
    }
    // A mortgage database with a stored record, as a creation leaves it.
    void makeStored(const QString& name, const mortgage::Parameters& p) {
        QDir().mkpath(folder());
        schema::createDatabase(file(name), schema::DatabaseKind::Mortgage);
        mortgage::saveParameters(*db::Connection::open(file(name)), p);
    }
    static mortgage::Parameters record() {
        mortgage::Parameters p;
        p.intestazione = QStringLiteral("BIANCHI LUCA");
        p.durata = QStringLiteral("20");
        p.lire = true;
        p.importo = QStringLiteral("150.000.000");
        p.dataAccensione = d(2000, 5, 2);
        p.frequenza = 2;
        p.dataPrimaScadenza = d(2000, 11, 2);
        p.tipoMutuo = 2;
        p.tasso = QStringLiteral("5,2500");
        p.rateIniziali = QStringLiteral("0");
        p.tipoTassoIniziale = 2;
        p.tassoIniziale = QStringLiteral("5,2500");
        p.speseVisura = p.speseIstruttoria = p.speseIncasso = p.altreSpese = p.speseMora = QStringLiteral("0");
        p.mora = QStringLiteral("2,0000");
        return p;
    }
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

}  // namespace

TEST_F(ParametersWindow, CreationMakesTheNamedFileWithItsRecordAndCloses) {
    const QString before = support::Ambiente().PathDati();
    auto w = filled(QStringLiteral(" casa01 "));
    EXPECT_EQ(w->txtCodice()->text(), QStringLiteral("CASA01"));
    EXPECT_EQ(w->DB, QStringLiteral("ZEL_CASA01.MDB"));
    EXPECT_EQ(support::Ambiente().PathDati(), folder());

    w->Command1()->click();
    ASSERT_FALSE(env.scripted.calls().empty());
    EXPECT_EQ(env.scripted.calls().back().title, QStringLiteral("ZEL"));
    EXPECT_EQ(lastText(), QStringLiteral("Data Base Mutui: ZEL_CASA01.MDB Creato"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(support::Ambiente().PathDati(), before);

    ASSERT_TRUE(QFile::exists(file(QStringLiteral("ZEL_CASA01.MDB"))));
    auto conn = db::Connection::open(file(QStringLiteral("ZEL_CASA01.MDB")));
    const mortgage::StoredParameters stored = mortgage::readParameters(*conn);
    EXPECT_TRUE(stored.complete());
    EXPECT_EQ(stored.values.intestazione, QStringLiteral("ROSSI MARIO"));
    EXPECT_TRUE(stored.values.lire);  // started before 2002
    EXPECT_EQ(stored.values.importo, QStringLiteral("100.000.000"));
    EXPECT_EQ(stored.values.durata, QStringLiteral("10"));
    EXPECT_EQ(stored.values.frequenza, 1);
    EXPECT_EQ(stored.values.tasso, QStringLiteral("5,2500"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT DataRuriridomento FROM VOR_TabKeys WHERE Codice = 'MUTUO01'")).toDate(),
              d(2001, 3, 15));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys")).toInt(), 1 + 11 + 11);
}

TEST_F(ParametersWindow, NamesThatCannotNameAFileOrNameAnExistingOneAreRefused) {
    for (const char* name : {"..\\X", "A/B", "A B"}) {
        SCOPED_TRACE(name);
        auto w = open(0);
        env.scripted.clear();
        EXPECT_FALSE(type(*w, w->txtCodice(), QString::fromLatin1(name)));
        ASSERT_EQ(env.scripted.calls().size(), 1u);
        EXPECT_EQ(fixture::shown(env.scripted.calls().back()),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                 "Attenzione !!\r\nIl Nome del DataBase " + QString::fromLatin1(name) +
                                     "\r\nnon è valido"));
    }
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());

    makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
    auto w = open(0);
    env.scripted.clear();
    EXPECT_FALSE(type(*w, w->txtCodice(), QStringLiteral("casa")));
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nIl DataBase ZEL_CASA.MDB\r\nEsiste già"));
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("BIANCHI LUCA"));  // its parameters are shown
}

TEST_F(ParametersWindow, ACreationThatFailsLeavesNoFileAndTheWindowAsTyped) {
    // A file that appeared after the name was checked is not replaced.
    {
        auto w = filled(QStringLiteral("casa"));
        makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
        env.scripted.clear();
        w->Command1()->click();
        EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nIl DataBase ZEL_CASA.MDB\r\nEsiste già"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(mortgage::readParameters(*db::Connection::open(file(QStringLiteral("ZEL_CASA.MDB")))).values.intestazione,
                  QStringLiteral("BIANCHI LUCA"));
    }
    // A key that cannot be written: no file at all, one box saying why.
    {
        auto tpl = db::Connection::open(env.program.filePath(QStringLiteral("ZEL_DW.MDB")));
        tpl->exec(QStringLiteral("CREATE TRIGGER no_mutuo05 BEFORE INSERT ON VOR_TabKeys WHEN NEW.Codice = 'MUTUO05' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto w = filled(QStringLiteral("nuovo"));
    env.scripted.clear();
    w->Command1()->click();
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls()[0], "Errore: 80040E2F\r\nrefused",
                                    "\r\nOperazione: Modifica Data Base ZEL_NUOVO.MDB\r\n", "ZEL"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("100.000.000"));
    const QStringList left = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("ZEL_CASA.MDB")});
}

TEST_F(ParametersWindow, ModifyModeSavesEveryKeyOrNoneAndKeepsItsLabels) {
    makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
    auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZEL - Modifica Intestazione DataBase"));
    EXPECT_TRUE(w->Option1(0)->isChecked());  // stored in Lire, shown as stored
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("150.000.000"));
    EXPECT_EQ(w->txtFields(15)->text(), QStringLiteral("40"));
    EXPECT_EQ(w->lblImportoMutuo()->text(), QStringLiteral("150.000.000"));
    EXPECT_EQ(w->lblDataMutuo()->text(), QStringLiteral("02/05/2000"));
    EXPECT_EQ(w->lblRateMutuo()->text(), QStringLiteral("5,2500"));
    EXPECT_TRUE(w->Command1()->isEnabled());

    env.scripted.clear();
    EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("5,4")));
    w->Command1()->click();
    EXPECT_EQ(lastText(), QStringLiteral("Parametri del DataBase ZEL_CASA.MDB Memorizzati"));
    EXPECT_EQ(w->lblRateMutuo()->text(), QStringLiteral("5,4000"));
    auto conn = db::Connection::open(file(QStringLiteral("ZEL_CASA.MDB")));
    EXPECT_EQ(mortgage::readParameters(*conn).values.tasso, QStringLiteral("5,4000"));

    // A key that cannot be written: nothing changes, no "Memorizzati", the labels stay.
    conn->exec(QStringLiteral("CREATE TRIGGER no_mora BEFORE UPDATE ON VOR_TabKeys WHEN NEW.Codice = 'MUTUO10' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("6")));
    w->txtDescrizione()->setText(QStringLiteral("ALTRO"));
    env.scripted.clear();
    w->Command1()->click();
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls()[0], "Errore: 80040E2F\r\nrefused",
                                    "\r\nOperazione: Modifica Data Base ZEL_CASA.MDB\r\n", "ZEL"));
    EXPECT_EQ(w->lblRateMutuo()->text(), QStringLiteral("5,4000"));
    const mortgage::Parameters kept = mortgage::readParameters(*conn).values;
    EXPECT_EQ(kept.tasso, QStringLiteral("5,4000"));
    EXPECT_EQ(kept.intestazione, QStringLiteral("BIANCHI LUCA"));
}

// A box takes no more typed characters than its length, yet keeps whole the longer text
// the window writes into it (a rate in its four-decimal mask in a box of 5).
TEST_F(ParametersWindow, TypingStopsAtEachBoxsLengthTheWindowsOwnTextsStayWhole) {
    makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
    auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
    QLineEdit* tasso = w->txtFields(12);
    ASSERT_EQ(tasso->text(), QStringLiteral("5,2500"));
    tasso->setFocus();
    tasso->end(false);
    QTest::keyClicks(tasso, QStringLiteral("1"));
    EXPECT_EQ(tasso->text(), QStringLiteral("5,2500"));
    QTest::keyClick(tasso, Qt::Key_Backspace);
    QTest::keyClicks(tasso, QStringLiteral("9"));
    EXPECT_EQ(tasso->text(), QStringLiteral("5,250"));
    const struct {
        int index;
        const char* typed;
        const char* kept;
    } cases[] = {{10, "123456789012345678", "12345678901234"}, {12, "1234567", "12345"},
                 {16, "123456789012", "1234567890"},       {20, "1234567", "12345"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        QLineEdit* box = w->txtFields(c.index);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
    }
}

TEST_F(ParametersWindow, AStoreWithoutItsFrequencyKeyShowsWhatComesBefore) {
    makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
    db::Connection::open(file(QStringLiteral("ZEL_CASA.MDB")))
        ->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO02'"));
    modVORMain::shared().bMutuoParametri = true;
    auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("BIANCHI LUCA"));
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("150.000.000"));
    EXPECT_EQ(w->DTPicker1()->Value(), d(2000, 5, 2));
    EXPECT_EQ(w->txtFields(11)->text(), QStringLiteral("20"));
    EXPECT_EQ(w->cmbFrequenza()->currentIndex(), -1);  // left as the load set it
    EXPECT_EQ(w->DTPicker2()->Value(), d(2006, 6, 23));
    EXPECT_EQ(w->cmbTipoMutuo()->currentIndex(), -1);
    EXPECT_FALSE(w->cmdPiano()->isEnabled());
    w->Command2()->click();
    EXPECT_FALSE(modVORMain::shared().bMutuoParametri);
}

TEST_F(ParametersWindow, FieldChecks) {
    auto w = open(0);
    type(*w, w->txtFields(11), QStringLiteral("5"));
    w->cmbFrequenza()->setCurrentIndex(2);
    w->validateControl(w->cmbFrequenza());
    ASSERT_EQ(w->txtFields(15)->text(), QStringLiteral("10"));
    struct Case {
        int index;
        int tipo;  // the mortgage type (and initial rate type)
        const char* typed;
        bool accepted;
        const char* message;  // the warning after "Attenzione !!", or the text left
    } cases[] = {
        {10, 0, "0", false, "Importo del Mutuo NON valido"},
        {10, 0, "-5", false, "Importo del Mutuo NON valido"},
        {10, 0, "1234,5", true, "1.234,50"},
        {11, 0, "0", false, "Durata del Mutuo NON è valida"},
        {11, 0, "-1", false, "Durata del Mutuo NON è valida"},
        {11, 0, "99", true, "99"},
        {12, 0, "0", false, "Tasso di Interesse NON è valido"},
        {12, 1, "0", true, "0,0000"},
        {12, 1, "-1", false, "Maggiorazione % NON valida"},
        {12, 0, "abc", false, "Tasso di Interesse NON è valido"},
        {14, 0, "abc", false, "Tasso di Interesse NON è valido"},
        {14, 2, "-0,5", false, "Maggiorazione % NON valida"},
        {14, 0, "0", true, "0"},  // the initial rate as typed, 0 too
        {14, 0, "4,5", true, "4,5"},
        {13, 0, "11", false, "Numero Rate Iniaziali NON valido"},
        {13, 0, "x", false, "Numero Rate Iniziali NON valido"},
        {13, 0, "10", true, "10"},
        {16, 0, "0", true, "0,00"},
        {16, 0, "-1", false, "Importo Spesa NON valido"},
        {20, 0, "100", true, "100,0000"},
        {20, 0, "100,5", false, "% di diritti di Mora NON valida"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("txtFields(%1) '%2'").arg(c.index).arg(QLatin1String(c.typed)).toStdString());
        w->cmbTipoMutuo()->setCurrentIndex(c.tipo);
        env.scripted.clear();
        EXPECT_EQ(type(*w, w->txtFields(c.index), QString::fromLatin1(c.typed)), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(env.scripted.calls().empty());
            EXPECT_EQ(w->txtFields(c.index)->text(), QString::fromUtf8(c.message));
        } else {
            ASSERT_EQ(env.scripted.calls().size(), 1u);
            EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\n") + QString::fromUtf8(c.message));
        }
    }
    // A late-interest rate over 100 stays in the field in the rate mask.
    EXPECT_EQ(w->txtFields(20)->text(), QStringLiteral("100,5000"));
    // No initial instalments: their controls are off.
    EXPECT_TRUE(type(*w, w->txtFields(13), QStringLiteral("0")));
    EXPECT_FALSE(w->cmbRateIniziali()->isEnabled());
    EXPECT_FALSE(w->txtFields(14)->isEnabled());
    EXPECT_TRUE(type(*w, w->txtFields(13), QStringLiteral("1")));
    EXPECT_TRUE(w->txtFields(14)->isEnabled());

    for (auto [frequency, count] : {std::pair{0, "120"}, {1, "40"}, {2, "20"}}) {
        type(*w, w->txtFields(11), QStringLiteral("10"));
        w->cmbFrequenza()->setCurrentIndex(frequency);
        w->validateControl(w->cmbFrequenza());
        EXPECT_EQ(w->txtFields(15)->text(), QLatin1String(count));
    }

    // A tax code of 15 characters asks; No keeps the focus.
    env.scripted.queueAnswer(prompt::No);
    EXPECT_FALSE(type(*w, w->txtFields(2), QStringLiteral("RSSMRA60A01F205")));
    EXPECT_TRUE(type(*w, w->txtFields(2), QStringLiteral("RSSMRA60A01F205X")));
}

TEST_F(ParametersWindow, CurrencyFollowsTheStartDateAndConvertsHalvesToEven) {
    auto w = open(0);
    EXPECT_TRUE(w->Option1(1)->isChecked());
    EXPECT_TRUE(type(*w, w->txtFields(10), QStringLiteral("150")));
    EXPECT_TRUE(type(*w, w->txtFields(16), QStringLiteral("50")));

    // 150 Euro are 290440.5 Lire: the half goes to the even digit.
    w->Option1(0)->setChecked(true);
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("290.440"));
    EXPECT_EQ(w->txtFields(16)->text(), QStringLiteral("96.814"));
    w->Option1(1)->setChecked(true);
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("150,00"));
    EXPECT_EQ(w->txtFields(16)->text(), QStringLiteral("50,00"));

    // A start before 2002 chooses Lire, from 2002 Euro, each converting the amounts.
    w->DTPicker1()->setValue(d(2001, 12, 31));
    EXPECT_TRUE(w->validateControl(w->DTPicker1()));
    EXPECT_TRUE(w->Option1(0)->isChecked());
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("290.440"));
    w->DTPicker1()->setValue(d(2002, 1, 1));
    EXPECT_TRUE(w->validateControl(w->DTPicker1()));
    EXPECT_TRUE(w->Option1(1)->isChecked());
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("150,00"));

    env.scripted.clear();
    w->DTPicker1()->setValue(d(1949, 12, 31));
    EXPECT_FALSE(w->validateControl(w->DTPicker1()));
    EXPECT_TRUE(env.scripted.calls().empty());

    w->DTPicker1()->setValue(d(2005, 3, 1));
    w->DTPicker2()->setValue(d(2005, 3, 1));
    EXPECT_TRUE(w->validateControl(w->DTPicker2()));
    w->DTPicker2()->setValue(d(2005, 2, 28));
    EXPECT_FALSE(w->validateControl(w->DTPicker2()));
    EXPECT_EQ(lastText(),
              QStringLiteral("Attenzione !!\r\nLa data di Prima Scadenza deve essere successiva alla Data Accensione"));
}

TEST_F(ParametersWindow, ThePlanOpensOnlyOnSavedParameters) {
    makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
    {
        auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
        EXPECT_FALSE(w->cmdPiano()->isEnabled());  // no plan window yet
    }
    int opened = 0;
    frmZELCreaDB::PlanInputs given;
    const auto plan = frmZELCreaDB::openPlan.replace([&](QWidget*, const frmZELCreaDB::PlanInputs& in) {
        ++opened;
        given = in;
    });
    auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
    ASSERT_TRUE(w->cmdPiano()->isEnabled());
    // 5.25 to 5.40 keeps the whole number but is another rate.
    EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("5,40")));
    env.scripted.clear();
    w->cmdPiano()->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nSalvare i Parametri prima di elaborare il Piano di Ammortamento"));

    EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("5,25")));
    w->cmdPiano()->setFocus(Qt::MouseFocusReason);
    w->cmdPiano()->click();
    ASSERT_EQ(opened, 1);
    // Back from the plan, the activation puts the focus on the heading.
    EXPECT_EQ(w->focusWidget(), w->txtDescrizione());
    EXPECT_DOUBLE_EQ(given.Capitale, 150000000.0);
    EXPECT_DOUBLE_EQ(given.Interesse, static_cast<double>(5.25f));
    EXPECT_EQ(given.Mesi, 40);
    EXPECT_EQ(given.TabellaTassi, 2);
    EXPECT_EQ(given.sTipoTasso, QStringLiteral("Euribor 3 Mesi +"));
    EXPECT_TRUE(given.bValuta);
    EXPECT_EQ(given.Operazione, 1);
}

// The plan button takes the fields as they stand, checked or not; only a text that is no
// number (or a count never worked out) gets its field's message, and no plan opens.
TEST_F(ParametersWindow, ThePlanButtonChecksTheFiguresThePlanReads) {
    int opened = 0;
    frmZELCreaDB::PlanInputs given;
    const auto plan = frmZELCreaDB::openPlan.replace([&](QWidget*, const frmZELCreaDB::PlanInputs& in) {
        ++opened;
        given = in;
    });
    auto w = open(0);
    EXPECT_TRUE(type(*w, w->txtFields(10), QStringLiteral("100000")));
    EXPECT_TRUE(type(*w, w->txtFields(11), QStringLiteral("10")));
    EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("5")));
    ASSERT_TRUE(w->cmdPiano()->isEnabled());

    env.scripted.clear();
    w->cmdPiano()->click();  // the frequency list never left: no count yet
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nNumero Rate NON valido"));

    w->cmbFrequenza()->setCurrentIndex(0);
    w->validateControl(w->cmbFrequenza());
    w->txtFields(10)->setText(QStringLiteral("abc"));  // typed, not yet left
    env.scripted.clear();
    w->cmdPiano()->click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nImporto del Mutuo NON valido"));

    EXPECT_TRUE(type(*w, w->txtFields(10), QStringLiteral("100000")));
    env.scripted.clear();
    w->cmdPiano()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(env.scripted.calls().empty());

    // Numbers typed and not yet left, each one its check would refuse: the plan opens on them.
    w->txtFields(10)->setText(QStringLiteral("0"));
    w->txtFields(12)->setText(QStringLiteral("-1"));
    w->txtFields(13)->setText(QStringLiteral("-1"));
    env.scripted.clear();
    w->cmdPiano()->click();
    ASSERT_EQ(opened, 2);
    EXPECT_TRUE(env.scripted.calls().empty());
    EXPECT_DOUBLE_EQ(given.Capitale, 0);
    EXPECT_DOUBLE_EQ(given.Interesse, -1);
    EXPECT_EQ(given.RateIniziali, -1);

    // An initial rate that is no number stops at its own message: no plan on a 0 it never held.
    w->txtFields(14)->setText(QStringLiteral("abc"));
    env.scripted.clear();
    w->cmdPiano()->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(fixture::shown(env.scripted.calls().back()),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("ZEL"),
                             QStringLiteral("Attenzione !!\r\nTasso di Interesse NON è valido")));
}

// The window edits the mortgage the main window holds open, whatever folder it came
// from; a file of the same name in the mortgage folder is neither shown nor touched.
TEST_F(ParametersWindow, ModifyModeEditsTheOpenMortgageInItsOwnFolder) {
    for (const bool sameNameInMortgageFolder : {false, true}) {
        SCOPED_TRACE(sameNameInMortgageFolder);
        QTemporaryDir elsewhere;
        mortgage::Parameters other = record();
        other.intestazione = QStringLiteral("VERDI ANNA");
        other.tasso = QStringLiteral("3,1000");
        QFile::remove(file(QStringLiteral("ZEL_CASA.MDB")));
        if (sameNameInMortgageFolder)
            makeStored(QStringLiteral("ZEL_CASA.MDB"), record());
        const QByteArray before = fixture::checksum(file(QStringLiteral("ZEL_CASA.MDB")));
        const QString path = QDir(elsewhere.path()).filePath(QStringLiteral("zel_casa.mdb"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        mortgage::saveParameters(*db::Connection::open(path), other);

        support::Ambiente session;
        const QString dataFolder = session.PathDati();
        session.setPathDati(elsewhere.path());  // as the main window opens it
        ASSERT_EQ(session.DB_ApriConto(QStringLiteral("zel_casa.mdb")), 0);
        {
            auto w = open(1, QStringLiteral("ZEL_CASA.MDB"));
            EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("VERDI ANNA"));
            EXPECT_EQ(w->txtFields(12)->text(), QStringLiteral("3,1000"));
            EXPECT_EQ(w->lblRateMutuo()->text(), QStringLiteral("3,1000"));
            env.scripted.clear();
            EXPECT_TRUE(type(*w, w->txtFields(12), QStringLiteral("3,5")));
            w->Command1()->click();
            EXPECT_EQ(lastText(), QStringLiteral("Parametri del DataBase ZEL_CASA.MDB Memorizzati"));
            w->Command2()->click();
        }
        session.DB_ChiudiConto();
        EXPECT_EQ(session.PathDati(), elsewhere.path());
        session.setPathDati(dataFolder);
        const mortgage::Parameters saved = mortgage::readParameters(*db::Connection::open(path)).values;
        EXPECT_EQ(saved.tasso, QStringLiteral("3,5000"));
        EXPECT_EQ(saved.intestazione, QStringLiteral("VERDI ANNA"));
        EXPECT_EQ(fixture::checksum(file(QStringLiteral("ZEL_CASA.MDB"))), before);
    }
}

// The heading's tax code, VAT number and postcode ask in the mortgage side's own words;
// No keeps the focus in the field, Yes takes the text as typed.
TEST_F(ParametersWindow, HeadingChecksAskInTheirOwnWords) {
    auto w = open(0);
    const struct {
        int index;
        const char* typed;
        const char* question;  // the line between "Attenzione !!" and the closing one; "": none
    } cases[] = {
        {2, "rssmra60a01f205", "Lunghezza Codice Fiscale immesso 'RSSMRA60A01F205' NON valida (11/16 caratteri) 15"},
        {2, " 1234 ", "Lunghezza Codice Fiscale immesso '1234' NON valida (11/16 caratteri) 4"},
        {2, "RSSMRA60A01F205X", ""},
        {2, "12345678901", ""},
        {3, "12A45678901", "Partita IVA immessa '12A45678901' NON valida (Numerica)"},
        {3, "1234", "Lunghezza Partita IVA immessa '1234' NON valida (11 caratteri) 4"},
        {3, "12345678901", ""},
        {9, "torin", "CAP 'TORIN' NON valido"},
        {9, "1012", "CAP '1012' NON valido"},
        {9, "10121", ""},
        {9, "", ""},
    };
    for (const auto& c : cases) {
        for (const prompt::Answer answer : {prompt::No, prompt::Yes}) {
            SCOPED_TRACE(testing::Message() << "txtFields(" << c.index << ") '" << c.typed << "' answered "
                                            << (answer == prompt::Yes ? "Yes" : "No"));
            env.scripted.clear();
            env.scripted.queueAnswer(answer);
            const bool accepted = type(*w, w->txtFields(c.index), QString::fromLatin1(c.typed));
            if (*c.question == '\0') {
                EXPECT_TRUE(accepted);
                EXPECT_TRUE(env.scripted.calls().empty());
                continue;
            }
            EXPECT_EQ(accepted, answer == prompt::Yes);
            ASSERT_EQ(env.scripted.calls().size(), 1u);
            const auto& box = env.scripted.calls().back();
            EXPECT_EQ(box.title, QStringLiteral("ZEL"));
            EXPECT_EQ(box.icon, prompt::Icon::Exclamation);
            EXPECT_EQ(box.buttons, prompt::Buttons::YesNo);
            EXPECT_EQ(box.defaultButton, 1);  // No
            EXPECT_EQ(box.text, QStringLiteral("Attenzione !!\r\n") + QString::fromLatin1(c.question) +
                                    QStringLiteral("\r\nSi vuole procedere comunque ?"));
        }
    }
}

// The heading proposed once the name is left is selected: the holder typed replaces it.
TEST_F(ParametersWindow, TheHeadingTypedReplacesTheProposal) {
    auto w = open(0);
    w->txtCodice()->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(w->txtCodice(), QStringLiteral("casa"));
    QTest::keyClick(w->txtCodice(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->txtDescrizione());
    QTest::keyClicks(w->txtDescrizione(), QStringLiteral("rossi mario"));
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("rossi mario"));
}

// The name's check runs at every leave of the name: a heading typed stays as typed, where
// the window's own proposal follows the name.
TEST_F(ParametersWindow, LeavingTheNameAgainKeepsATypedHeading) {
    auto w = open(0);
    const auto leaveTheName = [&](const QString& more) {
        w->txtCodice()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(w->txtCodice(), more);
        QTest::keyClick(w->txtCodice(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->txtDescrizione());
    };
    leaveTheName(QStringLiteral("mutuo"));
    leaveTheName(QStringLiteral("2"));
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("DataBase: ZEL_MUTUO2.MDB"));
    QTest::keyClicks(w->txtDescrizione(), QStringLiteral("rossi mario"));
    QTest::keyClick(w->txtDescrizione(), Qt::Key_Tab);
    QApplication::processEvents();
    leaveTheName(QString());
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
    leaveTheName(QStringLiteral("3"));
    EXPECT_EQ(w->DB, QStringLiteral("ZEL_MUTUO23.MDB"));
    EXPECT_EQ(w->txtDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
}

// The focus highlight: the currency options show it, the late-interest options take it
// away and show none.
TEST_F(ParametersWindow, TheLateInterestOptionsShowNoFocusHighlight) {
    auto w = filled(QStringLiteral("CASA"));
    const QColor lit = QColor::fromRgb(static_cast<QRgb>(support::Ambiente().FocusColore1()));
    const auto litUp = [&](QWidget* c) { return c->palette().color(QPalette::Base) == lit; };
    w->Option1(1)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(litUp(w->Option1(1)));
    for (int i : {1, 0}) {
        SCOPED_TRACE(i);
        w->Option2(i)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->Option2(i));
        EXPECT_FALSE(litUp(w->Option2(i)));
        EXPECT_FALSE(litUp(w->Option1(1)));
    }
}

// Each rate button opens a new viewer of the series chosen, kept in the shared rate-window
// reference until the next click replaces it; the bank side's open flag is left alone.
TEST_F(ParametersWindow, EachRateViewerIsKeptInTheSharedReferenceUntilTheNext) {
    auto w = filled(QStringLiteral("CASA"));
    w->cmbTipoMutuo()->setCurrentIndex(2);
    w->cmbTipoTassoIniziale()->setCurrentIndex(3);
    auto& s = modVORMain::shared();
    struct Seen {
        QWidget* viewer = nullptr;
        int elaborazione = -9;
    };
    const auto click = [&](int button) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            if (auto* v = qobject_cast<frmZELInteressi*>(QApplication::activeModalWidget())) {
                seen.viewer = v;
                seen.elaborazione = v->Elaborazione;
                v->reject();
            }
        });
        w->cmdInteressi(button)->click();
        return seen;
    };
    const Seen first = click(0);
    ASSERT_NE(first.viewer, nullptr);
    EXPECT_EQ(first.elaborazione, 1);
    EXPECT_EQ(s.objInteressi.data(), first.viewer);
    const QPointer<QWidget> kept = first.viewer;
    const Seen second = click(1);
    ASSERT_NE(second.viewer, nullptr);
    EXPECT_EQ(second.elaborazione, 2);
    EXPECT_EQ(s.objInteressi.data(), second.viewer);
    EXPECT_TRUE(kept.isNull());
    EXPECT_FALSE(s.bInteressi);

    // The bank side's rate tables open: their reference stays theirs.
    QWidget tables;
    s.bInteressi = true;
    s.objInteressi = &tables;
    const Seen third = click(0);
    ASSERT_NE(third.viewer, nullptr);
    EXPECT_EQ(s.objInteressi.data(), &tables);
    EXPECT_TRUE(s.bInteressi);
    s.bInteressi = false;
    s.objInteressi = nullptr;
    w.reset();
}

namespace {

// The window's layout at load, in both modes: the frame at the corner, "&Crea" or
// "&Rurirido" 20 twips under it aligned with the name's label, "&Esci" right against it;
// the window 100 twips wider than the frame and 450 twips higher than frame and buttons.
// A caption change inside the frame places them again.
TEST_F(ParametersWindow, FrameAndButtonsStandWhereTheLoadPutsThem) {
    using modVORComune::toPixels;
    makeStored(QStringLiteral("ZEL_CASA01.MDB"), record());
    for (const int operazione : {0, 1}) {
        SCOPED_TRACE(operazione);
        auto w = open(operazione, operazione ? QStringLiteral("ZEL_CASA01.MDB") : QString());
        const auto* frame = w->findChild<QFrame*>(QStringLiteral("Frame2"));
        const auto* label = w->findChild<QLabel*>(QStringLiteral("lblCodice"));
        const auto* esci = w->Command2();
        ASSERT_TRUE(frame && label && esci);
        const auto check = [&] {
            EXPECT_EQ(frame->pos(), QPoint(0, 0));
            EXPECT_EQ(w->Command1()->pos(), QPoint(label->mapTo(w.get(), QPoint(0, 0)).x(), frame->height() + toPixels(20)));
            EXPECT_EQ(esci->pos(), QPoint(w->Command1()->geometry().right() + 1, w->Command1()->y()));
            EXPECT_EQ(shell::outerSize(w.get()), QSize(frame->width() + toPixels(100),
                                                       frame->height() + w->Command1()->height() + toPixels(450)));
            EXPECT_GE(frame->width(), frame->sizeHint().width());
        };
        check();
        const QSize before = w->size();
        const QPoint at = w->pos();
        w->lblFields(12)->setText(QStringLiteral("Maggiorazione Spread Molto Lunga %"));
        QApplication::processEvents();
        QApplication::processEvents();
        check();
        ASSERT_NE(w->size(), before);
        // centred again: moved back by half of what it grew
        EXPECT_LE(std::abs(w->x() - (at.x() - (w->width() - before.width()) / 2)), 1);
        EXPECT_LE(std::abs(w->y() - (at.y() - (w->height() - before.height()) / 2)), 1);
        w->close();
    }
}

}  // namespace

// A first due date typed before the start and not left: "&Crea", asked at once by its key,
// meets the date's check; no file is made and no plan opens.
TEST_F(ParametersWindow, AFirstDueDateTypedBeforeTheStartStopsTheVerbs) {
    int opened = 0;
    const auto plan = frmZELCreaDB::openPlan.replace([&](QWidget*, const frmZELCreaDB::PlanInputs&) { ++opened; });
    auto w = filled(QStringLiteral("CASA02"));
    QLineEdit* due = w->DTPicker2()->lineEdit();
    due->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    env.scripted.clear();
    QTest::keyClicks(due, QStringLiteral("01012001"));
    QTest::keyClick(due, Qt::Key_C, Qt::AltModifier);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(lastText(),
              QStringLiteral("Attenzione !!\r\nLa data di Prima Scadenza deve essere successiva alla Data Accensione"));
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("ZEL_CASA02.MDB"))));
}

// The number of instalments is the leading number of the years text, with "." as its
// decimal point, times the instalments a year, fraction and all: half a year monthly gives 6
// (the field holds two characters). The count's box holds the longest count whole, and a
// product that is no whole count shows as the whole number of instalments it is read as.
TEST_F(ParametersWindow, TheInstalmentCountTakesTheYearsLeadingNumberWhole) {
    auto w = open(0);
    const struct {
        const char* years;
        int frequency;
        const char* count;
    } cases[] = {{"10", 0, "120"}, {".5", 0, "6"}, {".5", 1, "2"}, {".5", 2, "1"}, {"2.", 2, "4"},
                 // the longest duration whole, at every frequency
                 {"99", 0, "1188"}, {"99", 1, "396"}, {"99", 2, "198"},
                 // no whole count: the whole number the plan reads (10.8 and 2.8 instalments)
                 {".9", 0, "11"}, {".7", 1, "3"}, {".2", 2, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.years) + " years, frequency " + std::to_string(c.frequency));
        w->txtFields(11)->setText(QString::fromLatin1(c.years));
        w->cmbFrequenza()->setCurrentIndex(c.frequency);
        w->validateControl(w->cmbFrequenza());
        EXPECT_EQ(w->txtFields(15)->text().toStdString(), c.count);
    }
}

// The plan button checks no field it is pressed from: a first due date typed before the
// start date, the picker not left otherwise, goes to the plan as typed, with no box before
// it (the check left pending runs once the focus comes back into a field), whether the
// button is clicked or pressed by its key with the focus still in the date.
TEST_F(ParametersWindow, ThePlanButtonRunsNoCheckOfTheDueDateItIsClickedFrom) {
    struct Case {
        const char* typed;
        vb::Date due;
        bool byKey;
    } const cases[] = {{"15072001", d(2001, 7, 15), false},
                       {"01012001", d(2001, 1, 1), false},
                       {"15072001", d(2001, 7, 15), true},
                       {"01012001", d(2001, 1, 1), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byKey ? " by its key" : " by a click"));
        int opened = 0;
        vb::Date due;
        QString boxBefore;
        const auto plan = frmZELCreaDB::openPlan.replace([&](QWidget*, const frmZELCreaDB::PlanInputs& in) {
            ++opened;
            due = in.DataIScadenza;
            boxBefore = lastText();
        });
        auto w = filled(QStringLiteral("CASA04"));
        ASSERT_TRUE(w->cmdPiano()->isEnabled());
        QLineEdit* edit = w->DTPicker2()->lineEdit();
        edit->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        env.scripted.clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        if (c.byKey)
            QTest::keyClick(edit, Qt::Key_P, Qt::AltModifier);
        else
            QTest::mouseClick(w->cmdPiano(), Qt::LeftButton);
        QTest::qWait(200);  // a button pressed by its key clicks once its press is drawn
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(boxBefore.toStdString(), "");
        EXPECT_EQ(due, c.due);
    }
}

