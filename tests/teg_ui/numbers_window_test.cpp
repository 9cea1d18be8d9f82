// The numbers window over the quarterly TEG's day table: the rows by booking date with
// every quarter's limits, and the movements of a day between two balances.

#include "engine/movements.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "teg/day_rows.h"
#include "teg_ui/frmVORGrigliaNumeri.h"
#include "common/message_box.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

namespace Mov = engine::Mov;
namespace G = teg::G;

vb::Date d(int day, int month, int year) { return vb::Date::fromYmd(year, month, day); }

struct Movement {
    vb::Date booked, value;
    const char* segno;
    double euro;
    bool status;
    const char* note;
};

std::shared_ptr<wa::WorkArea> movements(std::initializer_list<Movement> list) {
    auto a = std::make_shared<wa::WorkArea>(engine::WorkAreaMovimenti());
    long long id = 0;
    for (const Movement& m : list) {
        a->addNew();
        a->setInt(Mov::MvB_ID, ++id);
        a->setDate(Mov::DataRuriridomento, m.booked);
        a->setDate(Mov::MvB_DataValuta, m.value);
        a->setText(Mov::MvB_Segno, QLatin1String(m.segno));
        a->setDouble(Mov::MvB_VEImporto, m.euro);
        a->setDouble(Mov::MvB_VLImporto, m.euro * 1936.27);
        a->setInt(Mov::MvB_TipoOperazione, 1);
        a->setText(Mov::MvB_TipoM, QStringLiteral("MGE"));
        a->setBool(Mov::MvB_Status, m.status);
        a->setText(Mov::Descrizione, QLatin1String(m.note) + QStringLiteral("  "));
    }
    return a;
}

// The day table built from the movements over the period, and a window opened on it as a
// caller shows one: the table in the day grid, the movements for the details.
std::unique_ptr<frmVORGrigliaNumeri> openedOnItsTable(const std::shared_ptr<wa::WorkArea>& moves, vb::Date first,
                                                     vb::Date last) {
    frmVORGrigliaNumeri builder(nullptr, moves, 2);
    builder.dPrimoMovimento = first;
    builder.dUltimoMovimento = last;
    if (!builder.TEGT_CalcolaPeriodoVis()) return nullptr;
    auto w = std::make_unique<frmVORGrigliaNumeri>(builder.dayRows(), moves, 2);
    w->show();
    return w;
}

// The position of a day in the rows a window's day grid shows.
int rowOf(const frmVORGrigliaNumeri& w, const QString& day) {
    const wa::WorkArea& a = *w.grdDataGrid1->workArea();
    for (int i = 0; i < a.recordCount(); ++i)
        if (a.rowAt(i).getText(G::XXX_DataValuta) == day) return i;
    return -1;
}

class NumbersWindow : public ::testing::Test {
protected:
    NumbersWindow() {
        win.dPrimoMovimento = d(1, 1, 2011);
        win.dUltimoMovimento = d(10, 5, 2011);
        win.show();
    }
    // A window opened on the day table of the fixture's movements.
    std::unique_ptr<frmVORGrigliaNumeri> opened() { return openedOnItsTable(moves, d(1, 1, 2011), d(10, 5, 2011)); }
    // The day rows: date, balance, days, debit numbers, running debit numbers, movements.
    QStringList days() {
        QStringList out;
        const wa::WorkArea& a = *win.dayRows();
        for (int i = 0; i < a.recordCount(); ++i) {
            const wa::RowRef r = a.rowAt(i);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.getText(G::XXX_DataValuta))
                       .arg(r.getDouble(G::XXX_VESaldi))
                       .arg(r.getInt(G::XXX_Giorni))
                       .arg(r.getDouble(G::XXX_VENumeriD))
                       .arg(r.getDouble(G::XXX_VENumeriS))
                       .arg(r.getInt(G::XXX_Operazioni));
        }
        return out;
    }
    // The detail rows of a window: id, status, debit and credit Euro, note.
    static QStringList detail(const frmVORGrigliaNumeri& w) {
        QStringList out;
        const wa::WorkArea& a = *w.detailRows();
        for (int i = 0; i < a.recordCount(); ++i) {
            const wa::RowRef r = a.rowAt(i);
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.getInt(8))
                       .arg(r.getInt(7))
                       .arg(r.isNull(3) ? QStringLiteral("-") : QString::number(r.getDouble(3)))
                       .arg(r.isNull(5) ? QStringLiteral("-") : QString::number(r.getDouble(5)))
                       .arg(r.getText(6));
        }
        return out;
    }

    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::shared_ptr<wa::WorkArea> moves = movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"},
                                                     {d(10, 1, 2011), d(12, 1, 2011), "A", 200, false, "ESCLUSO"},
                                                     {d(20, 2, 2011), d(21, 2, 2011), "A", 800, true, "VERSAMENTO"},
                                                     {d(5, 4, 2011), d(5, 4, 2011), "D", 50, true, "SPESE"}});
    frmVORGrigliaNumeri win{nullptr, moves, 2};
};

TEST_F(NumbersWindow, DayTableByBookingDateWithTheQuarterLimits) {
    EXPECT_EQ(win.windowTitle(), QStringLiteral("VOR - Dettaglio Calcolo dei Numeri"));
    ASSERT_TRUE(win.TEGT_CalcolaPeriodoVis());
    // Every movement counts, whatever its status; the end is the quarter's last day; a
    // boundary after a balance of exactly 0 carries 0, not the earlier overdraft.
    EXPECT_EQ(days(), QStringList({"01/01/2011 0 9 0 0 -1", "10/01/2011 -800 41 32800 32800 2",
                                   "20/02/2011 0 39 0 32800 1", "31/03/2011 0 1 0 32800 -1",
                                   "01/04/2011 0 4 0 32800 -1", "05/04/2011 -50 86 4300 37100 1",
                                   "30/06/2011 -50 0 0 37100 -1"}));
    EXPECT_DOUBLE_EQ(win.tVENumeriD, 37100);
    EXPECT_TRUE(prompts.messages().empty());
    // Shown in a window opened on it: Lire and Euro side by side, each with its mask.
    const auto shown = opened();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->grdDataGrid1->setCurrentRow(1));
    EXPECT_EQ(shown->grdDataGrid1->text(3), QStringLiteral("-1.549.016"));
    EXPECT_EQ(shown->grdDataGrid1->text(4), QStringLiteral("-800,00"));
}

// The computation yields to the event loop while it works: an event posted before it is
// handled before it returns.
TEST_F(NumbersWindow, TheComputationYields) {
    bool handled = false;
    QMetaObject::invokeMethod(&win, [&handled] { handled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(win.TEGT_CalcolaPeriodoVis());
    EXPECT_TRUE(handled);
}

TEST_F(NumbersWindow, NothingToComputeIsSaid) {
    frmVORGrigliaNumeri empty(nullptr, movements({}), 2);
    empty.dPrimoMovimento = d(1, 1, 2011);
    empty.dUltimoMovimento = d(10, 5, 2011);
    EXPECT_FALSE(empty.TEGT_CalcolaPeriodoVis());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text,
              QStringLiteral("Nessun Movimento Estratto nel Periodo 01/01/2011-10/05/2011\r\nElaborazione Impossibile"));

    // A first day after the last quarter's end leaves no day: the box quotes the last
    // elaboration's title in capitals.
    const QString before = modVORMain::shared().sTitoloElaborazione;
    modVORMain::shared().sTitoloElaborazione = QStringLiteral(" Elaborazione Periodo 01/01/2011 - 31/12/2011 ");
    win.dPrimoMovimento = d(1, 7, 2011);
    prompts.clear();
    EXPECT_FALSE(win.TEGT_CalcolaPeriodoVis());
    modVORMain::shared().sTitoloElaborazione = before;
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].icon, prompt::Icon::Exclamation);
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n"
                                                         "'ELABORAZIONE PERIODO 01/01/2011 - 31/12/2011'\r\n"
                                                         "Elaborazione Impossibile"));
}

// Each box of the computation comes with the arrow, and no extraction at all is a failure
// of the computation, not an empty period.
TEST_F(NumbersWindow, BoxesComeWithTheArrowAndNoExtractionIsAnError) {
    struct Watched : prompt::ScriptedPrompt {
        std::vector<bool> busy;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            busy.push_back(QApplication::overrideCursor() != nullptr);
            return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
        }
    } watched;
    prompt::ScriptedPrompt::Installer useWatched{watched};
    frmVORGrigliaNumeri empty(nullptr, movements({}), 2);
    empty.dPrimoMovimento = d(1, 1, 2011);
    empty.dUltimoMovimento = d(10, 5, 2011);
    EXPECT_FALSE(empty.TEGT_CalcolaPeriodoVis());
    win.dPrimoMovimento = d(1, 7, 2011);  // past the last quarter: no day
    EXPECT_FALSE(win.TEGT_CalcolaPeriodoVis());
    frmVORGrigliaNumeri none(nullptr, nullptr, 2);
    none.dPrimoMovimento = d(1, 1, 2011);
    none.dUltimoMovimento = d(10, 5, 2011);
    EXPECT_FALSE(none.TEGT_CalcolaPeriodoVis());
    ASSERT_EQ(watched.messages().size(), 3u);
    EXPECT_EQ(watched.busy, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(fixture::shown(watched.messages()[2]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: BCD\r\nNessun movimento estratto\r\nOperazione: Elaborazione Movimenti\r\n")));
    EXPECT_FALSE(QApplication::overrideCursor());
}

// The window and both grids write in Tahoma 9.
TEST_F(NumbersWindow, TheWindowWritesInTahomaNine) {
    for (const QWidget* w : {static_cast<const QWidget*>(&win), static_cast<const QWidget*>(win.grdDataGrid1),
                             static_cast<const QWidget*>(win.TDBGrid1)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma")) << w->objectName().toStdString();
        EXPECT_EQ(w->font().pointSizeF(), 9.0) << w->objectName().toStdString();
    }
}

// The detail's status column: green, red and yellow balls, 16 pixels square.
TEST_F(NumbersWindow, TheDetailsStatusBallsAreSixteenPixelsSquare) {
    const auto& pictures = win.TDBGrid1->column(7).pictures;
    ASSERT_EQ(pictures.size(), 3u);
    for (const auto& [value, ball] : pictures)
        EXPECT_EQ(ball.availableSizes(), QList<QSize>{QSize(16, 16)}) << value.toString().toStdString();
}

// The day grid does not move from cell to cell with the arrow keys.
TEST_F(NumbersWindow, ArrowKeysDoNotMoveInTheDayGrid) {
    const auto shown = opened();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->grdDataGrid1->setCurrentRow(1));
    const QModelIndex before = shown->grdDataGrid1->currentIndex();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(shown->grdDataGrid1, &press);
        EXPECT_EQ(shown->grdDataGrid1->currentIndex(), before) << key;
    }
}

TEST_F(NumbersWindow, DateButtonShowsTheDaysMovementsBetweenTwoBalances) {
    const auto shown = opened();
    ASSERT_TRUE(shown);
    // The first movement day: no balance before it; the movement left out does not move
    // the current balance, which is recomputed, not read from the day row.
    EXPECT_TRUE(shown->grdDataGrid1->setCurrentRow(rowOf(*shown, QStringLiteral("10/01/2011"))));
    shown->grdDataGrid1_ButtonClick(0);
    ASSERT_TRUE(shown->TDBGrid1->isVisible());
    EXPECT_EQ(detail(*shown), QStringList({"1 0 1000 - PRELIEVO", "2 1 - 200 ESCLUSO", "9999999 2 1000 - SALDO CORRENTE"}));
    EXPECT_EQ(shown->TDBGrid1->caption(), QStringLiteral("Dettaglio Movimenti del 10/01/2011"));
    EXPECT_EQ(shown->TDBGrid1->column(0).caption, QStringLiteral("Data Valuta"));
    EXPECT_TRUE(shown->TDBGrid1->column(2).visible && shown->TDBGrid1->column(5).visible);
    // A second click hides it, whichever row.
    EXPECT_TRUE(shown->grdDataGrid1->setCurrentRow(rowOf(*shown, QStringLiteral("20/02/2011"))));
    shown->grdDataGrid1_ButtonClick(0);
    EXPECT_FALSE(shown->TDBGrid1->isVisible());
    shown->grdDataGrid1_ButtonClick(0);
    EXPECT_EQ(detail(*shown), QStringList({"0 2 800 - SALDO PRECEDENTE", "3 0 - 800 VERSAMENTO", "9999999 2 - 0 SALDO CORRENTE"}));
    EXPECT_TRUE(shown->TDBGrid1->isVisible());
    // Another column's button does nothing; a day before which the balance is 0 has no
    // previous balance row.
    shown->grdDataGrid1_ButtonClick(0);
    shown->grdDataGrid1_ButtonClick(3);
    EXPECT_FALSE(shown->TDBGrid1->isVisible());
    EXPECT_TRUE(shown->grdDataGrid1->setCurrentRow(rowOf(*shown, QStringLiteral("05/04/2011"))));
    shown->grdDataGrid1_ButtonClick(0);
    EXPECT_EQ(detail(*shown), QStringList({"4 0 50 - SPESE", "9999999 2 50 - SALDO CORRENTE"}));
    EXPECT_TRUE(prompts.messages().empty());
}

// The detail lists every movement of the day, also those a filter left on the extraction
// hides: the one not counted with its red ball.
TEST_F(NumbersWindow, TheDetailListsTheDayWhateverTheExtractionsFilter) {
    auto area = movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"},
                           {d(10, 1, 2011), d(12, 1, 2011), "A", 200, false, "ESCLUSO"}});
    area->setFilter([](const wa::RowRef& r) { return r.getBool(Mov::MvB_Status); });
    const auto shown = openedOnItsTable(area, d(1, 1, 2011), d(31, 1, 2011));
    ASSERT_TRUE(shown);
    frmVORGrigliaNumeri& filtered = *shown;
    ASSERT_EQ(rowOf(filtered, QStringLiteral("10/01/2011")), 1);
    EXPECT_TRUE(filtered.grdDataGrid1->setCurrentRow(1));
    filtered.grdDataGrid1_ButtonClick(0);
    ASSERT_TRUE(filtered.TDBGrid1->isVisible());
    // Id and status of each row.
    QStringList rows;
    for (int i = 0; i < filtered.detailRows()->recordCount(); ++i) {
        const wa::RowRef r = filtered.detailRows()->rowAt(i);
        rows << QStringLiteral("%1 %2").arg(r.getInt(8)).arg(r.getInt(7));
    }
    EXPECT_EQ(rows, QStringList({"1 0", "2 1", "9999999 2"}));
}

// The detail in id order, the current balance's id included: a movement of that id or
// above comes after "SALDO CORRENTE".
TEST_F(NumbersWindow, MovementsFromTheCurrentBalancesIdOnComeAfterIt) {
    auto area = movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"},
                           {d(10, 1, 2011), d(12, 1, 2011), "A", 200, false, "ESCLUSO"}});
    area->moveFirst();
    area->setInt(Mov::MvB_ID, 9999999);
    area->moveNext();
    area->setInt(Mov::MvB_ID, 10000000);
    const auto shown = openedOnItsTable(area, d(1, 1, 2011), d(31, 1, 2011));
    ASSERT_TRUE(shown);
    frmVORGrigliaNumeri& high = *shown;
    ASSERT_EQ(rowOf(high, QStringLiteral("10/01/2011")), 1);
    EXPECT_TRUE(high.grdDataGrid1->setCurrentRow(1));
    high.grdDataGrid1_ButtonClick(0);
    ASSERT_TRUE(high.TDBGrid1->isVisible());
    QStringList rows;
    for (int i = 0; i < high.detailRows()->recordCount(); ++i) {
        const wa::RowRef r = high.detailRows()->rowAt(i);
        rows << QStringLiteral("%1 %2").arg(r.getInt(8)).arg(r.getInt(7));
    }
    EXPECT_EQ(rows, QStringList({"9999999 2", "9999999 0", "10000000 1"}));
}

// The day grid from the top left corner, 100 twips short of the window's outer width and
// 465 of its outer height, at every size.
TEST_F(NumbersWindow, TheDayGridFollowsTheWindow) {
    using modVORComune::toPixels;
    using modVORComune::toTwips;
    for (const QSize size : {QSize(822, 428), QSize(1000, 700), QSize(500, 300)}) {
        win.resize(size);
        QApplication::processEvents();
        const QSize outer = shell::outerSize(&win);
        EXPECT_EQ(win.grdDataGrid1->geometry(),
                  QRect(0, 0, toPixels(toTwips(outer.width()) - 100), toPixels(toTwips(outer.height()) - 465)))
            << size.width() << "x" << size.height();
    }
}

// A day row the detail cannot be built from: the run-time message naming the window's
// procedure, the error number in hexadecimal and its description; the detail stays hidden.
TEST_F(NumbersWindow, ADetailThatCannotBeBuiltShowsTheRunTimeMessage) {
    struct Case {
        const char* what;
        const char* day;
        bool movements;
        const char* box;
    } cases[] = {
        {"a day that is no date", "31/02/2011", true,
         "Si è verificato un errore in frmVORGrigliaNumeri.Dettagli \r\nErrore: D\r\nData non valida: 31/02/2011"},
        {"no movements extracted", "10/01/2011", false,
         "Si è verificato un errore in frmVORGrigliaNumeri.Dettagli \r\nErrore: BCD\r\nNessun movimento estratto"},
        // Only "TOTALE" marks the total row; any other text is read as a date.
        {"a closing row named otherwise", "TOTALI", true,
         "Si è verificato un errore in frmVORGrigliaNumeri.Dettagli \r\nErrore: D\r\nData non valida: TOTALI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto giorni = std::make_shared<wa::WorkArea>(teg::WorkAreaGiorniTEG());
        giorni->addNew();
        giorni->setText(G::XXX_DataValuta, QLatin1String(c.day));
        frmVORGrigliaNumeri broken(giorni, c.movements ? movements({}) : nullptr, 2);
        prompts.clear();
        EXPECT_TRUE(broken.grdDataGrid1->setCurrentRow(0));
        broken.grdDataGrid1_ButtonClick(0);
        EXPECT_FALSE(broken.TDBGrid1->isVisible());
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompts.messages()[0].text, QString::fromUtf8(c.box));
    }
}

// The total row's button shows nothing and says nothing.
TEST_F(NumbersWindow, TheTotalRowHasNoDetail) {
    auto giorni = std::make_shared<wa::WorkArea>(teg::WorkAreaGiorniTEG());
    for (const char* day : {"10/01/2011", "TOTALE"}) {
        giorni->addNew();
        giorni->setText(G::XXX_DataValuta, QLatin1String(day));
    }
    frmVORGrigliaNumeri totals(giorni, movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"}}), 2);
    totals.show();
    EXPECT_TRUE(totals.grdDataGrid1->setCurrentRow(1));
    totals.grdDataGrid1_ButtonClick(0);
    EXPECT_FALSE(totals.TDBGrid1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(totals.grdDataGrid1->setCurrentRow(0));
    totals.grdDataGrid1_ButtonClick(0);
    EXPECT_TRUE(totals.TDBGrid1->isVisible());
}

// The detail is as high as its headings and n + 2 rows, 17 rows at most; it opens under
// the clicked row, or above it when it would pass the day grid's bottom.
TEST_F(NumbersWindow, TheDetailIsAsHighAsItsRowsAndTwoMore) {
    std::vector<Movement> many;
    for (int i = 0; i < 20; ++i) many.push_back({d(10, 1, 2011), d(10, 1, 2011), "D", 10, true, "SPESA"});
    auto area = movements({});
    for (const Movement& m : many) {
        area->addNew();
        area->setInt(Mov::MvB_ID, area->recordCount());
        area->setDate(Mov::DataRuriridomento, m.booked);
        area->setDate(Mov::MvB_DataValuta, m.value);
        area->setText(Mov::MvB_Segno, QLatin1String(m.segno));
        area->setDouble(Mov::MvB_VEImporto, m.euro);
        area->setBool(Mov::MvB_Status, m.status);
    }
    const auto crowded = openedOnItsTable(area, d(1, 1, 2011), d(10, 1, 2011));
    const auto shown = opened();
    ASSERT_TRUE(crowded && shown);
    struct Case {
        const char* what;
        frmVORGrigliaNumeri* window;
        int row;
        int rows;  // detail rows
        int height;  // in rows, under the headings
        bool below;
    } cases[] = {
        {"three rows, under the row", shown.get(), rowOf(*shown, QStringLiteral("10/01/2011")), 3, 5, true},
        {"twenty-one rows, above the row", crowded.get(), 1, 21, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmVORGrigliaNumeri& w = *c.window;
        EXPECT_TRUE(w.grdDataGrid1->setCurrentRow(c.row));
        w.grdDataGrid1_ButtonClick(0);
        ASSERT_TRUE(w.TDBGrid1->isVisible());
        EXPECT_EQ(w.detailRows()->recordCount(), c.rows);
        const int h = w.grdDataGrid1->verticalHeader()->defaultSectionSize();
        EXPECT_EQ(w.TDBGrid1->height(), w.TDBGrid1->horizontalHeader()->sizeHint().height() + c.height * h);
        // Every column in view, the status column too, also beside the scroll bar.
        int columns = 0;
        for (int col = 0; col < w.TDBGrid1->columnCount(); ++col)
            if (!w.TDBGrid1->isColumnHidden(col)) columns += w.TDBGrid1->columnWidth(col);
        EXPECT_GE(w.TDBGrid1->viewport()->width(), columns);
        // Every row up to 15 is in view.
        EXPECT_GE(w.TDBGrid1->viewport()->height(), std::min(c.rows, 15) * w.TDBGrid1->rowHeight(0));
        const QRect clicked = w.grdDataGrid1->rowRect(c.row).translated(w.grdDataGrid1->pos());
        if (c.below) EXPECT_EQ(w.TDBGrid1->y(), clicked.bottom() + 1);
        else EXPECT_EQ(w.TDBGrid1->geometry().bottom(), clicked.top() - 1);
        w.grdDataGrid1_ButtonClick(0);
    }
}

}  // namespace

namespace {

// The day table reads the movements the extraction's filter shows: a movement it hides
// (a closing movement whose breakdown stands beside it) does not count.
TEST_F(NumbersWindow, TheDayTableCountsOnlyTheMovementsTheFilterShows) {
    struct Case {
        bool filtered;
        const char* tenJanuary;  // balance and movements of 10/01
    };
    for (const Case c : {Case{false, "-800 2"}, Case{true, "-1000 1"}}) {
        SCOPED_TRACE(c.filtered);
        auto area = movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"},
                               {d(10, 1, 2011), d(12, 1, 2011), "A", 200, false, "ESCLUSO"}});
        if (c.filtered) area->setFilter([](const wa::RowRef& r) { return r.getBool(Mov::MvB_Status); });
        frmVORGrigliaNumeri f(nullptr, area, 2);
        f.dPrimoMovimento = d(1, 1, 2011);
        f.dUltimoMovimento = d(31, 1, 2011);
        ASSERT_TRUE(f.TEGT_CalcolaPeriodoVis());
        const wa::RowRef ten = f.dayRows()->rowAt(1);
        ASSERT_EQ(ten.getText(G::XXX_DataValuta), QStringLiteral("10/01/2011"));
        EXPECT_EQ(QStringLiteral("%1 %2").arg(ten.getDouble(G::XXX_VESaldi)).arg(ten.getInt(G::XXX_Operazioni)).toStdString(),
                  c.tenJanuary);
    }
}

// The movements are left sorted by booking date and id, as the day table read them.
TEST_F(NumbersWindow, TheMovementsAreLeftInBookingOrder) {
    auto area = movements({{d(20, 2, 2011), d(21, 2, 2011), "A", 800, true, "VERSAMENTO"},
                           {d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"}});
    frmVORGrigliaNumeri f(nullptr, area, 2);
    f.dPrimoMovimento = d(1, 1, 2011);
    f.dUltimoMovimento = d(31, 3, 2011);
    ASSERT_TRUE(f.TEGT_CalcolaPeriodoVis());
    EXPECT_EQ(f.dayRows()->rowAt(1).getText(G::XXX_DataValuta), QStringLiteral("10/01/2011"));
    EXPECT_EQ(area->rowAt(0).getInt(Mov::MvB_ID), 2);
}

// Building the day table binds no grid and hides nothing: the day grid goes on showing
// the rows it was opened on, an open detail stays open.
TEST_F(NumbersWindow, TheDayTableLeavesTheDayGridAlone) {
    auto shown = std::make_shared<wa::WorkArea>(teg::WorkAreaGiorniTEG());
    shown->addNew();
    shown->setText(G::XXX_DataValuta, QStringLiteral("TOTALE"));
    shown->update();
    frmVORGrigliaNumeri f(shown, movements({{d(10, 1, 2011), d(8, 1, 2011), "D", 1000, true, "PRELIEVO"}}), 2);
    f.dPrimoMovimento = d(1, 1, 2011);
    f.dUltimoMovimento = d(31, 1, 2011);
    ASSERT_EQ(f.grdDataGrid1->workArea().get(), shown.get());
    ASSERT_TRUE(f.TEGT_CalcolaPeriodoVis());
    EXPECT_EQ(f.grdDataGrid1->workArea().get(), shown.get());

    // A window showing a day's detail keeps it in view over the same rows.
    const auto open = opened();
    ASSERT_TRUE(open);
    const auto rows = open->grdDataGrid1->workArea();
    EXPECT_TRUE(open->grdDataGrid1->setCurrentRow(rowOf(*open, QStringLiteral("10/01/2011"))));
    open->grdDataGrid1_ButtonClick(0);
    ASSERT_TRUE(open->TDBGrid1->isVisible());
    open->dPrimoMovimento = d(1, 1, 2011);
    open->dUltimoMovimento = d(10, 5, 2011);
    ASSERT_TRUE(open->TEGT_CalcolaPeriodoVis());
    EXPECT_TRUE(open->TDBGrid1->isVisible());
    EXPECT_EQ(open->grdDataGrid1->workArea(), rows);
    EXPECT_NE(open->dayRows(), rows);
}

}  // namespace

namespace {

// A movement of another sign gives its row its value date and the balance, no amount and
// no count: its row stays only on a balance; two movements of one day both count, the
// later id giving the value date; over a year end both boundaries stay, 31/12 one day long.
TEST_F(NumbersWindow, OtherSignsSameDaysAndTheYearEnd) {
    auto area = movements({{d(5, 11, 2010), d(4, 11, 2010), "X", 70, true, "ALTRO PRIMA"},
                           {d(10, 11, 2010), d(8, 11, 2010), "D", 1000, true, "PRELIEVO"},
                           {d(10, 11, 2010), d(9, 11, 2010), "D", 500, true, "PRELIEVO"},
                           {d(15, 11, 2010), d(16, 11, 2010), "X", 50, true, "ALTRO"},
                           {d(20, 1, 2011), d(20, 1, 2011), "A", 1500, true, "VERSAMENTO"}});
    frmVORGrigliaNumeri f(nullptr, area, 2);
    f.dPrimoMovimento = d(1, 11, 2010);
    f.dUltimoMovimento = d(20, 1, 2011);
    ASSERT_TRUE(f.TEGT_CalcolaPeriodoVis());
    QStringList rows;
    const wa::WorkArea& a = *f.dayRows();
    for (int i = 0; i < a.recordCount(); ++i) {
        const wa::RowRef r = a.rowAt(i);
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(r.getText(G::XXX_DataValuta), r.getText(G::XXX_DataOperazione))
                    .arg(r.getDouble(G::XXX_VESaldi))
                    .arg(r.getInt(G::XXX_Operazioni))
                    .arg(r.getInt(G::XXX_Giorni));
    }
    // Date, value date, balance, movements, days; 31/03 follows the repayment of 20/01.
    EXPECT_EQ(rows, QStringList({"01/11/2010  0 0 9", "10/11/2010 09/11/2010 -1500 2 5",
                                 "15/11/2010 16/11/2010 -1500 0 46", "31/12/2010  -1500 -1 1",
                                 "01/01/2011  -1500 -1 19", "20/01/2011 20/01/2011 0 1 70", "31/03/2011  0 -1 0"}));
}

}  // namespace
