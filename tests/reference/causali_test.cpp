#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "platform/workarea.h"
#include "reference/causali_store.h"
#include "reference/frmVORCausali.h"
#include "schema/columns.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/report_launch.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/window_outer.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// Readable texts in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" ; ").toStdString(); }

namespace {

namespace C = schema::VOR_Causali;
using vb::Variant;

enum Col { ColCodice, ColDescrizione, ColBreve, ColSegno, ColDataValuta, ColStato };

class CausaliEditor : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(fixture::d(2024, 5, 17));  // now: 17/05/2024 12:00:00
        shell::setLaunchPause(0);
        bonifico = add("BON", "Bonifico", "A", true, "BO");
        addebito = add("ADD", "Addebito", "D", true);  // a debit stored with the value date
        add("OLD", "Vecchia", "A", false, "", false);  // inactive: never shown
        w = std::make_unique<frmVORCausali>();
        w->resize(700, 400);
        w->show();
        w->activated();  // the first activation reads the rows and starts editing
        ASSERT_TRUE(w->WorkAreaCausali());
    }
    void TearDown() override {
        w.reset();
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    long long add(const char* code, const char* text, const char* sign, bool op, const char* quick = "",
                  bool active = true) {
        return f.insert(f.interno(), C::name,
                        {{C::Codice, code}, {C::Descrizione, text}, {C::TMB_Segno, sign}, {C::TMB_Operazione, op},
                         {C::TMB_Codice, quick}, {C::Attivo, active}});
    }

    grid::DataGrid* grid() { return w->TDBGrid1(); }
    // The editor's rows (a save, a delete or a load replaces them).
    wa::WorkArea& rows() { return *w->WorkAreaCausali(); }
    QWidget* focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f : grid();
    }
    void type(const QString& text) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(focus(), key); }
    void goTo(int row, int col) {
        EXPECT_TRUE(grid()->setCurrentRow(row));
        EXPECT_TRUE(grid()->setCurrentColumn(col));
    }
    int rowOf(const QString& description) {
        for (int pos = 0; pos < rows().recordCount(); ++pos)
            if (rows().valueAt(pos, causali::Descrizione).toString() == description) return pos;
        return -1;
    }
    Variant cell(const QString& description, causali::Field field) { return rows().valueAt(rowOf(description), field); }
    // The stored reason codes, "code|description|sign|op|quick|active" in description order.
    QStringList table() {
        QStringList rows;
        db::Query q = f.interno().query("SELECT Codice, Descrizione, TMB_Segno, TMB_Operazione, TMB_Codice, Attivo "
                                        "FROM VOR_Causali ORDER BY Descrizione, Codice");
        while (q.next())
            rows << QStringList{q.getText(0), q.getText(1), q.getText(2), QString::number(q.value(3).toBool()), q.getText(4),
                                QString::number(q.value(5).toBool())}
                        .join('|');
        return rows;
    }
    void clickHeading(int col) {
        QHeaderView* header = grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
    }
    void doubleClick(int row, int col) {
        const QPoint at = grid()->visualRect(grid()->model()->index(row, col)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    QString column(int col) {
        QStringList texts;
        for (int pos = 0; pos < rows().recordCount(); ++pos) texts << rows().valueAt(pos, col).toString();
        return texts.join(',');
    }
    // The rows' statuses, as the state column shows them.
    QString states() {
        QStringList texts;
        for (int pos = 0; pos < rows().recordCount(); ++pos) texts << QString::number(rows().rowAt(pos).status());
        return texts.join(',');
    }
    Variant state(const QString& description) { return Variant(int(rows().rowAt(rowOf(description)).status())); }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    long long bonifico = 0, addebito = 0;
    std::unique_ptr<frmVORCausali> w;
};

// The frame ends 100 twips before the window's outer right edge and 500 before its outer
// foot, its title bar and borders counted, the grid 30 twips short of the frame's right
// edge, at any size.
TEST_F(CausaliEditor, TheGridStandsClearOfTheRightAndFoot) {
    using modVORComune::toPixels;
    const QMargins frame = shell::frameMarginsOf(w.get());  // the platform's
    ASSERT_FALSE(frame.isNull());
    const QSize room(toPixels(100) - frame.left() - frame.right(), toPixels(500) - frame.top() - frame.bottom());
    for (const QSize size : {QSize(700, 400), QSize(520, 300)}) {
        w->resize(size);
        QApplication::processEvents();
        SCOPED_TRACE(size.width());
        const QRect g(grid()->mapTo(w.get(), QPoint(0, 0)), grid()->size());
        EXPECT_EQ(g.topLeft(), QPoint(0, 0));
        EXPECT_EQ(g.width(), w->width() - room.width() - toPixels(30));
        EXPECT_EQ(g.height(), w->height() - room.height());
    }
}

TEST_F(CausaliEditor, LoadsActiveRowsAndSavesNewChangedAndDeletedRows) {
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico");
    EXPECT_EQ(states(), "1,1");
    EXPECT_EQ(cell("Addebito", causali::TMB_Operazione), Variant(false));  // a debit never uses the value date
    EXPECT_TRUE(w->editingMode());
    EXPECT_FALSE(w->modified());

    goTo(rowOf("Bonifico"), ColDescrizione);
    type("Bonifico SEPA");
    press(Qt::Key_Return);
    EXPECT_EQ(state("Bonifico SEPA"), Variant(2));
    EXPECT_TRUE(w->modified());

    w->AddNew();
    EXPECT_TRUE(w->addingMode());
    EXPECT_EQ(grid()->currentColumn(), ColDescrizione);
    const int added = rows().recordCount() - 1;
    EXPECT_EQ(rows().valueAt(added, causali::Codice), Variant("240517120000"));
    EXPECT_EQ(rows().valueAt(added, causali::TMB_Segno), Variant("="));
    EXPECT_EQ(rows().valueAt(added, causali::TMB_Operazione), Variant(true));
    EXPECT_EQ(Variant(int(rows().rowAt(added).status())), Variant(0));
    type("Giroconto");
    press(Qt::Key_Return);

    w->AddNew();  // left without a description: dropped by the save
    w->AddNew();  // added, then marked deleted: never written
    type("Ripensata");
    press(Qt::Key_Return);
    doubleClick(grid()->currentRow(), ColCodice);
    EXPECT_EQ(state("Ripensata"), Variant(3));

    doubleClick(rowOf("Addebito"), ColCodice);
    EXPECT_EQ(state("Addebito"), Variant(3));

    w->Update();
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_EQ(table(), (QStringList{"BON|Bonifico SEPA|A|1|BO|1", "240517120000|Giroconto|=|1||1", "OLD|Vecchia|A|0||0"}));
    EXPECT_EQ(f.interno().scalar("SELECT DataRuriridomento FROM VOR_Causali WHERE TMB_ID = ?", {bonifico}),
              Variant(fixture::d(2024, 5, 17)));
    EXPECT_EQ(column(causali::Descrizione), "Bonifico SEPA,Giroconto");
    EXPECT_EQ(states(), "1,1");
    EXPECT_FALSE(w->modified());
    EXPECT_TRUE(w->addingMode());  // saving keeps the mode

    // closing with unsaved changes asks, and Yes saves
    goTo(rowOf("Giroconto"), ColBreve);
    type("gc");
    press(Qt::Key_Return);
    prompts.queueAnswer(prompt::Yes);
    w->close();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.messages()[0]),
              fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNoCancel, "VOR",
                             "I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?"));
    EXPECT_TRUE(table().contains("240517120000|Giroconto|=|1|GC|1"));
    // the column widths are kept, in twips, under the window's key
    const QString key = modVORMain::shared().sRegKey + "\\VOR_CAUSALI";
    EXPECT_EQ(modVORRegistry::Reg_Leggi(key, "VOR_CAUSALI01_WIDTH", modVORRegistry::HKEY_CURRENT_USER).toLongLong(),
              3900);
}

TEST_F(CausaliEditor, AFailingRowRollsTheWholeSaveBackAndTheRetryWritesOnce) {
    f.interno().exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_Causali WHEN NEW.Descrizione = 'Guasto' "
                     "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    const QStringList before = table();
    goTo(rowOf("Addebito"), ColDescrizione);
    type("Addebito spese");
    press(Qt::Key_Return);
    w->AddNew();
    type("Nuova");
    press(Qt::Key_Return);
    w->AddNew();
    type("Guasto");
    press(Qt::Key_Return);

    w->Update();
    EXPECT_EQ(table(), before);  // the rows written before the failing one are undone
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompts.messages()[0], "Errore: 80040E2F\r\nriga rifiutata",
                                    "\r\nOperazione: Scrittura Tabella Causali\r\n"));
    EXPECT_EQ(states(), "2,1,0,0");  // nothing reloaded: the user can retry
    EXPECT_TRUE(w->modified());

    f.interno().exec("DROP TRIGGER guasto");
    w->Update();
    EXPECT_EQ(f.interno().scalar("SELECT COUNT(*) FROM VOR_Causali WHERE Descrizione IN ('Nuova', 'Guasto')"),
              Variant(2LL));
    EXPECT_EQ(column(causali::Descrizione), "Addebito spese,Bonifico,Guasto,Nuova");
}

TEST_F(CausaliEditor, DeleteRemovesOnlyTheCurrentRowById) {
    const long long twin = add("BON", "Bonifico estero", "A", false, "", false);  // same code, inactive
    const long long active = add("BON", "Bonifico Italia", "A", false);
    ASSERT_TRUE(w->Causali_Carica());

    goTo(rowOf("Bonifico Italia"), ColDescrizione);
    prompts.queueAnswer(prompt::Cancel);
    w->Delete();
    EXPECT_EQ(rowOf("Bonifico Italia") >= 0, true);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Si conferma l'eliminazione di BON da Tabella Causali ?");

    w->Delete();  // confirmed
    EXPECT_EQ(f.interno().scalar("SELECT COUNT(*) FROM VOR_Causali WHERE TMB_ID = ?", {active}), Variant(0LL));
    EXPECT_EQ(f.interno().scalar("SELECT COUNT(*) FROM VOR_Causali WHERE TMB_ID IN (?, ?)", {twin, bonifico}),
              Variant(2LL));
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico");

    // a row never saved leaves only the grid, and the other unsaved edits stay
    goTo(rowOf("Addebito"), ColDescrizione);
    type("Addebito rate");
    press(Qt::Key_Return);
    w->AddNew();
    type("Provvisoria");
    press(Qt::Key_Return);
    goTo(rowOf("Provvisoria"), ColDescrizione);
    const QStringList stored = table();
    w->Delete();
    EXPECT_EQ(table(), stored);
    EXPECT_EQ(column(causali::Descrizione), "Addebito rate,Bonifico");
    EXPECT_EQ(state("Addebito rate"), Variant(2));
}

// With no row the question names no code; confirmed, it deletes nothing.
TEST_F(CausaliEditor, DeleteOnAnEmptyListAsksAndDeletesNothing) {
    f.interno().exec("UPDATE VOR_Causali SET Attivo = 0");
    ASSERT_TRUE(w->Causali_Carica());
    ASSERT_EQ(rows().recordCount(), 0);
    const QStringList stored = table();
    w->Delete();  // confirmed
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Si conferma l'eliminazione di  da Tabella Causali ?");
    EXPECT_EQ(table(), stored);
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(CausaliEditor, DeletingAStoredRowKeepsTheOtherRowsUnsavedChanges) {
    goTo(rowOf("Bonifico"), ColDescrizione);
    type("Bonifico SEPA");
    press(Qt::Key_Return);
    w->AddNew();
    type("Giroconto");
    press(Qt::Key_Return);

    goTo(rowOf("Addebito"), ColDescrizione);
    w->Delete();  // confirmed
    EXPECT_EQ(f.interno().scalar("SELECT COUNT(*) FROM VOR_Causali WHERE TMB_ID = ?", {addebito}), Variant(0LL));
    EXPECT_EQ(column(causali::Descrizione), "Bonifico SEPA,Giroconto");
    EXPECT_EQ(states(), "2,0");
    EXPECT_TRUE(w->modified());

    w->Update();
    EXPECT_EQ(column(causali::Descrizione), "Bonifico SEPA,Giroconto");
    EXPECT_EQ(states(), "1,1");
}

TEST_F(CausaliEditor, HeadingClicksSortDescendingFirstAndTheCodeHeadingNot) {
    add("ZZZ", "Commissioni", "=", false);
    ASSERT_TRUE(w->Causali_Carica());
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico,Commissioni");

    clickHeading(ColDescrizione);
    EXPECT_EQ(column(causali::Descrizione), "Commissioni,Bonifico,Addebito");
    clickHeading(ColDescrizione);
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico,Commissioni");
    clickHeading(ColCodice);  // does nothing
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico,Commissioni");
    clickHeading(ColSegno);
    EXPECT_EQ(column(causali::TMB_Segno), "D,A,=");
    clickHeading(ColDescrizione);  // back to another column: descending again
    EXPECT_EQ(column(causali::Descrizione), "Commissioni,Bonifico,Addebito");
    EXPECT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    EXPECT_EQ(grid()->sortMarkOrder(), Qt::DescendingOrder);
    w->Update();  // the rows come back in description order, the mark as it was
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico,Commissioni");
    EXPECT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    EXPECT_EQ(grid()->sortMarkOrder(), Qt::DescendingOrder);
}

// A Tab pressed to reach the description the window has just offered lands in it, and a
// second Tab goes on to the next cell as usual.
TEST_F(CausaliEditor, TabAfterTheCursorIsPlacedTypesIntoTheDescription) {
    struct Case {
        const char* how;
        std::function<void()> place;
    };
    const Case cases[] = {
        {"added row", [&] { w->AddNew(); }},
        {"row after Enter on the last column", [&] {
             goTo(rowOf("Addebito"), ColDataValuta);
             press(Qt::Key_Return);
         }},
        {"window just opened for editing", [&] { w->Edit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.place();
        const int row = grid()->currentRow();
        ASSERT_EQ(grid()->currentColumn(), ColDescrizione);
        press(Qt::Key_Tab);
        type("Giroconto");
        press(Qt::Key_Tab);
        type("gc");
        press(Qt::Key_Return);
        EXPECT_EQ(rows().valueAt(row, causali::Descrizione), Variant("Giroconto"));
        EXPECT_EQ(rows().valueAt(row, causali::TMB_Codice), Variant("GC"));
    }
}

TEST_F(CausaliEditor, SignAndValueDateRules) {
    const int row = rowOf("Bonifico");
    goTo(row, ColSegno);
    type("x");  // any other key leaves the sign alone
    press(Qt::Key_Return);
    EXPECT_EQ(cell("Bonifico", causali::TMB_Segno), Variant("A"));
    EXPECT_EQ(state("Bonifico"), Variant(1));

    goTo(row, ColSegno);
    type("d");
    press(Qt::Key_Return);
    EXPECT_EQ(cell("Bonifico", causali::TMB_Segno), Variant("D"));
    EXPECT_EQ(cell("Bonifico", causali::TMB_Operazione), Variant(false));
    EXPECT_EQ(state("Bonifico"), Variant(2));

    goTo(row, ColDataValuta);
    press(Qt::Key_Space);  // ticking the value date of a debit is undone at once
    EXPECT_EQ(cell("Bonifico", causali::TMB_Operazione), Variant(false));
    goTo(row, ColSegno);
    type("a");
    press(Qt::Key_Return);
    goTo(row, ColDataValuta);
    press(Qt::Key_Space);
    EXPECT_EQ(cell("Bonifico", causali::TMB_Operazione), Variant(true));

    // a sign typed into the cell that Tab opened
    goTo(row, ColBreve);
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    type("D");
    press(Qt::Key_Return);
    EXPECT_EQ(cell("Bonifico", causali::TMB_Segno), Variant("D"));
    EXPECT_EQ(cell("Bonifico", causali::TMB_Operazione), Variant(false));
    goTo(row, ColSegno);
    type("a");
    press(Qt::Key_Return);

    // the quick code is upper-cased, an empty description refused, the code locked while editing
    goTo(row, ColBreve);
    type("xy");
    press(Qt::Key_Return);
    EXPECT_EQ(cell("Bonifico", causali::TMB_Codice), Variant("XY"));
    goTo(row, ColDescrizione);
    press(Qt::Key_F2);
    press(Qt::Key_End);
    for (int i = 0; i < 8; ++i) press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_TRUE(grid()->isEditing());
    press(Qt::Key_Escape);
    EXPECT_EQ(cell("Bonifico", causali::Descrizione), Variant("Bonifico"));
    goTo(row, ColCodice);
    type("Q");
    EXPECT_FALSE(grid()->isEditing());

    // Enter on the value date of the last row adds a row, in adding mode
    goTo(rows().recordCount() - 1, ColDataValuta);
    press(Qt::Key_Return);
    EXPECT_EQ(rows().recordCount(), 3);
    EXPECT_TRUE(w->addingMode());
    EXPECT_EQ(grid()->currentRow(), 2);
    EXPECT_EQ(grid()->currentColumn(), ColDescrizione);
    goTo(2, ColCodice);
    type("NUOVO");
    press(Qt::Key_Return);
    EXPECT_EQ(rows().valueAt(2, causali::Codice), Variant("NUOVO"));
}

TEST_F(CausaliEditor, PrintsTheListWithItsCodesAndDescriptions) {
    w->Stampa();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    report::ReportPreview* preview = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<report::ReportPreview*>(top)) preview = p;
    ASSERT_NE(preview, nullptr) << (prompts.calls().empty() ? "" : prompts.calls()[0].text.toStdString());
    const QString pdf = f.folder() + "/causali.pdf";
    ASSERT_TRUE(preview->document().writePdf(pdf));
    delete preview;

    const QString text = fixture::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    for (const char* expected : {"Elenco Causali dei Movimenti", "ADD", "Addebito", "BON", "Bonifico", "BO",
                                 "Pagina 1 di 1", "17/05/2024"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Vecchia"));
}

// A stored row its reader refuses: the printout is refused naming it, before any
// template runs; a new opening shows the refusal and closes; the table is left as it is.
TEST_F(CausaliEditor, ARowTheReaderRefusesStopsThePrintoutAndTheOpening) {
    f.interno().exec("UPDATE VOR_Causali SET TMB_Segno = 'XY' WHERE TMB_ID = ?", {bonifico});
    const QStringList stored = table();
    const QString refusal = QStringLiteral("Causale n. %1: Segno non valido").arg(bonifico);
    prompts.clear();
    w->Stampa();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<report::ReportPreview*>(top), nullptr);
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 5\r\n") + refusal + QStringLiteral("\r\nOperazione: Stampa Tabella Causali\r\n")));

    w.reset();
    prompts.clear();
    w = std::make_unique<frmVORCausali>();
    w->show();
    w->activated();
    QTest::qWait(20);
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 5\r\n") + refusal + QStringLiteral("\r\nOperazione: Apertura Tabella Causali\r\n")));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(table(), stored);
}

// An older file's row without a sign is read (it allows both sides): what the user types
// into it, or a delete mark, is saved like any other row's, its sign kept blank.
TEST_F(CausaliEditor, ARowStoredWithoutASignSavesItsTypedChangeAndItsDelete) {
    f.interno().exec("UPDATE VOR_Causali SET TMB_Segno = NULL WHERE TMB_ID = ?", {bonifico});
    f.interno().exec("UPDATE VOR_Causali SET TMB_Segno = '' WHERE TMB_ID = ?", {addebito});
    ASSERT_TRUE(w->Causali_Carica());
    ASSERT_EQ(column(causali::Descrizione), "Addebito,Bonifico");
    goTo(rowOf("Bonifico"), ColDescrizione);
    type("Bonifico SEPA");
    press(Qt::Key_Return);
    ASSERT_EQ(state("Bonifico SEPA"), Variant(2));
    doubleClick(rowOf("Addebito"), ColCodice);
    ASSERT_EQ(state("Addebito"), Variant(3));
    w->Update();
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_EQ(table(), (QStringList{"BON|Bonifico SEPA||1|BO|1", "OLD|Vecchia|A|0||0"}));
    EXPECT_EQ(column(causali::Descrizione), "Bonifico SEPA");
}

}  // namespace

// A row restored from deleted is rewritten whole; a stored debit that kept its value date
// loses it once saved; a blanked code drops the row from the save and leaves it stored.
TEST_F(CausaliEditor, RestoredDebitAndBlankedRowsAtTheSave) {
    f.interno().exec("UPDATE VOR_Causali SET DataRuriridomento = '2001-01-01', Attivo = 1 WHERE Codice <> 'OLD'");
    ASSERT_TRUE(w->Causali_Carica());
    doubleClick(rowOf("Bonifico"), ColCodice);
    doubleClick(rowOf("Bonifico"), ColCodice);
    EXPECT_EQ(state("Bonifico"), Variant(2));
    goTo(rowOf("Addebito"), ColBreve);
    type("ad");
    press(Qt::Key_Return);
    w->Update();
    EXPECT_TRUE(prompts.calls().empty());
    const QString when = "SELECT DataRuriridomento FROM VOR_Causali WHERE TMB_ID = ?";
    EXPECT_EQ(f.interno().scalar(when, {bonifico}), Variant(fixture::d(2024, 5, 17)));
    EXPECT_FALSE(f.interno().scalar("SELECT TMB_Operazione FROM VOR_Causali WHERE TMB_ID = ?", {addebito}).toBool());

    w->AddNew();
    const QStringList stored = table();
    goTo(rowOf("Bonifico"), ColCodice);
    press(Qt::Key_F2);
    for (int i = 0; i < 5; ++i) press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    ASSERT_TRUE(rows().valueAt(rowOf("Bonifico"), causali::Codice).toString().trimmed().isEmpty());
    w->Update();
    EXPECT_TRUE(prompts.calls().empty());
    EXPECT_EQ(table(), stored);
    EXPECT_EQ(column(causali::Descrizione), "Addebito,Bonifico");
}

// A double click only toggles the deleted mark: a description typed into the row before
// it was marked and then unmarked is what the save writes, and a read row marked and
// unmarked is rewritten with its own values.
TEST_F(CausaliEditor, ATypedChangeSurvivesTheDeletedMarkTakenOff) {
    goTo(rowOf("Bonifico"), ColDescrizione);
    type("Bonifico SEPA");
    press(Qt::Key_Return);
    ASSERT_EQ(state("Bonifico SEPA"), Variant(2));
    doubleClick(rowOf("Bonifico SEPA"), ColCodice);
    doubleClick(grid()->currentRow(), ColCodice);
    EXPECT_EQ(int(rows().rowAt(grid()->currentRow()).status()), 2);
    doubleClick(rowOf("Addebito"), ColCodice);
    doubleClick(rowOf("Addebito"), ColCodice);
    EXPECT_EQ(state("Addebito"), Variant(2));
    w->Update();  // the debit, rewritten, loses the value date it was stored with
    EXPECT_EQ(table(), (QStringList{"ADD|Addebito|D|0||1", "BON|Bonifico SEPA|A|1|BO|1", "OLD|Vecchia|A|0||0"}));
}

// The heading's sort mark stays where it was when a save reads the rows again.
TEST_F(CausaliEditor, TheSortMarkStaysThroughASave) {
    clickHeading(ColDescrizione);
    ASSERT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    w->Update();
    EXPECT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    EXPECT_EQ(grid()->sortMarkOrder(), Qt::DescendingOrder);
}

// A row added and left untouched is no change: closing at once asks nothing, and the row
// goes with the window.
TEST_F(CausaliEditor, AnAddedRowLeftUntouchedClosesWithoutAQuestion) {
    const QStringList stored = table();
    w->AddNew();
    EXPECT_FALSE(w->modified());
    w->close();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(table(), stored);
}

// The state heading sorts too: the first click descending, the next ascending.
TEST_F(CausaliEditor, TheStateHeadingSorts) {
    doubleClick(rowOf("Bonifico"), ColCodice);  // state 3 beside a row read, state 1
    clickHeading(ColStato);
    EXPECT_EQ(rows().valueAt(0, causali::Descrizione), Variant("Bonifico"));
    clickHeading(ColStato);
    EXPECT_EQ(rows().valueAt(0, causali::Descrizione), Variant("Addebito"));
}
