/*
 * Drives the amortization plan window of a mortgage program and checks the grid rows it computes,
 * the boxes it raises and what it writes to ZEL_Rate and ZEL_Pagamenti. The fixture builds a
 * mortgage database and opens it as the current account before each test body. A test then stores
 * instalments or rate series, chooses a mode through Operazione (1 modifies a stored plan, 0 only
 * shows one), opens the window and reads back widgets, recorded boxes and SQL counts. Stored rows
 * and series have to be in place before open(), because the plan is developed while the window
 * opens. Boxes pile up in env.scripted, so a test that opens or saves repeatedly clears it between
 * steps.
 */
#include "common/launcher_setup.h"
#include "common/listed_dates.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage/frmZELPianoAmmortamento.h"
#include "mortgage/parameters.h"

#include "platform/db.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QProgressBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace F = mortgage::plan::field;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// Members are destroyed in reverse order, so conn is released before env, whose program folder
// holds the database file.
struct PlanWindow : ::testing::Test {
    fixture::LauncherSetup env;
    db::ConnectionPtr conn;  // the mortgage database open on the account connection

    // The order matters: the file has to exist with its parameters saved before DB_ApriConto opens
    // it, and setPathDati has to come first because DB_ApriConto is given only the bare file name.
    PlanWindow() {
        shell::setLaunchPause(0);
        const QString folder = env.program.filePath(QStringLiteral("DATABASEMUTUI"));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("ZEL_CASA.MDB"));
        schema::createDatabase(file, schema::DatabaseKind::Mortgage);
        // The pointer returned by open is a temporary that dies with this statement, so the
        // constructor keeps no second handle on the file when the account connection opens it
        // below.
        mortgage::saveParameters(*db::Connection::open(file), record());
        // This local hides the fixture's env from here to the end of the constructor. Whatever
        // needs env.program has to be done above it.
        support::Ambiente env;
        env.setPathDati(folder);
        EXPECT_EQ(env.DB_ApriConto(QStringLiteral("ZEL_CASA.MDB")), 0);
        conn = env.ConnConto();
    }
    // The pause is process-wide rather than part of the fixture, so the override of 0 is taken
    // back for the tests that run afterwards.
    ~PlanWindow() override { shell::setLaunchPause(std::nullopt); }

    // The stored form of the loan, with numbers as Italian text: "100.000,00" is 100000 and
    // "5,0000" is 5. It describes the same loan as inputs(), and the print and parameters-window
    // tests expect those figures from it, so the two have to change together.
    static mortgage::Parameters record() {
        mortgage::Parameters p;
        p.intestazione = QStringLiteral("BIANCHI LUCA");
        p.durata = QStringLiteral("20");
        p.importo = QStringLiteral("100.000,00");
        p.dataAccensione = d(2004, 12, 31);
        p.frequenza = 0;
        p.dataPrimaScadenza = d(2005, 1, 31);
        p.tasso = QStringLiteral("5,0000");
        p.rateIniziali = QStringLiteral("0");
        p.tassoIniziale = QStringLiteral("0,0000");
        p.speseVisura = p.speseIstruttoria = p.speseIncasso = p.altreSpese = p.speseMora = QStringLiteral("0");
        p.mora = QStringLiteral("2,0000");
        return p;
    }
    // 100,000.00 Euro at 5 % in 240 monthly instalments, as the parameters window hands it.
    static frmZELCreaDB::PlanInputs inputs(int operazione) {
        frmZELCreaDB::PlanInputs in;
        in.Capitale = 100000;
        in.Interesse = 5;
        in.Mesi = 240;
        in.Frequenza = 0;
        in.DataAccensione = d(2004, 12, 31);
        in.DataIScadenza = d(2005, 1, 31);
        // 20 years at 12 instalments each agree with the 240 of Mesi. Several tests change Mesi
        // alone, and the rows they expect follow it: 12 instalments with Durata still 20 give 12
        // rows and a total.
        in.Durata = 20;
        in.sTipoTasso = QStringLiteral("Tasso Fisso");
        in.sTipoRateIniziali = QStringLiteral("Ordinarie");
        in.sTipoTassoIniziale = QStringLiteral("Tasso Fisso");
        in.Operazione = operazione;
        return in;
    }
    // Boxes raised while the window loads are already recorded when this returns. The check is an
    // EXPECT because the ASSERT macros return without a value and cannot be used in a function
    // that returns a pointer.
    std::unique_ptr<frmZELPianoAmmortamento> open(const frmZELCreaDB::PlanInputs& in) {
        auto w = std::make_unique<frmZELPianoAmmortamento>(in);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // A stored instalment: amounts in Euro and Lire, paid or not.
    void store(int rata, double veImporto, double veCapitale, bool paid) {
        // The instalment number is also the month of 2005, so rata has to stay within 1 to 12; day
        // 28 exists in each month. Lire are Euro times 1936.27, so 100 is stored as 193627. Paid
        // is stored as -1, which is why the queries test RAT_Stato <> 0 and not = 1. No interest
        // amount is stored: 1000 with a capital share of 812.5 implies 187.5.
        conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                  "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato, Descrizione, Attivo, "
                                  "DataRuriridomento) VALUES (?, ?, 5, ?, ?, ?, ?, ?, ' ', 1, ?)"),
                   {rata, d(2005, rata, 28), veImporto * 1936.27, veImporto, veCapitale * 1936.27, veCapitale,
                    paid ? -1 : 0, d(2005, rata, 28)});
    }
    long long count(const QString& sql) const { return conn->scalar(sql).toLongLong(); }
    // The paid marks of the instalment rows, as a string of 0 and 1 from the first.
    static QString marks(const wa::WorkArea& rows) {
        QString s;
        // The total row has instalment number 0 and is skipped, so a grid of 241 rows gives a
        // string of 240 characters.
        for (int pos = 0; pos < rows.recordCount(); ++pos)
            if (rows.rowAt(pos).getInt(F::Rata) > 0) s += rows.rowAt(pos).getBool(F::XXX_Stato) ? u'1' : u'0';
        return s;
    }
    // A field with no column gives false as well, so a false result does not tell a hidden column
    // from a missing one.
    static bool columnShown(const frmZELPianoAmmortamento& w, const QString& field) {
        const grid::DataGrid& g = *w.TDBGrid2();
        for (int c = 0; c < g.columnCount(); ++c)
            if (g.column(c).field == field) return !g.isColumnHidden(c);
        return false;
    }
    // With no box recorded the result is an empty string, which lets a test compare against
    // QString() to say that nothing was told.
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

}  // namespace

// Needs no fixture, since planInputOf only converts one structure into another. The rates are
// compared as floats, and bValuta comes out as lire.
TEST(PlanInputOf, FrequencyPositionsGiveMonthsAndTheRestPassesThrough) {
    frmZELCreaDB::PlanInputs in;
    in.Capitale = 5000;
    in.Interesse = 4.25;
    in.Mesi = 12;
    in.DataIScadenza = vb::Date::fromYmd(2003, 3, 31);
    in.RateIniziali = 2;
    in.TipoRateIniziali = 1;
    in.InteresseIniziale = 3.5;
    in.TabellaTassi = 2;
    in.bValuta = true;
    // Positions 0, 1 and 2 stand for 1, 3 and 6 months. Whatever is outside them, here 3 and -1,
    // gives 0 months instead of a default, and AFrequencyOfNoMonthsStopsInTheComputationsBox
    // relies on that 0 reaching the computation.
    const struct { int frequenza, months; } cases[] = {{0, 1}, {1, 3}, {2, 6}, {3, 0}, {-1, 0}};
    for (const auto& c : cases) {
        in.Frequenza = c.frequenza;
        const mortgage::plan::PlanInput p = mortgage::plan::planInputOf(in, 7);
        EXPECT_EQ(p.frequenza, c.months) << c.frequenza;
        EXPECT_EQ(p.pagate, 7);
        EXPECT_DOUBLE_EQ(p.capitale, 5000);
        EXPECT_FLOAT_EQ(p.interesse, 4.25f);
        EXPECT_EQ(p.mesi, 12);
        EXPECT_EQ(p.primaScadenza, in.DataIScadenza);
        EXPECT_EQ(p.rateIniziali, 2);
        EXPECT_EQ(p.tipoRateIniziali, 1);
        EXPECT_FLOAT_EQ(p.interesseIniziale, 3.5f);
        EXPECT_EQ(p.tabellaTassi, 2);
        EXPECT_TRUE(p.lire);
        EXPECT_EQ(p.arrotondamento, 0);
    }
}

// Only the number of paid rows survives the load, not which ones they were. Here k = 2, 3, 4, 6
// and 7 are paid, so the count is 5 and the new plan is ticked on instalments 1 to 5.
TEST_F(PlanWindow, ModifyModeCountsTheStoredPaidRowsAndTicksTheFirstOnes) {
    // Five stored rows are paid, not the first five.
    for (int k = 1; k <= 8; ++k) store(k, 100, 80, k >= 2 && k != 5 && k != 8);
    auto w = open(inputs(1));
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
    EXPECT_EQ(w->txtPagamenti()->text(), QStringLiteral("5"));
    EXPECT_TRUE(w->txtPagamenti()->isVisible());
    EXPECT_TRUE(w->Label1()->isVisible());
    EXPECT_EQ(w->focusWidget(), w->txtPagamenti());
    EXPECT_TRUE(w->cmdSalva()->isVisible());
    EXPECT_TRUE(w->cmdStampa()->isVisible());
    EXPECT_FALSE(w->cmdRicalcola()->isVisible());
    EXPECT_EQ(w->txtCapitale()->text(), QStringLiteral("100.000,00"));
    EXPECT_EQ(w->txtRate()->text(), QStringLiteral("240"));
    EXPECT_EQ(w->txtTasso()->text(), QStringLiteral("5,000"));
    // The field shows the months between instalments, 1 for position 0, not the position itself.
    EXPECT_EQ(w->txtFrequenza()->text(), QStringLiteral("1"));

    const wa::WorkArea& rows = *w->rows();
    // 240 instalments and the total row.
    ASSERT_EQ(rows.recordCount(), 241);
    EXPECT_EQ(marks(rows), QStringLiteral("11111") + QString(235, u'0'));
    // The constant instalment for 100000 at 5 % over 240 months is 659.96. The first interest
    // share is a month's interest on the whole capital, 100000 x 5 / 1200 = 416.67.
    EXPECT_DOUBLE_EQ(rows.rowAt(0).getDouble(F::XXX_VERata), 659.96);
    EXPECT_DOUBLE_EQ(rows.rowAt(0).getDouble(F::XXX_VERataI), 416.67);
    EXPECT_EQ(rows.rowAt(240).getInt(F::Rata), 0);
    // The load marks instalments only and leaves the total row's mark null. A count validated
    // later turns it to false, as PaidInstalmentsMarkTheFirstOnesOrAreRefused checks.
    EXPECT_TRUE(rows.rowAt(240).isNull(F::XXX_Stato));
    for (const char* f : {"XXX_VERata", "XXX_VERataI", "XXX_VERataC", "XXX_VEDebitoR", "XXX_Stato", "Rata"})
        EXPECT_TRUE(columnShown(*w, QString::fromLatin1(f))) << f;
    for (const char* f : {"XXX_VLRata", "XXX_VLRataI", "XXX_VLRataC", "XXX_VLDebitoR"})
        EXPECT_FALSE(columnShown(*w, QString::fromLatin1(f))) << f;

    // Typed and left with Tab, the count marks the plan there and then.
    w->txtPagamenti()->selectAll();
    // The stored count is selected at this point, so the typed digits replace the 5 instead of
    // being added to it.
    QTest::keyClicks(w->txtPagamenti(), QStringLiteral("12"));
    QTest::keyClick(w->txtPagamenti(), Qt::Key_Tab);
    // Runs the event loop for a moment, so that work queued by leaving the field is done before
    // the marks are read.
    QTest::qWait(20);
    EXPECT_EQ(marks(rows), QString(12, u'1') + QString(228, u'0'));

    // F10 saves as "&Salva" does, from the plan as from a field: its question, then the rows.
    env.scripted.queueAnswer(prompt::Yes);
    // The answer has to be queued before the key is sent, because the question is asked and
    // answered while the key press is being handled.
    QTest::keyClick(w->TDBGrid2(), Qt::Key_F10);
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? "));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate WHERE RAT_Stato <> 0")), 12);
    // The recorded boxes are not cleared after the first save, so a total of 2 means that F10 in a
    // field asked exactly one more question.
    QTest::keyClick(w->txtCapitale(), Qt::Key_F10);
    EXPECT_EQ(env.scripted.calls().size(), 2u);
}

// Back from another window of the program (the print preview) the paid count takes the
// focus again, when it is shown; back from a box the focus stays where it was.
TEST_F(PlanWindow, BackFromAnotherWindowThePaidCountTakesTheFocus) {
    // The paid count takes the focus only in mode 1 and only after a separate window. After a
    // message box the grid keeps it, and in mode 0 the grid keeps it too because the count is
    // hidden.
    const struct {
        int operazione;
        bool box;
        bool toPaidCount;
    } cases[] = {{1, false, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operazione << (c.box ? " box" : " window"));
        auto w = open(inputs(c.operazione));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // In mode 1 the paid count has the focus from the opening. Moving it to the grid first is
        // what makes a later return to the count visible to the test.
        w->TDBGrid2()->setFocus();
        ASSERT_EQ(w->focusWidget(), w->TDBGrid2());
        // The box is a child of the plan window, the other widget a top-level window without a
        // parent. The pointer is declared after w and so destroyed first; otherwise w would delete
        // its child and the pointer would delete it again.
        std::unique_ptr<QWidget> other(c.box ? static_cast<QWidget*>(new QMessageBox(w.get())) : new QWidget);
        // Qt applies a change of modality only to a hidden widget, so it is set before show().
        if (c.box) other->setWindowModality(Qt::ApplicationModal);
        other->show();
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        other->hide();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::qWait(20);
        // The cast gives both branches of the conditional a common type, since the text field and
        // the grid are different classes.
        EXPECT_EQ(w->focusWidget(), c.toPaidCount ? static_cast<QWidget*>(w->txtPagamenti()) : w->TDBGrid2());
    }
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
}

TEST_F(PlanWindow, CreationModeNeverSavesOrPrints) {
    // This paid row does two jobs: the marks below stay all 0, so mode 0 does not count stored
    // payments, and the row has to be the only one left after the attempted save.
    store(1, 100, 80, true);
    auto w = open(inputs(0));
    EXPECT_FALSE(w->cmdSalva()->isVisible());
    EXPECT_FALSE(w->cmdStampa()->isVisible());
    EXPECT_FALSE(w->Label1()->isVisible());
    EXPECT_FALSE(w->txtPagamenti()->isVisible());
    EXPECT_FALSE(columnShown(*w, QStringLiteral("XXX_Stato")));
    EXPECT_EQ(marks(*w->rows()), QString(240, u'0'));

    // Neither the toggle nor a recalculation brings "&Salva", and a save writes nothing.
    w->txtCapitale_DblClick();
    // Each double click flips the what-if editing: the first opens the fields and shows the
    // recalculation button, the second makes them read-only again, the third opens them for the
    // recalculation.
    EXPECT_TRUE(w->cmdRicalcola()->isVisible());
    EXPECT_FALSE(w->cmdSalva()->isVisible());
    w->txtCapitale_DblClick();
    EXPECT_FALSE(w->cmdSalva()->isVisible());
    EXPECT_TRUE(w->txtCapitale()->isReadOnly());
    w->txtCapitale_DblClick();
    w->cmdRicalcola_Click();
    EXPECT_FALSE(w->cmdSalva()->isVisible());
    // The handler is called directly, past the hidden button, so the refusal has to be in the
    // handler too. It is silent: not even the overwrite question is recorded.
    w->cmdSalva_Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 1);
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
}

// bValuta switches the whole set of amount columns, XXX_VL for Lire and XXX_VE for Euro. Lire have
// no decimals, neither in the capital's text nor in the instalment of 8791589.
TEST_F(PlanWindow, LireShowsTheLireColumnsAndWholeLire) {
    frmZELCreaDB::PlanInputs in = inputs(1);
    in.Capitale = 100000000;
    in.Interesse = 10;
    in.Mesi = 12;
    in.bValuta = true;
    auto w = open(in);
    EXPECT_EQ(w->txtCapitale()->text(), QStringLiteral("100.000.000"));
    EXPECT_DOUBLE_EQ(w->rows()->rowAt(0).getDouble(F::XXX_VLRata), 8791589);
    for (const char* f : {"XXX_VLRata", "XXX_VLRataI", "XXX_VLRataC", "XXX_VLDebitoR"})
        EXPECT_TRUE(columnShown(*w, QString::fromLatin1(f))) << f;
    for (const char* f : {"XXX_VERata", "XXX_VERataI", "XXX_VERataC", "XXX_VEDebitoR"})
        EXPECT_FALSE(columnShown(*w, QString::fromLatin1(f))) << f;
}

// The cases run in order on one window, and a refused entry leaves the marks of the last accepted
// one, hence 3 after each refusal that follows "3". The comma is the decimal sign here, and the
// value is rounded with halves to even: "9,9" gives 10 and "2,5" gives 2, while "2.5" with a point
// is refused. The bounds 0 and 240 are accepted and 241 is not.
TEST_F(PlanWindow, PaidInstalmentsMarkTheFirstOnesOrAreRefused) {
    auto w = open(inputs(1));
    const QString refused = QStringLiteral("Attenzione !!\r\nNumero di Rate Pagate NON è valido");
    const struct {
        const char* typed;
        bool accepted;
        int marked;  // instalments ticked afterwards
    } cases[] = {
        {"3", true, 3},    {"abc", false, 3}, {"-1", false, 3}, {"241", false, 3}, {"2.5", false, 3},
        {"9,9", true, 10}, {"2,5", true, 2},  {"240", true, 240}, {"0", true, 0},
    };
    for (const auto& c : cases) {
        // Without this the box of an earlier refusal would still be the last text when an accepted
        // entry is checked for silence.
        env.scripted.clear();
        w->txtPagamenti()->setText(QString::fromLatin1(c.typed));
        // setText moves no focus, so the validation that leaving the field would start is called
        // by hand.
        EXPECT_EQ(w->validateControl(w->txtPagamenti()), c.accepted) << c.typed;
        EXPECT_EQ(lastText(), c.accepted ? QString() : refused) << c.typed;
        EXPECT_EQ(marks(*w->rows()), QString(c.marked, u'1') + QString(240 - c.marked, u'0')) << c.typed;
        EXPECT_FALSE(w->rows()->rowAt(240).isNull(F::XXX_Stato)) << c.typed;  // the total row, never ticked
        EXPECT_FALSE(w->rows()->rowAt(240).getBool(F::XXX_Stato)) << c.typed;
    }
}

TEST_F(PlanWindow, WhatIfRefusesBadValuesThenRecalculatesAndSavesIntoTheMortgageOpened) {
    for (int k = 1; k <= 3; ++k) store(k, 100, 80, true);
    // An inactive payment entered by hand, with id 50. The save has to leave it alone and number
    // its own payments above it.
    conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, "
                              "PAG_VEImporto, Descrizione, Attivo) VALUES (50, 1, '2005-01-31', 0, 10, 'a mano', 0)"));
    auto w = open(inputs(1));
    ASSERT_EQ(w->txtPagamenti()->text(), QStringLiteral("3"));
    w->txtCapitale_DblClick();
    EXPECT_FALSE(w->txtRate()->isReadOnly());
    EXPECT_TRUE(w->cmdRicalcola()->isVisible());
    EXPECT_FALSE(w->cmdSalva()->isVisible());

    // The count of instalments is the number its text begins with, a point as decimal
    // separator, rounded halves to even.
    const struct {
        const char* typed;
        bool accepted;
        int mesi;  // afterwards
    } counts[] = {
        {"2.5", true, 2}, {"9,9", true, 9}, {"3.5", true, 4}, {"0", false, 4},    {"abc", false, 4},
        {"-3", false, 4}, {"0.4", true, 0}, {"1e9", false, 0}, {"120", true, 120},
    };
    // A refused entry keeps the previous Mesi, so the order of the cases matters. "2.5" gives 2
    // and "3.5" gives 4. "9,9" gives 9 because reading stops at the comma, unlike the paid count,
    // where it gives 10. "0.4" is above zero and accepted, yet rounds to 0, and the refused "1e9"
    // leaves that 0. The last entry has to be the 120 that the rest of the test builds on.
    for (const auto& c : counts) {
        w->txtRate()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w->validateControl(w->txtRate()), c.accepted) << c.typed;
        EXPECT_EQ(w->variables().Mesi, c.mesi) << c.typed;
    }
    const struct {
        QLineEdit* field;
        const char* typed;
        bool accepted;
    } cases[] = {
        {w->txtCapitale(), "0", false},     {w->txtCapitale(), "-5", false}, {w->txtCapitale(), "50.000", true},
        {w->txtTasso(), "x", false},        {w->txtTasso(), "0", false},     {w->txtTasso(), "6", true},
    };
    // In the capital the point groups thousands, so "50.000" is 50000. The last entry for each
    // field is an accepted one, which leaves 50000 at 6 % for the recalculation.
    for (const auto& c : cases) {
        c.field->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(w->validateControl(c.field), c.accepted) << c.typed;
    }
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();  // no message: the focus stays
    EXPECT_EQ(w->variables().Mesi, 120);
    EXPECT_DOUBLE_EQ(w->variables().Capitale, 50000);
    EXPECT_DOUBLE_EQ(w->variables().Interesse, 6);

    w->cmdRicalcola_Click();
    // Operazione drops to 0 after a recalculation, yet the save button comes back here, while in a
    // window opened with 0 it does not. The current Operazione alone therefore cannot decide
    // whether a plan may be saved.
    EXPECT_EQ(w->variables().Operazione, 0);
    EXPECT_EQ(w->txtCapitale()->text(), QStringLiteral("50.000,00"));
    EXPECT_TRUE(w->txtCapitale()->isReadOnly());
    EXPECT_FALSE(w->cmdRicalcola()->isVisible());
    EXPECT_FALSE(w->Label1()->isVisible());
    EXPECT_FALSE(columnShown(*w, QStringLiteral("XXX_Stato")));
    ASSERT_EQ(w->rows()->recordCount(), 121);
    EXPECT_EQ(marks(*w->rows()), QStringLiteral("111") + QString(117, u'0'));  // the hidden count still marks

    ASSERT_TRUE(w->cmdSalva()->isVisible());
    // The bar is shown while the rows are written, over every plan row (the totals row
    // too), moved by each, hidden after.
    auto* bar = w->findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    int shown = 0, last = -1;
    const auto c = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        // Counts a step only while the bar is visible and its range is 121, which is 120
        // instalments and the total row, so moves made while it is hidden do not pass for
        // progress.
        if (bar->isVisible() && bar->maximum() == 121) ++shown;
        last = v;
    });
    w->cmdSalva_Click();
    // The lambda refers to local counters that are destroyed before w and its bar, and the second
    // save below must not add to them.
    QObject::disconnect(c);
    EXPECT_GE(shown, 121);
    EXPECT_EQ(last, 121);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(env.scripted.calls()[0].text,
              QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? "));
    // The three old rows are replaced by the 120 new ones, and the total row, though it moves the
    // bar, is not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 120);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate WHERE RAT_Stato <> 0")), 3);
    // One active payment for each of the three paid instalments. The manual one survives as the
    // only inactive row, and the new ids start at 51, right after its 50.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Pagamenti WHERE Attivo <> 0")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Pagamenti WHERE Attivo = 0")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(PAG_ID) FROM ZEL_Pagamenti WHERE Attivo <> 0")), 51);

    // With another mortgage open by then, the save refuses rather than write there.
    const QString other = QDir(support::Ambiente().PathDati()).filePath(QStringLiteral("ZEL_ALTRO.MDB"));
    schema::createDatabase(other, schema::DatabaseKind::Mortgage);
    // From here the current account is the second database, while the plan window was opened on
    // the first. The save has to notice the difference; the check at the end looks in the second
    // database for rows written by mistake.
    ASSERT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_ALTRO.MDB")), 0);
    env.scripted.clear();
    w->cmdSalva_Click();
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.calls()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Scrittura Piano Ammortamento\r\n"), QStringLiteral("ZEL")));
    EXPECT_EQ(support::Ambiente().ConnConto()->scalar(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")).toLongLong(), 0);
}

// A type without a series ("IRS +") says nothing of it; a series missing or empty says
// so, and a series that cannot be read gives its read's box. Then the development
// fails: blank instalments, no total row, and no save.
// A frequency position that gives no months (a damaged key): the computation's own box,
// then the development's; the instalments stay blank and the plan cannot be saved.
TEST_F(PlanWindow, AFrequencyOfNoMonthsStopsInTheComputationsBox) {
    // One stored row, so that a count of 1 after the refused save shows both that nothing was
    // added and that the old plan was not deleted.
    store(1, 100, 80, false);
    for (const bool variable : {false, true}) {
        SCOPED_TRACE(variable);
        env.scripted.clear();
        frmZELCreaDB::PlanInputs in = inputs(1);
        // Position 3 is turned into 0 months by planInputOf, and the computation then ends in the
        // division by zero of the first box.
        in.Frequenza = 3;
        if (variable) {
            auto interno = support::Ambiente().internalConnection();
            interno->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                         "VALUES ('TASSO_12', 'Tassi EuRibor 1 mese (coef. 365)', 1, 0)"));
            // The id of the series is assigned by the database, so it is looked up by code in the
            // same statement. The rate starts in 2000, well before the first instalment of 2005,
            // so the variable plan fails for its frequency and not for a missing rate.
            interno->exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, "
                                         "TIR_PInteresse) SELECT TIN_ID, '2000-01-01', 2 FROM VOR_InteressiT "
                                         "WHERE Codice = 'TASSO_12'"));
            in.TabellaTassi = 1;
            // With a series chosen, Interesse is the margin added to the series' rate, not the
            // whole rate.
            in.Interesse = 1;
        }
        auto w = open(in);
        const auto boxes = env.scripted.messages();
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("ZEL"));
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("Attenzione !!\r\nErrore 11 Divisione per zeroOperazione: Calcolo Piano di Ammortamento"));
        EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("Operazione: Sviluppo Piano Ammortamento a Tasso ") +
                                           (variable ? QStringLiteral("Variabile\r\n") : QStringLiteral("Fisso\r\n"))))
            << boxes[1].text.toStdString();
        // As many rows as instalments means that the total row was not added; a completed
        // development has one more.
        ASSERT_EQ(w->rows()->recordCount(), in.Mesi);
        EXPECT_DOUBLE_EQ(w->rows()->rowAt(0).getDouble(F::XXX_VERata), 0);
        env.scripted.clear();
        w->cmdSalva_Click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 1);
    }
}

TEST_F(PlanWindow, ASeriesProblemEndsInTheDevelopmentBoxAndRefusesTheSave) {
    const QString failure = QStringLiteral("Operazione: Sviluppo Piano Ammortamento a Tasso Variabile\r\n");
    // The table number selects the series. 4 has none, so only the development's box appears. 1
    // reads TASSO_12, which is not inserted here and is told as missing. 2 reads TASSO_14, which
    // has a heading but no rates and is told as empty. 3 fails while its rates are being read.
    struct Case {
        int tabella;
        bool unreadable;   // the rate rows' table is gone (the last case)
        const char* told;  // the series box, or none
    } cases[] = {
        {4, false, nullptr},
        {1, false, "La Tabella Tassi Interessi selezionata è inesistente"},
        {2, false, "La Tabella Tassi Interessi Vuota"},
        {3, true, nullptr},
    };
    store(1, 100, 80, false);
    auto interno = support::Ambiente().internalConnection();
    interno->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                 "VALUES ('TASSO_14', 'Tassi EuRibor 3 mesi (coef. 365)', 1, 2)"));
    interno->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                 "VALUES ('TASSO_15', 'Tassi EuRibor 6 mesi (coef. 365)', 1, 2)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabella);
        // The table is dropped for good, so this case has to stay last: the earlier ones would
        // otherwise fail on the read too, instead of on a missing or empty series.
        if (c.unreadable) interno->exec(QStringLiteral("DROP TABLE VOR_InteressiR"));
        env.scripted.clear();
        frmZELCreaDB::PlanInputs in = inputs(1);
        in.TabellaTassi = c.tabella;
        in.Interesse = 1;
        auto w = open(in);
        const auto boxes = env.scripted.messages();
        // The conditional binds more loosely than ||, so this is two boxes when the series has one
        // of its own and one otherwise.
        ASSERT_EQ(boxes.size(), c.told || c.unreadable ? 2u : 1u);
        if (c.told) {
            EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
            EXPECT_EQ(boxes[0].title, QStringLiteral("ZEL"));
            EXPECT_EQ(boxes[0].text, QStringLiteral("Attenzione !! \r\n") + QString::fromUtf8(c.told) +
                                         QStringLiteral("\r\n"));
        }
        if (c.unreadable) {
            EXPECT_TRUE(fixture::isErrorBox(boxes[0], QStringLiteral("Errore: "),
                                            QStringLiteral("\r\nOperazione: Lettura Tabella Interessi \r\n"),
                                            QStringLiteral("ZEL")));
        }
        EXPECT_EQ(boxes.back().icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes.back().title, QStringLiteral("ZEL"));
        // The no-current-record number (3021, in hex) and the missing rate row.
        EXPECT_EQ(boxes.back().text.toStdString(),
                  (QStringLiteral("Errore: BCD\r\nNessuna riga nella Tabella Tassi di riferimento\r\n") + failure)
                      .toStdString());
        ASSERT_EQ(w->rows()->recordCount(), in.Mesi);
        // The last row still carries instalment number 240; in a completed plan the last row is
        // the total, with number 0.
        EXPECT_EQ(w->rows()->rowAt(in.Mesi - 1).getInt(F::Rata), in.Mesi);
        EXPECT_DOUBLE_EQ(w->rows()->rowAt(0).getDouble(F::XXX_VERata), 0);
        env.scripted.clear();
        w->cmdSalva_Click();
        ASSERT_EQ(env.scripted.messages().size(), 1u);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 1);
    }
}

TEST_F(PlanWindow, InstalmentsBeforeTheSeriesAreNamedAndTheSaveIsRefused) {
    // One series row, 2.00 from 30/03/2005: the first three instalments have no rate.
    auto interno = support::Ambiente().internalConnection();
    interno->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                 "VALUES ('TASSO_12', 'Tassi EuRibor 1 mese (coef. 365)', 1, 0)"));
    const long long id =
        interno->scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_12'")).toLongLong();
    interno->exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                 "VALUES (?, '2005-03-30', 2)"),
                  {id});
    // The loan is cut to 12 instalments of a 12000 capital, with a margin of 1 over the series.
    frmZELCreaDB::PlanInputs in = inputs(1);
    in.Capitale = 12000;
    in.Mesi = 12;
    in.Interesse = 1;
    in.TabellaTassi = 1;
    auto w = open(in);
    const QString why = QStringLiteral("Attenzione !!\r\nNessun Tasso di Riferimento in vigore per la Rata in scadenza "
                                       "il 31/01/2005: il Piano di Ammortamento non può essere salvato");
    EXPECT_EQ(lastText(), why);
    // The development does finish here, 12 instalments and the total row, unlike the failures
    // above. The save has to be refused for the missing rates and not for an incomplete plan.
    ASSERT_EQ(w->rows()->recordCount(), 13);
    EXPECT_DOUBLE_EQ(w->rows()->rowAt(2).getDouble(F::XXX_VERata), 0);
    // The fourth instalment is the first with a rate, 2 + 1 = 3 %. As nothing was repaid before
    // it, the whole 12000 is spread over the nine instalments left, which gives 1350.06.
    EXPECT_DOUBLE_EQ(w->rows()->rowAt(3).getDouble(F::XXX_VERata), 1350.06);
    env.scripted.clear();
    w->cmdSalva_Click();
    // The save repeats the box of the opening word for word. It names only the first instalment
    // without a rate, not all three.
    EXPECT_EQ(lastText(), why);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 0);
}

// A plan whose instalments run past 2099 is refused at its development with the words
// the plan's readers use, and its save stores nothing: saved, it was then refused by the
// plan editor, the payments and the late interest. The stored plan stays as it was.
TEST_F(PlanWindow, APlanPast2099IsRefusedAtDevelopmentAndNeverSaved) {
    store(1, 100, 80, false);
    frmZELCreaDB::PlanInputs in = inputs(1);
    in.Mesi = 120;
    in.Durata = 10;
    in.DataAccensione = d(2094, 12, 31);
    // Sixty monthly instalments run from 31/01/2095 to 31/12/2099, so number 61 is the first
    // outside the limits, on 31/01/2100. The plan has 120, so the limit falls in its middle.
    in.DataIScadenza = d(2095, 1, 31);
    auto w = open(in);
    const QString why = QStringLiteral("Attenzione !!\r\nRata n. 61: Data Scadenza 31/01/2100 fuori limiti "
                                       "(01/01/1900-31/12/2099)");
    EXPECT_EQ(lastText(), why);
    env.scripted.clear();
    w->cmdSalva_Click();
    EXPECT_EQ(lastText(), why);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZEL_Rate")), 1);
}

// "Euribor 3 Mesi +" over 2005-2008 on a series whose file has values for three months
// only: the plan keeps the last rate and names, once, the months that have none.
TEST_F(PlanWindow, MonthsWithoutAValueAreNamedOnce) {
    auto interno = support::Ambiente().internalConnection();
    interno->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                 "VALUES ('TASSO_14', 'Tassi EuRibor 3 mesi (coef. 365)', 1, 2)"));
    const long long id =
        interno->scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_14'")).toLongLong();
    for (const auto& [day, rate] : {std::pair{"2004-03-01", 2.066}, std::pair{"2004-05-01", 2.113}, std::pair{"2008-10-01", 5.226}})
        interno->exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                     "VALUES (?, ?, ?)"),
                      {id, QString::fromLatin1(day), rate});
    // The listed dates run monthly from January 2004 to December 2008. From June 2004 that is 55
    // months, and October 2008 has a value, which leaves the 54 of the message. January, February
    // and April 2004 have none either but come before the last value preceding the plan, and are
    // not counted.
    fixture::ListedDates reader({{id, fixture::monthly(QStringLiteral("TASSO_14"), d(2004, 1, 1), d(2008, 12, 1),
                                                       {d(2004, 3, 1), d(2004, 5, 1), d(2008, 10, 1)})}});
    frmZELCreaDB::PlanInputs in = inputs(0);
    in.Mesi = 48;
    in.Interesse = 1;
    in.TabellaTassi = 2;
    in.sTipoTasso = QStringLiteral("Euribor 3 Mesi +");
    auto w = open(in);
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    const auto box = env.scripted.messages()[0];
    EXPECT_EQ(box.icon, prompt::Icon::Information);
    EXPECT_EQ(box.title, QStringLiteral("ZEL"));
    EXPECT_EQ(box.text, QStringLiteral("Tabelle Tassi Standard incomplete\r\n"
                                       "TASSO_14: 54 date senza valore dal 01/06/2004\r\n"
                                       "Da quelle date resta in vigore il tasso della data precedente"));
    ASSERT_EQ(w->rows()->recordCount(), 49);
    // Row 43 is instalment 44, due in August 2008, before the value of October 2008. The rate of
    // May 2004 still holds: 2.113 and the margin of 1 give 3.113.
    EXPECT_FLOAT_EQ(static_cast<float>(w->rows()->rowAt(43).getDouble(F::XXX_PInteresse)), 3.113f);
}

TEST_F(PlanWindow, PrintsTheStoredRowsUnderTheCapitalOnScreen) {
    QDir().mkpath(support::Ambiente().PathReports());
    // QFile::copy does not create folders, hence the mkpath before it. The file name is appended
    // directly to PathReports(), so that path has to end with a separator.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTO_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTO_01.RPT")));
    store(1, 1000, 800, true);
    store(2, 1000, 812.5, false);
    auto w = open(inputs(1));
    w->txtCapitale_DblClick();
    w->txtCapitale()->setText(QStringLiteral("90.000"));  // on screen, not recalculated
    // Two sources meet in the print: the rows come from the database, with instalments of 1000,
    // not from the plan in the grid, while the capital in the heading is the text now in the
    // field.
    w->cmdStampa_Click();
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr) << lastText().toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Visualizzazione Piano di Ammortamento"));

    auto interno = support::Ambiente().internalConnection();
    // A column name cannot be bound as a parameter, so it is put into the SQL text. The names are
    // literals of this test.
    const auto header = [&](const char* column) {
        return interno->scalar(QStringLiteral("SELECT %1 FROM VOR_HReports").arg(QLatin1String(column)));
    };
    EXPECT_DOUBLE_EQ(header("DisponibileY00").toDouble(), 90000);
    EXPECT_EQ(header("DisponibileX12").toString(), QStringLiteral("31/12/2004"));
    EXPECT_DOUBLE_EQ(header("DisponibileY01").toDouble(), 20);
    EXPECT_DOUBLE_EQ(header("DisponibileY02").toDouble(), 5);
    EXPECT_EQ(header("DisponibileX14").toString(), QStringLiteral("Mensile"));
    EXPECT_DOUBLE_EQ(header("DisponibileN03").toDouble(), 0);
    EXPECT_FALSE(header("Divisa").toBool());
    EXPECT_EQ(header("CodiceReport").toString(), QStringLiteral("ZEL_PIANOAMMORTAMENTO_01"));

    const QString pdf = env.program.filePath(QStringLiteral("piano.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    // The PDF is already written, so the preview can go before the text is read; the test deletes
    // it through the plain pointer it was given.
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("90.000,00"), QStringLiteral("31/12/2004"),
                                          QStringLiteral("Mensile")})
                     .isEmpty())
        << text.toStdString();
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("28/01/2005"), QStringLiteral("1.000,00"),
                                          QStringLiteral("200,00"), QStringLiteral("800,00"), QStringLiteral("P")})
                     .isEmpty())
        << text.toStdString();
    // The interest share is worked out from the stored amounts, 1000 - 812.50 = 187.50. The last
    // figure, 1.612,50, equals 800 + 812.50, the capital of both rows, and it returns in the
    // totals line with 387,50 of interest.
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("28/02/2005"), QStringLiteral("1.000,00"),
                                          QStringLiteral("187,50"), QStringLiteral("812,50"), QStringLiteral("1.612,50")})
                     .isEmpty())
        << text.toStdString();
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("2.000,00"), QStringLiteral("387,50"), QStringLiteral("1.612,50")})
                     .isEmpty())
        << text.toStdString();
}

TEST_F(PlanWindow, TheParametersWindowOpensItOnTheStoredMortgage) {
    for (int k = 1; k <= 7; ++k) store(k, 100, 80, k > 2);  // five paid, not the first two
    // The parameters window reaches the plan through a replaceable hook. The object returned by
    // replace is kept until the test ends, so the hook is set when the button is clicked.
    const auto plan = frmZELCreaDB::openPlan.replace(&frmZELPianoAmmortamento::open);
    frmZELCreaDB parameters;
    parameters.Operazione = 1;
    parameters.DB = QStringLiteral("ZEL_CASA.MDB");
    parameters.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parameters));
    ASSERT_TRUE(parameters.cmdPiano()->isEnabled());
    // The plan window is closed before click() returns, so what it showed is copied into this
    // structure and checked afterwards.
    struct {
        QString pagate, capitale, marks;
        bool focused = false, paidColumn = false;
        int rows = 0;
    } seen;
    // This has to be registered before the click, which blocks while the plan window is open.
    // Closing the window at the end of the handler lets the click return.
    fixture::onModal<frmZELPianoAmmortamento>([&](frmZELPianoAmmortamento& w) {
        seen.pagate = w.txtPagamenti()->text();
        seen.capitale = w.txtCapitale()->text();
        seen.focused = w.focusWidget() == w.txtPagamenti();  // the window's own, whether or not it is active yet
        seen.paidColumn = columnShown(w, QStringLiteral("XXX_Stato"));
        seen.rows = w.rows()->recordCount();
        seen.marks = marks(*w.rows()).left(7);
        w.close();
    });
    parameters.cmdPiano()->click();
    EXPECT_EQ(seen.pagate, QStringLiteral("5"));
    EXPECT_EQ(seen.capitale, QStringLiteral("100.000,00"));
    EXPECT_TRUE(seen.focused);
    EXPECT_TRUE(seen.paidColumn);
    // Nothing is passed by hand here: the 240 instalments and the total row come from the
    // parameters stored by record().
    EXPECT_EQ(seen.rows, 241);
    EXPECT_EQ(seen.marks, QStringLiteral("1111100"));
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
}

// The amount columns at 1400 twips and the paid mark at 400, each caption whole on the
// heading's two lines and each figure whole in its column.
TEST_F(PlanWindow, AmountCaptionsReadWhole) {
    auto w = open(inputs(1));
    const grid::DataGrid& g = *w->TDBGrid2();
    const struct {
        const char* field;
        const char* caption;
    } cases[] = {
        {"XXX_VLRata", "Importo     Rata £"},     {"XXX_VERata", "Importo     Rata €"},
        {"XXX_VLRataI", "Quota  Interesse £"},    {"XXX_VERataI", "Quota  Interesse €"},
        {"XXX_VLRataC", "Quota  Capitale £"},     {"XXX_VERataC", "Quota  Capitale €"},
        {"XXX_VLDebitoR", "Capitale   Residuo £"}, {"XXX_VEDebitoR", "Capitale   Residuo €"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Stays -1 if no column has the field, so that a renamed or removed column fails the
        // assertion below instead of being skipped.
        int col = -1;
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i).field == QLatin1String(c.field)) col = i;
        ASSERT_GE(col, 0);
        EXPECT_EQ(g.column(col).caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(g.column(col).width, modVORComune::toPixels(1400));
        // Hidden columns are still checked above for caption and set width, but they have no drawn
        // width to measure.
        if (!g.column(col).visible) continue;  // the other currency's
        EXPECT_EQ(g.columnWidth(col), modVORComune::toPixels(1400));
        const QFontMetrics fm(g.horizontalHeader()->font());
        // Wraps the caption at the column's width less 6 pixels, in a box tall enough not to limit
        // it. A word that does not fit makes the rectangle wider than asked, and an extra line
        // makes it taller than the heading; the two checks below catch one each.
        const QRect lines = fm.boundingRect(QRect(0, 0, g.columnWidth(col) - 6, 1000), Qt::TextWordWrap,
                                            QString::fromUtf8(c.caption));
        EXPECT_LE(lines.width(), g.columnWidth(col) - 6);
        EXPECT_LE(lines.height(), g.horizontalHeader()->height());
        EXPECT_LT(QFontMetrics(g.font()).horizontalAdvance(QStringLiteral("999.999.999.999")), g.columnWidth(col) - 6);
    }
    EXPECT_EQ(g.columnWidth(g.columnCount() - 1), modVORComune::toPixels(400));
    EXPECT_EQ(g.column(g.columnCount() - 1).caption, QStringLiteral("P"));
}

// Opened by the parameters, with its paid count, Salva and Stampa, it fits the smallest
// screen with the window manager's border, whatever the plan's width.
TEST_F(PlanWindow, TheModifyModeFitsA1024PixelScreen) {
    for (int k = 1; k <= 3; ++k) store(k, 100, 80, false);
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        frmZELCreaDB::PlanInputs in = inputs(1);
        in.bValuta = lire;
        auto w = open(in);
        ASSERT_TRUE(w->txtPagamenti()->isVisible());
        // The limit is taken from the screen the test runs on, so the check is as strict as that
        // screen is narrow.
        const int screen = w->screen()->availableGeometry().width();
        // The 2 pixels added are the left and right border, which the size hint does not include.
        EXPECT_LE(w->minimumSizeHint().width() + 2, screen);
        EXPECT_LE(w->frameGeometry().right(), screen);
        EXPECT_GE(w->x(), 0);
    }
}

// The header panel at its design's 10485 x 1695 twips (without "&Salva", 1335 twips
// narrower), its buttons 1335 x 765; the window the panel and 100 twips wide. A short plan
// makes the window the panel, the grid and 450 twips high, border and caption included; a
// long one keeps the height of the load and the grid scrolls.
TEST_F(PlanWindow, HeaderAtItsDesignSizeTheWindowFitsThePlan) {
    using modVORComune::toPixels;
    const struct {
        int operazione;
        int mesi;
        int frameTwips;
        bool fits;
    } cases[] = {{1, 240, 10485, false}, {1, 6, 10485, true}, {0, 240, 10485 - 1335, false}, {0, 6, 10485 - 1335, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operazione << " " << c.mesi);
        frmZELCreaDB::PlanInputs in = inputs(c.operazione);
        in.Mesi = static_cast<std::int16_t>(c.mesi);
        auto w = open(in);
        // Labels and table views are QFrames as well in Qt, and findChild returns the first match.
        // This finds the header panel only as long as it comes before them among the window's
        // children.
        const QFrame* frame = w->findChild<QFrame*>();
        ASSERT_NE(frame, nullptr);
        const grid::DataGrid* g = w->TDBGrid2();
        EXPECT_EQ(frame->geometry(), QRect(0, 0, toPixels(c.frameTwips), toPixels(1695)));
        if (c.operazione == 1) {
            EXPECT_EQ(w->cmdSalva()->size(), QSize(toPixels(1335), toPixels(765)));
            EXPECT_EQ(w->cmdStampa()->size(), QSize(toPixels(1335), toPixels(765)));
            // QRect::bottom() is the last pixel inside the rectangle, so one more is the first
            // below it: the two buttons touch without a gap.
            EXPECT_EQ(w->cmdStampa()->y(), w->cmdSalva()->geometry().bottom() + 1);
        }
        EXPECT_EQ(g->geometry().topLeft(), QPoint(0, frame->height()));
        EXPECT_EQ(g->width(), frame->width());
        EXPECT_EQ(w->frameGeometry().width(), frame->width() + toPixels(100));
        // For the 6 instalments that fit, the grid is given 9 row heights: the instalments, the
        // total row and 2 more, besides its heading. With 240 the window stays at 6330 twips.
        if (c.fits)
            EXPECT_EQ(w->frameGeometry().height(),
                      frame->height() + g->horizontalHeader()->height() +
                          g->verticalHeader()->defaultSectionSize() * (c.mesi + 1 + 2) + toPixels(450));
        else
            EXPECT_EQ(w->height(), toPixels(6330));
        // A resize by the user: the height is taken, the width goes back.
        const int width = w->width();
        w->resize(width + 80, toPixels(5000));
        // The window corrects its width while handling the resize, so the events have to run
        // before the size is read. The extra 80 pixels are dropped, the height of 5000 twips
        // stays, and the grid fills what the panel leaves.
        QApplication::processEvents();
        EXPECT_EQ(w->size(), QSize(width, toPixels(5000)));
        EXPECT_EQ(g->geometry(), QRect(0, frame->height(), frame->width(), w->height() - frame->height()));
    }
}
