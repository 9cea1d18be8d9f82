#include "common/cut_headings.h"
#include "common/launcher_setup.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage/frmZELElaborazioneStampa.h"
#include "mortgage/frmZELElaborazione.h"
#include "shell/modVORComune.h"
#include "mortgage/parameters.h"

#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/workarea.h"
#include "schema/databases.h"
#include "shell/modVORRegistry.h"
#include "shell/option_buttons.h"
#include "shell/report_launch.h"
#include "shell/mortgage_windows.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_outer.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

using mortgage::mora::fields;

struct ElaborationWindow : ::testing::Test {
    fixture::LauncherSetup env;
    db::ConnectionPtr conn;

    void SetUp() override {
        vb::setFixedToday(d(2005, 6, 15));
        const QString folder = env.program.filePath(QStringLiteral("DATABASEMUTUI"));
        QDir().mkpath(folder);
        support::Ambiente().setPathDati(folder);
        schema::createDatabase(QDir(folder).filePath(QStringLiteral("ZEL_PROVA.MDB")), schema::DatabaseKind::Mortgage);
        ASSERT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_PROVA.MDB")), 0);
        conn = support::Ambiente().ConnConto();
        parameters(false, "10,0000");
        // Three instalments of 1,000.00 (980.00 capital) at 5 %.
        for (const auto& [rata, due] : {std::pair{1, "2005-01-31"}, {2, "2005-02-28"}, {3, "2005-03-31"}})
            conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                      "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                                      "VALUES (?, ?, 5, 1936270, 1000, 1897544.6, 980)"),
                       {rata, QString::fromLatin1(due)});
        payment(1, "2005-01-31", 1000);
        payment(2, "2005-03-30", 1000);
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        conn.reset();
        support::Ambiente().DB_ChiudiConto();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    // MUTUO10's text; nullptr: no MUTUO10.
    void parameters(bool lire, const char* mora) {
        mortgage::Parameters p;
        p.durata = QStringLiteral("1");
        p.lire = lire;
        p.importo = lire ? QStringLiteral("5.692.633") : QStringLiteral("2.940,00");
        p.dataAccensione = d(2005, 1, 1);
        p.dataPrimaScadenza = d(2005, 1, 31);
        p.tasso = p.tassoIniziale = QStringLiteral("5,0000");
        p.rateIniziali = QStringLiteral("0");
        p.speseVisura = p.speseIstruttoria = p.speseIncasso = p.altreSpese = p.speseMora = QStringLiteral("0");
        p.mora = QString::fromLatin1(mora ? mora : "0");
        mortgage::saveParameters(*conn, p);
        if (!mora)
            conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO10'"));
    }
    // Stored in both currencies, as the payments window keeps them.
    void payment(long long id, const char* on, double euro) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, "
                                  "PAG_VEImporto, Descrizione, Attivo) VALUES (?, 0, ?, ?, ?, ' ', 0)"),
                   {id, QString::fromLatin1(on), euro * 1936.27, euro});
    }
    std::unique_ptr<frmZELElaborazione> open(int elaborazione = 0) {
        auto w = std::make_unique<frmZELElaborazione>();
        w->setProperty("Elaborazione", elaborazione);
        w->show();
        w->Form_Activate();
        return w;
    }
    // Runs to the end date given.
    static bool run(frmZELElaborazione& w, vb::Date end) {
        w.DTPicker1()->setValue(end);
        w.cmdOK()->click();
        return w.bElaborato();
    }
    static QStringList dates(frmZELElaborazione& w) {
        QStringList out;
        wa::WorkArea& rows = *w.rstElaborazione();
        for (int i = 0; i < rows.recordCount(); ++i) {
            rows.setAbsolutePosition(i);
            out << rows.getDate(fields().dataScadenza).toString();
        }
        return out;
    }
    static QStringList shownCaptions(grid::DataGrid* g) {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                out << QString::number(c);
        return out;
    }
    // Puts the grid on the row of that date and kind.
    static void select(frmZELElaborazione& w, vb::Date on, int tipo) {
        wa::WorkArea& rows = *w.rstElaborazione();
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            if (rows.getDate(fields().dataScadenza) == on && rows.getInt(fields().tipo) == tipo)
                break;
        ASSERT_FALSE(rows.eof());
        EXPECT_TRUE(w.grdDataGrid1()->syncFromWorkArea());
    }
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

}  // namespace

TEST_F(ElaborationWindow, FirstActivationReadsTheMortgageAndTheDefaultDates) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZEL - Elaborazione Interessi e More"));
    EXPECT_TRUE(w->bAttivato());
    EXPECT_FALSE(w->bLire());
    EXPECT_TRUE(w->Option2(1)->isChecked());
    EXPECT_DOUBLE_EQ(w->dTassoMora(), 10);
    EXPECT_EQ(w->DTPicker1()->Value(), d(2005, 6, 15));
    EXPECT_EQ(w->DTPicker2()->Value(), d(2005, 3, 31));
    EXPECT_FALSE(w->cmdStampa()->isEnabled());
    EXPECT_FALSE(w->grdDataGrid1()->isVisible());
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

    // A mortgage without its late-interest key runs at 0 %.
    parameters(true, nullptr);
    auto r = open(1);
    EXPECT_EQ(r->windowTitle(), QStringLiteral("ZEL - Ricalcolo Interessi e More"));
    EXPECT_TRUE(r->bLire());
    EXPECT_TRUE(r->Option2(0)->isChecked());
    EXPECT_DOUBLE_EQ(r->dTassoMora(), 0);
    EXPECT_FALSE(r->bMoraPiuTasso());
    EXPECT_TRUE(env.scripted.messages().empty());
}

// The first activation takes the currency and the late-interest keys only: a financed
// amount that is no number stops the run, with the run's box, and not the opening.
TEST_F(ElaborationWindow, AnAmountThatIsNoNumberStopsTheRunNotTheFirstActivation) {
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = 'abc' WHERE Codice = 'MUTUO01'"));
    auto w = open();
    EXPECT_TRUE(env.scripted.messages().empty()) << lastText().toStdString();
    EXPECT_TRUE(w->bAttivato());
    EXPECT_TRUE(w->Option2(1)->isChecked());
    EXPECT_EQ(w->DTPicker2()->Value(), d(2005, 3, 31));

    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls().back(), "Errore: ",
                                    "\r\nOperazione: Elaborazione Scadenze e Pagamenti\r\n", "ZEL"));
    EXPECT_FALSE(w->cmdStampa()->isEnabled());
}

// The plan is counted before the amount financed is read: a run stopped by an amount that
// is no number shows this plan's count, not the count of the run before.
TEST_F(ElaborationWindow, AnAmountThatIsNoNumberStillShowsThisPlansCount) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                              "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                              "VALUES (4, '2005-04-30', 5, NULL, 1000, 1897544.6, 980)"));
    // Control: a missing instalment amount stops the run after the count.
    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("4"));

    conn->exec(QStringLiteral("UPDATE ZEL_Rate SET RAT_VLImporto = 1936270 WHERE RAT_Rata = 4"));
    conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                              "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                              "VALUES (5, '2005-05-31', 5, 1936270, 1000, 1897544.6, 980)"));
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = 'abc' WHERE Codice = 'MUTUO01'"));
    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls().back(), "Errore: ",
                                    "\r\nOperazione: Elaborazione Scadenze e Pagamenti\r\n", "ZEL"));
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("5"));
}

TEST_F(ElaborationWindow, ARunShowsTheRowsUpToTheEndDateInTheWindowsCurrency) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30))) << lastText().toStdString();
    EXPECT_TRUE(w->cmdStampa()->isEnabled());
    EXPECT_TRUE(w->grdDataGrid1()->isVisible());
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("3"));
    EXPECT_EQ(w->txtFields(2)->text(), QStringLiteral("2.940,00"));
    EXPECT_EQ(w->txtFields(3)->text(), QStringLiteral("60,00"));
    EXPECT_EQ(w->txtFields(4)->text(), QStringLiteral("3.000,00"));
    EXPECT_EQ(w->groupingArea()->columns(), std::vector<int>{frmZELElaborazione::kColData});

    // Euro: the VE columns of the pairs, without the plan quotas and the repayments.
    const QStringList euro = {"0", "1", "3", "5", "7", "9", "12", "14", "16", "22", "24", "25", "37"};
    EXPECT_EQ(shownCaptions(w->grdDataGrid1()), euro);
    // The unpaid late interest at the end date, as computed by hand.
    w->rstElaborazione()->moveLast();
    EXPECT_NEAR(w->rstElaborazione()->getDouble(fields().quotaMora.ve), 8.1232, 1e-9);
    const QStringList listed = dates(*w);

    // Lire without a new run: the same rows, the VL columns and the Lire totals.
    w->Option2(0)->click();
    EXPECT_TRUE(w->bLire());
    EXPECT_EQ(dates(*w), listed);
    const QStringList lire = {"0", "1", "2", "4", "6", "8", "11", "13", "15", "21", "23", "25", "37"};
    EXPECT_EQ(shownCaptions(w->grdDataGrid1()), lire);
    EXPECT_EQ(w->txtFields(4)->text(), QStringLiteral("5.808.810"));

    // Every column: the plan quotas, the rate and the repayments too; "S" never.
    w->Check1()->click();
    const QStringList all = shownCaptions(w->grdDataGrid1());
    EXPECT_TRUE(all.contains(QStringLiteral("17")) && all.contains(QStringLiteral("26")) &&
                all.contains(QStringLiteral("35")));
    EXPECT_FALSE(all.contains(QStringLiteral("10")) || all.contains(QStringLiteral("18")));
}

TEST_F(ElaborationWindow, EveryRowOnlyWhenAskedAndTheFilterFollowsTheEndDate) {
    auto w = open();
    w->Check2()->click();  // before a run: nothing to show
    EXPECT_FALSE(w->grdDataGrid1()->isVisible());
    w->Check2()->click();
    ASSERT_TRUE(run(*w, d(2005, 3, 1)));
    EXPECT_EQ(dates(*w), (QStringList{"31/01/2005", "31/01/2005", "28/02/2005", "01/03/2005"}));
    w->Check2()->click();  // every row, those after the end date too
    EXPECT_EQ(dates(*w).size(), 6);
    EXPECT_EQ(dates(*w).last(), QStringLiteral("31/03/2005"));
    w->Check2()->click();
    EXPECT_EQ(dates(*w).size(), 4);
}

// "All the columns" shows the rate column fixed at that showing (it was hidden before it),
// the amounts of the window's currency resizable; the next showing lets it be resized.
TEST_F(ElaborationWindow, TheRateColumnShownByAllTheColumnsIsResizableFromTheNextShowing) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    grid::DataGrid* g = w->grdDataGrid1();
    constexpr int rate = 26, euroLate = 28, lireLate = 27;
    EXPECT_TRUE(g->isColumnHidden(rate));
    w->Check1()->click();
    EXPECT_FALSE(g->isColumnHidden(rate));
    EXPECT_FALSE(g->column(rate).resizable);
    EXPECT_TRUE(g->column(euroLate).resizable);
    EXPECT_TRUE(g->isColumnHidden(lireLate));
    w->cmdGrid()->click();
    EXPECT_FALSE(g->isColumnHidden(rate));
    EXPECT_TRUE(g->column(rate).resizable);
    w->Check1()->click();
    EXPECT_TRUE(g->isColumnHidden(rate));
    EXPECT_FALSE(g->isColumnHidden(1));
    EXPECT_TRUE(g->column(1).resizable);
}

TEST_F(ElaborationWindow, EveryEarlyStopEndsNotDone) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    // An early stop leaves the progress bar shown; an error hides it.
    const struct {
        const char* name;
        const char* statement;
        const char* text;  // the box's whole text, or for an error its operation line
        bool bar;
    } cases[] = {
        {"no payment", "DELETE FROM ZEL_Pagamenti",
         "Attenzione !!\r\nNessun Pagamento Registrato \r\nImpossibile Proseguire", true},
        {"empty plan", "DELETE FROM ZEL_Rate", "Attenzione !!\r\nPiano di Ammortamento Vuoto \r\nImpossibile Proseguire",
         true},
        {"no rate table", "DROP TABLE ZEL_InteressiR", "\r\nOperazione: Lettura Tabella Spese di Mora\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec(QString::fromLatin1(c.statement));
        EXPECT_FALSE(run(*w, d(2005, 4, 30)));
        ASSERT_FALSE(env.scripted.calls().empty());
        if (c.bar)
            EXPECT_EQ(fixture::shown(env.scripted.calls().back()),
                      fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "ZEL", QString::fromUtf8(c.text)));
        else
            EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls().back(), "Errore: 80040E14\r\nno such table: ZEL_InteressiR",
                                            QString::fromUtf8(c.text), "ZEL"));
        EXPECT_FALSE(w->cmdStampa()->isEnabled());
        EXPECT_EQ(w->ProgressBar1()->isVisible(), c.bar);
        EXPECT_FALSE(w->grdDataGrid1()->isVisible());
        EXPECT_TRUE(w->frmTestata()->isEnabled());
    }
}

// A mortgage without payments stops after the plan's figures, which the heading shows:
// its own, not blanks nor those of the run before.
TEST_F(ElaborationWindow, AMortgageWithoutPaymentsShowsItsOwnFigures) {
    conn->exec(QStringLiteral("DELETE FROM ZEL_Pagamenti"));
    auto w = open();
    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_EQ(env.scripted.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(env.scripted.messages()[0].title, QStringLiteral("ZEL"));
    EXPECT_EQ(env.scripted.messages()[0].text,
              QStringLiteral("Attenzione !!\r\nNessun Pagamento Registrato \r\nImpossibile Proseguire"));
    auto heading = [&] {
        return QStringList{w->txtFields(0)->text(), w->txtFields(2)->text(), w->txtFields(3)->text(),
                           w->txtFields(4)->text()};
    };
    EXPECT_EQ(heading(), (QStringList{"3", "2.940,00", "60,00", "3.000,00"}));

    // A fourth instalment and a larger amount financed: the next run shows them.
    conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                              "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                              "VALUES (4, '2005-04-30', 5, 1936270, 1000, 1897544.6, 980)"));
    mortgage::Parameters p = mortgage::readParameters(*conn).values;
    p.importo = QStringLiteral("3.920,00");
    mortgage::saveParameters(*conn, p);
    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    EXPECT_EQ(heading(), (QStringList{"4", "3.920,00", "80,00", "4.000,00"}));
    EXPECT_EQ(env.scripted.messages().size(), 2u);
}

// A payment that cannot be read stops the run with its error box, after the plan's
// figures, which the heading shows; the bar is hidden after the box.
TEST_F(ElaborationWindow, AnUnreadablePaymentStopsAfterThePlansFigures) {
    conn->exec(QStringLiteral("UPDATE ZEL_Pagamenti SET PAG_VLImporto = NULL, PAG_VEImporto = NULL"));
    auto w = open();
    EXPECT_FALSE(run(*w, d(2005, 4, 30)));
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], "Errore: ",
                                    "\r\nOperazione: Elaborazione Scadenze e Pagamenti\r\n", "ZEL"))
        << fixture::escaped(env.scripted.messages()[0].text);
    EXPECT_EQ((QStringList{w->txtFields(0)->text(), w->txtFields(2)->text(), w->txtFields(3)->text(),
                           w->txtFields(4)->text()}),
              (QStringList{"3", "2.940,00", "60,00", "3.000,00"}));
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_FALSE(w->grdDataGrid1()->isVisible());
    EXPECT_FALSE(w->cmdStampa()->isEnabled());
    EXPECT_TRUE(w->frmTestata()->isEnabled());
}

// A plan row that stops the run leaves the heading with this plan's count, and with its
// figures unless an instalment amount was missing (the figures are formed before the rows).
TEST_F(ElaborationWindow, APlanRowThatStopsTheRunLeavesThisPlansHeading) {
    auto w = open();
    const struct {
        const char* name;
        const char* values;  // rate, amount Lire and Euro, capital quota Lire and Euro
        QStringList heading;
    } cases[] = {
        {"no capital quota", "5, 1936270, 1000, 1897544.6, NULL", {"4", "2.940,00", "1.060,00", "4.000,00"}},
        {"no rate", "NULL, 1936270, 1000, 1897544.6, 980", {"4", "2.940,00", "1.060,00", "4.000,00"}},
        {"no instalment amount", "5, NULL, 1000, 1897544.6, 980", {"4", "2.940,00", "60,00", "3.000,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec(QStringLiteral("DELETE FROM ZEL_Rate WHERE RAT_Rata = 4"));
        ASSERT_TRUE(run(*w, d(2005, 4, 30)));
        conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                  "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) VALUES (4, '2005-04-30', ") +
                   QLatin1String(c.values) + QStringLiteral(")"));
        EXPECT_FALSE(run(*w, d(2005, 4, 30)));
        ASSERT_FALSE(env.scripted.calls().empty());
        EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls().back(), "Errore: ",
                                        "\r\nOperazione: Elaborazione Scadenze e Pagamenti\r\n", "ZEL"))
            << fixture::escaped(env.scripted.calls().back().text);
        EXPECT_EQ((QStringList{w->txtFields(0)->text(), w->txtFields(2)->text(), w->txtFields(3)->text(),
                               w->txtFields(4)->text()}),
                  c.heading);
        EXPECT_FALSE(w->ProgressBar1()->isVisible());
        EXPECT_TRUE(w->frmTestata()->isEnabled());
    }
}

// With no late-interest rate of its own, each run charges the parameters' rate as it
// stands then, as a new window would.
TEST_F(ElaborationWindow, AnEmptyRateTableTakesTheParametersRateOfEachRun) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    auto unpaid = [](frmZELElaborazione& win) {
        win.rstElaborazione()->moveLast();
        return win.rstElaborazione()->getDouble(fields().quotaMora.ve);
    };
    EXPECT_NEAR(unpaid(*w), 8.1232, 1e-9);
    parameters(false, "20,0000");  // as "Dati del Mutuo" saves it with the window open
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    auto fresh = open();
    ASSERT_TRUE(run(*fresh, d(2005, 4, 30)));
    EXPECT_GT(unpaid(*fresh), 2 * 8.1232);  // twice the rate, and more owed after the payments
    EXPECT_DOUBLE_EQ(unpaid(*w), unpaid(*fresh));
}

TEST_F(ElaborationWindow, ClosingIsRefusedWhileARunGoesOn) {
    auto w = open();
    bool closedDuringRun = true;
    // The run lets the event loop turn: a close asked meanwhile is refused.
    QTimer::singleShot(0, w.get(), [&] { closedDuringRun = w->close(); });
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->close());
}

// The bar advances without the event loop turning: an event posted while the rows are
// made waits for the end of the run.
TEST_F(ElaborationWindow, TheBarAdvancesWithoutLettingEventsIn) {
    auto w = open();
    bool running = true, posted = false, ranDuringRun = false;
    QObject::connect(w->ProgressBar1(), &QProgressBar::valueChanged, w.get(), [&](int value) {
        if (posted || value <= 0) return;
        posted = true;
        QTimer::singleShot(0, w.get(), [&] { ranDuringRun = running; });
    });
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    running = false;
    QApplication::processEvents();
    EXPECT_TRUE(posted);
    EXPECT_FALSE(ranDuringRun);
}

TEST_F(ElaborationWindow, EndDateDoubleClickAlternatesExtinctionDateAndToday) {
    auto w = open();
    w->DTPicker1_DblClick();
    EXPECT_EQ(w->DTPicker1()->Value(), d(2005, 3, 31));
    w->DTPicker1_DblClick();
    EXPECT_EQ(w->DTPicker1()->Value(), d(2005, 6, 15));
    w->DTPicker1()->setValue(d(2005, 2, 1));  // another date: back to the extinction date
    QTest::mouseDClick(w->DTPicker1()->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(w->DTPicker1()->Value(), d(2005, 3, 31));
}

TEST_F(ElaborationWindow, SituationPanelOfARow) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    select(*w, d(2005, 3, 30), 0);
    w->cellButton(5);  // another column: nothing
    EXPECT_FALSE(w->Frame2()->isVisible());
    w->cellButton(frmZELElaborazione::kColData);
    ASSERT_TRUE(w->Frame2()->isVisible());
    EXPECT_EQ(w->Label5()->text(), QStringLiteral("Situazione al 30/03/2005"));
    auto value = [&](const char* box) { return w->situationBox(box)->text(); };
    // After the payment of 30/03: 980.00 capital and 20.00 interest unpaid of the 28/02 instalment,
    // less the late interest settled first.
    const double capitale = w->rstElaborazione()->getDouble(fields().quotaCapitale.ve);
    const double interessi = w->rstElaborazione()->getDouble(fields().quotaInteressi.ve);
    EXPECT_EQ(value("txtRataC"), vb::Format(capitale, u"#,##0.00"));
    EXPECT_EQ(value("txtRataT"), vb::Format(capitale + interessi, u"#,##0.00"));
    EXPECT_EQ(value("txtCapitale"),
              vb::Format(w->rstElaborazione()->getDouble(fields().capitaleResiduo.ve), u"#,##0.00"));
    w->cellButton(frmZELElaborazione::kColData);  // the same button closes it
    EXPECT_FALSE(w->Frame2()->isVisible());
}

TEST_F(ElaborationWindow, LateInterestPanelListsTheRowsPeriodsWithATotal) {
    // 10 % from 01/01, 12 % from 15/03: the delay up to 30/03 runs in two periods.
    conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                              "VALUES (1, '2005-01-01', 10), (1, '2005-03-15', 12)"));
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    // A row without delay opens nothing, and says nothing.
    select(*w, d(2005, 1, 31), 1);
    const auto boxes = env.scripted.messages().size();
    w->cellButton(frmZELElaborazione::kColGiorni);
    EXPECT_FALSE(w->Frame1()->isVisible());
    EXPECT_EQ(env.scripted.messages().size(), boxes);

    select(*w, d(2005, 3, 30), 0);
    w->cellButton(frmZELElaborazione::kColGiorni);
    ASSERT_TRUE(w->Frame1()->isVisible());
    wa::WorkArea& more = *w->TDBGrid1()->workArea();
    ASSERT_EQ(more.recordCount(), 3);  // two periods and their total
    more.moveFirst();
    EXPECT_EQ(more.getDate(0), d(2005, 2, 28));
    EXPECT_NEAR(more.getDouble(7), 4.0274, 1e-9);  // 980.00 at 10 % for 15 days
    more.moveNext();
    EXPECT_EQ(more.getDate(0), d(2005, 3, 15));
    EXPECT_NEAR(more.getDouble(7), 4.8329, 1e-9);  // at 12 % for 15 days
    more.moveLast();
    EXPECT_EQ(more.getDate(0), d(2005, 2, 28));
    EXPECT_EQ(more.getDate(1), d(2005, 3, 30));
    EXPECT_EQ(more.getInt(2), 30);
    EXPECT_TRUE(more.isNull(5));  // no rate
    EXPECT_TRUE(more.isNull(4));  // no amount owed
    EXPECT_NEAR(more.getDouble(7), 4.0274 + 4.8329, 1e-9);
    EXPECT_FALSE(w->TDBGrid1()->isColumnHidden(6));  // Euro
    EXPECT_TRUE(w->TDBGrid1()->isColumnHidden(7));
    const int twoPeriods = w->TDBGrid1()->height();
    EXPECT_EQ(w->Frame1()->size(), w->TDBGrid1()->size() + QSize(modVORComune::toPixels(80), modVORComune::toPixels(80)));

    // One period: no total row; the panel is sized by the periods, one row less.
    w->cellButton(frmZELElaborazione::kColGiorni);  // closes it
    select(*w, d(2005, 3, 31), 1);
    w->cellButton(frmZELElaborazione::kColGiorni);
    ASSERT_TRUE(w->Frame1()->isVisible());
    EXPECT_EQ(w->TDBGrid1()->workArea()->recordCount(), 1);
    EXPECT_EQ(twoPeriods - w->TDBGrid1()->height(), w->TDBGrid1()->verticalHeader()->defaultSectionSize());
    w->cellButton(frmZELElaborazione::kColGiorni);

    // Esc: the late-interest panel closes the situation panel with it; then the window.
    select(*w, d(2005, 3, 30), 0);
    w->cellButton(frmZELElaborazione::kColData);
    ASSERT_TRUE(w->Frame2()->isVisible());
    w->Form_KeyDown(Qt::Key_Escape);
    EXPECT_FALSE(w->Frame1()->isVisible());
    EXPECT_FALSE(w->Frame2()->isVisible());
    w->cellButton(frmZELElaborazione::kColData);
    w->Form_KeyDown(Qt::Key_Escape);
    EXPECT_FALSE(w->Frame2()->isVisible());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->grdDataGrid1(), Qt::Key_Escape);  // no panel: the window closes, with no box
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(env.scripted.messages().size(), boxes);
}

TEST_F(ElaborationWindow, PanelsOpenBesideTheRowAndGoUpByTheirHeightNearTheGridsBottom) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    w->setWindowState(Qt::WindowNoState);
    w->resize(1000, 600);
    QCoreApplication::processEvents();
    grid::DataGrid* g = w->grdDataGrid1();
    auto rowTop = [&] { return g->mapTo(w.get(), g->rowRect(g->currentRow()).topLeft()).y(); };

    select(*w, d(2005, 1, 31), 1);  // the first row: below it
    w->cellButton(frmZELElaborazione::kColData);
    ASSERT_TRUE(w->Frame2()->isVisible());
    EXPECT_GT(w->Frame2()->y(), rowTop());
    EXPECT_GE(w->Frame2()->x(), g->x() + g->columnViewportPosition(1) + g->columnWidth(1));
    w->cellButton(frmZELElaborazione::kColData);

    // The last row, near the bottom: up by the panel's height from two rows under the row.
    select(*w, d(2005, 4, 30), 0);
    w->cellButton(frmZELElaborazione::kColData);
    ASSERT_TRUE(w->Frame2()->isVisible());
    const QRect row = g->rowRect(g->currentRow()).translated(g->pos());
    EXPECT_EQ(w->Frame2()->geometry().bottom(), row.bottom() + 2 * row.height());
    EXPECT_LT(w->Frame2()->y(), row.top());
}

TEST_F(ElaborationWindow, AnEmptyFirstPeriodIsLeftOutOfTheLateInterestPanel) {
    // A rate dated on the day the delay starts: group 0 holds 0 days.
    conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                              "VALUES (1, '2005-01-01', 10), (1, '2005-02-28', 12)"));
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    select(*w, d(2005, 3, 30), 0);
    EXPECT_EQ(w->rstElaborazione()->getInt(fields().group[0].giorni), 0);
    w->cellButton(frmZELElaborazione::kColGiorni);
    ASSERT_TRUE(w->Frame1()->isVisible());
    wa::WorkArea& more = *w->TDBGrid1()->workArea();
    ASSERT_EQ(more.recordCount(), 1);
    more.moveFirst();
    EXPECT_EQ(more.getDate(0), d(2005, 2, 28));
    EXPECT_EQ(more.getInt(2), 30);
    EXPECT_NEAR(more.getDouble(7), 9.6658, 1e-9);
}

// Every heading of the result grid is read whole at its design width, in both currencies.
TEST_F(ElaborationWindow, HeadingsReadWholeAtTheirDesignWidths) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    grid::DataGrid* g = w->grdDataGrid1();
    for (int option : {0, 1}) {
        w->Option2(option)->click();  // Lire, then Euro
        for (int c = 0; c < g->columnCount(); ++c) {
            if (g->isColumnHidden(c)) continue;
            EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c))
                << option << " " << g->column(c).caption.toStdString();
        }
    }
}

// The heading and the grid run to 100 twips before the window's outer right edge, the grid
// to 460 before its foot, the frame's part of that room counted once, whatever size the
// window takes.
TEST_F(ElaborationWindow, AResizeKeepsTheGridsMarginsToTheWindowsEdges) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    for (const QSize size : {w->size(), QSize(900, 600)}) {
        w->showNormal();
        w->resize(size);
        QApplication::processEvents();
        SCOPED_TRACE(size.width());
        const QSize upTo = shell::insideUpTo(w.get(), QSize(100, 460));
        EXPECT_EQ(w->frmTestata()->geometry(), QRect(0, 0, upTo.width(), w->frmTestata()->height()));
        const QRect grid = w->grdDataGrid1()->geometry();
        EXPECT_EQ(grid.top(), w->frmTestata()->height() + modVORComune::toPixels(30));
        EXPECT_EQ(grid.width(), upTo.width());
        EXPECT_EQ(grid.bottom() + 1, upTo.height());
    }
}

// Each control of the heading at its design place (twips, in the heading), in the
// heading's Tahoma, at every width: the currency and late-interest frames after the
// totals, the bar over the second check box up to the row buttons, the row buttons 20
// twips from the right edge. A check box is only as much wider as its caption needs.
TEST_F(ElaborationWindow, HeadingControlsStandAtTheirDesignedPlaces) {
    using modVORComune::toPixels;
    const auto px = [](int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    auto w = open();
    QFrame* heading = w->frmTestata();
    EXPECT_EQ(heading->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(heading->font().pointSizeF(), 8.25);
    const auto named = [&](const char* name) { return heading->findChild<QWidget*>(QLatin1String(name)); };
    for (const int width : {w->width(), toPixels(14565 + 100)}) {
        w->showNormal();
        w->resize(width, w->height());
        QApplication::processEvents();
        SCOPED_TRACE(width);
        EXPECT_EQ(heading->geometry(), QRect(0, 0, shell::insideUpTo(w.get(), QSize(100, 0)).width(), toPixels(1305)));
        const struct {
            const char* name;
            QWidget* control;
            QRect place;
        } fixed[] = {
            {"cmdOK", w->cmdOK(), px(30, 120, 1215, 1155)},
            {"cmdStampa", w->cmdStampa(), px(1245, 120, 1215, 1155)},
            {"lblDTPicker", named("lblDTPicker"), px(3780, 120, 1365, 240)},
            {"DTPicker1", w->DTPicker1(), px(3780, 360, 1365, 315)},
            {"Label8", named("Label8"), px(3780, 720, 1365, 210)},
            {"DTPicker2", w->DTPicker2(), px(3780, 930, 1365, 315)},
            {"lblFields0", named("lblFields0"), px(5190, 120, 555, 240)},
            {"txtFields0", w->txtFields(0), px(5190, 360, 555, 315)},
            {"lblFields2", named("lblFields2"), px(5745, 120, 1485, 240)},
            {"txtFields2", w->txtFields(2), px(5745, 360, 1485, 315)},
            {"lblFields3", named("lblFields3"), px(7230, 120, 1485, 240)},
            {"txtFields3", w->txtFields(3), px(7230, 360, 1485, 315)},
            {"lblFields4", named("lblFields4"), px(8715, 120, 1485, 240)},
            {"txtFields4", w->txtFields(4), px(8715, 360, 1485, 315)},
            {"Frame4", named("Frame4"), px(8715, 750, 825, 495)},
            {"Option2(0)", w->Option2(0), px(60, 60, 750, 195)},
            {"Option2(1)", w->Option2(1), px(60, 285, 750, 195)},
            {"Frame3", named("Frame3"), px(8715 + 1485 + 50, 120, 4335, 675)},
            {"Option1(0)", w->Option1(0), px(60, 60, 4215, 195)},
            {"Option1(1)", w->Option1(1), px(60, 255, 4215, 195)},
            {"Option1(2)", w->Option1(2), px(60, 450, 4215, 195)},
        };
        for (const auto& c : fixed) {
            ASSERT_TRUE(c.control) << c.name;
            EXPECT_EQ(c.control->geometry(), c.place) << c.name;
        }
        for (const auto& [box, design] : {std::pair{w->Check2(), px(5190, 810, 2955, 195)}, {w->Check1(), px(5190, 1050, 3045, 195)}}) {
            const QRect at = box->geometry();
            EXPECT_EQ(at.topLeft(), design.topLeft()) << box->text().toStdString();
            EXPECT_EQ(at.height(), design.height()) << box->text().toStdString();
            EXPECT_EQ(at.width(), std::max(design.width(), box->sizeHint().width())) << box->text().toStdString();
        }
        const int rowButtons = heading->width() - toPixels(465) - toPixels(20);
        EXPECT_EQ(w->cmdFirst()->geometry(), QRect(rowButtons, toPixels(120), toPixels(465), toPixels(405)));
        EXPECT_EQ(w->cmdLast()->geometry(), QRect(rowButtons, toPixels(525), toPixels(465), toPixels(405)));
        EXPECT_EQ(w->cmdGrid()->geometry(), QRect(rowButtons, toPixels(930), toPixels(465), toPixels(345)));
        EXPECT_EQ(w->ProgressBar1()->geometry(),
                  QRect(toPixels(5190), toPixels(1050), heading->width() - toPixels(5190) - toPixels(465) - toPixels(40),
                        toPixels(195)));
    }
}

TEST_F(ElaborationWindow, ColumnWidthsAreKeptOnlyForAGridOfTheSameColumnCount) {
    const QString key = modVORMain::shared().sRegKey + QStringLiteral("\\ZEL_ELABORAZIONE");
    {
        auto w = open();
        ASSERT_TRUE(run(*w, d(2005, 4, 30)));
        w->grdDataGrid1()->horizontalHeader()->resizeSection(37, 300);  // as a user drags it
        EXPECT_EQ(w->columnWidths()[37], 300 * 15);
        w->close();
    }
    using namespace modVORRegistry;
    EXPECT_EQ(Reg_Leggi(key, QStringLiteral("ZEL_ELABORAZIONE_NCOL"), HKEY_CURRENT_USER), vb::Variant(38));
    EXPECT_EQ(Reg_Leggi(key, QStringLiteral("ZEL_ELABORAZIONE37_WIDTH"), HKEY_CURRENT_USER), vb::Variant(4500));
    {
        auto w = open();
        EXPECT_EQ(w->columnWidths()[37], 4500);
        w->cmdGrid()->click();  // back to the design widths
        EXPECT_EQ(w->columnWidths()[37], 3000);
        w->close();
    }
    Reg_Scrivi(key, QStringLiteral("ZEL_ELABORAZIONE_NCOL"), 37, REG_DWORD, HKEY_CURRENT_USER);
    Reg_Scrivi(key, QStringLiteral("ZEL_ELABORAZIONE37_WIDTH"), 6000, REG_DWORD, HKEY_CURRENT_USER);
    auto w = open();
    EXPECT_EQ(w->columnWidths()[37], 3000);
}

// Stored widths of the grid's column count are taken as they are; a width the user
// sets afterwards is kept.
TEST_F(ElaborationWindow, StoredWidthsAreTakenThenTheUsersStay) {
    const QString key = modVORMain::shared().sRegKey + QStringLiteral("\\ZEL_ELABORAZIONE");
    using namespace modVORRegistry;
    Reg_CreaChiave(key, HKEY_CURRENT_USER);
    Reg_Scrivi(key, QStringLiteral("ZEL_ELABORAZIONE_NCOL"), 38, REG_DWORD, HKEY_CURRENT_USER);
    for (int c = 0; c < 38; ++c)
        Reg_Scrivi(key, QStringLiteral("ZEL_ELABORAZIONE%1_WIDTH").arg(c, 2, 10, QLatin1Char('0')), 1500, REG_DWORD,
                   HKEY_CURRENT_USER);
    int narrowed = -1;
    {
        auto w = open();
        ASSERT_TRUE(run(*w, d(2005, 4, 30)));
        for (int c = 0; c < 38; ++c)
            if (!w->grdDataGrid1()->isColumnHidden(c) && w->grdDataGrid1()->column(c).resizable) {
                if (narrowed < 0) narrowed = c;
                EXPECT_EQ(w->grdDataGrid1()->columnWidth(c), 100) << c;  // 1500 twips
            }
        ASSERT_GE(narrowed, 0);
        w->grdDataGrid1()->horizontalHeader()->resizeSection(narrowed, 40);  // as a user drags it
        w->close();
    }
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    EXPECT_EQ(w->grdDataGrid1()->columnWidth(narrowed), 40);
}

// The kept widths reach the columns at the first showing of a run: a window closed
// before any run keeps the widths its columns have, the design ones.
TEST_F(ElaborationWindow, AWindowClosedBeforeAnyRunKeepsItsColumnsDesignWidths) {
    const QString key = modVORMain::shared().sRegKey + QStringLiteral("\\ZEL_ELABORAZIONE");
    using namespace modVORRegistry;
    const QString last = QStringLiteral("ZEL_ELABORAZIONE37_WIDTH");
    Reg_CreaChiave(key, HKEY_CURRENT_USER);
    Reg_Scrivi(key, QStringLiteral("ZEL_ELABORAZIONE_NCOL"), 38, REG_DWORD, HKEY_CURRENT_USER);
    Reg_Scrivi(key, last, 4500, REG_DWORD, HKEY_CURRENT_USER);
    {
        auto w = open();
        EXPECT_EQ(w->columnWidths()[37], 4500);
        w->close();
    }
    EXPECT_EQ(Reg_Leggi(key, last, HKEY_CURRENT_USER), vb::Variant(3000));
    // control: after a run the kept width is the column's
    Reg_Scrivi(key, last, 4500, REG_DWORD, HKEY_CURRENT_USER);
    {
        auto w = open();
        ASSERT_TRUE(run(*w, d(2005, 4, 30)));
        EXPECT_EQ(w->grdDataGrid1()->columnWidth(37), 300);
        w->close();
    }
    EXPECT_EQ(Reg_Leggi(key, last, HKEY_CURRENT_USER), vb::Variant(4500));
}

TEST_F(ElaborationWindow, ANewWindowAtEveryOpeningItsModeInTheCaption) {
    const QString key = QLatin1String(shell::windowKey::ZEL_ELABORAZIONE);
    shell::registerWindow(key, [](QWidget* parent) { return new frmZELElaborazione(parent); });
    const auto openIn = [&](int elaborazione) {
        return QPointer<QWidget>(
            shell::openMortgageWindow(key, nullptr, {{QStringLiteral("Elaborazione"), elaborazione}}));
    };
    auto& s = modVORMain::shared();
    // The elaboration, then the recalculation beside it, then a second recalculation.
    const QPointer<QWidget> windows[] = {openIn(0), openIn(1), openIn(1)};
    for (const QPointer<QWidget>& w : windows) {
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_NE(windows[0].data(), windows[1].data());
    EXPECT_NE(windows[1].data(), windows[2].data());
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("ZEL - Elaborazione Interessi e More"));
    EXPECT_EQ(windows[1]->windowTitle(), QStringLiteral("ZEL - Ricalcolo Interessi e More"));
    EXPECT_EQ(windows[2]->windowTitle(), QStringLiteral("ZEL - Ricalcolo Interessi e More"));
    EXPECT_TRUE(s.bMutuoElaborazione);
    EXPECT_EQ(s.objZELElaborazione.data(), windows[2].data());
    EXPECT_TRUE(env.scripted.messages().empty());

    // The first one's close clears the flag; the others stay until the close block.
    windows[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows[0]);
    EXPECT_FALSE(s.bMutuoElaborazione);
    EXPECT_TRUE(windows[1] && windows[1]->isVisible());
    EXPECT_TRUE(windows[2] && windows[2]->isVisible());
    EXPECT_TRUE(shell::closeMortgageWindows());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows[1]);
    EXPECT_FALSE(windows[2]);
    shell::registerWindow(key, {});
}

// A window of its own, owned by nothing, all the same goes with the window it was opened
// from: nothing of it stays, neither the window nor its flag nor its reference.
TEST_F(ElaborationWindow, AnOwnWindowGoesWithItsOpener) {
    const QString key = QLatin1String(shell::windowKey::ZEL_ELABORAZIONE);
    shell::registerWindow(key, [](QWidget* parent) { return new frmZELElaborazione(parent); });
    auto& s = modVORMain::shared();
    auto* opener = new QWidget;
    const QPointer<QWidget> window = shell::openMortgageWindow(key, opener, {{QStringLiteral("Elaborazione"), 0}});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(s.bMutuoElaborazione);
    delete opener;
    EXPECT_FALSE(window);
    EXPECT_FALSE(s.bMutuoElaborazione);
    EXPECT_FALSE(s.objZELElaborazione);
    EXPECT_TRUE(shell::closeMortgageWindows());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmZELElaborazione*>(top), nullptr);
    shell::registerWindow(key, {});
}

// The periods the late-interest panel lists: groups without days left out, at most the
// first ten, and a total row over what it lists.
TEST_F(ElaborationWindow, LateInterestPanelListsAtMostTenPeriodsAndTotalsThoseListed) {
    struct Case {
        const char* name;
        std::vector<const char*> rates;  // dates of a rate change after 01/01/2005
        int periods;                     // rows listed before the total
        vb::Date firstStart, lastEnd;
    } cases[] = {
        // group 0 empty (a change on the day the delay starts), then two periods
        {"empty first group", {"2005-02-28", "2005-03-15"}, 2, d(2005, 2, 28), d(2005, 3, 30)},
        // thirteen periods from 28/02 to 30/03: ten are listed, up to 20/03
        {"more than ten",
         {"2005-03-02", "2005-03-04", "2005-03-06", "2005-03-08", "2005-03-10", "2005-03-12", "2005-03-14",
          "2005-03-16", "2005-03-18", "2005-03-20", "2005-03-22", "2005-03-24"},
         10, d(2005, 2, 28), d(2005, 3, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn->exec(QStringLiteral("DELETE FROM ZEL_InteressiR"));
        conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                  "VALUES (1, '2005-01-01', 10)"));
        int rate = 11;
        for (const char* on : c.rates)
            conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                      "VALUES (1, ?, ?)"),
                       {QString::fromLatin1(on), rate++});
        auto w = open();
        ASSERT_TRUE(run(*w, d(2005, 4, 30)));
        select(*w, d(2005, 3, 30), 0);
        w->cellButton(frmZELElaborazione::kColGiorni);
        ASSERT_TRUE(w->Frame1()->isVisible());
        wa::WorkArea& more = *w->TDBGrid1()->workArea();
        ASSERT_EQ(more.recordCount(), c.periods + 1);
        long long days = 0;
        double mora = 0;
        more.moveFirst();
        for (int i = 0; i < c.periods; ++i, more.moveNext()) {
            EXPECT_GT(more.getInt(2), 0) << i;
            days += more.getInt(2);
            mora += more.getDouble(7);
        }
        EXPECT_EQ(more.getDate(0), c.firstStart);
        EXPECT_EQ(more.getDate(1), c.lastEnd);
        EXPECT_EQ(more.getInt(2), days);
        EXPECT_NEAR(more.getDouble(7), mora, 1e-9);
        EXPECT_TRUE(more.isNull(5));
        w->close();
    }
}

// The late-interest panel near the grid's bottom opens above the row, its bottom at the
// row's top; near the grid's right edge it ends where column 25 begins.
TEST_F(ElaborationWindow, LateInterestPanelNearTheGridsEdgesOpensAboveAndLeftOfTheRow) {
    conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                              "VALUES (1, '2005-01-01', 10), (1, '2005-03-15', 12)"));
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    w->showNormal();
    QCoreApplication::processEvents();
    w->resize(800, 600);  // the first size after the maximised state is the restored one
    QCoreApplication::processEvents();
    grid::DataGrid* g = w->grdDataGrid1();
    // Column 25 starts about 1130 pixels from the grid's left edge.
    const struct {
        QSize size;
        bool above, left;
    } cases[] = {{{2000, 700}, false, false}, {{1300, 700}, false, true}, {{2000, 330}, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width() * 10000 + c.size.height());
        w->resize(c.size);
        QCoreApplication::processEvents();
        select(*w, d(2005, 3, 30), 0);
        w->cellButton(frmZELElaborazione::kColGiorni);
        ASSERT_TRUE(w->Frame1()->isVisible());
        const QRect panel = w->Frame1()->geometry();
        const QRect row = g->rowRect(g->currentRow()).translated(g->pos());
        const int columnLeft = g->x() + g->viewport()->x() + g->columnViewportPosition(frmZELElaborazione::kColGiorni);
        const int columnRight = columnLeft + g->columnWidth(frmZELElaborazione::kColGiorni);
        if (c.above)
            EXPECT_EQ(panel.bottom() + 1, row.top());
        else
            EXPECT_GT(panel.top(), row.bottom());
        if (c.left)
            EXPECT_EQ(panel.right() + 1, columnLeft);
        else
            EXPECT_GE(panel.left(), columnRight - g->frameWidth());
        EXPECT_LE(panel.bottom(), g->geometry().bottom());
        w->cellButton(frmZELElaborazione::kColGiorni);
    }
}

namespace {

struct ElaborationPrint : ElaborationWindow {
    void SetUp() override {
        ElaborationWindow::SetUp();
        shell::setLaunchPause(0);
        QDir().mkpath(support::Ambiente().PathReports());
        for (const char* code : {"ZEL_ELABORAZIONE_01", "ZEL_ELABORAZIONE_02"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/") + QLatin1String(code) + QStringLiteral(".RPT"),
                                    support::Ambiente().PathReports() + QLatin1String(code) + QStringLiteral(".RPT")));
    }
    void TearDown() override {
        shell::setLaunchPause(std::nullopt);
        ElaborationWindow::TearDown();
    }
    db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    vb::Variant header(const char* column) {
        return interno().scalar(QStringLiteral("SELECT %1 FROM VOR_HReports").arg(QLatin1String(column)));
    }
    // The statement chosen, printed to PDF and read back; empty when no preview came.
    QString print(frmZELElaborazione& w, int option) {
        fixture::onModal<frmZELElaborazioneStampa>([option](frmZELElaborazioneStampa& dlg) {
            EXPECT_EQ(dlg.Option1()->chosen(), 0);  // always opens on the analytic statement
            dlg.Option1()->button(option)->click();
            dlg.cmdOK()->click();
        });
        w.cmdStampa()->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        if (!preview)
            return {};
        EXPECT_EQ(preview->windowTitle(), w.windowTitle());
        const QString pdf = env.program.filePath(QStringLiteral("scalare.pdf"));
        EXPECT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        return fixture::pdfText(pdf);
    }
};

}  // namespace

// Enter after a choice prints it: "&OK" answers, not the option chosen.
TEST(ElaborationPrintChoice, EnterAfterAStatementChosenConfirmsIt) {
    frmZELElaborazioneStampa dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.Option1()->button(1), Qt::LeftButton);
    ASSERT_EQ(dlg.iReport, 1);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, Qt::Key_Return);
    EXPECT_TRUE(dlg.ok);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.iReport, 1);
}

// The chooser stands centred over the window it is asked from by its outer frame, title
// bar and borders included, before the platform knows its frame.
TEST(ElaborationPrintChoice, IsCentredOverItsWindowByItsOuterFrame) {
    const QMargins frame(2, 24, 2, 6);
    const QMargins before = shell::assumeFrameMargins(frame);
    QWidget over;
    over.setGeometry(200, 150, 900, 700);
    {
        frmZELElaborazioneStampa dlg(&over);
        const QRect outer(dlg.geometry().topLeft() - QPoint(frame.left(), frame.top()), shell::outerSize(&dlg));
        EXPECT_EQ(outer.size(), dlg.size().grownBy(frame));
        const QPoint off = outer.center() - over.frameGeometry().center();
        EXPECT_LE(std::abs(off.x()), 1);
        EXPECT_LE(std::abs(off.y()), 1);
    }
    shell::assumeFrameMargins(before);
}

TEST_F(ElaborationPrint, TheChoiceClosedByItsBoxPrintsNothing) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    fixture::onModal<frmZELElaborazioneStampa>([](frmZELElaborazioneStampa& dlg) { dlg.close(); });
    w->cmdStampa()->click();
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM ZEL_Elaborazione")).toInt(), 0);
}

TEST_F(ElaborationPrint, TheSummaryStatementInTheWindowsCurrency) {
    modVORMain::shared().sIntestazione = QStringLiteral("ROSSI MARIO");  // as the main window opened it
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    const QString text = print(*w, 1);
    ASSERT_FALSE(text.isEmpty()) << lastText().toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Intestatario: ROSSI MARIO"))) << text.toStdString();
    EXPECT_EQ(header("CodiceReport").toString(), QStringLiteral("ZEL_ELABORAZIONE_02"));
    EXPECT_EQ(header("DisponibileN03").toDouble(), 0);
    EXPECT_FALSE(header("Divisa").toBool());
    EXPECT_EQ(header("DisponibileX18").toString(), QStringLiteral("Elaborazione del Mutuo"));
    EXPECT_EQ(header("DisponibileX19").toString(), QStringLiteral("4"));
    EXPECT_EQ(header("DisponibileX20").toString().trimmed(), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Scalare Sintetico del Mutuo"))) << text.toStdString();
    // The financed amount in the statement's currency and mask; no amount cut.
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("Importo Finanziato 2.940,00 - Data Accensione 01/01/2005")})
                     .isEmpty())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    // The last running balance: the instalments less the payments plus the late interest.
    const double balance = conn->scalar(QStringLiteral("SELECT ZEL_VSaldi FROM ZEL_Elaborazione ORDER BY ZEL_ID DESC LIMIT 1")).toDouble();
    EXPECT_NEAR(balance, 1016.1780, 1e-4);
    EXPECT_TRUE(text.contains(QStringLiteral("1.016,18"))) << text.toStdString();

    // In Lire without a new run: the Lire amounts and the currency on the header row.
    w->Option2(0)->click();
    const QString lire = print(*w, 0);
    ASSERT_FALSE(lire.isEmpty()) << lastText().toStdString();
    EXPECT_EQ(header("CodiceReport").toString(), QStringLiteral("ZEL_ELABORAZIONE_01"));
    EXPECT_TRUE(header("DisponibileN03").toBool());
    EXPECT_TRUE(header("Divisa").toBool());
    EXPECT_TRUE(lire.contains(QStringLiteral("Scalare Analitico del Mutuo"))) << lire.toStdString();
    EXPECT_TRUE(lire.contains(QStringLiteral("1.936.270"))) << lire.toStdString();
    // 2,940.00 € financed are 5.692.634 Lire in the heading, as in the body.
    EXPECT_FALSE(fixture::lineWith(lire, {QStringLiteral("Importo Finanziato 5.692.634 - Data Accensione 01/01/2005")})
                     .isEmpty())
        << lire.toStdString();
    EXPECT_FALSE(lire.contains(QChar(0x2026))) << lire.toStdString();
    // The late interest of 30/03 with what was owed when it was charged: 980.00 capital,
    // 20.00 interest and 8.0548 late interest, in Lire.
    QString lateRow;
    for (const QString& l : lire.split(QLatin1Char('\n')))
        if (l.simplified().startsWith(QStringLiteral("30/03/2005 2 Addebito Interessi di Mora"))) lateRow = l.simplified();
    EXPECT_TRUE(lateRow.contains(QStringLiteral("1.897.545 38.725 15.596"))) << lateRow.toStdString();
}

TEST_F(ElaborationPrint, TheAnalyticStatementListsEachRowsPeriodsUnderIt) {
    // 10 % from 01/01, 12 % from 15/03: the late interest of 30/03 runs in two periods.
    conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                              "VALUES (1, '2005-01-01', 10), (1, '2005-03-15', 12)"));
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    w->cmdLast()->click();
    const int presented = w->grdDataGrid1()->workArea()->recordCount();
    const QString text = print(*w, 0);
    ASSERT_FALSE(text.isEmpty()) << lastText().toStdString();
    // The fill counted the rows on the bar, put it away, and left the result on its first row.
    EXPECT_EQ(w->ProgressBar1()->maximum(), presented);
    EXPECT_EQ(w->ProgressBar1()->value(), presented);
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_EQ(w->grdDataGrid1()->currentRow(), 0);
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << l.simplified();
    const auto at = lines.indexOf(QRegularExpression(QStringLiteral("30/03/2005 2 Addebito Interessi di Mora 8,86 .*")));
    ASSERT_GE(at, 0) << text.toStdString();
    EXPECT_EQ(lines[at + 1], QStringLiteral("dal 28/02/2005 al 15/03/2005 4,03 980,00 10,000 % 15 gg"));
    EXPECT_EQ(lines[at + 2], QStringLiteral("dal 15/03/2005 al 30/03/2005 4,83 980,00 12,000 % 15 gg"));
    EXPECT_TRUE(lines[at + 3].startsWith(QLatin1String("30/03/2005 2 Versamento"))) << lines[at + 3].toStdString();
}

// An end date moved before the first instalment after a run leaves no row in the view:
// neither statement starts, and no box is shown.
TEST_F(ElaborationPrint, AViewWithNoRowPrintsNothing) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    w->DTPicker1()->setValue(d(2005, 1, 15));
    w->Check2()->click();
    w->Check2()->click();
    ASSERT_EQ(w->rstElaborazione()->recordCount(), 0);
    for (int option : {0, 1}) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(print(*w, option).isEmpty());
        EXPECT_TRUE(env.scripted.messages().empty()) << lastText().toStdString();
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM ZEL_Elaborazione")).toInt(), 0);
    }
}

// A refused fifth row ends the fill: no report, the table left empty (nothing of the cut
// statement), the bar put away and the result standing on the row whose statement row
// was refused.
TEST_F(ElaborationPrint, AFailedFillRunsNoReport) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    w->cmdLast()->click();
    conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Elaborazione "
                              "WHEN (SELECT count(*) FROM ZEL_Elaborazione) >= 4 BEGIN SELECT RAISE(ABORT, 'pieno'); END"));
    EXPECT_TRUE(print(*w, 0).isEmpty());
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls().back(), "Errore: 80040E2F\r\npieno",
                                    "\r\nOperazione: Salvataggio Dati Rapporto\r\n", "ZEL"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM ZEL_Elaborazione")).toInt(), 0);
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    // The fifth row is the payment of 30/03, after its late interest.
    EXPECT_EQ(w->rstElaborazione()->getDate(fields().dataScadenza), d(2005, 3, 30));
    EXPECT_EQ(w->grdDataGrid1()->currentRow(), w->rstElaborazione()->absolutePosition());
}

// A heading figure the parameters hold as no number stops the print with the launch's
// box, naming its key; a figure they do not hold prints as 0.
TEST_F(ElaborationPrint, AHeadingFigureThatIsNoNumberStopsThePrint) {
    auto w = open();
    ASSERT_TRUE(run(*w, d(2005, 4, 30)));
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = 'abc' WHERE Codice = 'MUTUO03'"));
    env.scripted.clear();
    EXPECT_TRUE(print(*w, 0).isEmpty());
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(env.scripted.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                             QStringLiteral("Attenzione !!\r\nErrore 5 Chiave MUTUO03: Tasso non valido (\"abc\")\r\n"
                                            "Lancio Rapporto ZEL_ELABORAZIONE_01")));

    env.scripted.clear();
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = ' ' WHERE Codice = 'MUTUO03'"));
    EXPECT_FALSE(print(*w, 0).isEmpty()) << lastText().toStdString();
    EXPECT_EQ(header("DisponibileY02").toDouble(), 0);
    EXPECT_EQ(header("DisponibileY01").toDouble(), 1);  // the years still printed
}
