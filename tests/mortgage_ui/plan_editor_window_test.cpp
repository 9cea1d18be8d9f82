// The manual plan editor window: the plan read in either mode, deleted rows and the
// count beside the parameters', the capital question, constant quotas and the closing
// question, saves declined, failed or refused keeping the edits, one editor in each mode,
// the printout of the recalculation plan.

#include "common/account_fixture.h"
#include "common/launcher_setup.h"
#include "common/program_mortgage.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage/frmZELPianoAmmManuale.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_builder.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "schema/databases.h"
#include "shell/modVORComune.h"
#include "shell/mortgage_windows.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace F = mortgage::plan::field;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

struct PlanEditorWindow : ::testing::Test {
    fixture::LauncherSetup env;
    db::ConnectionPtr conn;
    void SetUp() override {
        conn = fixture::openProgramMortgage(env, fixture::mortgageParameters("1", "1.200,00"));
        ASSERT_TRUE(conn);
        // Twelve instalments of 105: capital 100, interest 5; the first four paid.
        for (const char* table : {"ZEL_Rate", "ZEL_RateRic"})
            for (int k = 1; k <= 12; ++k)
                conn->exec(QStringLiteral("INSERT INTO %1 (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                          "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato, Descrizione, "
                                          "Attivo, DataRuriridomento) VALUES (?, ?, 5.25, ?, ?, ?, ?, ?, ' ', 1, ?)")
                               .arg(QLatin1String(table)),
                           {k, d(2005, k, 28), currency::EuroInLire(105), 105.0, currency::EuroInLire(100), 100.0,
                            k <= 4 ? -1 : 0, d(2005, k, 28)});
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                  "Descrizione, Attivo) VALUES (9, 2, '2005-02-10', 99.5, 'a mano', 0)"));
    }
    void TearDown() override {
        conn.reset();
        support::Ambiente().DB_ChiudiConto();
    }
    std::unique_ptr<frmZELPianoAmmManuale> open(int operazione) {
        auto w = std::make_unique<frmZELPianoAmmManuale>();
        w->Operazione = operazione;
        w->show();
        w->Form_Activate();
        return w;
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.text;
        return out;
    }
    QStringList table(const char* name) {
        return fixture::queryRows(*conn, QStringLiteral("SELECT RAT_Rata, RAT_VEImporto, RAT_VEQCapitale, RAT_Stato FROM %1 "
                                                        "ORDER BY RAT_ID").arg(QLatin1String(name)));
    }
    QStringList payments() {
        return fixture::queryRows(*conn, QStringLiteral("SELECT PAG_NumeroRata, Attivo FROM ZEL_Pagamenti ORDER BY PAG_ID"));
    }
    static void doubleClick(frmZELPianoAmmManuale& w, int row) { emit w.TDBGrid2()->rowDoubleClicked(row); }
};

}  // namespace

TEST_F(PlanEditorWindow, DeletedRowLeavesTheCountAndTheCapitalShortAndTheSaveAsks) {
    auto w = open(0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento"));
    ASSERT_EQ(w->plan()->recordCount(), 13);
    EXPECT_FALSE(w->modified());
    EXPECT_FALSE(w->cmdSalva()->isEnabled());
    EXPECT_FALSE(w->TDBGrid2()->isColumnHidden(11));  // "P" in mode 0
    EXPECT_EQ(w->capitaleRimborsato(), 1200.0);

    EXPECT_EQ(w->txtRecords()->text(), QStringLiteral("12"));
    EXPECT_FALSE(w->txtRecords()->isVisibleTo(w.get()));
    doubleClick(*w, 2);
    EXPECT_EQ(w->plan()->rowAt(2).status(), wa::StatusDeleted);
    EXPECT_TRUE(w->modified());
    // The count is the stored plan's: a row marked deleted leaves it until the plan is read again.
    EXPECT_EQ(w->txtRecords()->text(), QStringLiteral("12"));
    EXPECT_FALSE(w->txtRecords()->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtRate()->text(), QStringLiteral("12"));
    EXPECT_EQ(w->capitaleRimborsato(), 1100.0);
    EXPECT_EQ(w->plan()->rowAt(12).getDouble(F::XXX_VEDebitoR), 100.0);

    // The capital question; No keeps everything.
    env.scripted.queueAnswer(prompt::No);
    EXPECT_FALSE(w->cmdSalva_Click());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Attenzione !!\r\nIL Totale Capitale Rimborsato \t1.100,00\r\nè diverso dal "
                                            "Totale Capitale Finanziato 1.200,00\r\nsi vuole salvare comunque il Piano "
                                            "di Ammortamento ?"));
    EXPECT_TRUE(w->cmdSalva()->isEnabled());
    EXPECT_EQ(w->plan()->rowAt(2).status(), wa::StatusDeleted);

    // Yes, Yes: eleven rows renumbered, payments 1 to 3 from the old 1, 2, 4; the hand-typed one kept.
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_TRUE(w->cmdSalva_Click());
    EXPECT_EQ(table("ZEL_Rate").size(), 11);
    // The bar went through every row of the plan shown, the deleted one and the totals too.
    const auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 13);
    EXPECT_EQ(bar->value(), 13);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(payments(), (QStringList{QStringLiteral("2|False"), QStringLiteral("1|True"), QStringLiteral("2|True"),
                                       QStringLiteral("3|True")}));
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(w->plan()->recordCount(), 12);  // read again
    EXPECT_EQ(w->txtRecords()->text(), QStringLiteral("11"));
    EXPECT_TRUE(w->txtRecords()->isVisibleTo(w.get()));
    // Double click again on a restored row: 1 -> 3 -> 2.
    doubleClick(*w, 0);
    doubleClick(*w, 0);
    EXPECT_EQ(w->plan()->rowAt(0).status(), wa::StatusChanged);
}

TEST_F(PlanEditorWindow, ASaveLeavesTheWindowWhereTheUserHasIt) {
    auto w = open(0);
    // Moved down and made lower: its width follows the header alone.
    w->setGeometry(QRect(QPoint(w->x(), 30), QSize(w->width(), w->height() - 40)));
    QApplication::processEvents();
    const QRect placed = w->geometry();
    doubleClick(*w, 2);
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdSalva_Click());
    QApplication::processEvents();
    EXPECT_EQ(w->geometry().topLeft(), placed.topLeft());
    EXPECT_EQ(w->width(), placed.width());
    // The height is the load's again, fitted to the plan read (eleven instalments and the
    // totals) when the grid's rows fit in it.
    const auto* heading = w->findChild<QFrame*>(QStringLiteral("Frame1"));
    ASSERT_NE(heading, nullptr);
    const int load = modVORComune::toPixels(6330);
    const int grid = w->TDBGrid2()->verticalHeader()->defaultSectionSize() * (2 + 12 + 2);
    // fitted, the height counts the title bar and borders
    if (grid <= load)
        EXPECT_EQ(shell::outerSize(w.get()).height(), grid + heading->sizeHint().height() + modVORComune::toPixels(450));
    else
        EXPECT_EQ(w->height(), load);
}

TEST_F(PlanEditorWindow, AShortPlanFitsTheWindowToItsRows) {
    conn->exec(QStringLiteral("DELETE FROM ZEL_Rate WHERE RAT_Rata > 2"));
    auto w = open(0);
    QApplication::processEvents();
    ASSERT_EQ(w->plan()->recordCount(), 3);
    const auto* heading = w->findChild<QFrame*>(QStringLiteral("Frame1"));
    ASSERT_NE(heading, nullptr);
    const int grid = w->TDBGrid2()->verticalHeader()->defaultSectionSize() * (2 + 3 + 2);
    ASSERT_LE(grid, modVORComune::toPixels(6330));
    EXPECT_EQ(shell::outerSize(w.get()).height(), grid + heading->height() + modVORComune::toPixels(450));
    // The stored plan's count beside the twelve instalments of the parameters.
    EXPECT_EQ(w->txtRecords()->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->txtRecords()->isVisibleTo(w.get()));
}

TEST_F(PlanEditorWindow, ConstantQuotaMarksThePlanChangedAndClosingAsks) {
    auto w = open(1);
    EXPECT_TRUE(w->TDBGrid2()->isColumnHidden(11));  // no "P" in mode 1
    w->plan()->setAbsolutePosition(0);
    env.scripted.queueAnswer(prompt::No);
    w->QuotaInteressi_Imposta();
    EXPECT_FALSE(w->modified());
    env.scripted.queueAnswer(prompt::Yes);
    w->QuotaCapitale_Imposta();
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(w->cmdSalva()->isEnabled());
    EXPECT_FALSE(w->cmdStampa()->isEnabled());

    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Cancel);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?")});
    // Yes, then No at the overwrite: the save did not happen, the window stays.
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::No);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->modified());
    env.scripted.queueAnswer(prompt::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PlanEditorWindow, FailedOrRefusedSaveKeepsTheEdits) {
    auto w = open(0);
    doubleClick(*w, 11);
    const QStringList plan = table("ZEL_Rate"), paid = payments();
    conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Pagamenti WHEN NEW.PAG_NumeroRata = 3 "
                              "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    env.scripted.queueAnswer(prompt::Yes);  // capital
    env.scripted.queueAnswer(prompt::Yes);  // overwrite
    EXPECT_FALSE(w->cmdSalva_Click());
    EXPECT_EQ(table("ZEL_Rate"), plan);
    EXPECT_EQ(payments(), paid);
    EXPECT_EQ(w->plan()->rowAt(11).status(), wa::StatusDeleted);
    EXPECT_TRUE(w->cmdSalva()->isEnabled());
    EXPECT_TRUE(w->modified());
    conn->exec(QStringLiteral("DROP TRIGGER refuse"));

    // Another window saved the plan meanwhile.
    conn->exec(QStringLiteral("UPDATE ZEL_Rate SET RAT_VEImporto = 106 WHERE RAT_Rata = 5"));
    const QStringList other = table("ZEL_Rate");
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_FALSE(w->cmdSalva_Click());
    EXPECT_EQ(table("ZEL_Rate"), other);
    EXPECT_EQ(w->plan()->rowAt(11).status(), wa::StatusDeleted);
    ASSERT_EQ(messages().size(), 3);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[2], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Scrittura Piano Ammortamento\r\n"), QStringLiteral("ZEL")));
}

TEST_F(PlanEditorWindow, EveryRowDeletedEmptiesThePlanAndItsPaymentsAndTheSaveGoesOff) {
    auto w = open(0);
    for (int row = 0; row < 12; ++row) doubleClick(*w, row);
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Yes);  // capital
    env.scripted.queueAnswer(prompt::Yes);  // overwrite
    EXPECT_TRUE(w->cmdSalva_Click());
    EXPECT_TRUE(table("ZEL_Rate").isEmpty());
    EXPECT_EQ(payments(), QStringList{QStringLiteral("2|False")});  // only the one typed by hand
    // Read again, the plan is gone: the warning, and nothing left to save.
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(fixture::shown(env.scripted.messages()[2]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "ZEL",
                             "Attenzione !!\r\nLa funzione è attivabile solo in presenza di un "
                             "Piano di Ammortamento memorizzato"));
    EXPECT_FALSE(w->cmdSalva()->isEnabled());
    EXPECT_FALSE(w->modified());
}

TEST_F(PlanEditorWindow, EmptyStoredPlanWarnsAndCloses) {
    conn->exec(QStringLiteral("DELETE FROM ZEL_RateRic"));
    auto w = open(1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Attenzione !!\r\nLa funzione è attivabile solo in presenza di un "
                                                     "Piano di Ammortamento memorizzato")});
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PlanEditorWindow, AnUnreadablePlanShowsTheReadersBoxAloneAndCloses) {
    conn->exec(QStringLiteral("ALTER TABLE ZEL_Rate RENAME TO ZEL_Rate_gone"));
    auto w = open(0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], QStringLiteral("Errore: 80040E14\r\n"),
                                    QStringLiteral("\r\nOperazione: Lettura Piano di Ammortamento\r\n"), QStringLiteral("ZEL")));
    EXPECT_FALSE(w->isVisible());
    conn->exec(QStringLiteral("ALTER TABLE ZEL_Rate_gone RENAME TO ZEL_Rate"));
}

TEST_F(PlanEditorWindow, LeavingTheTotalsOrThePaidColumnGoesToTheFirstRate) {
    auto w = open(0);
    grid::DataGrid* g = w->TDBGrid2();
    EXPECT_TRUE(g->setCurrentRow(12));  // the totals row
    EXPECT_FALSE(w->leaveCell());
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 2);
    // Enter on "P" of the last instalment: the first instalment's rate, never the totals.
    EXPECT_TRUE(g->setCurrentRow(11));
    EXPECT_TRUE(g->setCurrentColumn(11));
    QApplication::processEvents();
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 2);
    // A refused rate keeps the cell, with its message.
    EXPECT_TRUE(g->setCurrentRow(3));
    EXPECT_TRUE(g->setCurrentColumn(2));
    QApplication::processEvents();
    g->editCurrentCell();
    g->setCurrentCellText(QStringLiteral("100,5"));
    EXPECT_FALSE(w->leaveCell());
    EXPECT_EQ(messages().size(), 1);
}

// Enter moves on over the columns that take no focus: the instalment and the residual
// capital are computed, the hidden currency is skipped, the last stop is the mode's own.
TEST_F(PlanEditorWindow, EnterMovesOnlyToColumnsThatTakeTheFocus) {
    struct Case {
        int operazione;
        int from, to;
    } cases[] = {{0, 1, 2}, {0, 2, 6}, {0, 6, 8}, {0, 8, 11}, {1, 2, 6}, {1, 8, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operazione << ": " << c.from << " -> " << c.to);
        auto w = open(c.operazione);
        grid::DataGrid* g = w->TDBGrid2();
        g->setFocus();
        EXPECT_TRUE(g->setCurrentRow(5));
        EXPECT_TRUE(g->setCurrentColumn(c.from));
        QApplication::processEvents();
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(g->currentRow(), 5);
        EXPECT_EQ(g->currentColumn(), c.to);
    }
    // A rate typed and Enter: taken, and the interest quota is the cell to type next.
    auto w = open(0);
    grid::DataGrid* g = w->TDBGrid2();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(5));
    EXPECT_TRUE(g->setCurrentColumn(2));
    QApplication::processEvents();
    g->editCurrentCell();
    g->setCurrentCellText(QStringLiteral("6"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->currentColumn(), 6);
    EXPECT_DOUBLE_EQ(w->plan()->rowAt(5).getDouble(F::XXX_PInteresse), 6.0);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(PlanEditorWindow, EachModeItsOwnEditorTheSameModeBroughtForward) {
    const QString key = QLatin1String(shell::windowKey::ZEL_PIANOMANUALE);
    shell::registerWindow(key, [](QWidget* parent) { return new frmZELPianoAmmManuale(parent); });
    const auto openIn = [&](int operazione) {
        QPointer<QWidget> w = shell::openMortgageWindow(key, nullptr, {{QStringLiteral("Operazione"), operazione}});
        QApplication::processEvents();  // its load, on the first activation
        return w;
    };
    auto& s = modVORMain::shared();
    QPointer<QWidget> ricalcolo = openIn(1);
    ASSERT_TRUE(ricalcolo);
    EXPECT_TRUE(s.bPianoManuale);
    // The stored plan's editor opens beside the recalculated plan's, each on its own table.
    QPointer<QWidget> piano = openIn(0);
    ASSERT_TRUE(piano);
    EXPECT_NE(piano.data(), ricalcolo.data());
    EXPECT_TRUE(piano->isVisible());
    EXPECT_TRUE(ricalcolo->isVisible());
    EXPECT_EQ(static_cast<frmZELPianoAmmManuale*>(piano.data())->Operazione, 0);
    EXPECT_EQ(static_cast<frmZELPianoAmmManuale*>(ricalcolo.data())->Operazione, 1);
    EXPECT_EQ(piano->windowTitle(), QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento"));
    EXPECT_EQ(ricalcolo->windowTitle(), QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento per Ricalcolo"));
    EXPECT_EQ(s.objZELPianoAmmManuale.data(), piano.data());
    // A second editor of one table would save over the first: the open one comes forward.
    const auto windows = QApplication::topLevelWidgets().size();
    EXPECT_EQ(openIn(1).data(), ricalcolo.data());
    EXPECT_EQ(s.objZELPianoAmmManuale.data(), ricalcolo.data());
    EXPECT_EQ(openIn(0).data(), piano.data());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_TRUE(env.scripted.messages().empty());

    // Either one's close clears the flag, the other stays; that mode opens anew.
    piano->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(piano);
    EXPECT_FALSE(s.bPianoManuale);
    ASSERT_TRUE(ricalcolo);
    EXPECT_TRUE(ricalcolo->isVisible());
    piano = openIn(0);
    ASSERT_TRUE(piano);
    EXPECT_TRUE(s.bPianoManuale);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);

    // Both go with the close block.
    EXPECT_TRUE(shell::closeMortgageWindows());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(piano);
    EXPECT_FALSE(ricalcolo);
    EXPECT_FALSE(s.bPianoManuale);
    shell::registerWindow(key, {});
}

TEST_F(PlanEditorWindow, PrintsTheRecalculationPlanUnderThePlanCode) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTORIC_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01.RPT")));
    conn->exec(QStringLiteral("UPDATE ZEL_RateRic SET RAT_VEImporto = 777.5 WHERE RAT_Rata = 7"));
    auto w = open(1);
    w->cmdStampa()->click();
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento per Ricalcolo"));
    const QString pdf = env.program.filePath(QStringLiteral("manuale.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("777,50"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("28/12/2005"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Sì")), 4) << text.toStdString();  // the four paid instalments
    db::Connection& interno = *support::Ambiente().ConnInterno();
    auto header = interno.query(QStringLiteral("SELECT DisponibileX18, DisponibileY02, CodiceReport FROM VOR_HReports"));
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.getText(0), QStringLiteral("Piano di Ammortamento"));
    EXPECT_EQ(header.getDouble(1), 5.25);  // MUTUO03 in both modes
    EXPECT_EQ(header.getText(2), QStringLiteral("ZEL_PIANOAMMORTAMENTO_01"));
    // Mode 0: the same header from MUTUO03. Its template, ZEL_PIANOAMMORTAMENTO_01's own,
    // comes with the plan window: its printout is not looked at here.
    w.reset();
    interno.exec(QStringLiteral("UPDATE VOR_HReports SET DisponibileY02 = 0, CodiceReport = ' '"));
    auto mode0 = open(0);
    mode0->cmdStampa()->click();
    auto again = interno.query(QStringLiteral("SELECT DisponibileY02, CodiceReport FROM VOR_HReports"));
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.getDouble(0), 5.25);
    EXPECT_EQ(again.getText(1), QStringLiteral("ZEL_PIANOAMMORTAMENTO_01"));
    shell::setLaunchPause(std::nullopt);
}

// A contract rate stored as no number stops the print after the general heading, with the
// launch's box, in either mode; a blank one prints 0.
TEST_F(PlanEditorWindow, AContractRateThatIsNoNumberStopsThePrint) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    for (const char* code : {"ZEL_PIANOAMMORTAMENTO_01", "ZEL_PIANOAMMORTAMENTORIC_01"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/") + QLatin1String(code) + QStringLiteral(".RPT"),
                                support::Ambiente().PathReports() + QLatin1String(code) + QStringLiteral(".RPT")));
    db::Connection& interno = *support::Ambiente().ConnInterno();
    for (int operazione : {0, 1}) {
        SCOPED_TRACE(operazione);
        auto w = open(operazione);
        conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = 'abc' WHERE Codice = 'MUTUO03'"));
        interno.exec(QStringLiteral("UPDATE VOR_HReports SET DisponibileY02 = 9, CodiceReport = ' '"));
        env.scripted.clear();
        w->cmdStampa()->click();
        EXPECT_EQ(fixture::nextPreview(0), nullptr);
        ASSERT_EQ(env.scripted.messages().size(), 1u);
        EXPECT_EQ(fixture::shown(env.scripted.messages()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                                 QStringLiteral("Attenzione !!\r\nErrore 13 \"abc\" non è un numero\r\n"
                                                "Lancio Rapporto ZEL_PIANOAMMORTAMENTO_01")));
        auto header = interno.query(QStringLiteral("SELECT CodiceReport FROM VOR_HReports"));
        ASSERT_TRUE(header.next());
        EXPECT_EQ(header.getText(0), QStringLiteral("ZEL_PIANOAMMORTAMENTO_01"));  // the heading was written

        conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = ' ' WHERE Codice = 'MUTUO03'"));
        env.scripted.clear();
        w->cmdStampa()->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr) << messages().join(QLatin1Char('|')).toStdString();
        delete preview;
        auto rate = interno.query(QStringLiteral("SELECT DisponibileY02 FROM VOR_HReports"));
        ASSERT_TRUE(rate.next());
        EXPECT_EQ(rate.getDouble(0), 0.0);
        conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '5,25' WHERE Codice = 'MUTUO03'"));
    }
    shell::setLaunchPause(std::nullopt);
}

// Each plan the editor edits prints through its template, for a mortgage in either
// currency: the rows as stored, the instalment of the seventh changed.
TEST_F(PlanEditorWindow, PrintsEachPlanInEitherCurrency) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    for (const char* code : {"ZEL_PIANOAMMORTAMENTO_01", "ZEL_PIANOAMMORTAMENTORIC_01"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/") + QLatin1String(code) + QStringLiteral(".RPT"),
                                support::Ambiente().PathReports() + QLatin1String(code) + QStringLiteral(".RPT")));
    for (const char* table : {"ZEL_Rate", "ZEL_RateRic"})
        conn->exec(QStringLiteral("UPDATE %1 SET RAT_VEImporto = 777.5, RAT_VLImporto = ? WHERE RAT_Rata = 7")
                       .arg(QLatin1String(table)),
                   {currency::EuroInLire(777.5)});
    const struct {
        int operazione;
        bool lire;
        QStringList row7;  // the fragments of the seventh instalment's line, in order
    } cases[] = {
        // Instalment, interest quota, capital quota, capital repaid so far.
        {0, false, {"7", "28/07/2005", "5,250", "777,50", "677,50", "100,00", "700,00"}},
        {0, true, {"7", "28/07/2005", "5,250", "1.505.450", "1.311.823", "193.627", "1.355.389"}},
        // Both currencies, as the recalculation plan keeps them.
        {1, false, {"7", "28/07/2005", "5,250", "1.505.450", "777,50", "193.627", "100,00"}},
        {1, true, {"7", "28/07/2005", "5,250", "1.505.450", "777,50", "193.627", "100,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("Operazione %1, Lire %2").arg(c.operazione).arg(c.lire).toStdString());
        mortgage::Parameters p = mortgage::readParameters(*conn).values;
        p.lire = c.lire;
        p.importo = c.lire ? QStringLiteral("2.323.524") : QStringLiteral("1.200,00");
        mortgage::saveParameters(*conn, p);
        env.scripted.clear();
        auto w = open(c.operazione);
        w->cmdStampa()->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr) << messages().join(QLatin1Char('|')).toStdString();
        const QString pdf = env.program.filePath(QStringLiteral("manuale.pdf"));
        ASSERT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        const QString text = fixture::pdfText(pdf);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(fixture::lineWith(text, c.row7).isEmpty()) << text.toStdString();
        EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("12"), QStringLiteral("28/12/2005")}).isEmpty())
            << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();  // no amount cut
        EXPECT_FALSE(text.contains(QStringLiteral("Nessun elemento da stampare"))) << text.toStdString();
    }
    shell::setLaunchPause(std::nullopt);
}

// The header's locked fields: Enter moves on as Tab does, and the capital keeps the
// focus while it holds 0 or less, with no message.
TEST_F(PlanEditorWindow, HeaderRatesShowWhatIsStored) {
    const auto rates = [](const frmZELPianoAmmManuale& w) {
        return w.findChild<QLineEdit*>(QStringLiteral("txtTasso"))->text() + QLatin1Char('|') +
               w.findChild<QLineEdit*>(QStringLiteral("txtTassoIniziale"))->text();
    };
    EXPECT_EQ(rates(*open(0)), QStringLiteral("5,250|"));  // no initial rate stored: empty
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '0' WHERE Codice = 'MUTUO05'"));
    EXPECT_EQ(rates(*open(0)), QStringLiteral("5,250|0,000"));
    // The count of initial instalments shows as a number, whatever its stored text.
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '03' WHERE Codice = 'MUTUO04'"));
    EXPECT_EQ(open(0)->findChild<QLineEdit*>(QStringLiteral("txtRateIniziali"))->text(), QStringLiteral("3"));
}

TEST_F(PlanEditorWindow, HeaderFieldsMoveOnWithEnterAndHoldAZeroCapital) {
    auto w = open(1);
    w->activateWindow();
    w->txtCapitale()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->txtCapitale()->hasFocus());
    QTest::keyClick(w->txtCapitale(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w->txtRate()->hasFocus());

    w->txtCapitale()->setFocus();
    QApplication::processEvents();
    w->txtCapitale()->setText(QStringLiteral("0,00"));
    QTest::keyClick(w->txtCapitale(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w->txtCapitale()->hasFocus());
    EXPECT_TRUE(messages().isEmpty());
}


// Coming into the grid from another control starts at the first instalment's rate,
// wherever the cursor was left.
TEST_F(PlanEditorWindow, TheGridTakingTheFocusStartsAtTheFirstRate) {
    auto w = open(0);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    grid::DataGrid* g = w->TDBGrid2();
    EXPECT_TRUE(g->setCurrentRow(6));
    EXPECT_TRUE(g->setCurrentColumn(8));
    w->txtCapitale()->setFocus();
    QApplication::processEvents();
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 2);
}

TEST_F(PlanEditorWindow, OpensWithTheFocusInTheGridAtTheFirstRate) {
    auto w = std::make_unique<frmZELPianoAmmManuale>();
    w->Operazione = 1;
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QApplication::processEvents();  // the first activation shows the plan
    grid::DataGrid* g = w->TDBGrid2();
    ASSERT_EQ(w->plan()->recordCount(), 13);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 2);
    EXPECT_EQ(w->txtCapitale()->palette().color(QPalette::Base),
              w->txtRate()->palette().color(QPalette::Base));  // no heading box highlighted
}

TEST_F(PlanEditorWindow, AMortgageWithoutItsMainKeyShowsTheDisplayBoxAndCloses) {
    conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO01'"));
    auto w = open(0);
    ASSERT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Visualizzazione Piano di Ammortamento\r\n"),
                                    QStringLiteral("ZEL")));
    EXPECT_FALSE(w->isVisible());
}

// Parameters the header cannot show as stored (a key missing, a list position no list
// has) give the display box and the window closes: shown, the defaults would stand in
// the header as the mortgage's.
TEST_F(PlanEditorWindow, ParametersMissingOrOutOfTheirListsShowTheDisplayBoxAndClose) {
    const mortgage::Parameters stored = fixture::mortgageParameters("1", "1.200,00");
    const char* damages[] = {
        "DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO02'",
        "DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO03'",
        "DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO04'",
        "DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO05'",
        "UPDATE VOR_TabKeys SET BAS_Numerico = 5 WHERE Codice = 'MUTUO03'",
        "UPDATE VOR_TabKeys SET BAS_Numerico = 2 WHERE Codice = 'MUTUO04'",
        "UPDATE VOR_TabKeys SET BAS_Numerico = -1 WHERE Codice = 'MUTUO05'",
        "UPDATE VOR_TabKeys SET BAS_Numerico = 3000 WHERE Codice = 'MUTUO01'",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        mortgage::saveParameters(*conn, stored);
        conn->exec(QString::fromLatin1(damage));
        env.scripted.clear();
        auto w = open(0);
        ASSERT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Visualizzazione Piano di Ammortamento\r\n"),
                                        QStringLiteral("ZEL")));
        EXPECT_FALSE(w->isVisible());
    }
    // The whole record opens the plan.
    mortgage::saveParameters(*conn, stored);
    env.scripted.clear();
    auto w = open(0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral(" | ")).toStdString();
    w->close();
}

TEST_F(PlanEditorWindow, TheCaptionNamesTheModeBeforeTheWindowShows) {
    auto w = std::make_unique<frmZELPianoAmmManuale>();
    w->Operazione = 1;
    w->show();  // the plan is read at the activation that follows
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento per Ricalcolo"));
    w->Form_Activate();
    w->close();
}

// The width follows the header: a resize changes only the height, and the grid fills it
// under the header.
TEST_F(PlanEditorWindow, AResizeChangesOnlyTheHeight) {
    auto w = open(0);
    QApplication::processEvents();
    const int width = w->width();
    for (const int dw : {200, -200}) {
        SCOPED_TRACE(dw);
        const int height = w->height() + 60;
        w->resize(width + dw, height);
        QApplication::processEvents();
        EXPECT_EQ(w->width(), width);
        EXPECT_EQ(w->height(), height);
        EXPECT_EQ(w->TDBGrid2()->geometry().bottom(), w->height() - 1);
    }
}

// The heading's controls at their design's twips, in its faces and colours; the locked
// lists take the focus in the tab order and keep their choice.
TEST_F(PlanEditorWindow, TheHeadingStandsAtItsTwipsAndItsListsTakeTheFocus) {
    auto w = open(0);
    QApplication::processEvents();
    using modVORComune::toPixels;
    const struct {
        const char* name;
        int left, top, width, height;
    } places[] = {
        {"txtCapitale", 1290, 165, 1365, 360},     {"txtRate", 4020, 165, 405, 360},
        {"txtRecords", 4440, 165, 405, 360},       {"txtTasso", 6120, 165, 705, 360},
        {"cmbTipoMutuo", 7350, 165, 2055, 360},    {"cmbRateIniziali", 1290, 590, 1725, 360},
        {"txtRateIniziali", 4020, 590, 405, 360},  {"txtTassoIniziale", 6120, 590, 705, 360},
        {"cmbTipoTassoIniziale", 7350, 590, 2055, 360}, {"txtData", 1290, 1015, 1275, 360},
        {"txtFrequenza", 4020, 1015, 405, 360},    {"cmdSalva", 9450, 120, 1335, 765},
        {"cmdStampa", 9450, 900, 1335, 765},       {"cmdCapitaleCostante", 10785, 120, 1335, 765},
        {"cmdInteresseCostante", 10785, 900, 1335, 765}, {"ProgressBar1", 60, 1500, 9345, 150},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        auto* c = w->findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->geometry(), QRect(toPixels(p.left), toPixels(p.top), toPixels(p.width), toPixels(p.height)));
        if (!qobject_cast<QPushButton*>(c) && p.name[0] != 'P') {
            EXPECT_EQ(c->font().family(), QStringLiteral("Tahoma"));
            EXPECT_DOUBLE_EQ(c->font().pointSizeF(), 9.75);
            EXPECT_EQ(c->palette().color(QPalette::Text), QColor(Qt::blue));
        }
    }
    QLabel* frequenza = nullptr;
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy() && l->buddy()->objectName() == QLatin1String("txtFrequenza")) frequenza = l;
    ASSERT_NE(frequenza, nullptr);
    EXPECT_EQ(frequenza->text(), QStringLiteral("Frequenza Rimborsi  (Mesi)"));
    EXPECT_EQ(frequenza->geometry(), QRect(toPixels(2760), toPixels(1000), toPixels(1245), toPixels(390)));
    EXPECT_EQ(frequenza->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("Frame1"))->height(), toPixels(1695));
    EXPECT_EQ(w->TDBGrid2()->geometry().top(), toPixels(1695));
    EXPECT_EQ(w->cmdCapitaleCostante()->accessibleName(), QStringLiteral("Quota Capitale Costante"));

    // Tab from the rate reaches the type list, which keeps its choice under the keys.
    auto* tipo = w->findChild<QComboBox*>(QStringLiteral("cmbTipoMutuo"));
    auto* tasso = w->findChild<QLineEdit*>(QStringLiteral("txtTasso"));
    w->activateWindow();
    tasso->setFocus();
    QApplication::processEvents();
    QTest::keyClick(tasso, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_TRUE(tipo->hasFocus());
    const int chosen = tipo->currentIndex();
    for (const Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_I}) QTest::keyClick(tipo, k);
    EXPECT_EQ(tipo->currentIndex(), chosen);
    QTest::keyClick(tipo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("cmbRateIniziali"))->hasFocus());
}

// Both currency flags of the printout are the mortgage's, whatever the environment shows:
// the template's masks follow Divisa, and a Euro plan keeps its cents.
TEST_F(PlanEditorWindow, ThePrintsDivisaAndN03FollowTheMortgage) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTO_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTO_01.RPT")));
    support::Ambiente().setValutaLire(true);  // the bank side shows Lire; the mortgage is in Euro
    auto w = open(0);
    w->cmdStampa()->click();
    delete fixture::nextPreview(0);
    auto& interno = *support::Ambiente().ConnInterno();
    EXPECT_FALSE(interno.scalar(QStringLiteral("SELECT DisponibileN03 FROM VOR_HReports")).toBool());
    EXPECT_FALSE(interno.scalar(QStringLiteral("SELECT Divisa FROM VOR_HReports")).toBool());
    support::Ambiente().setValutaLire(false);
    shell::setLaunchPause(std::nullopt);
}

// No column of the plan grid takes a width from the user.
TEST_F(PlanEditorWindow, NoColumnIsResizedByTheUser) {
    auto w = open(1);
    QHeaderView* header = w->TDBGrid2()->horizontalHeader();
    for (int c = 0; c < w->TDBGrid2()->columnCount(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::Fixed);
    }
}

// The editor takes neither Esc nor F10: only Salva saves, only the close box closes. Esc
// in a cell being edited still leaves the cell.
TEST_F(PlanEditorWindow, NeitherEscNorF10ActsOnTheEditor) {
    auto w = open(1);
    w->plan()->setAbsolutePosition(0);
    env.scripted.queueAnswer(prompt::Yes);
    w->QuotaCapitale_Imposta();
    ASSERT_TRUE(w->modified());
    env.scripted.clear();
    w->TDBGrid2()->setFocus();
    QTest::keyClick(w->TDBGrid2(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_TRUE(w->modified());
    QTest::keyClick(w->TDBGrid2(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->txtCapitale(), Qt::Key_Escape);  // from a heading field as well
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

    grid::DataGrid* g = w->TDBGrid2();
    w->plan()->setAbsolutePosition(0);
    EXPECT_TRUE(g->syncFromWorkArea());
    EXPECT_TRUE(g->setCurrentColumn(6));  // an interest quota
    g->editCurrentCell();
    QApplication::processEvents();
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The columns shown are the mortgage's currency's, whatever currency the bank side shows.
TEST_F(PlanEditorWindow, ShowsTheMortgagesCurrencyColumnsWhateverTheBankSideShows) {
    const bool before = support::Ambiente().ValutaLire();
    for (const bool lire : {true, false}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        mortgage::Parameters p = mortgage::readParameters(*conn).values;
        p.lire = lire;
        p.importo = lire ? QStringLiteral("2.323.524") : QStringLiteral("1.200,00");
        mortgage::saveParameters(*conn, p);
        support::Ambiente().setValutaLire(!lire);
        auto w = open(0);
        for (int col = 3; col <= 10; ++col) {
            const bool lireColumn = col % 2 == 1;  // 3, 5, 7, 9 in Lire; 4, 6, 8, 10 in Euro
            EXPECT_EQ(w->TDBGrid2()->isColumnHidden(col), lireColumn != lire) << col;
        }
    }
    support::Ambiente().setValutaLire(before);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The frequency index gives the months between instalments and the instalments a year;
// an index none of the list's (5) is refused naming its key, where it was taken as monthly.
TEST_F(PlanEditorWindow, TheFrequencyGivesTheMonthsAndTheInstalmentCount) {
    {
        conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Numerico = 5 WHERE Codice = 'MUTUO02'"));
        auto w = open(0);
        ASSERT_EQ(messages().size(), 1) << messages().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(fixture::shown(env.scripted.messages()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("ZEL"),
                                 QStringLiteral("Errore: 5\r\nChiave MUTUO02: Frequenza non valida\r\n"
                                                "Operazione: Visualizzazione Piano di Ammortamento\r\n")));
        env.scripted.clear();
    }
    const struct {
        int frequenza;
        const char* months;
        const char* count;
    } cases[] = {{0, "1", "12"}, {1, "3", "4"}, {2, "6", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequenza);
        conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Numerico = ? WHERE Codice = 'MUTUO02'"), {c.frequenza});
        auto w = open(0);
        const auto* months = w->findChild<QLineEdit*>(QStringLiteral("txtFrequenza"));
        ASSERT_NE(months, nullptr);
        EXPECT_EQ(months->text(), QLatin1String(c.months));
        EXPECT_EQ(w->txtRate()->text(), QLatin1String(c.count));
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A value typed into a row marked deleted restores the row, and the row counts again at
// once in the capital repaid, the totals and the capital still owed.
TEST_F(PlanEditorWindow, ATypedValueRestoresADeletedRowIntoTheSums) {
    auto w = open(0);
    grid::DataGrid* g = w->TDBGrid2();
    doubleClick(*w, 2);
    ASSERT_EQ(w->plan()->rowAt(2).status(), wa::StatusDeleted);
    ASSERT_EQ(w->capitaleRimborsato(), 1100.0);
    ASSERT_TRUE(g->setCurrentRow(2));
    ASSERT_TRUE(g->setCurrentColumn(6));  // the interest quota, typed as it stands
    g->editCurrentCell();
    QApplication::processEvents();
    ASSERT_TRUE(g->isEditing());
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("6,00"));
    ASSERT_TRUE(g->setCurrentColumn(2));
    QApplication::processEvents();
    EXPECT_EQ(w->plan()->rowAt(2).status(), wa::StatusChanged);
    EXPECT_EQ(w->capitaleRimborsato(), 1200.0);
    EXPECT_EQ(w->plan()->rowAt(12).getDouble(F::XXX_VERataC), 1200.0);
    EXPECT_EQ(w->plan()->rowAt(12).getDouble(F::XXX_VEDebitoR), 0.0);
    EXPECT_EQ(w->plan()->rowAt(12).getDouble(F::XXX_VERata), 12 * 105.0 + 1);

    // The paid mark ticked on a deleted instalment brings it back as well.
    doubleClick(*w, 5);
    ASSERT_EQ(w->capitaleRimborsato(), 1100.0);
    ASSERT_TRUE(g->setCurrentRow(5));
    ASSERT_TRUE(g->setCurrentColumn(11));
    QTest::keyClick(g, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(w->plan()->rowAt(5).getBool(F::XXX_Stato));
    EXPECT_EQ(w->plan()->rowAt(5).status(), wa::StatusChanged);
    EXPECT_EQ(w->capitaleRimborsato(), 1200.0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A quota typed in the plan's currency writes its twin as the twin's mask writes it:
// whole Lire beside the Euro typed.
TEST_F(PlanEditorWindow, AQuotaTypedWritesItsTwinAtTheTwinsMask) {
    auto w = open(0);
    grid::DataGrid* g = w->TDBGrid2();
    const struct {
        int column, twin;
        const char* typed;
        double expected;
    } cases[] = {{8, F::XXX_VLRataC, "100,01", 193646.0}, {6, F::XXX_VLRataI, "5,01", 9701.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(g->setCurrentRow(0));
        ASSERT_TRUE(g->setCurrentColumn(c.column));
        g->editCurrentCell();
        QApplication::processEvents();
        ASSERT_TRUE(g->isEditing());
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        ASSERT_TRUE(g->setCurrentColumn(2));
        QApplication::processEvents();
        EXPECT_EQ(w->plan()->rowAt(0).getDouble(c.twin), c.expected);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// A click on a cell that takes no focus (the instalment, the residual, "S" of the stored
// plan) leaves the cursor where it was; the quotas take it.
TEST_F(PlanEditorWindow, ACellThatTakesNoFocusKeepsTheCursorWhereItWas) {
    auto w = open(0);
    grid::DataGrid* g = w->TDBGrid2();
    const struct {
        int column;
        bool takes;
    } cases[] = {{4, false}, {10, false}, {12, false}, {8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        ASSERT_TRUE(g->setCurrentRow(1));
        ASSERT_TRUE(g->setCurrentColumn(2));
        const QRect cell = g->visualRect(g->model()->index(1, c.column));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
        EXPECT_EQ(g->currentColumn(), c.takes ? c.column : 2);
    }
    // A double click there still marks the cursor's row, as on any of its cells.
    ASSERT_TRUE(g->setCurrentRow(1));
    ASSERT_TRUE(g->setCurrentColumn(2));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 4)).center());
    QApplication::processEvents();
    EXPECT_EQ(g->currentColumn(), 2);
    EXPECT_EQ(w->plan()->rowAt(1).status(), wa::StatusDeleted);
}
