// The rate-table window driven as a user drives it: lists of each kind, a new account
// table typed from the keyboard, saved and read again; general tables read only.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/grid_model.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "platform/workarea.h"
#include "reference/frmVORInteressi.h"
#include "reference/interessi_store.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" ; ").toStdString(); }

namespace {

using namespace interessi;

class InteressiWindow : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(fixture::d(2024, 5, 17));
        shell::setLaunchPause(0);
        support::Ambiente().setValutaLire(true);
        general = f.addRateTable(fixture::Internal, "TASSO_01", {{fixture::d(2024, 1, 1), 4.0}});
        f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 2"));
        env.openAccount();
    }
    void TearDown() override {
        w.reset();
        env.closeAccount();
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    void open() {
        w = std::make_unique<frmVORInteressi>();
        w->resize(600, 600);  // narrower than the rows need
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
    }
    // A new account table without a description, a rate 6 typed under it and left by Tab.
    void newTableWithARateTyped() {
        open();
        w->Option1(2)->click();
        grid::DataGrid* g = w->TDBGrid1();
        w->AddNew();
        ASSERT_EQ(w->TDBGrid2()->currentRow(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        g->setFocus();
        ASSERT_TRUE(g->setCurrentRow(0));
        ASSERT_TRUE(g->setCurrentColumn(4));
        QTest::keyClick(focus(), '6');
        QTest::keyClick(focus(), Qt::Key_Tab);
    }
    // The same, then a save stopped for its missing description with the user sent there,
    // "Nuova" typed in it and not left.
    void newTableSentToItsDescription() {
        ASSERT_NO_FATAL_FAILURE(newTableWithARateTyped());
        w->Update();
        ASSERT_TRUE(w->TDBGrid2()->isEditing());
        for (QChar ch : QString("Nuova")) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    // Drops every account table but 0001 and closes the window, answering No to its question.
    void dropTheNewTablesAndClose() {
        f.conto().exec("DELETE FROM VOR_InteressiR WHERE TIR_IDTestata IN (SELECT TIN_ID FROM VOR_InteressiT WHERE Codice <> '0001')");
        f.conto().exec("DELETE FROM VOR_InteressiT WHERE Codice <> '0001'");
        prompts.clear();
        prompts.queueAnswer(prompt::No);
        w.reset();
    }
    QWidget* focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->TDBGrid1();
    }
    // Each field is typed and then Enter pressed.
    void enter(const QStringList& fields) {
        for (const QString& text : fields) {
            for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
            QTest::keyClick(focus(), Qt::Key_Return);
        }
    }
    wa::WorkArea& rows() { return *w->WorkAreaTassi(); }
    // The text of the preview Stampa opened (closed afterwards); empty when none opened.
    QString printed() {
        QCoreApplication::processEvents();
        QTest::qWait(20);
        report::ReportPreview* preview = fixture::nextPreview(0);
        if (!preview) return {};
        const QString pdf = f.folder() + "/stampa.pdf";
        const bool written = preview->document().writePdf(pdf);
        delete preview;
        if (!written) return {};
        return fixture::pdfText(pdf);
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORInteressi> w;
    int general = 0;
};

TEST_F(InteressiWindow, NewTableTypedInLireSavedInEuroModeReadsBackAsTyped) {
    open();
    EXPECT_EQ(w->nTipoElenco(), 0);  // the reference rates first
    EXPECT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    ASSERT_TRUE(w->Option1(2)->isEnabled());
    // An empty account list starts a new table at once, with a first row, and sends the
    // user to its description: nothing typed yet, leaving the rows grid asks nothing.
    w->Option1(2)->click();
    EXPECT_EQ(w->nTipoElenco(), 2);
    ASSERT_TRUE(w->Command1()->isVisible());
    EXPECT_TRUE(prompts.calls().empty());
    prompts.clear();
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "0001");
    EXPECT_FALSE(w->Command1()->isEnabled());
    enter({"Tassi debitori"});

    // Three dated two-band rows in Lire, from the day cell of the first row.
    grid::DataGrid* g = w->TDBGrid1();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(1));
    enter({"1", "1", "2024", "5", "10000000", "6", "0"});
    enter({"1", "4", "2024", "4", "20000000", "5", "0"});
    enter({"1", "7", "2024", "3", "30000000", "4", "0"});
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    // The row offered next carries the last bands; the user drops it.
    ASSERT_EQ(rows().recordCount(), 4);
    EXPECT_EQ(rows().rowAt(3).getDate(XXX_DataRuriridomento), fixture::d(2024, 8, 1));
    rows().setStatusAt(3, wa::StatusDeleted);

    support::Ambiente().setValutaLire(false);
    w->Valuta();
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_TRUE(w->Command1()->isEnabled());
    w->close();
    w.reset();

    open();
    w->Option1(2)->click();
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Descrizione), "Tassi debitori");
    ASSERT_EQ(rows().recordCount(), 3);
    const double lire[3] = {10'000'000, 20'000'000, 30'000'000};
    const float rates[3][2] = {{5, 6}, {4, 5}, {3, 4}};
    const int months[3] = {1, 4, 7};
    for (int i = 0; i < 3; ++i) {
        const wa::RowRef r = rows().rowAt(i);
        EXPECT_EQ(r.getDate(XXX_DataRuriridomento), fixture::d(2024, months[i], 1)) << i;
        EXPECT_EQ(r.getDouble(XXX_PInteresse), rates[i][0]) << i;
        EXPECT_EQ(r.getDouble(XXX_PInteresse1), rates[i][1]) << i;
        EXPECT_EQ(r.getDouble(XXX_VLInteresse), lire[i]) << i;
        EXPECT_DOUBLE_EQ(r.getDouble(XXX_VEInteresse), lire[i] / 1936.27) << i;
        EXPECT_EQ(r.getDouble(XXX_VLInteresse1), 0) << i;
    }
    EXPECT_EQ(w->txtTassoMedio()->text(), "4,5000");  // 91 days at 5, 91 at 4
    // The window is wide enough for every column shown.
    int shown = 0;
    for (int c = 0; c < w->TDBGrid1()->columnCount(); ++c)
        if (w->TDBGrid1()->column(c).visible) shown += w->TDBGrid1()->columnWidth(c);
    EXPECT_GT(w->TDBGrid1()->width(), shown);
}

// A save that fails stores nothing, shows the box naming the table, and leaves the window
// as it was: both change flags on, the new table and its rows unsaved, the new-table
// button still off; the retry stores the table once.
TEST_F(InteressiWindow, AFailedSaveKeepsTheTableItsFlagsAndTheButtonAndTheRetryStoresItOnce) {
    open();
    prompts.queueAnswer(prompt::No);
    w->Option1(2)->click();
    prompts.clear();
    enter({"Tassi debitori"});
    grid::DataGrid* g = w->TDBGrid1();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(1));
    enter({"1", "1", "2024", "5", "0"});
    ASSERT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    conto->exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_InteressiR BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");

    w->Update();
    ASSERT_EQ(prompts.messages().size(), 1u);
    const prompt::ScriptedPrompt::Call box = prompts.messages()[0];
    EXPECT_TRUE(fixture::isErrorBox(box, "Errore: 80040E2F\r\nriga rifiutata",
                                    "\r\nOperazione: Scrittura Tabella Interessi Tassi debitori\r\n"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(conto->scalar("SELECT COUNT(*) FROM VOR_InteressiT"), vb::Variant(0LL));
    EXPECT_TRUE(w->bTestateModificate());
    EXPECT_TRUE(w->bTassiModificati());
    EXPECT_FALSE(w->Command1()->isEnabled());
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusNew);
    ASSERT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusNew);
    EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 5.0);

    conto->exec("DROP TRIGGER guasto");
    prompts.clear();
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    EXPECT_EQ(conto->scalar("SELECT COUNT(*) FROM VOR_InteressiT"), vb::Variant(1LL));
    // The typed row and the one offered after it, which carries its bands.
    EXPECT_EQ(conto->scalar("SELECT COUNT(*) FROM VOR_InteressiR"), vb::Variant(2LL));
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_FALSE(w->bTassiModificati());
    EXPECT_TRUE(w->Command1()->isEnabled());
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusRead);
}

// Starting to edit a header counts as changing it: an official table's description and a
// stored account table's are taken, their header marked changed at once, and the typed
// official description is stored by the save; a category table is never edited, and the
// rates of a general table stay read only.
TEST_F(InteressiWindow, EditingAHeaderMarksItChangedAndOnlyTheCategoryTablesRefuseIt) {
    const int category = f.addRateTable(fixture::Internal, "TASSO_19", {{fixture::d(2024, 1, 1), 6.0}});
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 1 WHERE TIN_ID = ?"), {category});
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    grid::DataGrid* headers = nullptr;
    grid::DataGrid* g = nullptr;
    const auto tip = [&headers] {
        QString text;
        emit headers->cellTip(0, 2, text);
        return text;
    };
    const struct {
        int list;  // the Option1 button
        bool edits;
    } cases[] = {{1, false}, {0, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        open();
        headers = w->TDBGrid2();
        g = w->TDBGrid1();
        w->Option1(c.list)->click();
        ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
        ASSERT_FALSE(w->bTestateModificate());
        headers->setFocus();
        EXPECT_TRUE(headers->setCurrentColumn(1));
        headers->editCurrentCell();
        EXPECT_EQ(headers->isEditing(), c.edits);
        EXPECT_EQ(w->bTestateModificate(), c.edits);
        EXPECT_EQ(w->WorkAreaTestateTassi()->status(), c.edits ? wa::StatusChanged : wa::StatusRead);
        EXPECT_EQ(tip(), c.edits ? "Tabella Tassi Modificata" : "Tabella Tassi OK");
        if (headers->isEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (c.list != 2) {
            EXPECT_TRUE(g->setCurrentRow(0));
            EXPECT_TRUE(g->setCurrentColumn(4));
            g->editCurrentCell();
            EXPECT_FALSE(g->isEditing());
        }
    }

    // An official table's description typed and saved reaches the internal database.
    open();
    headers = w->TDBGrid2();
    w->Option1(0)->click();
    headers->setFocus();
    EXPECT_TRUE(headers->setCurrentColumn(1));
    headers->editCurrentCell();
    ASSERT_TRUE(headers->isEditing());
    headers->setCurrentCellText(QStringLiteral("Ufficiale"));
    w->Update();
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_EQ(f.interno().scalar("SELECT Descrizione FROM VOR_InteressiT WHERE TIN_ID = ?", {general}).toString(),
              "Ufficiale");
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Descrizione), "Ufficiale");
}

// A new account table not yet saved is still listed after the window is activated again.
TEST_F(InteressiWindow, ANewTableNotYetSavedSurvivesActivation) {
    open();
    prompts.queueAnswer(prompt::No);
    w->Option1(2)->click();
    enter({"Nuova"});
    ASSERT_TRUE(w->bTestateModificate());
    w->activated();
    EXPECT_EQ(w->nTipoElenco(), 2);
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).getText(Descrizione), "Nuova");
}

// Activated again (another window left and this one come back), the window lists the
// reference-rate tables again and asks nothing; only tables typed and not saved keep
// their kind and list, which would otherwise be lost.
TEST_F(InteressiWindow, ActivatedAgainListsTheReferenceTablesUnlessTablesAreTyped) {
    f.addRateTable(fixture::Account, "CC_01", {{fixture::d(2024, 1, 1), 3.0}});
    open();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        w->Option1(2)->click();
        if (typed) {
            prompts.queueAnswer(prompt::No);
            w->AddNew();
            enter({"Nuova"});
        }
        ASSERT_EQ(w->nTipoElenco(), 2);
        prompts.clear();
        const int listed = w->WorkAreaTestateTassi()->recordCount();
        const bool changed = w->bTestateModificate();
        w->activated();
        w->activated();
        EXPECT_TRUE(prompts.messages().empty());
        EXPECT_EQ(w->bTestateModificate(), changed);
        if (!typed) {
            EXPECT_EQ(w->nTipoElenco(), 0);
            EXPECT_TRUE(w->Option1(0)->isChecked());
            ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
            EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).getText(Codice), "TASSO_01");
        } else {
            EXPECT_EQ(w->nTipoElenco(), 2);
            EXPECT_TRUE(w->Option1(2)->isChecked());
            EXPECT_EQ(w->WorkAreaTestateTassi()->recordCount(), listed);
        }
    }
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiT").toLongLong(), 1);
    prompts.clear();
    prompts.queueAnswer(prompt::No);
    w.reset();
}

// Another kind chosen with a new table typed and not saved asks the saving question:
// Cancel keeps the list and its option, No drops the table and the changed flag, Yes
// stores it before the other list comes.
TEST_F(InteressiWindow, AnotherKindChosenWithATableNotSavedAsksFirst) {
    struct Case {
        prompt::Answer answer;
        int kind;
        bool changed;
        long long stored;
    };
    for (const Case c : {Case{prompt::Cancel, 2, true, 0}, Case{prompt::No, 0, false, 0},
                         Case{prompt::Yes, 0, false, 1}}) {
        SCOPED_TRACE(int(c.answer));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiR"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiT"));
        open();
        prompts.queueAnswer(prompt::No);
        w->Option1(2)->click();
        enter({"Nuova"});
        ASSERT_TRUE(w->bTestateModificate());
        prompts.clear();
        prompts.queueAnswer(c.answer);
        w->Option1(0)->click();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages().front().text,
                  "I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?");
        EXPECT_EQ(w->nTipoElenco(), c.kind);
        EXPECT_EQ(w->Option1(c.kind)->isChecked(), true);
        EXPECT_EQ(w->bTestateModificate(), c.changed);
        EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiT WHERE Descrizione = 'Nuova'").toLongLong(),
                  c.stored);
        if (c.kind == 2) {
            ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
            EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).getText(Descrizione), "Nuova");
        }
        prompts.clear();
        prompts.queueAnswer(prompt::No);
        w.reset();
        prompts.clear();
    }
}

TEST_F(InteressiWindow, PrintsTheCurrentTableOfEitherKind) {
    // The catalogue rows the structure upgrade registers.
    f.interno().exec("INSERT INTO VOR_Reports (Codice, Descrizione, Attivo, Rpt_Rapporto, Rpt_F0T, Rpt_F1T, Rpt_F2T) "
                     "VALUES ('VOR_INTERESSI01', 'Tabulato Tabelle Interessi Standard', 1, 'VOR_INTERESSI01', 0, 0, 0),"
                     " ('VOR_INTERESSI02', 'Tabulato Tabelle Interessi', 1, 'VOR_INTERESSI02', 0, 1, 1)");
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    open();
    w->Stampa();  // the reference rates listed first
    QString text = printed();
    ASSERT_FALSE(text.isEmpty()) << (prompts.calls().empty() ? "" : prompts.calls()[0].text.toStdString());
    EXPECT_TRUE(text.contains("Tabella Tassi di Interesse Standard")) << text.toStdString();
    EXPECT_TRUE(text.contains("TASSO_01"));

    w->Option1(2)->click();
    w->Stampa();
    text = printed();
    EXPECT_TRUE(text.contains("Tabella Tassi di Interesse del Conto")) << text.toStdString();
    EXPECT_TRUE(text.contains("01/03/2023")) << text.toStdString();
    EXPECT_FALSE(text.contains("TASSO_01"));

    // A table not saved yet prints no table at all.
    prompts.queueAnswer(prompt::No);
    w->AddNew();
    w->Stampa();
    text = printed();
    EXPECT_FALSE(text.contains("01/03/2023")) << text.toStdString();
}

TEST_F(InteressiWindow, RowsDeletedAndRestoredByDoubleClickTipsAndSavingWhenLeavingTheRows) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}, {fixture::d(2023, 9, 1), 10.0}});
    open();
    grid::DataGrid* g = w->TDBGrid1();
    grid::DataGrid* headers = w->TDBGrid2();

    // The columns show their captions and rates whole.
    const QFontMetrics fm(g->font());
    EXPECT_GE(g->columnWidth(4), fm.horizontalAdvance("10,0000"));
    EXPECT_GE(headers->columnWidth(4), headers->horizontalHeader()->sectionSizeHint(4));
    // General tables: a double-click changes nothing.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 4)).center());
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusRead);
    EXPECT_FALSE(w->bTestateModificate());

    w->Option1(2)->click();
    ASSERT_EQ(rows().recordCount(), 2);
    const auto tip = [](grid::DataGrid* grid, int row, int col) {
        QString text;
        emit grid->cellTip(row, col, text);
        return text;
    };
    EXPECT_EQ(tip(g, 0, 20), "Tasso di Interesse OK");
    EXPECT_EQ(tip(g, 0, 4), "Tasso percentuale applicato ");
    EXPECT_EQ(tip(g, 0, 2), "Mese Inizio Applicazione del Tasso");

    // A rate typed over a row read: the row keeps its state, its table is marked changed.
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(4));
    g->editCurrentCell();
    ASSERT_TRUE(g->isEditing());
    g->setCurrentCellText(QStringLiteral("8"));
    EXPECT_TRUE(g->setCurrentColumn(5));
    EXPECT_FLOAT_EQ(float(rows().rowAt(0).getDouble(XXX_PInteresse)), 8.0f);
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(tip(g, 0, 20), "Tasso di Interesse OK");
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusChanged);

    const QPoint second = g->visualRect(g->model()->index(1, 4)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(rows().rowAt(1).status(), wa::StatusDeleted);
    EXPECT_TRUE(w->bTassiModificati());
    EXPECT_TRUE(w->bTestateModificate());
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusChanged);
    EXPECT_TRUE(g->setCurrentRow(1));
    // The state tip follows the current row, whatever row the pointer is on.
    EXPECT_EQ(tip(g, 0, 20), "Tasso di Interesse Eliminato (Doppio Click per Ripristinare)");
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(rows().rowAt(1).status(), wa::StatusChanged);
    EXPECT_EQ(tip(g, 0, 20), "Tasso di Interesse Modificato");
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second);
    ASSERT_EQ(rows().rowAt(1).status(), wa::StatusDeleted);

    // Data error 6156 is shown to nobody; others are.
    bool show = true;
    emit g->dataError(6156, QString(), show);
    EXPECT_FALSE(show);
    show = true;
    emit g->dataError(7, QString(), show);
    EXPECT_TRUE(show);

    // Leaving the rows asks to save; Yes writes the table without the deleted row, and the
    // focus goes on where it was going.
    g->setFocus();
    prompts.clear();
    prompts.queueAnswer(prompt::Yes);
    headers->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.calls()[0]),
              fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNoCancel, "VOR",
                             "I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?"));
    EXPECT_TRUE(headers->hasFocus() || headers->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(w->bTassiModificati());
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiR").toInt(), 1);
    EXPECT_EQ(rows().recordCount(), 1);

    // A deleted header: its tip, and a second double-click restores it.
    const QPoint header = headers->visualRect(headers->model()->index(0, 1)).center();
    QTest::mouseClick(headers->viewport(), Qt::LeftButton, {}, header);
    QTest::mouseDClick(headers->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusDeleted);
    EXPECT_EQ(tip(headers, 0, 2), "Tabella Tassi Eliminata (Doppio Click per Ripristinare)");
    QTest::mouseDClick(headers->viewport(), Qt::LeftButton, {}, header);
    EXPECT_EQ(w->WorkAreaTestateTassi()->rowAt(0).status(), wa::StatusChanged);
}

// Rates typed, then a click on another table: Yes to the question and a save that fails,
// or one a check refuses, keep the typed rates on screen with their own table current; the
// clicked table's rows never replace them.
TEST_F(InteressiWindow, AClickOnAnotherTableKeepsTheTypedRatesWhenTheirSaveFails) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    f.addRateTable(fixture::Account, "0002", {{fixture::d(2023, 6, 1), 3.0}});
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused by a check" : "failed");
        open();
        w->Option1(2)->click();
        grid::DataGrid* g = w->TDBGrid1();
        grid::DataGrid* headers = w->TDBGrid2();
        ASSERT_EQ(w->WorkAreaTestateTassi()->getText(Codice), QStringLiteral("0001"));
        g->setFocus();
        EXPECT_TRUE(g->setCurrentRow(0));
        EXPECT_TRUE(g->setCurrentColumn(4));
        enter({"8"});
        ASSERT_TRUE(w->bTassiModificati());
        if (refused)  // the table's description cleared: the save refuses it
            w->WorkAreaTestateTassi()->setText(Descrizione, QString());
        else
            conto->exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_InteressiR BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
        prompts.clear();
        prompts.queueAnswer(prompt::Yes);
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {}, headers->visualRect(headers->model()->index(1, 1)).center());
        QApplication::processEvents();
        EXPECT_GE(prompts.messages().size(), 2u) << prompts.messages().front().text.toStdString();  // the question, and why the save did not go
        EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), QStringLiteral("0001"));
        ASSERT_EQ(rows().recordCount(), 1);
        EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 8.0);
        EXPECT_TRUE(w->bTassiModificati());
        conto->exec("DROP TRIGGER IF EXISTS guasto");
        prompts.clear();
        prompts.queueAnswer(prompt::No);  // the closing question
        w.reset();
    }
}

// Rates typed, then a click on another table, by each answer to the question: Yes saves
// and shows the table clicked; Cancel keeps the table, its typed rates and the focus in
// its rows; No drops the rates and shows the table clicked.
TEST_F(InteressiWindow, AClickOnAnotherTableAfterTypedRatesFollowsTheAnswer) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    f.addRateTable(fixture::Account, "0002", {{fixture::d(2023, 6, 1), 3.0}});
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    const struct {
        prompt::Answer answer;
        const char* shown;   // the table current after the click
        double rate;         // its first rate on screen
        bool typedKept;      // the typed rate still pending, the focus in the rows
        double stored;       // table 0001's rate in the file
    } cases[] = {
        {prompt::Yes, "0002", 3.0, false, 8.0},
        {prompt::Cancel, "0001", 8.0, true, 7.5},
        {prompt::No, "0002", 3.0, false, 7.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        conto->exec("UPDATE VOR_InteressiR SET TIR_PInteresse = 7.5 WHERE TIR_PInteresse = 8");
        open();
        w->Option1(2)->click();
        grid::DataGrid* g = w->TDBGrid1();
        grid::DataGrid* headers = w->TDBGrid2();
        ASSERT_EQ(w->WorkAreaTestateTassi()->getText(Codice), QStringLiteral("0001"));
        g->setFocus();
        EXPECT_TRUE(g->setCurrentRow(0));
        EXPECT_TRUE(g->setCurrentColumn(4));
        enter({"8"});
        ASSERT_TRUE(w->bTassiModificati());
        prompts.clear();
        prompts.queueAnswer(c.answer);
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                          headers->visualRect(headers->model()->index(1, 1)).center());
        QApplication::processEvents();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), QString::fromLatin1(c.shown));
        ASSERT_EQ(rows().recordCount(), 1);
        EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), c.rate);
        EXPECT_EQ(w->bTassiModificati(), c.typedKept);
        EXPECT_EQ(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()), c.typedKept);
        EXPECT_FLOAT_EQ(float(conto->scalar("SELECT MIN(TIR_PInteresse) FROM VOR_InteressiR r JOIN VOR_InteressiT t "
                                            "ON t.TIN_ID = r.TIR_IDTestata WHERE t.Codice = '0001'")
                                  .toDouble()),
                        float(c.stored));
        prompts.clear();
        prompts.queueAnswer(prompt::No);  // the closing question, if any
        w.reset();
    }
}

// A new table typed with the keyboard only, from its description to its second row: Enter
// on the description goes to its first row, Tab moves one cell at a time, and the average
// of the table listed before is not shown for the new one.
TEST_F(InteressiWindow, NewTableTypedWithTheKeyboardOnly) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}, {fixture::d(2023, 9, 1), 10.0}});
    open();
    w->Option1(2)->click();
    ASSERT_FALSE(w->txtTassoMedio()->text().isEmpty());
    grid::DataGrid* g = w->TDBGrid1();
    w->Command1()->click();  // leaving the rows for the description asks nothing: nothing typed
    EXPECT_TRUE(prompts.calls().empty());
    ASSERT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "0002");
    EXPECT_TRUE(w->txtTassoMedio()->text().isEmpty());
    // Tab after the description moves one cell, Shift+Tab comes back, Enter goes to the rows.
    grid::DataGrid* headers = w->TDBGrid2();
    for (QChar c : QStringLiteral("Tassi 2009")) QTest::keyClick(focus(), c.toLatin1());
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(headers->currentColumn(), 2);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Descrizione), "Tassi 2009");
    QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(headers->currentColumn(), 1);
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Descrizione), "Tassi 2009");
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(g->currentColumn(), 1);

    enter({"1", "1", "2009", "5", "0"});
    ASSERT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    for (const char* part : {"1", "7", "2009"}) {
        for (const char* c = part; *c; ++c) QTest::keyClick(focus(), *c);
        QTest::keyClick(focus(), Qt::Key_Tab);
    }
    EXPECT_EQ(g->currentColumn(), 4);
    EXPECT_TRUE(g->isEditing());
    enter({"4", "0"});
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().back().text.toStdString();
    ASSERT_EQ(rows().recordCount(), 3);  // the next row offered
    EXPECT_EQ(rows().rowAt(0).getDate(XXX_DataRuriridomento), fixture::d(2009, 1, 1));
    EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 5.0);
    EXPECT_EQ(rows().rowAt(1).getDate(XXX_DataRuriridomento), fixture::d(2009, 7, 1));
    EXPECT_EQ(rows().rowAt(1).getDouble(XXX_PInteresse), 4.0);
    EXPECT_TRUE(w->txtTassoMedio()->text().isEmpty());
    rows().setStatusAt(2, wa::StatusDeleted);
    w->Update();
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiR r JOIN VOR_InteressiT t ON "
                               "r.TIR_IDTestata = t.TIN_ID WHERE t.Codice = '0002'").toInt(), 2);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "0002");
    EXPECT_EQ(w->txtTassoMedio()->text(), "5,0000");  // read back: 181 days at 5
}

TEST_F(InteressiWindow, CodeBoxChecksTheGeneralTablesCodes) {
    open();
    prompts.queueAnswer(prompt::No);
    w->Option1(2)->click();  // an empty account list: a new table is being added
    const struct {
        const char* code;
        bool adding, accepted;
    } cases[] = {
        {"TASSO_01", true, false}, {"0002", true, true},   {"", true, false},
        {"TASSO_01", false, true}, {"ZZZ9", false, false},
    };
    for (const auto& c : cases) {
        if (c.adding) w->AddNew();
        else w->Edit();
        w->txtCodice()->setText(c.code);
        EXPECT_EQ(w->txtCodice_Validate(), c.accepted) << c.code << " " << c.adding;
    }
}

}  // namespace

namespace {

// The header grid: its tips tell of the current header; Enter on the description of an
// unchanged header goes to the next one (after the last, the first); F6 goes to the
// rates; every move, also to another cell of the same header, reads its rates again.
// The headings of both grids as designed, the state, type and out-of-date columns by
// their letters.
TEST_F(InteressiWindow, GridHeadings) {
    open();
    const auto headings = [](const grid::DataGrid* g) {
        QStringList texts;
        for (int c = 0; c < g->columnCount(); ++c) texts << g->column(c).caption;
        return texts.join('|');
    };
    EXPECT_EQ(headings(w->TDBGrid2()), "Codice Tabella|Descrizione|S|T|A");
    EXPECT_EQ(headings(w->TDBGrid1()),
              "Data Variazione|GG|MM|AA|Tasso 1|CMS 1|Fino a|Fino a|Tasso 2 |CMS 2|Fino a|Fino a|"
              "Tasso 3|CMS 3|Fino a|Fino a|Tasso 4|CMS 4|Fino a|Fino a|S");
}

TEST_F(InteressiWindow, HeaderGridTipsEnterF6AndRatesReadOnEveryMove) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    f.addRateTable(fixture::Account, "0002", {{fixture::d(2023, 3, 1), 9.0}});
    open();
    grid::DataGrid* headers = w->TDBGrid2();
    const auto tip = [headers](int col) {
        QString text = headers->tableModel()->index(1, col).data().toString();
        emit headers->cellTip(1, col, text);  // the pointer on the second row: the current one tells
        return text;
    };
    EXPECT_EQ(tip(0), "");
    EXPECT_EQ(tip(1), "Descrizione della Tabella Tassi");
    EXPECT_EQ(tip(2), "Tabella Tassi OK");
    EXPECT_EQ(tip(3), "Tabella Tassi generale dell'Appicazione");
    w->Option1(2)->click();
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 2);
    EXPECT_TRUE(headers->setCurrentRow(0));
    EXPECT_EQ(tip(3), "Tabella Tassi specifica del Conto");
    w->WorkAreaTestateTassi()->setStatusAt(0, wa::StatusChanged);
    EXPECT_EQ(tip(2), "Tabella Tassi Modificata");
    w->WorkAreaTestateTassi()->setStatusAt(0, wa::StatusDeleted);
    EXPECT_EQ(tip(2), "Tabella Tassi Eliminata (Doppio Click per Ripristinare)");
    w->WorkAreaTestateTassi()->setStatusAt(0, wa::StatusRead);

    // Enter on an unchanged description: the next table and its rates, then round to the first.
    headers->setFocus();
    EXPECT_TRUE(headers->setCurrentColumn(1));
    QTest::keyClick(headers, Qt::Key_Return);
    EXPECT_EQ(headers->currentRow(), 1);
    EXPECT_EQ(headers->currentColumn(), 1);
    EXPECT_EQ(rows().getDouble(XXX_PInteresse), 9.0);
    QTest::keyClick(headers, Qt::Key_Return);
    EXPECT_EQ(headers->currentRow(), 0);
    EXPECT_EQ(rows().getDouble(XXX_PInteresse), 7.5);

    // Another cell of the same table: its rates are read again, whatever was in the grid.
    rows().setDouble(XXX_PInteresse, 1.0);
    QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                      headers->visualRect(headers->tableModel()->index(0, 0)).center());
    EXPECT_EQ(headers->currentColumn(), 0);
    EXPECT_EQ(rows().getDouble(XXX_PInteresse), 7.5);

    QTest::keyClick(headers, Qt::Key_F6);
    EXPECT_TRUE(w->TDBGrid1()->hasFocus());
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
}

// A new table has a description before it is left or saved: the rates typed under it are
// never dropped for the want of one.
TEST_F(InteressiWindow, ANewTableIsNeitherLeftNorSavedWithoutItsDescription) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    open();
    w->Option1(2)->click();
    grid::DataGrid* headers = w->TDBGrid2();
    prompts.queueAnswer(prompt::No);  // leaving the rates for the new table's description: not saved yet
    w->AddNew();
    prompts.clear();
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 2);
    EXPECT_EQ(headers->currentRow(), 1);
    const QString blank = "VOR|Attenzione !!\r\nIl campo 'Descrizione' non può essere vuoto";
    const auto boxes = [this] {
        QStringList out;
        for (const auto& c : prompts.messages()) out << c.title + "|" + c.text;
        prompts.clear();
        return out;
    };

    // Another table clicked: refused, the description back in edit.
    QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                      headers->visualRect(headers->tableModel()->index(0, 1)).center());
    EXPECT_EQ(boxes(), QStringList{blank});
    EXPECT_EQ(headers->currentRow(), 1);
    EXPECT_EQ(headers->currentColumn(), 1);
    EXPECT_TRUE(headers->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // A rate typed under it, then the save: refused with the same box, nothing stored.
    const long long tables = f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiT").toLongLong();
    const long long rates = f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiR").toLongLong();
    grid::DataGrid* g = w->TDBGrid1();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(4));
    QTest::keyClick(QApplication::focusWidget(), '6');
    prompts.clear();
    w->Update();
    EXPECT_EQ(boxes(), QStringList{blank});
    EXPECT_TRUE(w->bTestateModificate());
    EXPECT_EQ(headers->currentRow(), 1);
    EXPECT_TRUE(headers->isEditing());
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiT").toLongLong(), tables);
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiR").toLongLong(), rates);

    // Described: Enter sends the user to its rates; the save stores the table with its rate.
    headers->selectCellText(0, int(headers->currentCellText().size()));
    for (QChar c : QString("Nuova")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
    w->Update();
    EXPECT_EQ(boxes(), QStringList{});
    EXPECT_EQ(fixture::queryRows(f.conto(), "SELECT T.Descrizione, R.TIR_PInteresse FROM VOR_InteressiT T JOIN "
                                            "VOR_InteressiR R ON R.TIR_IDTestata = T.TIN_ID ORDER BY T.TIN_ID"),
              (QStringList{"0001|7,5", "Nuova|6"}));
}

// A general list with no table starts a new table of the account at once, as the
// account's own list does; saved from that list, the new table reaches the account's
// database (its rows grid stays read only there: the table gets its first row of zeros).
// Without an account nothing is started and nothing fails.
TEST_F(InteressiWindow, AnEmptyGeneralListStartsANewAccountTableThatTheSaveStores) {
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 1"));
    prompts.queueAnswer(prompt::No);  // a question on leaving the rows would not be saved yet
    open();
    EXPECT_EQ(w->nTipoElenco(), 0);
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "0001");
    EXPECT_EQ(w->WorkAreaTestateTassi()->getInt(Tipo), 0);
    EXPECT_EQ(w->WorkAreaTestateTassi()->status(), wa::StatusNew);
    EXPECT_FALSE(w->TDBGrid1()->allowEdits());
    EXPECT_FALSE(w->Command1()->isVisible());
    prompts.clear();
    enter({"Dal listino"});
    w->Update();
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_EQ(fixture::queryRows(f.conto(), "SELECT T.Codice, T.Descrizione, T.TIN_Tipo, R.TIR_PInteresse FROM "
                                            "VOR_InteressiT T JOIN VOR_InteressiR R ON R.TIR_IDTestata = T.TIN_ID"),
              QStringList{"0001|Dal listino|0|0"});
    EXPECT_EQ(w->WorkAreaTestateTassi()->recordCount(), 0);  // the general list read again
    w->close();
    w.reset();

    env.closeAccount();
    prompts.clear();
    open();
    EXPECT_EQ(w->nTipoElenco(), 0);
    EXPECT_EQ(w->WorkAreaTestateTassi()->recordCount(), 0);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
}

// Every row load puts the window back at the place kept when it was loaded (moved away
// meanwhile); with no kept top (a left alone does not count) it is centred instead.
TEST_F(InteressiWindow, EachRowLoadPutsTheWindowBackWhereItWasKept) {
    const struct {
        QPoint kept;  // pixels, 15 twips each
        bool centred;
    } cases[] = {{{20, 30}, false}, {{20, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept.y());
        {
            QWidget keep;
            keep.setGeometry(QRect(c.kept, QSize(700, 500)));
            WindowGeometry(QStringLiteral("VOR_INTERESSI")).save(&keep);
        }
        open();
        const QRect screen = w->screen()->geometry();
        const QPoint expected = c.centred ? QPoint((screen.width() - w->frameGeometry().width()) / 2,
                                                   (screen.height() - w->frameGeometry().height()) / 2)
                                          : c.kept;
        EXPECT_LE((w->pos() - expected).manhattanLength(), 8) << w->pos().x() << "," << w->pos().y();
        w->move(5, 5);
        w->Option1(0)->click();
        EXPECT_LE((w->pos() - expected).manhattanLength(), 8) << w->pos().x() << "," << w->pos().y();
        w->close();
        w.reset();
    }
}

}  // namespace

namespace {

// A stored table's description cleared: leaving it for another table, or Enter, is
// refused with the one warning, the description back in edit on the same table.
TEST_F(InteressiWindow, AClearedDescriptionIsRefusedOnceOnLeavingAndOnEnter) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    f.addRateTable(fixture::Account, "0002", {{fixture::d(2023, 3, 1), 8.5}});
    open();
    w->Option1(2)->click();
    grid::DataGrid* headers = w->TDBGrid2();
    headers->setFocus();
    EXPECT_TRUE(headers->setCurrentRow(0));
    EXPECT_TRUE(headers->setCurrentColumn(1));
    headers->editCurrentCell();
    ASSERT_TRUE(headers->isEditing());
    headers->setCurrentCellText(QString());
    const QStringList blank{"VOR|Attenzione !!\r\nIl campo 'Descrizione' non può essere vuoto"};
    const auto boxes = [this] {
        QStringList out;
        for (const auto& c : prompts.messages()) out << c.title + "|" + c.text;
        prompts.clear();
        return out;
    };
    prompts.clear();
    QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                      headers->visualRect(headers->tableModel()->index(1, 1)).center());
    EXPECT_EQ(boxes(), blank);
    EXPECT_EQ(headers->currentRow(), 0);
    EXPECT_EQ(headers->currentColumn(), 1);
    EXPECT_TRUE(headers->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(boxes(), blank);
    EXPECT_EQ(headers->currentRow(), 0);
    EXPECT_TRUE(headers->isEditing());
    EXPECT_EQ(rows().getDouble(XXX_PInteresse), 7.5);  // still the first table's rates
}

}  // namespace

namespace {

// A resize gives the rows grid all the window gains or loses; the header grid keeps its
// height.
TEST_F(InteressiWindow, AResizeMovesOnlyTheRowsGrid) {
    open();
    w->resize(w->width(), 700);
    QCoreApplication::processEvents();
    const int headerHeight = w->TDBGrid2()->height();
    const int rowsHeight = w->TDBGrid1()->height();
    for (const int grow : {200, -100}) {
        SCOPED_TRACE(grow);
        w->resize(w->width(), 700 + grow);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->TDBGrid2()->height(), headerHeight);
        EXPECT_EQ(w->TDBGrid1()->height(), rowsHeight + grow);
    }
}

// In the main window's area the widths count the window's frame: both panels and 100
// twips for a general table's few columns, the columns and twice the record selectors for
// an account table's many.
TEST_F(InteressiWindow, WidthsCountTheWindowsFrame) {
    using modVORComune::toPixels;
    QMdiArea area;
    area.resize(1000, 700);
    w = std::make_unique<frmVORInteressi>();
    QMdiSubWindow* sub = area.addSubWindow(w.get());
    sub->resize(400, 500);
    area.show();
    sub->show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    w->activated();
    QCoreApplication::processEvents();
    ASSERT_GT(sub->width(), w->width());  // the frame has borders
    QWidget* kinds = w->Option1(0)->parentWidget();
    QWidget* header = w->TDBGrid2()->parentWidget();
    EXPECT_EQ(sub->width(), header->width() + kinds->width() + toPixels(100));
    prompts.queueAnswer(prompt::No);  // the new table started in the empty list
    sub->resize(400, 500);
    w->Option1(2)->click();
    QCoreApplication::processEvents();
    grid::DataGrid* rowsGrid = w->TDBGrid1();
    int columns = 0;
    for (int c = 0; c < rowsGrid->columnCount(); ++c)
        if (rowsGrid->column(c).visible) columns += rowsGrid->columnWidth(c);
    ASSERT_GT(columns, header->width() + kinds->width());
    EXPECT_GT(sub->width(), columns + (sub->width() - w->width()));
    EXPECT_GT(rowsGrid->width(), columns);  // every column shown whole
    prompts.clear();
    prompts.queueAnswer(prompt::No);
    w.reset();
}

// The panels side by side from the top left, the rows grid under the header grid by the
// window's size; the kinds are bold blue buttons, the one chosen pressed, the new-table
// command beside them; the average right-aligned in bold blue.
TEST_F(InteressiWindow, ControlsStandAtTheirDesignedPlacesAndLooks) {
    using modVORComune::toPixels;
    open();
    QWidget* kinds = w->Option1(0)->parentWidget();
    QWidget* header = w->TDBGrid2()->parentWidget();
    int narrow = 0;
    for (const int k : {0, 2, 0}) {  // as the activation listed it, then by clicks
        SCOPED_TRACE(k);
        if (narrow != 0 && k == 0) prompts.queueAnswer(prompt::No);  // the new table started in the empty list
        if (narrow != 0 || k != 0) w->Option1(k)->click();
        w->resize(w->width(), 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(header->pos(), QPoint(0, 0));
        EXPECT_EQ(kinds->pos(), QPoint(header->width(), 0));
        const int headerBottom = w->TDBGrid2()->mapTo(w.get(), QPoint(0, w->TDBGrid2()->height())).y();
        EXPECT_EQ(w->TDBGrid1()->geometry(),
                  QRect(0, headerBottom + toPixels(30), shell::outerSize(w.get()).width() - toPixels(130),
                        shell::outerSize(w.get()).height() - w->TDBGrid2()->height() - toPixels(630)));
        for (int i = 0; i < 3; ++i) {
            QAbstractButton* option = w->Option1(i);
            EXPECT_TRUE(option->isCheckable());
            EXPECT_EQ(option->isChecked(), i == k);
            EXPECT_TRUE(option->font().bold());
            EXPECT_EQ(option->palette().color(QPalette::Active, QPalette::ButtonText), QColor(Qt::blue));
            EXPECT_NE(option->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::blue));
            if (k == 2) {
                EXPECT_GT(w->Command1()->x(), option->geometry().right());
            }
        }
        if (k == 0 && narrow == 0) {
            narrow = kinds->width();
            // A general table's few columns: as wide as both panels and 100 twips, frame included.
            EXPECT_EQ(shell::outerSize(w.get()).width(), header->width() + kinds->width() + toPixels(100));
        } else if (k == 0) {
            EXPECT_EQ(kinds->width(), narrow);
        } else {
            EXPECT_GT(kinds->width(), narrow);  // the command shown widens the panel
        }
    }
    EXPECT_EQ(w->txtTassoMedio()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(w->txtTassoMedio()->font().bold());
    EXPECT_EQ(w->txtTassoMedio()->palette().color(QPalette::Text), QColor(Qt::blue));
}

// A list or rows that fail to read leave nothing the save could store in the wrong place:
// neither the tables of the list before (dropped at the question) nor the rows of the
// table shown before under the header whose rows failed.
TEST_F(InteressiWindow, AFailedReadLeavesNothingForTheSaveToStoreAmiss) {
    {
        SCOPED_TRACE("headers");
        open();
        prompts.queueAnswer(prompt::No);
        w->Option1(2)->click();
        enter({"Nuova"});
        prompts.clear();
        f.interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR RENAME TO Altro"));
        prompts.queueAnswer(prompt::No);  // the question on the table typed: dropped
        w->Option1(0)->click();
        f.interno().exec(QStringLiteral("ALTER TABLE Altro RENAME TO VOR_InteressiR"));
        ASSERT_EQ(prompts.calls().size(), 2u);
        EXPECT_TRUE(fixture::isErrorBox(prompts.calls()[1], "Errore: ",
                                        "\r\nOperazione: Apertura Testata Tabella Tassi\r\n"));
        prompts.clear();
        w->Update();
        EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_InteressiT").toLongLong(), 0);
        w.reset();
        prompts.clear();
    }
    {
        SCOPED_TRACE("rows");
        f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
        const int other = f.addRateTable(fixture::Account, "0002", {{fixture::d(2023, 6, 1), 9.0}});
        f.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_PInteresse = 'abc' "
                                      "WHERE TIR_IDTestata = %1").arg(other));
        open();
        w->Option1(2)->click();
        prompts.clear();
        grid::DataGrid* headers = w->TDBGrid2();
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                          headers->visualRect(headers->tableModel()->index(1, 0)).center());
        ASSERT_EQ(prompts.calls().size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(prompts.calls()[0], "Errore: ", "\r\nOperazione: Apertura Tabella Tassi\r\n"));
        // Its description changed, the table is saved: its own rows stay as stored.
        w->WorkAreaTestateTassi()->setStatusAt(1, wa::StatusChanged);
        prompts.clear();
        w->Update();
        EXPECT_EQ(f.conto()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR WHERE TIR_IDTestata = %1 AND "
                                             "TIR_PInteresse = 'abc'").arg(other))
                      .toLongLong(),
                  1);
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")).toLongLong(), 2);
        prompts.clear();
        prompts.queueAnswer(prompt::No);
        w.reset();
    }
}

}  // namespace


namespace {

// Enter on the description of a table being written, new or changed, sends the user to its
// rates as they stand: the rows grid keeps its cell, shown selected whole, so that what is
// typed replaces it.
TEST_F(InteressiWindow, EnterOnATableBeingWrittenGoesToItsRatesWhereTheyStand) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}, {fixture::d(2023, 9, 1), 10.0}});
    open();
    w->Option1(2)->click();
    grid::DataGrid* headers = w->TDBGrid2();
    grid::DataGrid* g = w->TDBGrid1();
    const auto describeAndEnter = [&](const char* text, wa::RowStatus state, int row, int col) {
        SCOPED_TRACE(text);
        const QString before = g->text(col);
        headers->setFocus();
        for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Descrizione), text);
        EXPECT_EQ(w->WorkAreaTestateTassi()->status(), state);
        EXPECT_EQ(QApplication::focusWidget(), g);
        EXPECT_EQ(g->currentRow(), row);
        EXPECT_EQ(g->currentColumn(), col);
        EXPECT_FALSE(g->isEditing());
        EXPECT_TRUE(g->selectionModel()->isSelected(g->currentIndex()));
        EXPECT_EQ(g->text(col), before);
        QTest::keyClick(QApplication::focusWidget(), '6');
        EXPECT_EQ(g->currentCellText(), "6");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(g->text(col), before);
    };

    // A stored table's description changed, its second rate current.
    ASSERT_TRUE(headers->setCurrentColumn(1));
    ASSERT_TRUE(g->setCurrentRow(1));
    ASSERT_TRUE(g->setCurrentColumn(4));
    describeAndEnter("Tassi 2023", wa::StatusChanged, 1, 4);

    // A new table with two rows typed, back to its description from the second row's day.
    prompts.queueAnswer(prompt::No);  // leaving the rows: not saved yet
    w->Command1()->click();
    enter({"Nuova"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    enter({"1", "1", "2009", "5", "0"});
    ASSERT_EQ(rows().recordCount(), 2);
    ASSERT_EQ(g->currentRow(), 1);
    ASSERT_EQ(g->currentColumn(), 1);
    prompts.queueAnswer(prompt::No);
    headers->setFocus();
    ASSERT_EQ(headers->currentColumn(), 1);
    headers->selectCellText(0, 0);
    describeAndEnter("Tassi 2009", wa::StatusNew, 1, 1);
}

}  // namespace
// Maximised and restored in the main window's area with the focus in the rates of a table
// not yet saved: the rows are not left, so nothing asks to save them.
TEST_F(InteressiWindow, MaximisingWithTheFocusInTheRatesAsksNothing) {
    QMdiArea area;
    area.resize(1000, 700);
    w = std::make_unique<frmVORInteressi>();
    QMdiSubWindow* sub = area.addSubWindow(w.get());
    sub->resize(600, 500);
    area.show();
    sub->show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    w->activated();
    prompts.queueAnswer(prompt::No);  // the new table started in the empty list
    w->Option1(2)->click();
    QCoreApplication::processEvents();
    w->TDBGrid1()->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    prompts.clear();
    sub->showMaximized();
    QTest::qWait(20);
    sub->showNormal();
    QTest::qWait(20);
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls()[0].text.toStdString();
    EXPECT_TRUE(w->TDBGrid1()->isAncestorOf(QApplication::focusWidget()) || w->TDBGrid1()->hasFocus());
    prompts.queueAnswer(prompt::No);
    w.reset();
}

namespace {

// Without an account the new-table verb fails on its numbering, for the main window's
// error path; the save button it turned on first stays on, and no header is added.
TEST_F(InteressiWindow, NewTableWithoutAnAccountFailsAfterTurningTheSaveButtonOn) {
    env.closeAccount();
    open();
    const int headers = w->WorkAreaTestateTassi()->recordCount();
    ASSERT_GT(headers, 0);
    w->resetSaveState();  // as a row load of a general list leaves it
    EXPECT_THROW(w->AddNew(), vb::Error);
    EXPECT_TRUE(w->saveState());
    EXPECT_EQ(w->WorkAreaTestateTassi()->recordCount(), headers);
    EXPECT_TRUE(w->Command1()->isEnabled());
}

}  // namespace

// In a general table Enter on the one rate shown ends its row: the next row, and from the
// last back to the first, with nothing marked changed and nothing asked.
TEST_F(InteressiWindow, EnterOnTheRateOfAGeneralTableGoesRoundItsRows) {
    f.interno().exec(QStringLiteral("DELETE FROM VOR_InteressiR"));
    f.interno().exec(QStringLiteral("DELETE FROM VOR_InteressiT"));
    f.addRateTable(fixture::Internal, "TASSO_02", {{fixture::d(2023, 1, 1), 3.0}, {fixture::d(2024, 1, 1), 4.0}});
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 2"));
    open();
    ASSERT_EQ(w->nTipoElenco(), 0);
    ASSERT_EQ(rows().recordCount(), 2);
    grid::DataGrid* g = w->TDBGrid1();
    g->setFocus();
    ASSERT_TRUE(g->setCurrentRow(0));
    ASSERT_TRUE(g->setCurrentColumn(4));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 1);
    ASSERT_TRUE(g->setCurrentColumn(4));
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(rows().rowAt(1).getDouble(XXX_PInteresse), 4.0);
    EXPECT_FALSE(w->bTassiModificati());
    EXPECT_FALSE(w->bTestateModificate());
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
}

// A rate changed in a stored table and the window closed from the rows: one question,
// whose Yes stores the change; No closes with the table as stored.
TEST_F(InteressiWindow, ClosingWithAChangedRateAsksOnce) {
    for (const prompt::Answer answer : {prompt::Yes, prompt::No}) {
        SCOPED_TRACE(answer == prompt::Yes ? "Yes" : "No");
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiR"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiT"));
        f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
        open();
        w->Option1(2)->click();
        grid::DataGrid* g = w->TDBGrid1();
        g->setFocus();
        ASSERT_TRUE(g->setCurrentRow(0));
        ASSERT_TRUE(g->setCurrentColumn(4));
        for (QChar c : QStringLiteral("8")) QTest::keyClick(focus(), c.toLatin1());
        ASSERT_TRUE(g->commitEdit());
        ASSERT_TRUE(w->bTestateModificate());
        prompts.clear();
        prompts.queueAnswer(answer);
        w->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.calls().size(), 1u);
        EXPECT_FALSE(w->isVisible());
        w.reset();
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT TIR_PInteresse FROM VOR_InteressiR")).toDouble(),
                  answer == prompt::Yes ? 8.0 : 7.5);
    }
}

// Without an account the account's kind cannot be chosen, and the window lists the
// reference rates; once an account is open again the next activation offers it.
TEST_F(InteressiWindow, WithoutAnAccountItsKindIsOffAndTheReferenceRatesAreListed) {
    env.closeAccount();
    open();
    EXPECT_FALSE(w->Option1(2)->isEnabled());
    EXPECT_EQ(w->nTipoElenco(), 0);
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "TASSO_01");
    env.openAccount();
    w->activated();
    EXPECT_TRUE(w->Option1(2)->isEnabled());
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
}

namespace {

// A new table asks to be saved only once something is typed into it: its creation with
// the focus in the rows (the toolbar's NEW), the row offered for typing and the rows left
// again ask nothing, nor does a close; a description typed makes the close ask.
TEST_F(InteressiWindow, ANewTableAsksToBeSavedOnlyOnceSomethingIsTyped) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "description typed" : "nothing typed");
        open();
        w->Option1(2)->click();
        grid::DataGrid* g = w->TDBGrid1();
        g->setFocus();
        prompts.clear();
        w->AddNew();
        QApplication::processEvents();
        g->setFocus();
        w->TDBGrid2()->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
        EXPECT_FALSE(w->bTassiModificati());
        EXPECT_FALSE(w->bTestateModificate());
        if (typed) {
            grid::DataGrid* headers = w->TDBGrid2();
            ASSERT_TRUE(headers->setCurrentColumn(1));
            headers->editCurrentCell();
            headers->setCurrentCellText(QStringLiteral("Nuova"));
            ASSERT_TRUE(headers->commitEdit());
            EXPECT_TRUE(w->bTestateModificate());
        }
        prompts.clear();
        prompts.queueAnswer(prompt::No);
        w->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.calls().size(), typed ? 1u : 0u);
        w.reset();
    }
}

// A row added leaves the average box as it stands: the table's average until a rate is typed.
TEST_F(InteressiWindow, ARowAddedLeavesTheAverageBoxAsItStands) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 1, 1), 4.0}, {fixture::d(2023, 2, 1), 2.0}});
    open();
    w->Option1(2)->click();
    ASSERT_TRUE(w->txtTassoMedio());
    EXPECT_EQ(w->txtTassoMedio()->text(), "4,0000");
    grid::DataGrid* g = w->TDBGrid1();
    g->setFocus();
    ASSERT_TRUE(g->setCurrentRow(1));
    ASSERT_TRUE(g->setCurrentColumn(7));
    QTest::keyClick(focus(), Qt::Key_Return);  // Enter on its limit 0 completes the last row: a row is added
    QApplication::processEvents();
    ASSERT_EQ(rows().recordCount(), 3);
    EXPECT_EQ(w->txtTassoMedio()->text(), "4,0000");
    prompts.clear();
    prompts.queueAnswer(prompt::No);
    w.reset();
}

}  // namespace

namespace {

// Rates typed under a new table left without its description, then a click in the tables
// list: Yes to the question meets the missing description, and the user is let into the
// description (of the new table, wherever the click was) with the typed rates kept; once
// described, Enter goes back to the rates, Tab on along the table, and the save stores both
// (asked for when another table is clicked from there).
TEST_F(InteressiWindow, ASaveMissingTheDescriptionLetsTheClickReachItWithTheRatesKept) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    const QString blank = "VOR|Attenzione !!\r\nIl campo 'Descrizione' non può essere vuoto";
    for (const int clicked : {1, 0}) {
        SCOPED_TRACE(clicked == 1 ? "the new table's description clicked" : "another table clicked");
        ASSERT_NO_FATAL_FAILURE(newTableWithARateTyped());
        grid::DataGrid* headers = w->TDBGrid2();
        grid::DataGrid* g = w->TDBGrid1();
        ASSERT_TRUE(w->bTassiModificati());
        prompts.clear();
        prompts.queueAnswer(prompt::Yes);
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                          headers->visualRect(headers->tableModel()->index(clicked, 1)).center());
        QApplication::processEvents();
        QStringList boxes;
        for (const auto& c : prompts.messages()) boxes << c.title + "|" + c.text;
        ASSERT_EQ(boxes.size(), 2) << boxes.join(" ; ").toStdString();  // the question, then why the save stopped
        EXPECT_EQ(boxes.at(1), blank);
        EXPECT_EQ(headers->currentRow(), 1);
        EXPECT_EQ(headers->currentColumn(), 1);
        EXPECT_TRUE(headers->isEditing());
        EXPECT_TRUE(headers->isAncestorOf(QApplication::focusWidget()));
        ASSERT_EQ(rows().recordCount(), 1);
        EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 6.0);
        EXPECT_TRUE(w->bTassiModificati());

        // Enter goes on to the rates; Tab to the next cell of the same table, its rates kept.
        prompts.clear();
        for (QChar c : QString("Nuova")) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), clicked == 1 ? Qt::Key_Return : Qt::Key_Tab);
        if (clicked == 1)
            EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
        else
            EXPECT_EQ(headers->currentColumn(), 2);
        ASSERT_EQ(rows().recordCount(), 1);
        EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 6.0);
        if (clicked == 1) {
            w->Update();
            EXPECT_TRUE(prompts.messages().empty()) << prompts.messages().front().text.toStdString();
        } else {
            // Another table clicked from there asks first; Yes saves and shows it.
            prompts.queueAnswer(prompt::Yes);
            QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                              headers->visualRect(headers->tableModel()->index(0, 1)).center());
            QApplication::processEvents();
            EXPECT_EQ(prompts.messages().size(), 1u);
            EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), "0001");
            EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), 7.5);
        }
        EXPECT_EQ(fixture::queryRows(f.conto(), "SELECT T.Descrizione, R.TIR_PInteresse FROM VOR_InteressiT T JOIN "
                                                "VOR_InteressiR R ON R.TIR_IDTestata = T.TIN_ID ORDER BY T.TIN_ID"),
                  (QStringList{"0001|7,5", "Nuova|6"}));
        dropTheNewTablesAndClose();
    }
}

// Every description the tables list shows is whole, the longest official one included.
TEST_F(InteressiWindow, TheTablesListShowsEveryDescriptionWhole) {
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET Descrizione = 'Tasso Ufficiale di Sconto TUS/TUR'"));
    open();
    grid::DataGrid* headers = w->TDBGrid2();
    ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 1);
    const QModelIndex cell = headers->tableModel()->index(0, 1);
    const QString text = cell.data(Qt::DisplayRole).toString();
    ASSERT_EQ(text, "Tasso Ufficiale di Sconto TUS/TUR");
    QStyleOptionViewItem option;
    option.initFrom(headers);
    option.font = headers->font();
    const int needs = headers->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
    EXPECT_GE(headers->columnWidth(1), needs);
    // The columns stand whole inside the list, beside its scroll bar.
    int columns = 0;
    for (int c = 0; c < headers->columnCount(); ++c)
        if (!headers->isColumnHidden(c)) columns += headers->columnWidth(c);
    EXPECT_GE(headers->width(), headers->widthHolding(columns, true));
    prompts.clear();
    w.reset();
}

}  // namespace

namespace {

// Rates typed under a new table, the user sent to its description by a refused save, then
// another table clicked in the list: each answer to the question as on leaving the rows
// (Yes saves and shows it, Cancel keeps the new table and its rates, No drops them).
TEST_F(InteressiWindow, AnotherTableClickedFromTheDescriptionAsksForTheRatesStillTyped) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    const struct {
        prompt::Answer answer;
        const char* shown;  // the table current after the click
        double rate;        // its first rate on screen
        QStringList stored;
    } cases[] = {
        {prompt::Yes, "0001", 7.5, {"0001|7,5", "Nuova|6"}},
        {prompt::Cancel, "0002", 6.0, {"0001|7,5"}},
        {prompt::No, "0001", 7.5, {"0001|7,5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_NO_FATAL_FAILURE(newTableSentToItsDescription());
        grid::DataGrid* headers = w->TDBGrid2();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        prompts.clear();
        prompts.queueAnswer(c.answer);
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                          headers->visualRect(headers->tableModel()->index(0, 1)).center());
        QApplication::processEvents();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages().front().buttons, prompt::Buttons::YesNoCancel);
        EXPECT_EQ(w->WorkAreaTestateTassi()->getText(Codice), QString::fromLatin1(c.shown));
        ASSERT_EQ(rows().recordCount(), 1);
        EXPECT_EQ(rows().rowAt(0).getDouble(XXX_PInteresse), c.rate);
        EXPECT_EQ(fixture::queryRows(f.conto(), "SELECT T.Descrizione, R.TIR_PInteresse FROM VOR_InteressiT T JOIN "
                                                "VOR_InteressiR R ON R.TIR_IDTestata = T.TIN_ID ORDER BY T.TIN_ID"),
                  c.stored);
        dropTheNewTablesAndClose();
    }
}

}  // namespace

namespace {

// The question asked at a click straight from a description being typed, answered Cancel
// or Yes: the move waits for the answer, the description is no refused value, so a
// following Esc does not put it back to blank.
TEST_F(InteressiWindow, ADescriptionLeftByAClickAnsweredCancelOrYesStaysThroughEsc) {
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 3, 1), 7.5}});
    for (const prompt::Answer answer : {prompt::Cancel, prompt::Yes}) {
        SCOPED_TRACE(answer);
        ASSERT_NO_FATAL_FAILURE(newTableSentToItsDescription());
        grid::DataGrid* headers = w->TDBGrid2();
        prompts.clear();
        prompts.queueAnswer(answer);
        QTest::mouseClick(headers->viewport(), Qt::LeftButton, {},
                          headers->visualRect(headers->tableModel()->index(0, 1)).center());
        QApplication::processEvents();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_FALSE(headers->currentCellPending());
        prompts.clear();
        prompts.queueAnswer(prompt::Cancel);  // a closing question, should one come
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(headers->tableModel()->index(1, 1).data().toString(), "Nuova");
        dropTheNewTablesAndClose();
    }
}

}  // namespace
