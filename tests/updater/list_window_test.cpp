/*
 * Drives the updater's list window the way a user would and checks what it shows and what it
 * leaves on disk. A test first puts archives, a list archive and log rows into a temporary program
 * folder, then activates the window, which reads them into rows. Ticking a row enables the apply
 * button, and a click on it asks a question answered from a script. The outcome is then read from
 * the label, the message lines, the program's files and the log table. Order matters: rows exist
 * after the activation, and a scripted answer has to be queued before the click that uses it.
 */
#include "common/fresh_registry.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "support/registro.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/updater_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>

#include <zip.h>

#include <functional>

using namespace updater_test;
using F = frmVORRuriridomenti::Field;

namespace {

// Adds to the window fixture the two inputs the list is built from besides the plain archives, the
// list archive and the log, and a textual view of the resulting rows.
struct ListWindow : WindowTest {

    // The update list archive, its entries named as given (no check: hostile ones too).
    void noteAgg(const std::vector<std::pair<const char*, QByteArray>>& entries) {
        rawZip(p.path("RURIRIDO/NoteAgg.zip"), entries);
    }
    // Writes a zip directly through libzip, so entry names such as `../VOR` or `doc/A.RPT` reach
    // the archive unchanged. An existing file at the path is replaced. A failed assertion leaves
    // this helper but not the calling test, which goes on with an incomplete archive.
    static void rawZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& entries) {
        int code = 0;
        ::zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, bytes] : entries) {
            // The last argument, 0, leaves the buffer with the caller. libzip reads it when the
            // archive is closed, so `entries` has to outlive `zip_close`; a temporary copy of the
            // bytes made inside this loop would be gone by then.
            zip_source_t* s = zip_source_buffer(z, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
            ASSERT_GE(zip_file_add(z, name, s, ZIP_FL_ENC_RAW), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
    }
    // Records an update as already applied. The version goes into Descrizione, and the list later
    // shows it as the row's version: "1.4" gives "Ruriridomento VOR Versione 1.4 del 01/01/2015".
    void logged(const char* codice, const char* version, vb::Date date, vb::Date applied) {
        db::Connection::open(p.path("VOR_DB.MDB"))
            ->exec(QStringLiteral("INSERT INTO VOR_Patch (Codice, Descrizione, Attivo, DataRuriridomento, "
                                  "PAT_DataApplicazione) VALUES (?, ?, 1, ?, ?)"),
                   {QString::fromLatin1(codice), QString::fromLatin1(version), date, applied});
    }
    // Each row as "code|state|version|date|applied|description".
    static QStringList rows(const frmVORRuriridomenti& w) {
        QStringList out;
        // Walks a clone so that the window's own current row stays put; a test checks that
        // position after calling this.
        wa::WorkArea list = w.WorkAreaRuriridomenti()->clone();
        for (list.moveFirst(); !list.eof(); list.moveNext()) {
            // A null date becomes empty text, which shows as two adjacent bars in the joined row:
            // "01/01/2017||Nuove funzioni" has no date of application.
            const auto date = [&](int f) { return list.isNull(f) ? QString() : vb::Format(list.getDate(f), u"dd/mm/yyyy"); };
            out << QStringList{list.getText(F::UPCodice), QString::number(list.getInt(F::UPStatus)),
                               list.getText(F::UPVersione), date(F::UPDataRuriridomento), date(F::UPDataApplicazione),
                               list.getText(F::UPDescrizione)}
                       .join(u'|');
        }
        return out;
    }
};

}  // namespace

// A log row alone produces no list. With something in the update folder the same kind of row does
// appear, as KX14150101 does in the next test.
TEST_F(ListWindow, NothingInTheUpdateFolderListsNothingWhateverTheLog) {
    logged("KX15161002.ZIP", "1.5", vb::Date::fromYmd(2016, 10, 2), vb::Date::fromYmd(2016, 10, 5));
    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    EXPECT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 0);
    EXPECT_EQ(w.Label1()->text(), QStringLiteral("Presentazione Elenco Ruriridomenti VOR "));
    EXPECT_FALSE(w.cmdApplica()->isEnabled());
}

TEST_F(ListWindow, ListsTheUpdateListTheFolderAndTheLogWithTheirStates) {
    // The lines try the reader's limits. The name with a slash is skipped and reading goes on to
    // KX16170101. The KX17180101 line has no description and ends the reading, so neither it nor
    // the well-formed KX17180202 line after it is listed.
    noteAgg({{"NoteAgg.txt", "Elenco Ruriridomenti\r\n"
                             "KX15161002.ZIP versione 1.5 del 02/10/2016 Correzioni varie\r\n"
                             "KX/.170315.ZIP versione 1.7 del 15/03/2017 nome non valido\r\n"
                             "KX16170101.ZIP versione 1.6 del 01/01/2017 Nuove funzioni\r\n"
                             "KX17180101.ZIP versione 1.7 del 01/01/2018\r\n"
                             "KX17180202.ZIP versione 1.7 del 02/02/2018 dopo la riga interrotta\r\n"}});
    // Not in the update list, so its row is derived from the name: 16 gives version 1.6 and 170315
    // gives 15/03/2017. The next name is one digit short: it keeps version 1.6 but falls back to
    // 01/01/2000 and state 2.
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    p.archive(QStringLiteral("KX1617031.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    p.archive(QStringLiteral("KXA1.ZIP"), {{QStringLiteral("A.RPT"), "a"}});  // an archive of databases
    // This update is also in the list archive, so its row joins both sources: the description
    // comes from the list and the date of application from the log. The one logged below is in
    // neither list nor folder and gets state 3.
    logged("KX15161002.ZIP", "1.5", vb::Date::fromYmd(2016, 10, 2), vb::Date::fromYmd(2016, 10, 5));
    logged("KX14150101.ZIP", "1.4", vb::Date::fromYmd(2015, 1, 1), vb::Date::fromYmd(2015, 1, 3));

    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    // Rows are in name order, and KX1617031.ZIP precedes KX16170315.ZIP because the dot sorts
    // before the digit 5. State 1 can be installed, 2 has an unrecognised name, 3 is known from
    // the log alone.
    EXPECT_EQ(rows(w), (QStringList{
                           "KX14150101.ZIP|3|1.4|01/01/2015|03/01/2015|Ruriridomento VOR Versione 1.4 del 01/01/2015",
                           "KX15161002.ZIP|1|1.5|02/10/2016|05/10/2016|Correzioni varie",
                           "KX16170101.ZIP|1|1.6|01/01/2017||Nuove funzioni",
                           "KX1617031.ZIP|2|1.6|01/01/2000||Nome Ruriridomento NON Riconosciuto",
                           "KX16170315.ZIP|1|1.6|15/03/2017||Ruriridomento VOR Versione 1.6 del 15/03/2017",
                       }));
    EXPECT_EQ(w.WorkAreaRuriridomenti()->absolutePosition(), 4);  // the last in name order

    // one tick at a time, and only on a row that can be installed
    struct Tick {
        int row;
        bool on;
        const char* states;
        bool applica;
    };
    // The steps share one window, so each starts from the states the previous one left and their
    // order matters. A tick turns state 1 into 0 and its removal turns it back: row 1 takes
    // "31121" to "30121". While row 1 is ticked, row 4 is refused; once it is cleared, row 4 is
    // accepted and gives "31120".
    for (const Tick& t : {Tick{0, true, "31121", false},   // red: refused
                          Tick{3, true, "31121", false},   // yellow: refused
                          Tick{1, true, "30121", true},    // the one
                          Tick{4, true, "30121", true},    // a second: refused
                          Tick{1, false, "31121", false},  // removed
                          Tick{4, true, "31120", true}}) {
        w.setTicked(t.row, t.on);
        QString states;
        for (const QString& r : rows(w))
            states += r.section(u'|', 1, 1);
        EXPECT_EQ(states, QLatin1String(t.states)) << t.row;
        EXPECT_EQ(w.cmdApplica()->isEnabled(), t.applica) << t.row;
    }
}

// One entry that points outside the folder rejects the whole list archive, including its
// well-formed NoteAgg.txt. The archive lying in the folder is still listed.
TEST_F(ListWindow, AHostileListArchiveIsNotUnpacked) {
    noteAgg({{"NoteAgg.txt", "KX15161002.ZIP versione 1.5 del 02/10/2016 x\r\n"}, {"../VOR", "sostituito"}});
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    // Taken after the setup and before the window exists, so a difference can come only from
    // building or activating the window.
    const auto before = snapshot(p.dir.path());
    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    EXPECT_FALSE(QFile::exists(p.path("RURIRIDO/NoteAgg.txt")));
    EXPECT_EQ(snapshot(p.dir.path()), before);
    EXPECT_EQ(rows(w).size(), 1);  // from the folder alone
}

TEST_F(ListWindow, AppliesTheTickedArchiveAfterTheQuestion) {
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"},
                                                 {QStringLiteral("VOR_Rurirido"), "aggiornatore nuovo"}});
    {
        // The first window goes out of scope before the second is built, so the second starts from
        // what the refusal left on disk and not from the first one's state.
        frmVORRuriridomenti w(p.c, accept);
        w.Form_Activate();
        w.setTicked(0, true);
        // Answering No must leave the installed report as it was and no new updater in TEMP, where
        // the launcher would pick it up. The apply button goes off again, while the exit button
        // stays usable.
        scripted.queueAnswer(prompt::No);
        w.cmdApplica()->click();
        EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto A vecchio"));
        EXPECT_FALSE(QFile::exists(p.path("RURIRIDO/TEMP/VOR_Rurirido")));  // not staged for the launcher
        EXPECT_TRUE(w.cmdEsci()->isEnabled());
        EXPECT_FALSE(w.cmdApplica()->isEnabled());
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Applico gli Ruriridomenti Ricevuti ?"));
    }
    frmVORRuriridomenti w(p.c, accept);
    w.Form_Activate();
    w.setTicked(0, true);
    scripted.queueAnswer(prompt::Yes);
    w.cmdApplica()->click();
    EXPECT_EQ(w.Label1()->text(),
              QStringLiteral(" Tutti gli aggiornamenti ricevuti (2) sono stati applicati con successo - Log Ruriridoto"));
    EXPECT_EQ(w.txtMessage()->toPlainText(),
              QStringLiteral("1) Copia di A.RPT... ..OK\n2) Copia di VOR_Rurirido... ..OK"));
    // The destination depends on the file: the report goes to the reports folder, the updater's
    // own program to the root of the program folder. The two copies add a single log row, one for
    // the archive.
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
    EXPECT_EQ(read(p.path("VOR_Rurirido")), QByteArray("aggiornatore nuovo"));
    EXPECT_EQ(p.logRows(), 1);
    EXPECT_TRUE(w.cmdEsci()->isEnabled());

    // Leaving the window starts the main program, seen here as one recorded call and not as a real
    // process.
    w.cmdEsci()->click();
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, p.path("VOR"));
}

TEST_F(ListWindow, APendingArchiveOpensThePendingWindowInstead) {
    // An empty or blank name in the registry counts as no pending update, so the list window stays
    // open.
    for (const char* value : {"", " "}) {
        support::Registro().ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"),
                                         QString::fromLatin1(value), 1);
        frmVORRuriridomenti w(p.c, accept);
        w.show();
        w.Form_Activate();
        EXPECT_TRUE(w.isVisible()) << "'" << value << "'";
        w.close();
    }
    // The leading blank is deliberate: a name with more than blanks counts as pending and is
    // passed on untrimmed, hence the two spaces before KX15161002 in the title below.
    support::Registro().ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"),
                                     QStringLiteral(" KX15161002"), 1);
    support::Registro().ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_DATE"),
                                     QStringLiteral("02/10/2016"), 1);
    frmVORRuriridomenti w(p.c, accept);
    w.show();
    w.Form_Activate();
    EXPECT_FALSE(w.isVisible());
    frmVORRuriridomento* pending = nullptr;
    // The list window gives no access to the window it opens, so that one is looked up among the
    // application's top-level windows. The visibility test skips instances that are not on screen.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmVORRuriridomento*>(top); f && f->isVisible())
            pending = f;
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->UpdateName, QStringLiteral(" KX15161002"));  // as recorded, blanks included
    EXPECT_EQ(pending->Label1()->text(), QStringLiteral("Installazione Ruriridomento VOR  KX15161002 del 02/10/2016"));
    pending->close();  // starts the program and goes
    // The count covers the whole test, so it also shows that closing the list window in the loop
    // above started no program.
    EXPECT_EQ(starter.calls().size(), 1u);
}

// With the program file gone, the exit button shows one box naming the folder and the window stays
// open, so the user is not left without either program.
TEST_F(ListWindow, EsciWithoutTheProgramStaysOpen) {
    QFile::remove(p.path("VOR"));
    frmVORRuriridomenti w(p.c, accept);
    w.show();
    w.cmdEsci()->click();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::None);
    EXPECT_EQ(scripted.calls()[0].buttons, prompt::Buttons::OK);
    EXPECT_EQ(scripted.calls()[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(scripted.calls()[0].text,
              QStringLiteral("Programma VOR.EXE\r\n Non presente su ") + QDir::toNativeSeparators(p.dir.path()));
    w.close();
}

// The progress lines and the title of each outcome, as the user reads them.
TEST_F(ListWindow, ShowsEachOutcomeWithItsLinesAndTitle) {
    // One archive and what the user should see after agreeing to install it. `what` labels a
    // failure, `red` is the colour of the title, and `reportAfter` is the content expected in
    // reports/A.RPT, which tells a kept copy from one put back.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;
        const char* blocked;  // a folder standing where a file goes
        QString lines;        // "<error>" stands for the failing file's error text
        QString title;
        bool red;
        QByteArray reportAfter;
    };
    // Stands for the TEMP path, which is not known while the table is built because the loop makes
    // a new program folder for each case.
    const QString temp = QStringLiteral("%TEMP%");
    // The second case installs what it can: one of five files has a destination, and that copy is
    // kept. The third fails on B.RPT and restores A.RPT, so its title counts 0 although the line
    // for A.RPT still says OK.
    const std::vector<Case> cases = {
        {"only a sub-folder", {{QStringLiteral("doc/A.RPT"), "in una cartella"}}, nullptr, QString(),
         QStringLiteral(" Non vi sono Ruriridomenti presenti in ") + temp, true, "rapporto A vecchio"},
        {"files without a destination",
         {{QStringLiteral("A.RPT"), "rapporto nuovo"},
          {QStringLiteral("ICONA.ICO"), "i"},
          {QStringLiteral("LEGGIMI"), "l"},
          {QStringLiteral("LOGO.BMP"), "b"},
          {QStringLiteral("PROVA.B.EXE"), "p"}},
         nullptr,
         QStringLiteral("1) Copia di A.RPT... ..OK\n2) Copia di ICONA.ICO...\n3) Copia di LEGGIMI... ..Senza Estensione\n"
                        "4) Copia di LOGO.BMP...\n5) Copia di PROVA.B.EXE..."),
         QStringLiteral(" Degli 5 aggiornamenti presenti, 1 aggiornamenti sono stati applicati con successo"), false,
         "rapporto nuovo"},
        {"a file that cannot be copied",
         {{QStringLiteral("A.RPT"), "rapporto nuovo"}, {QStringLiteral("B.RPT"), "b"}},
         "reports/B.RPT",
         QStringLiteral("1) Copia di A.RPT... ..OK\n2) Copia di B.RPT... ..Errore Copia\nRipristinati i file precedenti\n"
                        "<error> in Copia B.RPT"),
         QStringLiteral(" Degli 2 aggiornamenti presenti, 0 aggiornamenti sono stati applicati con successo"), false,
         "rapporto A vecchio"},
    };
    for (const Case& c : cases) {
        // A new folder per case, used instead of the fixture's, keeps reports and log rows of one
        // case from reaching the next.
        ProgramFolder q;
        if (c.blocked)
            QDir().mkpath(q.path(c.blocked));
        // A name with a folder in it goes through the raw writer, which takes it as given. Just
        // the first file is examined, and the entry name is written out here, so another case with
        // sub-folders needs this branch changed.
        if (c.files.front().first.contains(u'/')) {
            rawZip(q.path("RURIRIDO/KX16170315.ZIP"), {{"doc/A.RPT", c.files.front().second}});
        } else {
            q.archive(QStringLiteral("KX16170315.ZIP"), c.files);
        }
        frmVORRuriridomenti w(q.c, accept);
        w.Form_Activate();
        w.setTicked(0, true);
        scripted.queueAnswer(prompt::Yes);
        w.cmdApplica()->click();
        QString lines = w.txtMessage()->toPlainText();
        // The error text varies with paths and system, so the part from "Impossibile spostare" up
        // to " in Copia" is cut out, leaving "<error> in Copia B.RPT". Without that text the lines
        // are compared as they are.
        const qsizetype error = lines.indexOf(QStringLiteral("Impossibile spostare"));
        if (error >= 0)
            lines.replace(error, lines.indexOf(QStringLiteral(" in Copia")) - error, QStringLiteral("<error>"));
        EXPECT_EQ(lines, c.lines) << c.what;
        QString title = c.title;
        EXPECT_EQ(w.Label1()->text(), title.replace(temp, QDir::toNativeSeparators(q.c.temp()))) << c.what;
        EXPECT_EQ(w.Label1()->styleSheet().contains(QStringLiteral("#ff0000")), c.red) << c.what;
        EXPECT_EQ(read(q.path("reports/A.RPT")), c.reportAfter) << c.what;
        // None of the three outcomes is logged, not even the one that copied a file: a partly
        // applied archive does not count as installed.
        EXPECT_EQ(q.logRows(), 0) << c.what;
        EXPECT_TRUE(w.cmdEsci()->isEnabled()) << c.what;
    }
}

// While an installation runs the window neither reads its list again on activation nor
// closes.
TEST_F(ListWindow, AnInstallationInProgressKeepsItsListAndItsWindow) {
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    // Runs `during` while the question is open, which places the checks in the middle of an
    // installation. It replaces the fixture's scripted prompt for this test.
    WhileAsked asked;
    prompt::ScriptedPrompt::Installer useAsked{asked};
    frmVORRuriridomenti w(p.c, accept);
    w.show();
    w.Form_Activate();
    w.setTicked(0, true);
    const auto list = w.WorkAreaRuriridomenti();
    // Starts as true so that the test fails if the callback does not run.
    bool closed = true;
    asked.during = [&] {
        // Activation is tried both ways, as an event and as a direct call. Processing events in
        // between gives a reading that was put off the chance to run while the question is still
        // open.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        QApplication::processEvents();
        w.Form_Activate();
        closed = w.close();
    };
    asked.queueAnswer(prompt::Yes);
    w.cmdApplica()->click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.WorkAreaRuriridomenti(), list);
    EXPECT_EQ(w.Label1()->text(),
              QStringLiteral(" Tutti gli aggiornamenti ricevuti (1) sono stati applicati con successo - Log Ruriridoto"));
    // The callback refers to `w` and `closed`; dropping it keeps a prompt raised from here on from
    // running it again.
    asked.during = {};
    w.close();
}

// The list is read again when the window is activated from another window of the
// updater, not when the user comes back from another program: the outcome of an
// installation stays in view.
TEST_F(ListWindow, ComingBackFromAnotherProgramKeepsTheListAsItWas) {
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    frmVORRuriridomenti w(p.c, accept);
    QWidget other;  // another window of the updater
    w.show();
    // Forces the native window into being without showing it. Otherwise `windowHandle()` would be
    // null, which the helper below uses to mean another program.
    other.winId();
    // the focus moves to the list window from `from` (none: another program)
    auto activateFrom = [&](QWindow* from) {
        // Emitting the signals by hand makes the result independent of the real focus, which a
        // test run may not get. The window's previous focus has to be announced first, since the
        // decision to read again rests on where the focus came from.
        emit qApp->focusWindowChanged(from);
        emit qApp->focusWindowChanged(w.windowHandle());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&w, &activate);
        QApplication::processEvents();
    };
    activateFrom(nullptr);  // the first activation reads the list
    ASSERT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 1);

    // A second archive makes a new reading visible: the count stays 1 after coming back from
    // another program and becomes 2 after coming from `other`.
    p.archive(QStringLiteral("KX16170316.ZIP"), {{QStringLiteral("A.RPT"), "a"}});
    activateFrom(nullptr);
    EXPECT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 1);
    activateFrom(other.windowHandle());
    EXPECT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 2);
    w.close();
}

// An internal database that cannot be opened shows its own box, then the window's text
// of the step: when the list is read, and when a completed installation is logged.
TEST_F(ListWindow, AnInternalDatabaseThatCannotBeOpenedShowsItsBox) {
    p.archive(QStringLiteral("KX16170315.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    const QString internal = p.path("VOR_DB.MDB");
    ASSERT_TRUE(QFile::remove(internal));
    // Opens the missing database directly to obtain the description the window should show, so the
    // text need not be written here. The mode matches that of the step under test. Should the
    // opening succeed, an empty error comes back and the comparisons fail.
    const auto openError = [&](db::Connection::Mode mode) {
        try {
            db::Connection::open(internal, mode);
        } catch (const vb::Error& e) {
            return e;
        }
        return vb::Error(0, QString());
    };
    // Expects exactly one box, then clears the record so that the next check counts from zero.
    const auto expectBox = [&](const vb::Error& e) {
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(scripted.calls()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Errore 2147500037 ") + e.description() +
                                                QStringLiteral("\r\nIn Apertura DB ") +
                                                QDir::toNativeSeparators(internal));
        scripted.clear();
    };

    frmVORRuriridomenti list(p.c, accept);
    list.winId();  // not shown: only the focus changes below activate it
    QWindow box;  // the box, as the focus sees it
    // Marks it as a modal box of the updater itself, the case that must not count as coming from
    // another of its windows. Otherwise closing the error box would read the list again and bring
    // the box back.
    box.setModality(Qt::ApplicationModal);
    auto activateFrom = [&](QWindow* from) {
        emit qApp->focusWindowChanged(from);
        emit qApp->focusWindowChanged(list.windowHandle());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&list, &activate);
        QApplication::processEvents();
    };
    activateFrom(nullptr);
    const vb::Error reading = openError(db::Connection::Mode::ReadOnly);
    expectBox(reading);
    EXPECT_EQ(list.Label1()->text(),
              QStringLiteral("Errore ") + reading.description() + QStringLiteral(" in preparazione lista aggiornamenti"));
    activateFrom(&box);  // the box closed: the list is not read again, nor the box shown again
    EXPECT_TRUE(scripted.calls().empty());
    list.close();

    // The second half reaches the same failure at the other end: the pending window copies the
    // files first and opens the database afterwards, to log them.
    frmVORRuriridomento pending(p.c, accept);
    pending.UpdateName = QStringLiteral("KX16170315");
    pending.UpdateDate = QStringLiteral("15/03/2017");
    pending.show();
    pending.cmdOK()->click();
    const vb::Error logging = openError(db::Connection::Mode::ReadWrite);
    expectBox(logging);
    EXPECT_EQ(pending.Label1()->text(), logging.description() + QStringLiteral(" in aggiornamento Log Patch"));
    // The failed log entry does not undo the copy: the new report stays in place and the title
    // tells the user which step went wrong.
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
    pending.close();
}
