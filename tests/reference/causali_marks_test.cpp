#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "reference/causali_store.h"
#include "reference/frmVORCausali.h"
#include "schema/columns.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" ; ").toStdString(); }

namespace {

namespace C = schema::VOR_Causali;
using vb::Variant;

enum Col { ColCodice, ColDescrizione, ColBreve, ColSegno, ColDataValuta, ColStato };

// Two active reason codes in the internal database, the editor open and editing.
class CausaliMarks : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(fixture::d(2024, 5, 17));
        shell::setLaunchPause(0);
        add("BON", "Bonifico", "A", true);
        add("ADD", "Addebito", "D", false);
        w = std::make_unique<frmVORCausali>();
        w->resize(700, 400);
        w->show();
        w->activated();
        ASSERT_TRUE(w->WorkAreaCausali());
    }
    void TearDown() override {
        w.reset();
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    void add(const char* code, const char* text, const char* sign, bool op) {
        f.insert(f.interno(), C::name,
                 {{C::Codice, code}, {C::Descrizione, text}, {C::TMB_Segno, sign}, {C::TMB_Operazione, op},
                  {C::TMB_Codice, ""}, {C::Attivo, true}});
    }
    grid::DataGrid* grid() { return w->TDBGrid1(); }
    wa::WorkArea& rows() { return *w->WorkAreaCausali(); }
    QWidget* focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f : grid();
    }
    void type(const QString& text) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }
    void press(Qt::Key key) { QTest::keyClick(focus(), key); }
    int rowOf(const QString& description) {
        for (int pos = 0; pos < rows().recordCount(); ++pos)
            if (rows().valueAt(pos, causali::Descrizione).toString() == description) return pos;
        return -1;
    }
    void goTo(int row, int col) {
        EXPECT_TRUE(grid()->setCurrentRow(row));
        EXPECT_TRUE(grid()->setCurrentColumn(col));
    }
    void doubleClick(int row, int col) {
        const QPoint at = grid()->visualRect(grid()->model()->index(row, col)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }
    void clickHeading(int col) {
        QHeaderView* header = grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
    }
    QStringList descriptions() {
        QStringList out;
        db::Query q = f.interno().query("SELECT Descrizione FROM VOR_Causali ORDER BY Descrizione");
        while (q.next()) out << q.getText(0);
        return out;
    }
    int state(const QString& description) { return int(rows().rowAt(rowOf(description)).status()); }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORCausali> w;
};

}  // namespace

// A double click only toggles the deleted mark: a description typed into the row before
// it was marked and then unmarked is what the save writes, and a read row marked and
// unmarked is rewritten with its own values.
TEST_F(CausaliMarks, ATypedChangeSurvivesTheDeletedMarkTakenOff) {
    goTo(rowOf("Bonifico"), ColDescrizione);
    type("Bonifico SEPA");
    press(Qt::Key_Return);
    ASSERT_EQ(state("Bonifico SEPA"), 2);
    doubleClick(rowOf("Bonifico SEPA"), ColCodice);
    doubleClick(grid()->currentRow(), ColCodice);
    EXPECT_EQ(int(rows().rowAt(grid()->currentRow()).status()), 2);
    doubleClick(rowOf("Addebito"), ColCodice);
    doubleClick(rowOf("Addebito"), ColCodice);
    EXPECT_EQ(state("Addebito"), 2);
    w->Update();
    EXPECT_EQ(descriptions(), (QStringList{"Addebito", "Bonifico SEPA"}));
}

// The heading's sort mark stays where it was when a save reads the rows again.
TEST_F(CausaliMarks, TheSortMarkStaysThroughASave) {
    clickHeading(ColDescrizione);
    ASSERT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    w->Update();
    EXPECT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    EXPECT_EQ(grid()->sortMarkOrder(), Qt::DescendingOrder);
}

// Control: the mark shows the sort made.
TEST_F(CausaliMarks, TheHeadingShowsTheSortMade) {
    clickHeading(ColDescrizione);
    EXPECT_EQ(grid()->sortMarkColumn(), ColDescrizione);
    EXPECT_EQ(grid()->sortMarkOrder(), Qt::DescendingOrder);
}

// A row added and left untouched is no change: closing at once asks nothing, and the row
// goes with the window.
TEST_F(CausaliMarks, AnAddedRowLeftUntouchedClosesWithoutAQuestion) {
    const QStringList stored = descriptions();
    w->AddNew();
    EXPECT_FALSE(w->modified());
    w->close();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(descriptions(), stored);
}

// The state heading sorts too: the first click descending, the next ascending.
TEST_F(CausaliMarks, TheStateHeadingSorts) {
    doubleClick(rowOf("Bonifico"), ColCodice);  // state 3 beside a row read, state 1
    clickHeading(ColStato);
    EXPECT_EQ(rows().valueAt(0, causali::Descrizione), Variant("Bonifico"));
    clickHeading(ColStato);
    EXPECT_EQ(rows().valueAt(0, causali::Descrizione), Variant("Addebito"));
}
