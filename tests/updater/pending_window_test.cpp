#include "common/fresh_registry.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"
#include "support/registro.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/updater_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>

using namespace updater_test;

namespace {

struct PendingWindow : WindowTest {

    void pending(const QString& name, const QString& date) {
        const support::Registro r;
        r.ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"), name, 1);
        r.ScriviValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_DATE"), date, 1);
    }
    QString recorded(const char* name) const {
        return support::Registro().LeggiValore(frmVORRuriridomento::kUpdateKey, QLatin1String(name)).toString();
    }
};

}  // namespace

TEST_F(PendingWindow, InstallsTheArchiveLogsItAndStartsTheProgramWhenClosed) {
    p.archive(QStringLiteral("KX15161002.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    pending(QStringLiteral("KX15161002"), QStringLiteral("02/10/2016"));
    frmVORRuriridomento w(p.c, accept);
    w.UpdateName = QStringLiteral("KX15161002");
    w.UpdateDate = QStringLiteral("02/10/2016");
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VOR - Ruriridomento Versione 1.1"));
    EXPECT_EQ(w.Label1()->text(), QStringLiteral("Installazione Ruriridomento VOR KX15161002 del 02/10/2016"));

    w.cmdOK()->click();
    EXPECT_EQ(w.Label1()->text(),
              QStringLiteral(" Tutti gli aggiornamenti ricevuti (1) sono stati applicati con successo - Log Ruriridoto"));
    EXPECT_EQ(w.txtMessage()->toPlainText(), QStringLiteral("1) Copia di A.RPT... ..OK"));
    EXPECT_FALSE(w.cmdOK()->isEnabled());
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
    auto q = db::Connection::open(p.path("VOR_DB.MDB"))
                 ->query(QStringLiteral("SELECT Codice, Descrizione, DataRuriridomento FROM VOR_Patch"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("KX15161002.ZIP"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1.5"));
    EXPECT_EQ(q.value(2).toDate(), vb::Date::fromYmd(2016, 10, 2));
    EXPECT_EQ(recorded("FILE_UPDATE_NAME"), QStringLiteral(" "));
    EXPECT_EQ(recorded("FILE_UPDATE_DATE"), QStringLiteral(" "));

    w.close();
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, p.path("VOR"));
    EXPECT_TRUE(scripted.calls().empty());
}

// Each control where its design puts it, in twips: the title and OK across the top,
// the progress lines from 630 down to the bottom edge.
TEST_F(PendingWindow, ControlsStandAtTheirDesignedPlaces) {
    frmVORRuriridomento w(p.c, accept);
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        QWidget* control;
        QRect twips;
    } cases[] = {
        {"Label1", w.Label1(), {0, 0, 7545, 645}},
        {"cmdOK", w.cmdOK(), {7560, 0, 1335, 645}},
        {"txtMessage", w.txtMessage(), {0, 630, 8895, 4335}},
    };
    // to the pixel: each place is a whole number of pixels of 15 twips
    const auto px = [](const QRect& t) {
        return QRect(t.x() / modVORComune::TwipsPerPixel, t.y() / modVORComune::TwipsPerPixel,
                     t.width() / modVORComune::TwipsPerPixel, t.height() / modVORComune::TwipsPerPixel);
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->geometry(), px(c.twips)) << c.name;
    EXPECT_EQ(w.size(), px({0, 0, 8895, 4980}).size());
    // the progress box with both its scroll bars before any line is written
    EXPECT_TRUE(w.txtMessage()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(w.txtMessage()->horizontalScrollBar()->isVisible());
}

// A missing, refused or badly named archive installs nothing: the progress lines say
// what was refused, the title that TEMP holds no update; OK can be pressed again and the
// pending record is blanked all the same.
TEST_F(PendingWindow, AnArchiveNotInstalledLeavesTheProgramFolderAsItWas) {
    p.archive(QStringLiteral("KX15161002.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    const auto before = snapshot(p.dir.path());
    const auto refuse = [](const QString&, const QByteArray&, QString* why) {
        *why = QStringLiteral("nessuna chiave del produttore");
        return false;
    };
    struct Case {
        const char* what;
        const char* name;
        updater::Verifica verifica;
        QString refusal;
    };
    // The archive is named by the refusal; the window adds the folder step's words.
    const QString operation = QStringLiteral(" in Creazione/Pulizia Directory TEMP");
    for (const Case& c :
         {Case{"missing", "KX15170101", accept,
               QStringLiteral("Archivio %1 non trovato").arg(QDir::toNativeSeparators(p.path("RURIRIDO/KX15170101.ZIP")))},
          Case{"not confirmed", "KX15161002", refuse,
               QStringLiteral("Archivio KX15161002.ZIP non autenticato: nessuna chiave del produttore")},
          Case{"badly named", "KX/.170315", accept, QStringLiteral("Nome dell'archivio non valido: KX/.170315.ZIP")}}) {
        pending(QLatin1String(c.name), QStringLiteral("02/10/2016"));
        frmVORRuriridomento w(p.c, c.verifica);
        w.UpdateName = QLatin1String(c.name);
        w.UpdateDate = QStringLiteral("02/10/2016");
        w.show();
        w.cmdOK()->click();
        // the refusal in the progress lines, the title then naming the empty TEMP
        EXPECT_EQ(w.txtMessage()->toPlainText(), c.refusal + operation) << c.what;
        EXPECT_EQ(w.Label1()->text(),
                  QStringLiteral(" Nessun Ruriridomento presente in ") + QDir::toNativeSeparators(p.c.temp()))
            << c.what;
        EXPECT_TRUE(w.cmdOK()->isEnabled()) << c.what;
        EXPECT_EQ(recorded("FILE_UPDATE_NAME"), QStringLiteral(" ")) << c.what;
        EXPECT_EQ(snapshot(p.dir.path()), before) << c.what;
        EXPECT_TRUE(QDir(p.c.temp()).isEmpty()) << c.what;
        w.close();
    }
    EXPECT_EQ(p.logRows(), 0);
}

// The files are installed, but a pending date that is no date fails the log step: no
// row with a made-up date, the title says so and OK can be pressed again.
TEST_F(PendingWindow, APendingDateThatIsNoDateLogsNothing) {
    p.archive(QStringLiteral("KX15161002.ZIP"), {{QStringLiteral("A.RPT"), "rapporto nuovo"}});
    frmVORRuriridomento w(p.c, accept);
    w.UpdateName = QStringLiteral("KX15161002");
    w.UpdateDate = QStringLiteral("31/02/2016");
    w.show();
    w.cmdOK()->click();
    EXPECT_EQ(w.Label1()->text(), QStringLiteral("Tipo non corrispondente in aggiornamento Log Patch"));
    EXPECT_TRUE(w.cmdOK()->isEnabled());
    EXPECT_EQ(read(p.path("reports/A.RPT")), QByteArray("rapporto nuovo"));
    EXPECT_EQ(p.logRows(), 0);
    EXPECT_EQ(recorded("FILE_UPDATE_NAME"), QStringLiteral(" "));
    w.close();
}

TEST_F(PendingWindow, ClosingWithoutTheProgramSaysWhereItIsMissing) {
    QFile::remove(p.path("VOR"));
    pending(QStringLiteral("KX15161002"), QStringLiteral("02/10/2016"));
    frmVORRuriridomento w(p.c, accept);
    w.UpdateName = QStringLiteral("KX15161002");
    w.show();
    w.close();  // at once: the record stays for the next start
    EXPECT_TRUE(starter.calls().empty());
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::None);
    EXPECT_EQ(scripted.calls()[0].buttons, prompt::Buttons::OK);
    EXPECT_EQ(scripted.calls()[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(scripted.calls()[0].text,
              QStringLiteral("Programma VOR.EXE\r\n Non presente su ") + QDir::toNativeSeparators(p.dir.path()));
    EXPECT_EQ(recorded("FILE_UPDATE_NAME"), QStringLiteral("KX15161002"));
}
