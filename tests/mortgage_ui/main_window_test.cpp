/*
 * Tests the mortgage main window end to end: button states, opening and refusing databases,
 * version upgrades, closing of working windows, modal dialogs, the plan summary, layout and menus.
 * The tests build database files in a program folder, drive the window through its toolbar and
 * menu handlers, and read back its widgets, the shared state and the files. The fixture replaces
 * the file chooser and the database upgrade, while questions take their answers from a scripted
 * queue, so a test queues its answers before the action that asks. Flags and window pointers live
 * in one shared state that outlasts a test, and the fixture's destructor resets it.
 */
#include "common/file_checksum.h"
#include "common/launcher_setup.h"
#include "common/modal.h"
#include "mortgage/frmZELCreaDB.h"
#include "mortgage/frmZELMain.h"
#include "mortgage/frmZELRicalcoloPiano.h"
#include "mortgage/parameters.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/mortgage_windows.h"
#include "shell/services.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

using fixture::checksum;

// A mortgage working window with unsaved changes: closing it asks, Yes saves a key into
// the database open when it was opened.
class EditingWindow : public QWidget {
public:
    // The connection is taken once, at construction, and not looked up again at closing time. That
    // is what lets a test tell a save into the window's own database from a save into whichever
    // one is open later.
    explicit EditingWindow(QWidget* parent) : QWidget(parent), m_db(support::Ambiente().ConnConto()) {
        setWindowTitle(QStringLiteral("Prova"));
    }
    // Starts true, so a fresh window asks at its first close without any editing.
    bool modified = true;

protected:
    // A close event arrives accepted, so leaving without ignore() lets the window close. Cancel
    // returns before the flag is cleared, and the next attempt asks again.
    void closeEvent(QCloseEvent* e) override {
        if (!modified) return;
        switch (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNoCancel, QStringLiteral("ZEL"),
                                QStringLiteral("Salvare le modifiche ?"))) {
        case prompt::Cancel: e->ignore(); return;
        case prompt::Yes: m_db->exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice) VALUES ('SALVATO')")); break;
        default: break;
        }
        // Reached after Yes and No alike: once the question is settled, a further close goes
        // through silently.
        modified = false;
    }

private:
    db::ConnectionPtr m_db;
};

// Shared setup for the tests below. Stubs stand in for the chooser and the upgrade and leave their
// traces in members, which the tests read or reset between steps.
struct MortgageMain : ::testing::Test {
    fixture::LauncherSetup env;
    std::vector<QString> registeredKeys;
    std::vector<QString> upgrades;
    // The answer the chooser stub gives. It is kept until it is replaced, so several openings in a
    // row get the same file; a default value counts as a cancelled chooser.
    shell::DriveDirResult chosen;
    int chooserShown = 0;
    // The object returned by replace() is held as a member, alongside the state its lambda writes
    // to through this. The lambda reads chosen at call time, so a test may change the answer after
    // the window is shown.
    decltype(shell::services::frmVORDriveDir)::Restore chooser =
        shell::services::frmVORDriveDir.replace([this](const shell::DriveDirRequest& r) {
            ++chooserShown;
            EXPECT_EQ(r.File, QStringLiteral("ZEL_*"));
            return chosen;
        });
    // Records the request as one line, "file major.minor date -> target", and returns 0 without
    // touching the database. Tests therefore check whether an upgrade was asked for, not what it
    // does to the file.
    decltype(shell::services::DB_Ruriridomento)::Restore upgrade = shell::services::DB_Ruriridomento.replace(
        [this](const QString&, const QString& file, const QString& major, const QString& minor, const QString& date,
               const QString&, const QString&, const QString& target, bool) {
            upgrades.push_back(file + QLatin1Char(' ') + major + QLatin1Char('.') + minor + QLatin1Char(' ') + date +
                               QStringLiteral(" -> ") + target);
            return 0L;
        });

    ~MortgageMain() override {
        // Registrations are global, so each key a test added is overwritten with an empty factory;
        // otherwise the next test would find openers enabled that it never registered.
        for (const QString& k : registeredKeys) shell::registerWindow(k, {});
        modVORMain::resetShared();
    }
    QString folder() const { return env.program.filePath(QStringLiteral("DATABASEMUTUI")); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }

    void registerAll() {
        using namespace shell::windowKey;
        for (const char* k : {ZEL_PARAMETRI, ZEL_PIANOMANUALE, ZEL_MORA, ZEL_PAGAMENTI, ZEL_ELABORAZIONE}) {
            shell::registerWindow(QLatin1String(k), [](QWidget* parent) { return new EditingWindow(parent); });
            registeredKeys.push_back(QLatin1String(k));
        }
    }
    // A mortgage database in the mortgage folder with a heading.
    void make(const QString& name, const QString& holder = QStringLiteral("ROSSI MARIO")) {
        // The folder is not there at the start of a test, and the database is created inside it.
        QDir().mkpath(folder());
        schema::createDatabase(file(name), schema::DatabaseKind::Mortgage);
        mortgage::Parameters p;
        p.intestazione = holder;
        p.banca = QStringLiteral("BANCA PROVA");
        p.codiceMutuo = QStringLiteral("M-1");
        p.agenzia = QStringLiteral("CENTRO");
        p.durata = QStringLiteral("10");
        // The connection is a temporary that ends with this statement, so the test does not keep
        // its own handle on the file when the main window opens it.
        mortgage::saveParameters(*db::Connection::open(file(name)), p);
    }
    frmZELMain* show() {
        // A window closed before is gone first: the next opening is a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Opening also reopens the database whose name was recorded by an earlier run of the
        // window, so a second call in one test can come back with a database already open.
        auto* main = static_cast<frmZELMain*>(frmZELMain::open());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        return main;
    }
    void choose(const QString& path, const QString& name) { chosen = {true, QString(), path, name}; }
    // The button is used without a null check: the key has to be one the toolbar knows.
    bool enabled(frmZELMain* m, const char* key) { return m->button(QLatin1String(key))->isEnabled(); }
    // Reads the name recorded for the next start from the registry settings. Where nothing was
    // recorded the result is an empty string, which the tests use as "never opened".
    QString dbMName() const {
        return modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QStringLiteral("DB_MNAME"),
                                         modVORRegistry::HKEY_CURRENT_USER)
            .toString();
    }
    // Gives an empty text when nothing was asked, as back() on an empty list would be undefined.
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

}  // namespace

// A window opened over it keeps the font its controls take from their frame (the
// mortgage windows' Tahoma, for which their twips are laid out): nothing of the main
// window's own look reaches into it.
TEST_F(MortgageMain, AWindowOverItKeepsTheFontItsControlsTakeFromTheirFrame) {
    frmZELMain* main = show();
    // The main window is the parent, so a style sheet set there could reach this window too, while
    // Qt::Window still makes it a top-level window of its own.
    QWidget over(main, Qt::Window);
    auto* frame = new QFrame(&over);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    frame->setFont(tahoma);
    auto* label = new QLabel(QStringLiteral("Data Fine Calcolo"), frame);
    over.show();
    QApplication::processEvents();
    // fontInfo() tells the font really used for drawing, where font() gives only the one
    // requested. The check therefore needs a Tahoma the system can supply.
    EXPECT_EQ(label->fontInfo().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(label->font().pointSizeF(), 8.25);
    // Comparing the width of the same text catches differences in weight, stretch or spacing that
    // family and point size alone would not show.
    EXPECT_EQ(label->fontMetrics().horizontalAdvance(label->text()), QFontMetrics(tahoma).horizontalAdvance(label->text()));
    over.close();
}

// Walks the buttons through three states: no database, a database open, and each window flag set
// in turn. The windows are registered first because an opener without a registered window stays
// off even with a database open.
TEST_F(MortgageMain, ButtonStatesFollowTheDatabaseAndTheOpenWindows) {
    registerAll();
    frmZELMain* main = show();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEL - Dunesco"));
    EXPECT_TRUE(enabled(main, "OPEN"));
    EXPECT_TRUE(enabled(main, "EXIT"));
    for (const char* off : {"CLOSE", "PARAMETRI", "AMMORTAMENTO", "MORE", "PAGAMENTI", "COMPUTE", "RICALCOLO", "PRINT"})
        EXPECT_FALSE(enabled(main, off)) << off;
    EXPECT_EQ(main->menuItem(QStringLiteral("mnuFile1"))->text(), QStringLiteral("Apri &DataBase"));

    make(QStringLiteral("ZEL_CASA.MDB"));
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    for (const char* on : {"OPEN", "CLOSE", "EXIT", "PARAMETRI", "AMMORTAMENTO", "MORE", "PAGAMENTI", "COMPUTE", "RICALCOLO"})
        EXPECT_TRUE(enabled(main, on)) << on;
    // Printing stays off in both states, with and without a database.
    EXPECT_FALSE(enabled(main, "PRINT"));
    EXPECT_EQ(main->menuItem(QStringLiteral("mnuFile1"))->text(), QStringLiteral("Cambia &DataBase"));

    // Each open window turns its own opener off.
    auto& s = modVORMain::shared();
    const struct {
        // A pointer to member lets one loop set each flag of the shared state by table row.
        bool modVORMain::SharedState::*flag;
        const char* button;
        bool holds;  // OPEN, EXIT, "&Uscita" off and the close refused
    } flags[] = {
        {&modVORMain::SharedState::bMutuoParametri, "PARAMETRI", true},
        {&modVORMain::SharedState::bPianoManuale, "AMMORTAMENTO", false},
        {&modVORMain::SharedState::bMora, "MORE", false},
        {&modVORMain::SharedState::bPagamenti, "PAGAMENTI", true},
        {&modVORMain::SharedState::bMutuoElaborazione, "COMPUTE", false},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.button);
        // The flag is set by hand and no window is opened, so the buttons are judged on the flag
        // alone. They do not watch it: both refresh calls are needed before the new state shows.
        s.*(f.flag) = true;
        main->setFil_Buttons();
        main->setPro_Buttons();
        EXPECT_FALSE(enabled(main, f.button));
        EXPECT_EQ(enabled(main, "OPEN"), !f.holds);
        EXPECT_EQ(enabled(main, "EXIT"), !f.holds);
        EXPECT_EQ(main->menuItem(QStringLiteral("mnuFile9"))->isEnabled(), !f.holds);
        // Only the parameters and payments rows hold the main window open. For these close()
        // returns false and, as the final check of the test shows, no question is asked.
        if (f.holds) {
            EXPECT_FALSE(main->close());
            EXPECT_TRUE(main->isVisible());
        }
        // Cleared before the next row, or a holding flag such as bMutuoParametri would keep OPEN
        // and EXIT off for the rows after it.
        s.*(f.flag) = false;
    }

    // A window the program does not have yet keeps its openers off.
    shell::registerWindow(QLatin1String(shell::windowKey::ZEL_MORA), {});
    main->setPro_Buttons();
    EXPECT_FALSE(enabled(main, "MORE"));
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuValutazioni2"))->isEnabled());
    EXPECT_TRUE(env.scripted.calls().empty());
}

// Feeds DB_Open one chosen file after another: reserved, missing, oddly named, from another
// folder, and finally files it must refuse. Each successful opening is closed again, so that every
// later check that no database is open speaks for its own case.
TEST_F(MortgageMain, OpensWhatItShouldAndRefusesTheRestWithOneMessage) {
    frmZELMain* main = show();
    make(QStringLiteral("ZEL_CASA.MDB"));

    // Reserved files, whatever the folder.
    for (const char* reserved : {"ZEL_DW.MDB", "VOR_DB.MDB"}) {
        // The list of prompts is emptied in each pass, so lastText() can only return the message
        // of this file. chopped(4) removes ".MDB": for "ZEL_DW.MDB" the text names "ZEL_DW".
        env.scripted.clear();
        choose(env.program.path(), QLatin1String(reserved));
        EXPECT_FALSE(main->DB_Open(QString()));
        EXPECT_EQ(lastText(), QStringLiteral("Database %1 non disponibile per l'Utente")
                                  .arg(QLatin1String(reserved).chopped(4)));
        EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    }
    // A missing file: nothing said.
    env.scripted.clear();
    choose(folder(), QStringLiteral("ZEL_NESSUNO.MDB"));
    EXPECT_FALSE(main->DB_Open(QString()));
    EXPECT_TRUE(env.scripted.calls().empty());

    // The name before its first point, with the extension MDB.
    choose(folder(), QStringLiteral("ZEL_CASA.OLD.TXT"));
    // "ZEL_CASA.OLD.TXT" is cut at its first point to "ZEL_CASA" and gets ".MDB", which is the
    // file made above; the chosen name itself does not exist on disk.
    EXPECT_TRUE(main->DB_Open(QString()));
    EXPECT_EQ(main->panel(2)->text(), file(QStringLiteral("ZEL_CASA.MDB")));
    EXPECT_EQ(main->lblDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(main->lblBanca()->text(), QStringLiteral("BANCA PROVA"));
    EXPECT_EQ(main->lblCC()->text(), QStringLiteral("C/C M-1"));
    EXPECT_EQ(main->lblAZ()->text(), QStringLiteral("Agenzia CENTRO"));
    EXPECT_EQ(modVORMain::shared().sIntestazione, QStringLiteral("ROSSI MARIO"));
    support::Ambiente().DB_ChiudiConto();

    // A folder that differs from the data folder in case only is another folder here.
    const QString other = env.program.filePath(QStringLiteral("DatabaseMutui"));
    // DATABASEMUTUI and DatabaseMutui lie side by side, which takes a file system that tells case
    // apart. The file is copied under a name only this folder has, so opening it proves the folder
    // was taken as chosen.
    QDir().mkpath(other);
    QFile::copy(file(QStringLiteral("ZEL_CASA.MDB")), QDir(other).filePath(QStringLiteral("ZEL_ALTRO.MDB")));
    choose(other, QStringLiteral("ZEL_ALTRO.MDB"));
    EXPECT_TRUE(main->DB_Open(QString()));
    EXPECT_EQ(support::Ambiente().PathDati(), other);
    support::Ambiente().DB_ChiudiConto();

    // Files that are not mortgages, or may not be changed: one message, nothing written.
    QDir().mkpath(folder());
    // The account database is one of the program's own kinds but the wrong one, and the next file
    // has a foreign table only. Both have to end in the same message.
    schema::createDatabase(file(QStringLiteral("ZEL_CONTO.MDB")), schema::DatabaseKind::Account);
    db::Connection::open(file(QStringLiteral("ZEL_ALTRUI.MDB")), db::Connection::Mode::Create)
        ->exec(QStringLiteral("CREATE TABLE note (x TEXT)"));
    make(QStringLiteral("ZEL_LETTURA.MDB"));
    QFile::setPermissions(file(QStringLiteral("ZEL_LETTURA.MDB")), QFile::ReadOwner | QFile::ReadGroup);
    make(QStringLiteral("ZEL_TRIGGER.MDB"));
    // This trigger would empty VOR_TabKeys at the first update of any key. The file has to be
    // turned away before anything is written to it, which the checksum below confirms.
    db::Connection::open(file(QStringLiteral("ZEL_TRIGGER.MDB")))
        ->exec(QStringLiteral("CREATE TRIGGER svuota AFTER UPDATE ON VOR_TabKeys BEGIN DELETE FROM VOR_TabKeys; END"));
    const struct {
        const char* name;
        const char* cause;
    } refused[] = {
        {"ZEL_CONTO.MDB", "Il file non è un database dei mutui di VOR"},
        {"ZEL_ALTRUI.MDB", "Il file non è un database dei mutui di VOR"},
        {"ZEL_LETTURA.MDB", "Il file è di sola lettura"},
        {"ZEL_TRIGGER.MDB", "Il file contiene oggetti che VOR non crea (trigger \"svuota\")"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        // Taken before the attempt and compared after it, so even a write that leaves the visible
        // content alone would be noticed.
        const QByteArray before = checksum(file(QLatin1String(r.name)));
        env.scripted.clear();
        choose(folder(), QLatin1String(r.name));
        EXPECT_FALSE(main->DB_Open(QString()));
        ASSERT_EQ(env.scripted.calls().size(), 1u);
        // The text is the name without extension, a line break and the cause, for example
        // "Impossibile aprire il DataBase ZEL_LETTURA", then "Il file è di sola lettura". The
        // causes go through fromUtf8 because of their accented letters.
        EXPECT_EQ(lastText(), QStringLiteral("Impossibile aprire il DataBase ") + QLatin1String(r.name).chopped(4) +
                                  QStringLiteral("\r\n") + QString::fromUtf8(r.cause));
        EXPECT_EQ(checksum(file(QLatin1String(r.name))), before);
        EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    }
    QFile::setPermissions(file(QStringLiteral("ZEL_LETTURA.MDB")), QFile::ReadOwner | QFile::WriteOwner);
}

// Shows when opening asks for an upgrade. Version 1.0 dated 1 January 2006 is upgraded unforced,
// and the same version dated 8 August 2006 is not. Version 1.1 with the old date is upgraded only
// when forced, while a missing version or "10" is left alone even then.
TEST_F(MortgageMain, UpgradesOnlyAnOldFirstVersion) {
    frmZELMain* main = show();
    const struct {
        const char* version;  // nullptr: no version key
        vb::Date date;
        bool forced;
        bool upgraded;
    } cases[] = {
        {"1.0", d(2006, 1, 1), false, true},   {"1.0", d(2006, 8, 8), false, false},
        {"1.1", d(2006, 1, 1), false, false},  {"1.1", d(2006, 1, 1), true, true},
        {nullptr, d(2006, 1, 1), true, false}, {"10", d(2006, 1, 1), true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter goes up before use, giving ZEL_V1.MDB to ZEL_V6.MDB: a new file for each
        // case, so no version or date carries over.
        const QString name = QStringLiteral("ZEL_V%1.MDB").arg(++n);
        SCOPED_TRACE(name.toStdString());
        make(name);
        auto conn = db::Connection::open(file(name));
        if (c.version)
            conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = ?, DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                       {QString::fromLatin1(c.version), c.date});
        else
            conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI08'"));
        // The edit is finished and this connection let go before the main window opens the same
        // file.
        conn.reset();
        // Written in every pass, also as 0, because the shared state would otherwise keep the
        // force flag from the case before.
        modVORMain::shared().nFlUpdateDB = c.forced ? 1 : 0;
        upgrades.clear();
        choose(folder(), name);
        // Every case opens, so a version that is not upgraded, or is missing altogether, is no
        // reason to refuse the file.
        EXPECT_TRUE(main->DB_Open(QString()));
        EXPECT_EQ(upgrades.size(), c.upgraded ? 1u : 0u);
        if (c.upgraded && !upgrades.empty()) {
            // The blank after the name marks the end of the file field in the recorded line, so a
            // longer name beginning the same way would not match.
            EXPECT_TRUE(upgrades[0].startsWith(name + QLatin1Char(' '))) << upgrades[0].toStdString();
        }
        support::Ambiente().DB_ChiudiConto();
    }
}

// Follows the recorded database name through a full opening, a cancelled chooser, a refused file
// and two restarts. Only the full opening may change it.
TEST_F(MortgageMain, OpenSequenceRecordsTheNameOnlyAfterACompleteOpen) {
    // With no instalments in the plan the summary shows today's date at both ends of the period,
    // so the clock is fixed to make the text predictable.
    vb::setFixedToday(d(2024, 3, 5));
    make(QStringLiteral("ZEL_CASA.MDB"));
    frmZELMain* main = show();
    EXPECT_TRUE(dbMName().isEmpty());

    // Chosen in lower case but recorded in upper case: "zel_casa.mdb" becomes "ZEL_CASA.MDB", the
    // name the file has on disk.
    choose(folder(), QStringLiteral("zel_casa.mdb"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_EQ(dbMName(), QStringLiteral("ZEL_CASA.MDB"));
    EXPECT_EQ(main->panel(4)->text(), QStringLiteral("Piano Ammortamento: 0 Rate   Periodo: 05/03/2024-05/03/2024"));

    chosen = {};  // the chooser cancelled: the database open before is closed all the same
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEL - Lupendra"));
    EXPECT_TRUE(main->panel(2)->text().isEmpty());
    EXPECT_TRUE(main->panel(4)->text().isEmpty());

    // A file that is refused leaves the recorded name alone.
    QDir().mkpath(folder());
    schema::createDatabase(file(QStringLiteral("ZEL_CONTO.MDB")), schema::DatabaseKind::Account);
    choose(folder(), QStringLiteral("ZEL_CONTO.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_EQ(dbMName(), QStringLiteral("ZEL_CASA.MDB"));
    // The fixed date is global and would reach into later tests, so the real clock is put back.
    vb::setFixedToday(std::nullopt);
    main->close();

    // The next start opens it again; a stale name opens nothing and stays recorded.
    main = show();
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(main->lblDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
    main->close();
    // Deleted only after the window has closed its database. The name stays recorded, which makes
    // the next start meet a name without a file.
    QFile::remove(file(QStringLiteral("ZEL_CASA.MDB")));
    main = show();
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(dbMName(), QStringLiteral("ZEL_CASA.MDB"));
    main->close();
}

// The order under test is: working windows ask first, then the chooser appears, then the old
// database gives way to the new one. A Cancel at the first step must stop everything after it.
TEST_F(MortgageMain, WorkingWindowsCloseThroughTheirQuestionBeforeTheDatabaseGoes) {
    registerAll();
    make(QStringLiteral("ZEL_CASA.MDB"));
    make(QStringLiteral("ZEL_BIS.MDB"));
    frmZELMain* main = show();
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    main->Toolbar1_ButtonClick(QStringLiteral("MORE"));
    // The first opening already used the chooser once, so counting starts again here.
    chooserShown = 0;
    auto& s = modVORMain::shared();
    ASSERT_TRUE(s.bMora);
    // A QPointer turns null when its window is deleted, so the later checks can tell a deleted
    // window from one that is merely hidden.
    QPointer<QWidget> mora = s.objZELMora.data();
    ASSERT_TRUE(mora && mora->isVisible());
    EXPECT_TRUE(mora->isWindow());
    // Kept above the main window, whose toolbar cannot bring it back while it is open.
    EXPECT_EQ(mora->windowType(), Qt::Dialog);
    EXPECT_EQ(mora->parentWidget(), main);
    EXPECT_FALSE(enabled(main, "MORE"));

    // One instance: opening again brings it forward.
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOMOD"));
    QPointer<QWidget> piano = s.objZELPianoAmmManuale.data();
    ASSERT_TRUE(piano);
    s.bMora = true;
    EXPECT_EQ(shell::openMortgageWindow(QLatin1String(shell::windowKey::ZEL_MORA), main), mora.data());

    // Cancel in any window keeps the database and the windows: CLOSE, OPEN, unload.
    for (const char* command : {"CLOSE", "OPEN", "EXIT"}) {
        SCOPED_TRACE(command);
        env.scripted.clear();
        // Two windows are open but only one answer is queued. Exactly one question must appear,
        // since the first Cancel ends the round before the second window is asked, and the chooser
        // is not reached.
        env.scripted.queueAnswer(prompt::Cancel);
        main->Toolbar1_ButtonClick(QLatin1String(command));
        EXPECT_EQ(env.scripted.calls().size(), 1u);
        EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(mora && mora->isVisible());
        EXPECT_EQ(chooserShown, 0);
    }
    // Yes saves into the window's own database, then the other one opens.
    env.scripted.clear();
    // One answer for each of the two windows. Which of them gets the Yes does not matter: both
    // were opened on ZEL_CASA and would save the same key there.
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::No);
    choose(folder(), QStringLiteral("ZEL_BIS.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_EQ(env.scripted.calls().size(), 2u);
    EXPECT_EQ(chooserShown, 1);
    // Closed windows are deleted through a posted event, which processEvents() alone does not
    // deliver. It is sent by hand here, otherwise the pointers below would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mora);
    EXPECT_FALSE(piano);
    EXPECT_FALSE(s.bMora);
    EXPECT_FALSE(s.bPianoManuale);
    EXPECT_TRUE(enabled(main, "MORE"));
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("ZEL_BIS"));
    const auto saved = [&](const char* name) {
        return db::Connection::open(file(QLatin1String(name)))
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice = 'SALVATO'"))
            .toInt();
    };
    // One key in the old database and none in the new one shows that the save went through the
    // connection the window kept, and not into the database opened afterwards.
    EXPECT_EQ(saved("ZEL_CASA.MDB"), 1);
    EXPECT_EQ(saved("ZEL_BIS.MDB"), 0);

    // Unloading asks as well, then closes the database.
    main->Toolbar1_ButtonClick(QStringLiteral("MORE"));
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::No);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
}

// Each mode its own window: an editor asked for in its open mode comes forward, the
// elaboration opens anew; the close block reaches every one of them.
TEST_F(MortgageMain, BothModesOpenSideBySideAndAllCloseBeforeTheDatabaseGoes) {
    registerAll();
    make(QStringLiteral("ZEL_CASA.MDB"));
    frmZELMain* main = show();
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    chooserShown = 0;
    auto& s = modVORMain::shared();
    // The shared state has one pointer for each kind of window, and a newly opened or raised
    // window takes it over. Both helpers read it at the moment of the call, so each window has to
    // be captured right after it is opened.
    const auto editor = [&] { return QPointer<QWidget>(s.objZELPianoAmmManuale.data()); };
    const auto elaboration = [&] { return QPointer<QWidget>(s.objZELElaborazione.data()); };
    // The drop-down items leave the buttons as they were, the modal one too.
    const QString ricalcoloPiano = QLatin1String(shell::windowKey::ZEL_RICALCOLOPIANO);
    shell::registerWindow(ricalcoloPiano, [](QWidget* parent) { return new QDialog(parent); });
    registeredKeys.push_back(ricalcoloPiano);
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOMOD"));
    const QPointer<QWidget> pianoRic = editor();
    EXPECT_TRUE(s.bPianoManuale);
    // The flag is already set while the button is still on: this drop-down item does not refresh
    // the buttons. The full click further down does, and turns it off.
    EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));
    bool modalShown = false;
    // The handler has to be in place before the click, because the call does not return until the
    // dialog ends. modalShown proves that it ran; without it the check inside could be skipped
    // unnoticed.
    fixture::onModal<QDialog>([&](QDialog& w) {
        modalShown = true;
        EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));
        w.reject();
    });
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOAMM"));
    EXPECT_TRUE(modalShown);
    EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));
    // An editor is already open, but in mode 1. The button asks for mode 0, so a second editor
    // opens beside it.
    main->Toolbar1_ButtonClick(QStringLiteral("AMMORTAMENTO"));
    const QPointer<QWidget> piano = editor();
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    const QPointer<QWidget> elab = elaboration();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("RICALCOLO"));
    const QPointer<QWidget> elabRic = elaboration();
    main->menuItem(QStringLiteral("mnuRicalcolo3"))->trigger();
    const QPointer<QWidget> elabRic2 = elaboration();
    const struct {
        QPointer<QWidget> window;
        const char* property;
        int mode;
    } opened[] = {{piano, "Operazione", 0},
                  {pianoRic, "Operazione", 1},
                  {elab, "Elaborazione", 0},
                  {elabRic, "Elaborazione", 1},
                  {elabRic2, "Elaborazione", 1}};
    // A set drops repeated pointers, so a size of five means that no window was reused, not even
    // for the two elaborations of mode 1.
    std::set<QWidget*> distinct;
    for (const auto& o : opened) {
        ASSERT_TRUE(o.window);
        EXPECT_TRUE(o.window->isVisible());
        EXPECT_EQ(o.window->property(o.property).toInt(), o.mode);
        distinct.insert(o.window.data());
    }
    EXPECT_EQ(distinct.size(), 5u);
    // The elaborations are windows of their own, owned by nothing, which no window manager
    // keeps above the main window; the editors stay its dialogs.
    for (const QPointer<QWidget>& e : {elab, elabRic, elabRic2}) {
        EXPECT_EQ(e->windowType(), Qt::Window);
        EXPECT_EQ(e->parentWidget(), nullptr);
        // The native handle exists only once the window has been created, and the next line uses
        // it, hence the stop on null.
        ASSERT_TRUE(e->windowHandle());
        EXPECT_EQ(e->windowHandle()->transientParent(), nullptr);
    }
    EXPECT_EQ(piano->windowType(), Qt::Dialog);
    EXPECT_TRUE(s.bPianoManuale);
    EXPECT_TRUE(s.bMutuoElaborazione);
    EXPECT_FALSE(enabled(main, "AMMORTAMENTO"));
    EXPECT_FALSE(enabled(main, "COMPUTE"));
    EXPECT_TRUE(enabled(main, "RICALCOLO"));
    // Counts all top-level widgets, hidden ones included. Comparing the count later shows that an
    // action opened no further window.
    const auto windows = QApplication::topLevelWidgets().size();
    main->menuItem(QStringLiteral("mnuRicalcolo2"))->trigger();
    // The recalculation editor was opened first, and the shared pointer had moved on to the other
    // one. Bringing it forward moves the pointer back to it.
    EXPECT_EQ(editor().data(), pianoRic.data());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

    // Closing one editor clears the flag: AMMORTAMENTO is on again and brings the other
    // forward, since two editors of one table would save over each other.
    env.scripted.queueAnswer(prompt::No);
    pianoRic->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pianoRic);
    // Both editors share this one flag, so closing either clears it although the other is still
    // open.
    EXPECT_FALSE(s.bPianoManuale);
    EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));
    main->Toolbar1_ButtonClick(QStringLiteral("AMMORTAMENTO"));
    EXPECT_EQ(editor().data(), piano.data());
    EXPECT_TRUE(s.bPianoManuale);
    EXPECT_FALSE(enabled(main, "AMMORTAMENTO"));
    // One less than before: only the closed editor has gone, and the click added nothing.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows - 1);

    // "Apri DataBase" clears the editor's flag first; Cancel in the editor keeps it all.
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Cancel);
    main->menuItem(QStringLiteral("mnuFile1"))->trigger();
    EXPECT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(chooserShown, 0);
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_TRUE(piano && piano->isVisible());
    EXPECT_FALSE(s.bPianoManuale);
    EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));

    // CLOSE asks in every window, both elaborations of one mode too; the last one's
    // Cancel keeps the database and that window.
    env.scripted.clear();
    // The answers are used in the order of the questions. The remaining editor and the first two
    // elaborations close on No, and the Cancel falls to elabRic2, which the checks below expect to
    // survive alone.
    for (prompt::Answer answer : {prompt::No, prompt::No, prompt::No, prompt::Cancel})
        env.scripted.queueAnswer(answer);
    main->Toolbar1_ButtonClick(QStringLiteral("CLOSE"));
    EXPECT_EQ(env.scripted.calls().size(), 4u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Windows that closed before the Cancel stay closed, yet the database remains open for the one
    // that is left.
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_FALSE(piano);
    EXPECT_FALSE(elab);
    EXPECT_FALSE(elabRic);
    ASSERT_TRUE(elabRic2);
    EXPECT_TRUE(elabRic2->isVisible());
    env.scripted.queueAnswer(prompt::No);
    main->Toolbar1_ButtonClick(QStringLiteral("CLOSE"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_FALSE(elabRic2);
    EXPECT_FALSE(s.bPianoManuale);
    EXPECT_FALSE(s.bMutuoElaborazione);
    main->close();
}

TEST_F(MortgageMain, ParametersOpenModalOnTheOpenDatabase) {
    shell::registerWindow(QLatin1String(shell::windowKey::ZEL_PARAMETRI),
                          [](QWidget* parent) { return new frmZELCreaDB(parent); });
    registeredKeys.push_back(QLatin1String(shell::windowKey::ZEL_PARAMETRI));
    make(QStringLiteral("ZEL_CASA.MDB"));
    frmZELMain* main = show();
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    bool seen = false;
    fixture::onModal<frmZELCreaDB>([&](frmZELCreaDB& w) {
        seen = true;
        // Opened from the main window it works in mode 1 on the current database, named here with
        // its extension, and shows the heading already saved there.
        EXPECT_EQ(w.Operazione, 1);
        EXPECT_EQ(w.DB, QStringLiteral("ZEL_CASA.MDB"));
        EXPECT_EQ(w.txtDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
        EXPECT_TRUE(modVORMain::shared().bMutuoParametri);
        EXPECT_FALSE(enabled(main, "OPEN"));
        EXPECT_FALSE(enabled(main, "PARAMETRI"));
        // Ends the dialog from inside the handler; without it the menu call below would not
        // return.
        w.Command2()->click();
    });
    // Returns only after the dialog has closed, so the checks that follow see the flag cleared and
    // the buttons back on.
    main->menuItem(QStringLiteral("mnuFile4"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(modVORMain::shared().bMutuoParametri);
    EXPECT_TRUE(enabled(main, "OPEN"));
    EXPECT_TRUE(enabled(main, "PARAMETRI"));
    EXPECT_EQ(support::Ambiente().PathDati(), folder());
}

// A plan saved in a working window shows in the status bar once the window closes.
TEST_F(MortgageMain, ThePlanSummaryFollowsAPlanSavedInAWindow) {
    class PlanWindow : public QWidget {
    public:
        explicit PlanWindow(QWidget* parent) : QWidget(parent) {}

    protected:
        // Writes two instalments while closing and leaves the event accepted. The plan thus
        // changes at the last moment, and a summary worked out before the window closed would miss
        // it.
        void closeEvent(QCloseEvent*) override {
            for (const char* due : {"2024-04-30", "2024-05-31"})
                support::Ambiente().ConnConto()->exec(
                    QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, DataRuriridomento) "
                                   "VALUES (1, ?, ?)"),
                    {QString::fromLatin1(due), QString::fromLatin1(due)});
        }
    };
    const QString key = QLatin1String(shell::windowKey::ZEL_PIANOMANUALE);
    shell::registerWindow(key, [](QWidget* parent) { return new PlanWindow(parent); });
    registeredKeys.push_back(key);
    vb::setFixedToday(d(2024, 3, 5));
    make(QStringLiteral("ZEL_CASA.MDB"));
    frmZELMain* main = show();
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    // No instalments yet, so both ends of the period are the fixed date.
    EXPECT_EQ(main->panel(4)->text(), QStringLiteral("Piano Ammortamento: 0 Rate   Periodo: 05/03/2024-05/03/2024"));
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOMOD"));
    QPointer<QWidget> plan = modVORMain::shared().objZELPianoAmmManuale.data();
    ASSERT_TRUE(plan);
    plan->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(plan);
    // The count is the number of rows, and the period runs from the earliest to the latest due
    // date, 30 April to 31 May 2024, instead of today's date.
    EXPECT_EQ(main->panel(4)->text(), QStringLiteral("Piano Ammortamento: 2 Rate   Periodo: 30/04/2024-31/05/2024"));
    vb::setFixedToday(std::nullopt);
    main->close();
}

// The recalculation plan shown from the drop-down leaves the main window as it found it:
// the buttons the other drop-down item left unrefreshed stay so, the plan summary stays.
TEST_F(MortgageMain, TheRecalculationPlanLeavesTheMainWindowAsItFoundIt) {
    registerAll();
    const QString key = QLatin1String(shell::windowKey::ZEL_RICALCOLOPIANO);
    shell::registerWindow(key, [](QWidget* parent) { return new frmZELRicalcoloPiano(parent); });
    registeredKeys.push_back(key);
    make(QStringLiteral("ZEL_CASA.MDB"));
    {
        // The recalculation window needs a complete loan to develop a plan, which make() does not
        // supply. Amount and rate are texts in Italian notation: "100.000,00" is one hundred
        // thousand and "5,250" is five and a quarter.
        mortgage::Parameters p;
        p.durata = QStringLiteral("10");
        p.importo = QStringLiteral("100.000,00");
        p.dataAccensione = d(2004, 12, 31);
        p.dataPrimaScadenza = d(2005, 1, 31);
        p.tasso = QStringLiteral("5,250");
        mortgage::saveParameters(*db::Connection::open(file(QStringLiteral("ZEL_CASA.MDB"))), p);
    }
    frmZELMain* main = show();
    choose(folder(), QStringLiteral("ZEL_CASA.MDB"));
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOMOD"));
    // The starting point matters: the flag is set while the button is still on. Any refresh of the
    // buttons would now turn AMMORTAMENTO off, so finding it on at the end shows that none took
    // place.
    ASSERT_TRUE(modVORMain::shared().bPianoManuale);
    ASSERT_TRUE(enabled(main, "AMMORTAMENTO"));
    // A text the program would not produce itself; if the summary were worked out again, it would
    // be overwritten.
    main->panel(4)->setText(QStringLiteral("come prima"));

    bool shown = false;
    fixture::onModal<frmZELRicalcoloPiano>([&](frmZELRicalcoloPiano& w) {
        shown = true;
        // Queued before reject(), because leaving the window with a newly developed plan asks
        // whether to save it.
        env.scripted.queueAnswer(prompt::No);  // the plan developed is not saved
        w.reject();
    });
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PIANOAMM"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(enabled(main, "AMMORTAMENTO"));
    EXPECT_EQ(main->panel(4)->text(), QStringLiteral("come prima"));
}

// The heading stands over the right end of the toolbar, at each size of the window 150
// twips in from its outer right edge, and no toolbar button runs under it.
TEST_F(MortgageMain, TheHeadingKeepsToTheRightEdge) {
    frmZELMain* main = show();
    const auto* heading = main->findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(heading, nullptr);
    for (const QSize size : {QSize(1024, 700), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        // Leaves a maximised state first, in which the new size would not take hold.
        main->showNormal();
        main->resize(size);
        QApplication::processEvents();
        // The heading's place is translated into the main window's coordinates, since it may lie
        // inside other widgets.
        const QRect at(heading->mapTo(main, QPoint(0, 0)), heading->size());
        // Its left is the window's outer width less its own and 150 twips.
        EXPECT_EQ(main->frameGeometry().width() - at.right() - 1, modVORComune::toPixels(150));
        EXPECT_EQ(at.size(), QSize(modVORComune::toPixels(3885), modVORComune::toPixels(885)));
        // The branch and the account share its third row as 2055 to 1785 twips.
        const double az = main->lblAZ()->width(), cc = main->lblCC()->width();
        // The expected share is 2055 / 3840, about 0.535. Widths are whole pixels, so the ratio is
        // compared with a small tolerance.
        EXPECT_NEAR(az / (az + cc), 2055.0 / (2055 + 1785), 0.01);
        const QWidget* toolbar = main->findChild<QWidget*>(QStringLiteral("Toolbar1"));
        EXPECT_LE(at.bottom(), toolbar->mapTo(main, QPoint(0, toolbar->height())).y()) << "below its toolbar row";
        const auto buttons = toolbar->findChildren<QToolButton*>();
        // Without a minimum number of buttons the loop below could pass by having nothing to
        // check.
        EXPECT_GE(buttons.size(), 9);
        for (const QToolButton* b : buttons) {
            if (!b->isVisible() || !b->defaultAction()) continue;  // the overflow arrow has none
            SCOPED_TRACE(b->defaultAction()->objectName().toStdString());
            // The point mapped is one past the button's last pixel, so a strict comparison leaves
            // at least one free pixel before the heading.
            EXPECT_LT(b->mapTo(main, QPoint(b->width(), 0)).x(), at.left());
        }
    }
    main->close();
}

// The two menus as they open: the items and the one separator line of each.
TEST_F(MortgageMain, MenusShowTheirItemsAndOneSeparatorEach) {
    frmZELMain* main = show();
    // Joins the visible entries with "|" and writes a separator as "-", so that one string
    // comparison covers texts, order and separators. Hidden actions are left out. The menu has to
    // exist under the given object name, as the result of the search is used directly.
    const auto items = [main](const char* menu) {
        QStringList out;
        for (const QAction* a : main->findChild<QMenu*>(QLatin1String(menu))->actions())
            if (a->isVisible()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out.join(QLatin1Char('|')).toStdString();
    };
    // No database is open here, so the first item reads "Apri" and not "Cambia". The texts are
    // compared exactly, with their & marks and the blank after "&Ricalcolo".
    EXPECT_EQ(items("mnuFile"), "Apri &DataBase|-|Dati del &Mutuo|&Uscita");
    EXPECT_EQ(items("mnuValutazioni"), "Piano di &Ammortamento|Tassi di &Mora|&Pagamenti|&Elaborazione|&Ricalcolo |-|"
                                       "&Calcolo Tasso Applicato al Mutuo");
    EXPECT_EQ(items("mnuRicalcolo"), "Piano &Ammortamanto|&Modifica Piano|&Elaborazioni");
    main->close();
}
