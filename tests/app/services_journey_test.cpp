// A new user's first session with the services, through the windows as the program
// wires them: an account database created from the launcher, found again through the
// chooser's search, and the firm's letterhead carried by a printout.

#include "app/wiring.h"
#include "common/launcher_setup.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "database/frmVORDBFind.h"
#include "database/frmVORDriveDir.h"
#include "database/frmVORServizi.h"
#include "platform/grid.h"
#include "platform/report_preview.h"
#include "reports/frmVORIntestazioneStudio.h"
#include "shell/frmVORCreaDB.h"
#include "shell/frmVORMain.h"
#include "shell/frmVORSplash.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

template <typename T>
T* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Runs `act` on the window of type T once it is up and `ready`: a modal window runs its
// own event loop meanwhile (the wait never blocks, as the window's own work may be what
// let this check run).
template <typename T>
void whenShown(std::function<void(T&)> act, std::function<bool(T&)> ready = {}) {
    fixture::onShown<T>(std::move(act), std::move(ready), 30000);
}

// The user moves into a box and types over its text.
void type(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

QString pdfText(const QString& pdf) {
    const QString text = fixture::pdfText(pdf);
    if (text.isEmpty()) ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString();
    return text;
}

class ServicesJourney : public ::testing::Test, protected fixture::LauncherSetup {
protected:
    void SetUp() override {
        // the program folder as the build installs it
        support::Ambiente().closeInternal();
        copyFolder(QStringLiteral(VOR_PROGRAM_DIR), program.path());
        QDir(program.path()).mkpath(QStringLiteral("DATABASE"));
        ASSERT_EQ(support::Ambiente().DB_ApriInterno(), 0);
        app::wireSubsystems();
    }
    void TearDown() override {
        fixture::ProgramFolder::deleteWindows();
        support::Ambiente().DB_ChiudiConto();
    }

    static QToolButton* launcherButton(const char* name) {
        frmVORSplash* launcher = frmVORSplash::instance();
        return launcher ? launcher->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
    }
    frmVORServizi* openServices() {
        launcherButton("cmdDB")->click();
        return shownWindow<frmVORServizi>();
    }
    frmVORMain* openBankSide() {
        launcherButton("cmdOK")->click();
        QCoreApplication::processEvents();
        return shownWindow<frmVORMain>();
    }
    // The letterhead as the user types it, printed or not.
    void setLetterhead(bool printed) {
        frmVORServizi* services = openServices();
        ASSERT_TRUE(services);
        ASSERT_TRUE(services->button(QStringLiteral("cmdDBDescrizione"))->isEnabled());
        whenShown<frmVORIntestazioneStudio>([&](frmVORIntestazioneStudio& w) {
            type(w.txtDescrizione(), name);
            type(w.txtFields(0), address);
            type(w.txtFields(4), QStringLiteral("00100"));
            type(w.txtFields(1), town);
            type(w.txtFields(2), QStringLiteral("RSSMRA80A01H501U"));
            type(w.txtFields(3), QStringLiteral("01234567890"));
            w.Check1()->setFocus();
            w.Check1()->setChecked(printed);
            w.Command1()->click();
            w.Command2()->click();
        });
        services->button(QStringLiteral("cmdDBDescrizione"))->click();
        services->close();
    }
    // The reason codes printed from the bank side into a PDF; its text.
    QString printReasonCodes(const QString& pdf) {
        frmVORMain* main = openBankSide();
        EXPECT_TRUE(main);
        if (!main)
            return {};
        // the last database, opened again at the first activation
        EXPECT_TRUE(QTest::qWaitFor([] { return support::Ambiente().DB_ContoAperto(); }, 10000));
        main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
        QCoreApplication::processEvents();
        main->Toolbar1_ButtonClick(QStringLiteral("PRINT"));
        EXPECT_TRUE(QTest::qWaitFor([] { return shownWindow<report::ReportPreview>() != nullptr; }, 20000));
        if (report::ReportPreview* preview = shownWindow<report::ReportPreview>()) {
            scripted.queueFile(pdf);
            for (QPushButton* b : preview->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Salva &PDF..."))
                    b->click();
            preview->close();
        }
        scripted.queueAnswer(prompt::Yes);  // the reason codes' window closes with the bank side
        main->close();
        QCoreApplication::processEvents();
        return pdfText(pdf);
    }

    const QString name = QStringLiteral("STUDIO ASSOCIATO DOTT. COMMERCIALISTI BIANCHI ROSSI VERDI E NERI");
    const QString address = QStringLiteral("VIA GIUSEPPE GARIBALDI 125, PALAZZO DEI CONGRESSI, SCALA B INT 7");
    const QString town = QStringLiteral("SAN GIOVANNI IN PERSICETO DI SOPRA CON FRAZIONI E LOCALITA UNITE");
};

}  // namespace

TEST_F(ServicesJourney, CreateFindOpenAndPrintUnderTheFirmsLetterhead) {
    ASSERT_EQ(name.size(), 64);
    frmVORSplash* launcher = frmVORSplash::Show();
    ASSERT_TRUE(launcher);

    // a new account database from the services window
    frmVORServizi* services = openServices();
    ASSERT_TRUE(services);
    EXPECT_FALSE(services->button(QStringLiteral("cmdDBDescrizione"))->isEnabled());
    whenShown<frmVORCreaDB>([](frmVORCreaDB& w) {
        QTest::keyClicks(w.txtCodice(), QStringLiteral("rossi"));
        QTest::keyClick(w.txtCodice(), Qt::Key_Return);
        type(w.txtDescrizione(), QStringLiteral("Mario Rossi"));
        type(w.txtFields(4), QStringLiteral("Banca Esempio"));
        w.Command1()->click();
    });
    services->button(QStringLiteral("cmdCreaDB"))->click();
    const QString created = QDir(support::Ambiente().PathDati()).filePath(QStringLiteral("VOR_ROSSI.MDB"));
    EXPECT_TRUE(QFile::exists(created));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text, "Data Base: VOR_ROSSI.MDB Creato");
    EXPECT_FALSE(services->button(QStringLiteral("cmdDBDescrizione"))->isEnabled());  // no account opened yet
    services->close();
    ASSERT_TRUE(frmVORSplash::instance());

    // the bank side opens it through the chooser's search
    frmVORMain* main = openBankSide();
    ASSERT_TRUE(main);
    whenShown<frmVORDriveDir>([](frmVORDriveDir& chooser) {
        whenShown<frmVORDBFind>(
            [](frmVORDBFind& search) {
                grid::DataGrid& g = *search.TDBGrid1();
                ASSERT_EQ(search.rstDataBase()->recordCount(), 1);
                const QRect row = g.visualRect(g.model()->index(0, 4));
                const QPoint at(row.center().x(), row.bottom() - 3);  // under the group's band
                QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, at);
            },
            [](frmVORDBFind& search) { return search.rstDataBase() && !search.busy(); });
        chooser.cmdCerca()->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QStringLiteral("DB_NAME"),
                                        modVORRegistry::HKEY_CURRENT_USER)
                  .toString(),
              "VOR_ROSSI.MDB");
    main->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(frmVORSplash::instance());

    // the letterhead, then a printout of the reason codes
    support::Ambiente().ConnInterno()->exec(
        "INSERT INTO VOR_Causali (Codice, Descrizione, TMB_Segno, Attivo) VALUES ('BON', 'Bonifico in arrivo', 'A', 1)");
    setLetterhead(true);
    scripted.clear();
    const QString printed = printReasonCodes(program.filePath(QStringLiteral("con.pdf")));
    for (const QString& line : {name, address, QStringLiteral("00100 ") + town, QStringLiteral("RSSMRA80A01H501U"),
                                QStringLiteral("01234567890")})
        EXPECT_TRUE(printed.contains(line)) << line.toStdString() << "\n" << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Bonifico in arrivo")));

    ASSERT_TRUE(frmVORSplash::instance());
    setLetterhead(false);
    const QString plain = printReasonCodes(program.filePath(QStringLiteral("senza.pdf")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Bonifico in arrivo")));
    for (const QString& part : {name, address, town})
        EXPECT_FALSE(plain.contains(part)) << part.toStdString();
}
