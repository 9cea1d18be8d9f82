#include "common/account_fixture.h"
#include "common/cut_headings.h"
#include "common/message_box.h"
#include "database/frmVORDBFind.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt_double.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTransposeProxyModel>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace modVORComune;

namespace {

// A folder of three account databases: bank, holder, movements.
class DbSearch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    std::unique_ptr<frmVORDBFind> w;

    void add(const QString& name, const char* bank, const char* holder, int movements) {
        fixture::AccountFixture f;
        Chiave_Scrivi(f.conto(), "BADSI11", bank, KeyText);
        Chiave_Scrivi(f.conto(), "BADSI01", holder, KeyText);
        for (int i = 0; i < movements; ++i)
            f.addMovement({.booked = fixture::d(2010, 1, 1 + i), .euro = 1});
        f.conto().backupTo(QDir(dir.path()).filePath(name));
    }
    void SetUp() override {
        add(QStringLiteral("VOR_A.MDB"), "Banca Uno", "Rossi", 3);
        add(QStringLiteral("vor_b.mdb"), "Banca Due", "Bianchi", 1);
        add(QStringLiteral("VOR_C.MDB"), "Banca Uno", "Verdi", 5);
    }
    void TearDown() override {
        w.reset();
        support::Ambiente::resetState();
    }
    frmVORDBFind& search(const QString& disk, const QString& path) {
        w = std::make_unique<frmVORDBFind>();
        w->Disk = disk;
        w->Path = path;
        w->DB_Ricerca();
        return *w;
    }
    // The search as the chooser runs it: shown, searching at its first showing.
    frmVORDBFind& shownSearch() {
        w = std::make_unique<frmVORDBFind>();
        w->Disk = "/";
        w->Path = dir.path();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->rstDataBase() && !w->busy(); }));
        QCoreApplication::processEvents();
        return *w;
    }
    // The band lines over each row of the grid.
    std::map<int, QStringList> bands() const {
        std::map<int, QStringList> out;
        for (const auto& [row, lines] : w->TDBGrid1()->rowBands())
            for (const auto& line : lines)
                out[row] << QString(line.level, u'>') + line.text;
        return out;
    }
    // The file names as the grid shows them, top to bottom.
    QStringList shown() const {
        QStringList names;
        auto& area = *w->rstDataBase();
        for (int r = 0; r < area.recordCount(); ++r) {
            EXPECT_TRUE(w->TDBGrid1()->setCurrentRow(r));
            names << w->TDBGrid1()->text(4);
        }
        return names;
    }
};

}  // namespace

TEST_F(DbSearch, ListsTheFolderSortedByBankAccountAndHolder) {
    search("/", dir.path());
    EXPECT_EQ(shown(), (QStringList{"VOR_B.MDB", "VOR_A.MDB", "VOR_C.MDB"}));
    EXPECT_EQ(w->Label1()->text(), "3");
    EXPECT_EQ(w->Label3()->text(), "9");
    EXPECT_TRUE(w->cmdOK()->isEnabled());
    EXPECT_EQ(w->groupingArea()->columns(), std::vector<int>{0});
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(DbSearch, WithoutAFolderTheDataFolderIsRead) {
    support::Ambiente().setPathDati(dir.path());
    search("", "");
    EXPECT_EQ(w->rstDataBase()->recordCount(), 3);
}

TEST_F(DbSearch, UnusableFilesAreCountedAndReportedButNotListed) {
    QFile(QDir(dir.path()).filePath("VOR_Z.MDB")).open(QIODevice::WriteOnly);
    const QString longName = QStringLiteral("VOR_") + QString(36, u'L') + QStringLiteral(".MDB");
    add(longName, "Banca Zeta", "Neri", 0);
    add(QStringLiteral("vor_db.mdb"), "Interna", "", 0);
    search("/", dir.path());
    EXPECT_EQ(w->Label1()->text(), "5");
    EXPECT_EQ(w->rstDataBase()->recordCount(), 4);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(scripted.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             QStringLiteral("Errore 80004005\r\nOperazione: Apertura DataBase VOR_Z.MDB\r\n"
                                            "il DataBase non sarà inserito nella lista\r\nla ricerca continua")));
    // the whole name goes back to the chooser
    EXPECT_TRUE(shown().contains(longName));
    EXPECT_TRUE(w->TDBGrid1()->setCurrentRow(static_cast<int>(shown().indexOf(longName))));
    w->cmdOK()->click();
    EXPECT_EQ(w->File, longName);
}

// A file that opens but holds no key store stops the search: one box, naming the file
// while no database has been read whole, the search's own after; nothing is listed and
// the window can only be closed.
TEST_F(DbSearch, AFileWithoutKeyStoreStopsTheSearch) {
    {
        auto foreign = db::Connection::open(QDir(dir.path()).filePath("VOR_X.MDB"), db::Connection::Mode::Create);
        foreign->exec("CREATE TABLE t (a)");
    }
    // The files before VOR_X in the folder's own listing order were read whole.
    int before = 0;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files, QDir::NoSort)) {
        if (name == QLatin1String("VOR_X.MDB")) break;
        ++before;
    }
    search("/", dir.path());
    ASSERT_EQ(scripted.calls().size(), 1u);
    if (before == 0)
        EXPECT_EQ(fixture::shown(scripted.calls()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                 "non è un DataBase di VOR\r\nin Ricerca DataBase VOR_X.MDB"));
    else
        EXPECT_EQ(fixture::shown(scripted.calls()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                 "Errore: 80004005\r\nnon è un DataBase di VOR\r\nOperazione: Ricerca DataBase\r\n"));
    EXPECT_EQ(w->Label1()->text(), QString::number(before));
    EXPECT_FALSE(w->cmdOK()->isEnabled());
    EXPECT_EQ(w->TDBGrid1()->workArea(), nullptr);
    EXPECT_FALSE(w->busy());
    EXPECT_FALSE(w->findChild<QProgressBar*>()->isVisible());
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(DbSearch, HeadingClicksSortDescendingFirstThenToggle) {
    search("/", dir.path());
    const struct {
        int col;
        QStringList order;
    } clicks[] = {
        {5, {"VOR_C.MDB", "VOR_A.MDB", "VOR_B.MDB"}},  // most movements first
        {5, {"VOR_B.MDB", "VOR_A.MDB", "VOR_C.MDB"}},
        {1, {"VOR_C.MDB", "VOR_A.MDB", "VOR_B.MDB"}},  // holder, descending
        {5, {"VOR_C.MDB", "VOR_A.MDB", "VOR_B.MDB"}},  // back: descending again
    };
    for (const auto& c : clicks) {
        w->Tabella_Ordina(c.col);
        EXPECT_EQ(shown(), c.order) << c.col;
        EXPECT_EQ(w->TDBGrid1()->sortMarkColumn(), c.col);
    }
}

TEST_F(DbSearch, GroupingSortsByTheHeadingsInTheAreaAndThePagedViewEmptiesIt) {
    search("/", dir.path());
    w->groupingArea()->removeAt(0);
    w->groupingArea()->addColumn(1);  // holder
    EXPECT_EQ(shown(), (QStringList{"VOR_B.MDB", "VOR_A.MDB", "VOR_C.MDB"}));
    w->Check1()->setChecked(true);
    EXPECT_TRUE(w->groupingArea()->columns().empty());
    EXPECT_TRUE(w->TDBGrid1()->rowBands().empty());
    EXPECT_TRUE(w->pagedView()->isVisibleTo(w.get()));
    EXPECT_EQ(shown(), (QStringList{"VOR_B.MDB", "VOR_A.MDB", "VOR_C.MDB"}));  // the order stays
    w->Check1()->setChecked(false);
    EXPECT_EQ(w->groupingArea()->columns(), std::vector<int>{0});
    EXPECT_EQ(bands().size(), 2u);
}

TEST_F(DbSearch, HeadingsDraggedIntoTheGroupingAreaGroupTheRowsUnderBands) {
    shownSearch();
    grid::DataGrid& g = *w->TDBGrid1();
    QHeaderView* header = g.horizontalHeader();
    EXPECT_EQ(bands(), (std::map<int, QStringList>{{0, {"Banca: Banca Due (1)"}}, {1, {"Banca: Banca Uno (2)"}}}));
    EXPECT_GT(g.rowHeight(0), g.rowHeight(2));  // the band stands over its row

    // a real drag of "Data Base" from the headings onto the area
    QWidget* headings = header->viewport();
    const QPoint from(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, 4);
    const QPoint onto = headings->mapFromGlobal(w->groupingArea()->mapToGlobal(w->groupingArea()->rect().center()));
    QTest::mousePress(headings, Qt::LeftButton, {}, from);
    QTest::mouseMove(headings, from + QPoint(0, -20));
    QTest::mouseMove(headings, onto);
    QTest::mouseRelease(headings, Qt::LeftButton, {}, onto);
    EXPECT_EQ(w->groupingArea()->columns(), (std::vector<int>{0, 4}));
    EXPECT_EQ(shown(), (QStringList{"VOR_B.MDB", "VOR_A.MDB", "VOR_C.MDB"}));
    EXPECT_EQ(bands(), (std::map<int, QStringList>{{0, {"Banca: Banca Due (1)", ">Data Base: VOR_B.MDB (1)"}},
                                                   {1, {"Banca: Banca Uno (2)", ">Data Base: VOR_A.MDB (1)"}},
                                                   {2, {">Data Base: VOR_C.MDB (1)"}}}));
    for (int c = 0; c < g.columnCount(); ++c)
        EXPECT_EQ(header->visualIndex(c), c);  // grouping moves no column
    EXPECT_EQ(g.sortMarkColumn(), -1);         // nor is it a heading click

    // a click on a row's record selector makes it current
    QHeaderView* selectors = g.verticalHeader();
    ASSERT_TRUE(selectors->isVisible());
    const int y = selectors->sectionViewportPosition(2) + selectors->sectionSize(2) - 3;
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, QPoint(selectors->width() / 2, y));
    EXPECT_EQ(g.currentRow(), 2);

    // "Banca" dragged out of the area: grouped by file name alone
    auto* chip = w->groupingArea()->findChild<QWidget*>("group0");
    ASSERT_TRUE(chip);
    const QPoint away = chip->mapFromGlobal(g.viewport()->mapToGlobal(g.viewport()->rect().center()));
    QTest::mousePress(chip, Qt::LeftButton, {}, chip->rect().center());
    QTest::mouseMove(chip, away);
    QTest::mouseRelease(chip, Qt::LeftButton, {}, away);
    EXPECT_EQ(w->groupingArea()->columns(), std::vector<int>{4});
    EXPECT_EQ(shown(), (QStringList{"VOR_A.MDB", "VOR_B.MDB", "VOR_C.MDB"}));
    EXPECT_EQ(bands().size(), 3u);
}

TEST_F(DbSearch, TheFilterRowSitsUnderTheHeadingsAndFollowsTheirColumns) {
    shownSearch();
    QHeaderView* header = w->TDBGrid1()->horizontalHeader();
    grid::FilterRow* filters = w->filterRow();
    EXPECT_EQ(filters->parentWidget(), header);
    EXPECT_EQ(filters->geometry().bottom(), header->height() - 1);
    EXPECT_GE(filters->y(), 2 * w->fontMetrics().height());  // under captions of two lines
    header->moveSection(0, 3);  // the user moves "Banca" after "Agenzia"
    QCoreApplication::processEvents();
    for (int c = 0; c < filters->columnCount(); ++c) {
        const int x = header->sectionViewportPosition(c);
        if (x + header->sectionSize(c) > header->width())
            continue;  // cut by the window's edge
        EXPECT_EQ(filters->cell(c)->x(), x) << c;
        EXPECT_EQ(filters->cell(c)->width(), header->sectionSize(c)) << c;
    }
    // typing goes on in the cell after the list is refiltered
    filters->cell(0)->setFocus();
    QTest::keyClicks(filters->cell(0), "Banca U");
    EXPECT_EQ(w->rstDataBase()->recordCount(), 2);
    EXPECT_TRUE(filters->cell(0)->hasFocus());
}

TEST_F(DbSearch, ThePagedViewShowsOneColumnPerDatabaseAsWideAsTheHolderColumn) {
    shownSearch();
    w->TDBGrid1()->setColumnWidth(1, 120);
    w->Check1()->setChecked(true);
    grid::PagedView& paged = *w->pagedView();
    QCoreApplication::processEvents();
    EXPECT_EQ(paged.viewColumnWidth(), 120);
    EXPECT_EQ(paged.columnWidth(2), 120);
    const QAbstractItemModel& m = *paged.model();
    ASSERT_EQ(m.columnCount(), 3);
    EXPECT_EQ(m.headerData(1, Qt::Vertical).toString(), "Intestazione");
    EXPECT_EQ(m.index(4, 0).data().toString(), "VOR_B.MDB");
    // a database chosen on the page is the grid's row, and a double click opens it
    const QModelIndex third = m.index(1, 2);
    QTest::mouseClick(paged.viewport(), Qt::LeftButton, {}, paged.visualRect(third).center());
    EXPECT_EQ(w->TDBGrid1()->currentRow(), 2);
    QTest::mouseDClick(paged.viewport(), Qt::LeftButton, {}, paged.visualRect(third).center());
    EXPECT_EQ(w->File, "VOR_C.MDB");
}

TEST_F(DbSearch, FiltersNarrowTheListAndOneMatchingNothingIsTakenBack) {
    search("/", dir.path());
    w->filterRow()->cell(0)->setText("banca u");
    EXPECT_EQ(w->rstDataBase()->recordCount(), 2);
    EXPECT_EQ(w->filterRow()->filterText(0), "banca u");
    w->filterRow()->cell(5)->setText(">4");
    EXPECT_EQ(shown(), QStringList{"VOR_C.MDB"});
    w->filterRow()->cell(1)->setText("Rossi");  // Verdi only has > 4
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].text,
              "Attenzione !\r\nNessun elemento corrisponde ai Filtri applicati\r\n"
              "[DBBanca LIKE 'banca u*' AND DBDescrizione LIKE 'Rossi*' AND DBMovimenti>4]\r\n"
              "l'ultimo Filtro applicato sarà rimosso");
    EXPECT_EQ(w->filterRow()->filterText(1), "");
    EXPECT_EQ(shown(), QStringList{"VOR_C.MDB"});
    w->filterRow()->cell(1)->setText("Ro*ssi");  // refused: every filter goes
    EXPECT_EQ(w->rstDataBase()->recordCount(), 3);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w->filterRow()->filterText(c), "");
}

// A filter on a list that holds nothing: the box, the text taken back, and the event ends
// there, the filter cell not put back into editing.
TEST_F(DbSearch, AFilterOnAnEmptyListEndsWithoutEditingTheCell) {
    QTemporaryDir empty;
    w = std::make_unique<frmVORDBFind>();
    w->Disk = "/";
    w->Path = empty.path();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->rstDataBase() && !w->busy(); }));
    w->TDBGrid1()->setFocus();
    ASSERT_TRUE(w->TDBGrid1()->hasFocus());
    w->filterRow()->cell(1)->setText("Rossi");
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(scripted.calls()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "VOR",
                             "Attenzione !\r\nNessun elemento corrisponde ai Filtri applicati\r\n"
                             "[DBDescrizione LIKE 'Rossi*']\r\nl'ultimo Filtro applicato sarà rimosso"));
    EXPECT_EQ(w->filterRow()->filterText(1), "");
    EXPECT_FALSE(w->filterRow()->cell(1)->hasFocus());
    EXPECT_TRUE(w->TDBGrid1()->hasFocus());
}

// The bar counts every file of the folder, databases or not, and is gone at the end.
TEST_F(DbSearch, TheProgressBarCountsEveryFileOfTheFolder) {
    for (const char* other : {"nota.txt", "VOR_DW.MDB"})
        QFile(QDir(dir.path()).filePath(QLatin1String(other))).open(QIODevice::WriteOnly);
    w = std::make_unique<frmVORDBFind>();
    w->Disk = "/";
    w->Path = dir.path();
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    std::vector<std::pair<int, int>> seen;  // maximum and value, each time events ran
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!bar->isHidden())
            seen.emplace_back(bar->maximum(), bar->value());
    });
    probe.start(0);
    w->DB_Ricerca();
    probe.stop();
    ASSERT_FALSE(seen.empty());
    for (const auto& [maximum, value] : seen) {
        EXPECT_EQ(maximum, 5);
        EXPECT_LE(value, 3);  // advanced by the databases met only
    }
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(w->Label1()->text(), "3");
}

TEST_F(DbSearch, AnEmptyFolderListsNothingAndDoubleClickDoesNothing) {
    QTemporaryDir empty;
    search("/", empty.path());
    EXPECT_EQ(w->rstDataBase()->recordCount(), 0);
    EXPECT_FALSE(w->cmdOK()->isEnabled());
    EXPECT_EQ(w->Label1()->text(), "0");
    EXPECT_EQ(w->Label3()->text(), "0");
    emit w->TDBGrid1()->rowDoubleClicked(0);
    EXPECT_TRUE(w->File.isEmpty());
}

// The command frame's controls at their designed twips; the counters and the bar follow the
// window's width, the list fills the rest down to 465 twips from the foot.
TEST_F(DbSearch, ControlsStandAtTheirDesignedPlacesAndFollowTheWidth) {
    using modVORComune::toPixels;
    const auto at = [](int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    auto& s = shownSearch();
    const int frame = shell::outerSize(&s).width() - toPixels(100);  // the outer width, its frame included
    ASSERT_GT(frame, toPixels(12345));  // maximised by the search
    EXPECT_EQ(s.cmdOK()->geometry(), at(30, 120, 1425, 810));
    // the instructions where designed, widened only past a box too narrow for the face
    for (int i = 0; i < 2; ++i) {
        const QRect hint = s.findChild<QLabel*>(QStringLiteral("Label2_%1").arg(i))->geometry();
        const QRect design = at(1500, 150 + i * 195, 8415, 195);
        EXPECT_EQ(hint.topLeft(), design.topLeft()) << i;
        EXPECT_EQ(hint.height(), design.height()) << i;
        EXPECT_GE(hint.width(), design.width()) << i;
    }
    const auto right = [&](QWidget* w, int top, int height) {
        return QRect(frame - w->width() - toPixels(50), toPixels(top), w->width(), toPixels(height));
    };
    EXPECT_EQ(s.Check1()->geometry(), right(s.Check1(), 150, 255));
    EXPECT_GE(s.Check1()->width(), toPixels(1845));
    EXPECT_EQ(s.Label3()->geometry(), right(s.Label3(), 420, 255));
    EXPECT_EQ(s.Label3()->width(), toPixels(1185));
    EXPECT_EQ(s.Label1()->geometry(), right(s.Label1(), 690, 255));
    EXPECT_EQ(s.Label1()->width(), toPixels(825));
    const QProgressBar* bar = s.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    EXPECT_EQ(bar->geometry(), QRect(toPixels(1425 + 20), toPixels(660), frame - toPixels(1425 + 825 + 100), toPixels(285)));
    const QWidget* frame1 = s.findChild<QWidget*>(QStringLiteral("Frame1"));
    EXPECT_EQ(frame1->geometry(), QRect(0, 0, frame, toPixels(975)));
    // the list's page: the grouping area over the grid
    const QWidget* list = s.groupingArea()->parentWidget()->parentWidget();
    EXPECT_EQ(list->geometry(), QRect(0, toPixels(975), frame - toPixels(30), shell::outerSize(&s).height() - toPixels(975 + 465)));
    // every caption whole at its place
    for (QWidget* w : {static_cast<QWidget*>(s.Check1()), static_cast<QWidget*>(s.findChild<QLabel*>(QStringLiteral("Label2_0")))})
        EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
}

// A folder long enough for the list's scroll bar: at the window's design width every
// column whole beside it, none past the list's inside, no horizontal scroll bar.
TEST_F(DbSearch, EveryColumnOfALongListIsWholeAtTheDesignWidth) {
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("VOR_L%1.MDB").arg(i), "Banca Tre", "Neri", 1);
    auto& s = shownSearch();
    s.showNormal();
    grid::DataGrid& grid = *s.TDBGrid1();
    // restored to its design width, the scroll bars following once its layout has run
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return shell::outerSize(&s).width() == toPixels(12345 + 100) && grid.verticalScrollBar()->isVisible();
    }));
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_EQ(fixture::cutHeadings(grid), "");
    EXPECT_EQ(fixture::columnsOutOfView(grid), "");
    EXPECT_GE(grid.columnWidth(6), grid.fontMetrics().horizontalAdvance(QStringLiteral("31/12/2010")));
}
