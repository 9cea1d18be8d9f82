// The reference-date recalculation window opened from the main window's menu on an
// account, and its settings dialog: the dialog at the first activation, "&Elabora" only
// when every table the run needs was read with rows, the run with the main window
// locked out, the day grid as the engine gives it, the quarter view and the currency.

#include "common/message_box.h"
#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTotali.h"
#include "elaboration/impostazioni.h"
#include "elaboration/riepiloghi.h"
#include "elaboration/riepilogo.h"
#include "engine/results.h"
#include "recalculation/details.h"
#include "recalculation/frmVORRicalcolo.h"
#include "refdate/day_table.h"
#include "refdate/run.h"
#include "recalculation/detail_popups_ui.h"
#include "refdate_ui/frmVORRicalcoloDataDisp.h"
#include "refdate_ui/frmVORRicalcoloDataDispSet.h"
#include "refdate_ui/frmVORRicalcoloMovi.h"
#include "refdate_ui/stampe.h"
#include "recalculation_ui/result_room.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QCheckBox>
#include <QLabel>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The print preview showing now, written to `pdf` and closed: the PDF's text; empty,
// with a failure, when no preview shows or the file cannot be written.
QString previewText(const QString& pdf) {
    std::unique_ptr<report::ReportPreview> preview(fixture::nextPreview(0));
    if (!preview) {
        ADD_FAILURE() << "no print preview";
        return {};
    }
    if (!preview->document().writePdf(pdf)) {
        ADD_FAILURE() << "the PDF was not written";
        return {};
    }
    return fixture::pdfText(pdf);
}

using fixture::d;
namespace R = refdate::Rdd;

// The scripted prompt that looks at the window as each box comes up.
bool hourglassShown() {
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

class RefdateWindowBase : public fixture::MainWindowFixture {
protected:
    void build() {
        const int t10 = f.addRateTable(fixture::Internal, "TASSO_08", {{d(1990, 1, 1), 10}});
        const int t1 = f.addRateTable(fixture::Internal, "TASSO_16", {{d(1990, 1, 1), 1}});
        f.addRateTable(fixture::Internal, "TASSO_17", {{d(1990, 1, 1), 12}});
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, RIC_IDTassiA, RIC_IDTassiP, "
                                      "RIC_CodTassiP, RIC_CodTassiA) VALUES ('2000-01-01', ?, ?, 'TASSO_08', 'TASSO_16')"),
                       {t1, t10});
        namespace W = schema::VOR_Ritenute;
        f.insert(f.interno(), W::name, {{W::DataRuriridomento, d(1996, 6, 20)}, {W::CRF_PRitenuta, 27.0}, {W::Codice, "B"}});
        f.addCreditLine(d(2000, 1, 1), 1000);
        namespace C = schema::VOR_CMS;
        f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, d(2000, 1, 1)}, {C::CMS_PCMS1, 0.5}});
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA05"), 1, modVORComune::KeyNumber);
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA08"), 1, modVORComune::KeyNumber);
        shell::registerWindow(shell::windowKey::MNU_RICALCOLODATA,
                              [](QWidget* parent) { return new frmVORRicalcoloDataDisp(parent); });
        makeMain();
        main->resize(1600, 1100);
        env.openAccount();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        main->setFil_Buttons();
    }
    void golden() {
        f.addMovement({.booked = d(2005, 1, 12), .value = d(2005, 1, 10), .euro = 1500});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 10, .tipo = 3});
        f.addMovement({.booked = d(2005, 2, 15), .euro = 600, .segno = "A"});
        f.addMovement({.booked = d(2005, 4, 15), .euro = 1000, .segno = "A"});
    }

    // The golden account run in Euro in a window just opened.
    void runGolden() {
        golden();
        support::Ambiente().setValutaLire(false);
        ASSERT_NO_FATAL_FAILURE(open());
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed());
    }

    // Opens the window from the menu, answering the settings dialog of its first activation.
    void open(bool apply = true) {
        fixture::onModal<frmVORRicalcoloDataDispSet>([apply](frmVORRicalcoloDataDispSet& dlg) {
            if (apply) dlg.cmdOK->click();
            else dlg.cmdEsci->click();
        });
        main->Toolbar1_ButtonMenuClick(QString::fromLatin1(shell::windowKey::MNU_RICALCOLODATA));
        w = dynamic_cast<frmVORRicalcoloDataDisp*>(modVORMain::shared().objRicalcoloDataDisp.data());
        ASSERT_NE(w, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::waitingWindowHandlers() == 0, 5000);
    }
    void close() {
        ASSERT_TRUE(frame(w)->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(modVORMain::shared().bRicalcoloDataDisp);
    }
    bool said(const QString& text) const {
        for (const auto& m : prompt.messages())
            if (m.text.contains(text)) return true;
        return false;
    }
    // One of the boxes shown is the standard error box of this operation.
    bool showedError(const QString& operation) const {
        for (const auto& m : prompt.messages())
            if (fixture::isErrorBox(m, QStringLiteral("Errore: "), QStringLiteral("\r\nOperazione: ") + operation + "\r\n"))
                return true;
        return false;
    }
    // One of the boxes shown is this one, whole.
    bool showed(prompt::Icon icon, const QString& text) const {
        for (const auto& m : prompt.messages())
            if (fixture::shown(m) == fixture::shown(icon, prompt::Buttons::OK, QStringLiteral("VOR"), text)) return true;
        return false;
    }
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    fixture::FreshRegistry registry;
    frmVORRicalcoloDataDisp* w = nullptr;
};

class RefdateWindow : public ::testing::Test, protected RefdateWindowBase {
protected:
    void SetUp() override { build(); }
};

// The settings dialog is the shared one while the window shows it, and no longer once closed.
TEST_F(RefdateWindow, TheSettingsDialogIsSharedWhileShown) {
    bool held = false;
    fixture::onModal<frmVORRicalcoloDataDispSet>([&held](frmVORRicalcoloDataDispSet& dlg) {
        held = modVORMain::shared().objImpostazioni.data() == &dlg && modVORMain::shared().bImpostazioni;
        dlg.cmdOK->click();
    });
    main->Toolbar1_ButtonMenuClick(QString::fromLatin1(shell::windowKey::MNU_RICALCOLODATA));
    w = dynamic_cast<frmVORRicalcoloDataDisp*>(modVORMain::shared().objRicalcoloDataDisp.data());
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(fixture::waitingWindowHandlers() == 0, 5000);
    EXPECT_TRUE(held);
    EXPECT_EQ(modVORMain::shared().objImpostazioni.data(), nullptr);
}

TEST_F(RefdateWindow, RunsTheGoldenAccountIntoTheDayGrid) {
    std::shared_ptr<const engine::EngineResults> given;
    int div = 0, tEl = 0;
    bool fido = false;
    const auto restore = recalc::riepiloghi.replace(
        [&](QWidget*, std::shared_ptr<const engine::EngineResults> r, int dv, int te, bool bFido, bool) {
            given = std::move(r);
            div = dv;
            tEl = te;
            fido = bFido;
        });
    golden();
    support::Ambiente().setValutaLire(false);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->DTPicker1[0]->Value(), d(2005, 1, 10));
    EXPECT_EQ(w->DTPicker1[1]->Value(), d(2005, 4, 15));
    EXPECT_EQ(w->opzioni.nDisponibilitaCapitale, 1);

    // While the run works the main window takes no input and the window does not close;
    // the count of the movements taking part shows from the day table on.
    bool sawRun = false, mainEnabled = false, closed = false;
    QString countDuringTheLoop;
    QTimer poke;
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!w->bInElaborazione) return;
        sawRun = true;
        mainEnabled = mainEnabled || main->isEnabled();
        if (w->lblMessaggi->text() == QLatin1String("Elaborazione Movimenti"))
            countDuringTheLoop = w->lblRegistrazioni->text();
        w->Fine();
        closed = closed || frame(w)->close();
    });
    w->lblRegistrazioni->clear();
    const QString titleBefore = modVORMain::shared().sTitoloElaborazione;
    poke.start();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    poke.stop();
    EXPECT_TRUE(sawRun);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(closed);
    EXPECT_EQ(countDuringTheLoop, "4");
    // The run's title is the program's last elaboration title.
    EXPECT_EQ(modVORMain::shared().sTitoloElaborazione, "Ricalcolo Periodo 10/01/2005-15/04/2005");
    modVORMain::shared().sTitoloElaborazione = titleBefore;
    EXPECT_TRUE(main->isEnabled());
    ASSERT_TRUE(w->risultati().completed());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->ProgressBar2->isVisible());
    EXPECT_EQ(w->windowTitle(), "VOR - Ricalcolo Interessi per Data di Riferimento");
    EXPECT_TRUE(w->lblMessaggi->text().startsWith("Ricalcolo Periodo 10/01/2005-15/04/2005 Eseguita in "));
    EXPECT_EQ(w->lblRegistrazioni->text(), "4");

    // The grid holds the run's rows, worked by hand: line 1,000, debit 10 %, CMS 0.5 %. The
    // charges of 20/01 are paid by the credit of 15/02; 15/04 pays what the quarter left:
    // the interest beyond the line (500 for 10 and 26 days) and the CMS on 1,500.
    const double rate = static_cast<double>(10.0f) / 100 / 365;
    const double quarter = 500 * 36 * rate + 7.5;
    struct Expected {
        const char* date;
        double balance, payments;  // the net balance (the final one on the totals row)
    };
    const Expected days[] = {{"10/01/2005", -1500, 0},
                        {"20/01/2005", -1500, 0},
                        {"15/02/2005", -910, 10},
                        {"31/03/2005", -910, 0},
                        {"15/04/2005", 90 - quarter, quarter},
                        {"TOTALI", 90 - quarter, 10 + quarter}};
    grid::DataGrid& g = *w->grdDataGrid1;
    ASSERT_TRUE(g.isVisible());
    const int n = g.workArea()->recordCount();
    ASSERT_EQ(n, int(std::size(days)));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const wa::RowRef row = g.workArea()->rowAt(i);
        EXPECT_EQ(row.getText(R::XXX_DataRiferimento), QLatin1String(days[i].date));
        EXPECT_NEAR(row.getDouble(R::XXX_VESaldiNC), days[i].balance, 1e-6);
        EXPECT_NEAR(row.getDouble(R::XXX_VEPagamenti), days[i].payments, 1e-6);
    }
    EXPECT_TRUE(g.setCurrentRow(n - 1));
    EXPECT_EQ(g.text(1), "TOTALI");
    EXPECT_TRUE(w->cmdFirst->isEnabled());

    // "&Riepilogo e TEG": the summaries get copies of the run's rows and movements.
    {
        ASSERT_TRUE(w->cmdRiepilogo->isEnabled());
        QTest::mouseClick(w->cmdRiepilogo, Qt::LeftButton);
        ASSERT_NE(given, nullptr);
        EXPECT_NE(given->rstWorkArea, w->risultati().rstGiorni);
        EXPECT_EQ(given->rstWorkArea->recordCount(), n);
        EXPECT_EQ(given->rstMovimenti->recordCount(), w->risultati().rstMovimenti->recordCount());
        EXPECT_EQ(div, 1);
        EXPECT_EQ(tEl, 1);
        EXPECT_TRUE(fido);
        // The summaries read the reference dates and the net balances, the totals row left out.
        const auto giorni = riepilogo::LeggiGiorni(*given->rstWorkArea, false);
        ASSERT_EQ(int(giorni.size()), n - 1);
        EXPECT_EQ(giorni[0].data.toString(), "10/01/2005");
        EXPECT_DOUBLE_EQ(giorni[0].saldo, -1500);
    }

    // The quarter view shows the rows marked 1 and 2 only.
    ASSERT_TRUE(w->Check1->isVisible());
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    ASSERT_GT(g.workArea()->recordCount(), 0);
    EXPECT_LT(g.workArea()->recordCount(), n);
    for (int i = 0; i < g.workArea()->recordCount(); ++i)
        EXPECT_NE(g.workArea()->rowAt(i).getInt(R::XXX_Capitalizzazione), 0);
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    EXPECT_EQ(g.workArea()->recordCount(), n);

    // The withholding column and the period's interest follow the currency.
    for (bool lire : {true, false}) {
        support::Ambiente().setValutaLire(lire);
        w->Valuta();
        EXPECT_EQ(w->bValutaLire, lire);
        EXPECT_EQ(g.column(21).visible, lire);
        EXPECT_EQ(g.column(22).visible, !lire);
        EXPECT_EQ(g.column(6).visible, lire);
        EXPECT_EQ(g.column(7).visible, !lire);
        for (int c : {2, 3, 8, 9, 23, 24, 26, 51, 52, 53, 54, 55, 56}) EXPECT_FALSE(g.column(c).visible) << c;
    }

    // Cancelling the settings after a run shows the same table again, "&Elabora" still on.
    const auto shown = g.workArea();
    w->apriImpostazioni = [] { return false; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.workArea(), shown);
    EXPECT_TRUE(w->cmdOK->isEnabled());
    // Applied, the settings hide the grid until the next run.
    w->apriImpostazioni = [] { return true; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_FALSE(g.isVisible());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    close();
}

// The completion text of a run wraps in the header's room: the header still fits the main
// window's area on a 1024x768 screen, so no button is pushed over another.
TEST_F(RefdateWindow, TheHeaderFitsTheScreenAfterARun) {
    golden();
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_FALSE(w->lblMessaggi->text().isEmpty());
    EXPECT_LE(w->minimumSizeHint().width(), 1020);
    close();
}

// The header and the day grid up to the room the design leaves before the window's outer
// right edge and foot, restored and maximised.
TEST_F(RefdateWindow, TheDayGridEndsAtTheDesignsRoomRestoredAndMaximised) {
    ASSERT_NO_FATAL_FAILURE(runGolden());
    fixture::expectResultRoomRestoredAndMaximised(w, *w);
    close();
}

// Each header control at its design place (twips, in the header), in the header's
// Tahoma, at every width: the count 100 twips from the header's right edge with its title
// over it, the quarter view's box 10 twips left of it, the messages up to it and the two
// bars sharing their width at the count's height. "&Riepilogo e TEG" stands where
// "&Massimo Scoperto per Trimestre", which has no action here, is not shown.
TEST_F(RefdateWindow, HeaderControlsStandAtTheirDesignedPlaces) {
    using modVORComune::toPixels;
    const auto px = [](int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    ASSERT_NO_FATAL_FAILURE(open());
    QFrame* header = w->frmTestata;
    EXPECT_EQ(header->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(header->font().pointSizeF(), 8.25);
    EXPECT_FALSE(w->cmdTrimestre->isVisible());
    QMdiSubWindow* sub = frame(w);
    for (const int width : {w->width(), toPixels(13245 + 100)}) {
        sub->showNormal();
        sub->resize(width + sub->width() - w->width(), sub->height());
        QApplication::processEvents();
        SCOPED_TRACE(w->width());
        // 100 twips short of the outer width (the MDI frame's), within the window
        EXPECT_EQ(header->geometry(),
                  QRect(0, 0, std::min(w->width(), shell::outerSize(w).width() - toPixels(100)), toPixels(1065)));
        const struct {
            const char* name;
            QWidget* control;
            QRect place;
        } fixed[] = {
            {"cmdOK", w->cmdOK, px(30, 120, 1215, 885)},
            {"cmdGrafico", w->cmdGrafico, px(1245, 120, 1215, 885)},
            {"cmdRiepilogo", w->cmdRiepilogo, px(2460, 120, 1215, 885)},
            {"cmdImpostazioni", w->cmdImpostazioni, px(3690, 120, 1215, 885)},
            {"Check2", w->Check2, px(4950, 150, 2715, 195)},
            {"lblDataRuriridomento", header->findChild<QLabel*>(QStringLiteral("lblDataRuriridomento")),
             px(4920, 450, 7020 - 4920, 195)},
            {"DTPicker1(0)", w->DTPicker1[0], px(4920, 660, 1335, 345)},
            {"DTPicker1(1)", w->DTPicker1[1], px(6240, 660, 1335, 345)},
            {"cmdLast", w->cmdLast, px(7560, 570, 465, 435)},
            {"cmdFirst", w->cmdFirst, px(8040, 570, 465, 435)},
        };
        for (const auto& c : fixed) {
            ASSERT_TRUE(c.control) << c.name;
            EXPECT_EQ(c.control->geometry(), c.place) << c.name;
        }
        const int count = header->width() - toPixels(100) - toPixels(645);
        EXPECT_EQ(w->lblRegistrazioni->geometry(), QRect(count, toPixels(690), toPixels(645), toPixels(315)));
        EXPECT_EQ(w->Label2->geometry(), QRect(count, toPixels(405), toPixels(645), toPixels(195)));
        EXPECT_EQ(w->Check1->geometry(), QRect(count - toPixels(10) - toPixels(2715), toPixels(780), toPixels(2715), toPixels(195)));
        EXPECT_LE(w->Check1->sizeHint().width(), w->Check1->width()) << "shown after a run, whole";
        EXPECT_EQ(w->lblMessaggi->geometry(), QRect(toPixels(7020), toPixels(330), count - toPixels(7020), toPixels(255)));
        EXPECT_EQ(w->ProgressBar2->geometry(), QRect(toPixels(7020), toPixels(690), toPixels(1995), toPixels(315)));
        const int second = toPixels(7020) + toPixels(1995);
        EXPECT_EQ(w->ProgressBar1->geometry(), QRect(second, toPixels(690), count - second, toPixels(315)));
    }
    close();
}

// The tab key walks the header as it is laid out: the buttons left to right, the payment
// option, the period, then the view's box and the grid.
TEST_F(RefdateWindow, TheTabKeyWalksTheHeaderInItsOrder) {
    ASSERT_NO_FATAL_FAILURE(open());
    const std::vector<QWidget*> expected = {w->cmdOK,         w->cmdGrafico,     w->cmdRiepilogo, w->cmdImpostazioni,
                                            w->Check2,        w->DTPicker1[0],   w->DTPicker1[1], w->Check1,
                                            w->grdDataGrid1};
    std::vector<QWidget*> walked;
    QWidget* at = w->cmdOK;
    do {
        if (std::find(expected.begin(), expected.end(), at) != expected.end() &&
            std::find(walked.begin(), walked.end(), at) == walked.end())
            walked.push_back(at);
        at = at->nextInFocusChain();
    } while (at != w->cmdOK);
    std::vector<std::string> names, expectedNames;
    const auto name = [](QWidget* x) {
        return (x->property("text").toString() + QLatin1Char('/') + QLatin1String(x->metaObject()->className())).toStdString();
    };
    for (QWidget* x : walked) names.push_back(name(x));
    for (QWidget* x : expected) expectedNames.push_back(name(x));
    EXPECT_EQ(names, expectedNames);
    close();
}

TEST_F(RefdateWindow, YearLengthFromTheAccountsOwnSetting) {
    // -1,000.00 from 01/02/2004 to 02/03/2004 at 10 %: 30 days over 366 on a civil-year
    // account, over 365 on a standard one, whatever the shared flag another account's
    // elaboration settings left.
    f.conto().exec(QStringLiteral("UPDATE VOR_CMS SET CMS_PCMS1 = 0"));
    f.addMovement({.booked = d(2004, 2, 1), .euro = 1000});
    f.addMovement({.booked = d(2004, 3, 2), .euro = 1000, .segno = "A"});
    const struct {
        bool civile;
        double interesse;
    } cases[] = {{true, 8.1967213}, {false, 8.2191781}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.civile);
        elaborazione::Impostazioni imp;
        imp.annoCivile = c.civile;
        elaborazione::salvaImpostazioni(QStringLiteral("CONTO"), imp, QString(30, QLatin1Char('0')));
        modVORMain::shared().bAnnoCivile = !c.civile;
        ASSERT_NO_FATAL_FAILURE(open());
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed());
        const wa::WorkArea& t = *w->risultati().rstGiorni;
        double interesse = 0;
        for (int i = 0; i < t.recordCount(); ++i) interesse += t.rowAt(i).getDouble(R::XXX_VEInteresseD);
        EXPECT_NEAR(interesse, c.interesse, 5e-8);
        close();
    }
    modVORMain::shared().bAnnoCivile = false;
}

TEST_F(RefdateWindow, SummaryTegCountsTheAccountsOwnYear) {
    // The interest of 2004 charged on 31/03 over the run's numbers: the summary's TEG
    // takes 366 days on a civil-year account and 365 on a standard one, whichever
    // account's elaboration settings were applied last.
    const auto restore = recalc::riepiloghi.replace(riepilogo::ApriRiepiloghi);
    f.conto().exec(QStringLiteral("UPDATE VOR_CMS SET CMS_PCMS1 = 0"));
    f.addMovement({.booked = d(2004, 2, 1), .euro = 1000});
    f.addMovement({.booked = d(2004, 3, 2), .euro = 1000, .segno = "A"});
    f.addMovement({.booked = d(2004, 3, 31), .euro = 8.20, .tipo = 2});
    for (const bool civile : {true, false}) {
        SCOPED_TRACE(civile ? "civil year" : "standard year");
        elaborazione::Impostazioni imp;
        imp.annoCivile = civile;
        elaborazione::salvaImpostazioni(QStringLiteral("CONTO"), imp, QString(30, QLatin1Char('0')));
        modVORMain::shared().bAnnoCivile = !civile;  // another account's settings
        ASSERT_NO_FATAL_FAILURE(open());
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed());
        bool chosen = false;
        fixture::onModal<frmVORRiepilogoSel>([&](frmVORRiepilogoSel& sel) {
            chosen = true;
            sel.Option1[0]->click();
            sel.cmdOK->click();
        });
        QTest::mouseClick(w->cmdRiepilogo, Qt::LeftButton);
        ASSERT_TRUE(chosen);
        std::unique_ptr<frmVORTotali> totals(riepilogo::finestraTotali());
        ASSERT_NE(totals, nullptr);
        const riepilogo::Totali& t = totals->totali();
        ASSERT_GT(t.ND, 0);
        const double numeri = std::abs(t.NC - t.ND);
        EXPECT_NEAR(t.TEG1, (civile ? 366 : 365) * 8.20 / numeri * 100 / totals->div, 1e-9);
        EXPECT_EQ(totals->lblInteressiD[8]->text(), vb::Format(t.TEG1, support::Ambiente().FormatoTassi()));
        totals.reset();
        close();
    }
    modVORMain::shared().bAnnoCivile = false;
}

TEST_F(RefdateWindow, CompleteListTotalsAndHeadingAgainstHandFigures) {
    // -1,000.00 from 10/01/2005, +400.00 on 09/02/2005 at 10 %, no CMS: 30 days of
    // 30,000.00 numbers and 8.22 interest, a final balance of -600.00.
    shell::setLaunchPause(0);
    f.conto().exec(QStringLiteral("UPDATE VOR_CMS SET CMS_PCMS1 = 0"));
    f.addMovement({.booked = d(2005, 1, 10), .euro = 1000});
    f.addMovement({.booked = d(2005, 2, 9), .euro = 400, .segno = "A"});
    support::Ambiente().setValutaLire(false);
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    const auto totals = [&] {
        return fixture::queryRows(
            f.conto(), QStringLiteral("SELECT VOE_Giorni, VOE_NumeriD, VOE_NumeriC, VOE_VInteresseD, VOE_VInteresseC, "
                                      "VOE_VDare, VOE_VAvere, VOE_VImporto, VOE_VSaldi IS NULL, VOE_Capitalizzazione "
                                      "FROM VOR_Elaborazione ORDER BY VOE_ID DESC LIMIT 1"));
    };
    w->Stampa();
    ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
    const QString text = previewText(f.folder() + QStringLiteral("/completa.pdf"));
    EXPECT_EQ(totals(), QStringList{"30|30000|0|8,22|0|1000|400|-600|1|0"});
    EXPECT_TRUE(text.contains("Capitalizzazione Trimestrale")) << text.toStdString();
    EXPECT_TRUE(text.contains("Data Valuta"));
    EXPECT_FALSE(text.contains("Periodicità"));
    EXPECT_TRUE(text.contains("Saldo Finale"));
    // One totals line for each of the two lists: the balances, numbers and interest,
    // then the charges, payments and final balance.
    QStringList totali;
    for (const QString& line : text.split(u'\n'))
        if (line.trimmed().startsWith(QLatin1String("Totale"))) totali << line.simplified();
    ASSERT_EQ(totali.size(), 2) << text.toStdString();
    EXPECT_TRUE(totali[0].contains("30 30.000,00 0,00")) << totali[0].toStdString();
    EXPECT_TRUE(totali[0].contains("8,22")) << totali[0].toStdString();
    EXPECT_TRUE(totali[0].contains("1.000,00 400,00")) << totali[0].toStdString();
    EXPECT_TRUE(totali[1].endsWith("-600,00")) << totali[1].toStdString();

    // The interest statement on the same template: its totals line likewise.
    w->RIC_StampaScalare(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"), QString());
    delete fixture::nextPreview(0);
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT VOE_Giorni, VOE_NumeriD, VOE_VInteresseD, VOE_VImporto, "
                                                          "VOE_VSaldi IS NULL FROM VOR_Elaborazione "
                                                          "ORDER BY VOE_ID DESC LIMIT 1")),
              QStringList{"30|30000|8,22|-600|1"});
    shell::setLaunchPause(std::nullopt);
    close();
}

TEST_F(RefdateWindow, OpensInThePeriodsCurrencyAndCancelLeavesElaboraOff) {
    struct Case {
        vb::Date last;
        bool startLire, lire;
        bool apply;
    };
    // The first: a Lire window whose period ends by 2001 needs no switch and starts in Lire.
    const Case cases[] = {{d(2001, 6, 30), true, true, true},
                          {d(2001, 12, 31), false, true, true},
                          {d(2002, 1, 1), true, false, true},
                          {d(2005, 6, 30), false, false, false}};
    f.addMovement({.booked = d(2001, 1, 5), .euro = 10000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.year());
        f.addMovement({.booked = c.last, .euro = 250, .segno = "A"});
        support::Ambiente().setValutaLire(c.startLire);
        ASSERT_NO_FATAL_FAILURE(open(c.apply));
        EXPECT_EQ(support::Ambiente().ValutaLire(), c.lire);
        EXPECT_EQ(w->bValutaLire, c.lire);
        EXPECT_EQ(w->DTPicker1[1]->Value(), c.last);
        EXPECT_EQ(w->cmdOK->isEnabled(), c.apply);
        EXPECT_FALSE(w->grdDataGrid1->isVisible());
        // Restored by the user, the window comes back maximised at its next activation.
        EXPECT_TRUE(frame(w)->isMaximized());
        frame(w)->showNormal();
        w->activated();
        EXPECT_TRUE(frame(w)->isMaximized());
        // Printing before any run only says that there is no day table.
        w->Stampa();
        EXPECT_TRUE(showedError("Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo"));
        prompt.clear();
        close();
    }
}

// An empty table the run needs: its notice, at the settings and at each run it refuses.
struct EmptyTable {
    const char* sql;
    bool interno;
    const char* notice;
    bool unreadable = false;  // an error box, not the empty table's notice
};

TEST_F(RefdateWindow, PopupsUnderARowWalkInDateOrderWhateverTheView) {
    ASSERT_NO_FATAL_FAILURE(runGolden());
    grid::DataGrid& g = *w->grdDataGrid1;
    const wa::WorkArea& t = *w->risultati().rstGiorni;
    auto rowOf = [&](const char* day) {
        for (int i = 0; i < t.recordCount(); ++i)
            if (t.rowAt(i).getText(R::XXX_DataRiferimento) == QLatin1String(day)) return i;
        return -1;
    };
    namespace M = recalc::MoviGiorno;
    auto movements = [&](int row) -> const wa::WorkArea* {
        emit g.cellButtonClicked(row, 1);
        if (!w->TDBGrid1->isVisible()) return nullptr;
        const wa::WorkArea* list = w->TDBGrid1->workArea().get();
        // two row heights more than its rows, 17 at most
        EXPECT_EQ(w->TDBGrid1->viewport()->height() / w->TDBGrid1->rowHeight(0), std::min(list->recordCount() + 2, 17));
        emit g.cellButtonClicked(row, 1);  // the same button closes it
        EXPECT_FALSE(w->TDBGrid1->isVisible());
        return list;
    };

    // 15/02: the previous day's net balance, the day's credit, the balance after it.
    const int feb = rowOf("15/02/2005"), mar = rowOf("31/03/2005");
    ASSERT_GE(feb, 1);
    ASSERT_GT(mar, feb);
    const wa::WorkArea* list = movements(feb);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->recordCount(), 3);
    EXPECT_EQ(list->rowAt(0).getText(M::Descrizione), "SALDO PRECEDENTE");
    EXPECT_DOUBLE_EQ(list->rowAt(0).getDouble(M::XXX_VETotaleD), -t.rowAt(feb - 1).getDouble(R::XXX_VESaldiNC));
    EXPECT_DOUBLE_EQ(list->rowAt(1).getDouble(M::XXX_VETotaleA), 600);
    EXPECT_EQ(list->rowAt(2).getText(M::Descrizione), "SALDO CORRENTE");
    // Computed from the listed movements: the day's payment of charges is not among them.
    EXPECT_DOUBLE_EQ(list->rowAt(2).getDouble(M::XXX_VETotaleD), -t.rowAt(feb - 1).getDouble(R::XXX_VESaldiNC) - 600);
    EXPECT_EQ(movements(t.recordCount() - 1), nullptr);  // the totals row has none

    // The capitalisation panel of 31/03 sums the quarter's debit interest, in both views.
    double d = 0;
    for (int i = 0; i <= mar; ++i) d += t.rowAt(i).getDouble(R::XXX_VEInteresseD);
    ASSERT_GT(d, 0);
    const QString expected = vb::Format(d, support::Ambiente().FormatoEuro());
    auto panel = [&](int row) {
        emit g.cellButtonClicked(row, 7);
        EXPECT_TRUE(w->Frame1->isVisible());
        const QString text = w->lblInteressiD->text();
        EXPECT_EQ(w->Label5->text(), "Nessuna Capitalizzazione");
        emit g.cellButtonClicked(row, 7);
        EXPECT_FALSE(w->Frame1->isVisible());
        return text;
    };
    EXPECT_EQ(panel(mar), expected);
    const double before = t.rowAt(mar - 1).getDouble(R::XXX_VESaldiNC);
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    int shownMar = -1;
    for (int i = 0; i < t.recordCount(); ++i)
        if (t.rowAt(i).getText(R::XXX_DataRiferimento) == "31/03/2005") shownMar = i;
    ASSERT_GE(shownMar, 0);
    EXPECT_EQ(panel(shownMar), expected);
    list = movements(shownMar);
    ASSERT_NE(list, nullptr);
    EXPECT_DOUBLE_EQ(list->rowAt(0).getDouble(M::XXX_VETotaleD), -before);
    EXPECT_EQ(list->recordCount(), 2);  // the closing day has no movement of its own, and no marker row
    QTest::mouseClick(w->Check1, Qt::LeftButton);

    // The bands of the debit side; Esc closes that popup first, then the movements.
    EXPECT_TRUE(g.setCurrentRow(feb));
    ASSERT_TRUE(g.column(15).button);
    emit g.cellButtonClicked(feb, 15);
    ASSERT_TRUE(w->TDBGrid3->isVisible());
    ASSERT_TRUE(w->TDBGrid3->TDBGrid3D->isVisible());
    EXPECT_FALSE(w->TDBGrid3->TDBGrid3C->isVisible());  // the side asked for only
    grid::DataGrid* bands = w->TDBGrid3->TDBGrid3D;
    EXPECT_EQ(bands->viewport()->height() / bands->rowHeight(0), bands->workArea()->recordCount() + 2);
    EXPECT_EQ(w->TDBGrid3->TDBGrid3D->caption(), QStringLiteral("Interessi Debitore"));
    EXPECT_TRUE(w->TDBGrid3->TDBGrid3D->column(3).visible);
    EXPECT_FALSE(w->TDBGrid3->TDBGrid3D->column(10).visible);
    // Another cell of the same row closes them: the credit button then opens the credit side.
    EXPECT_TRUE(g.setCurrentColumn(16));
    EXPECT_FALSE(w->TDBGrid3->isVisible());
    ASSERT_TRUE(g.column(16).button);
    emit g.cellButtonClicked(feb, 16);
    ASSERT_TRUE(w->TDBGrid3->isVisible());
    EXPECT_TRUE(w->TDBGrid3->TDBGrid3C->isVisible());
    EXPECT_FALSE(w->TDBGrid3->TDBGrid3D->isVisible());
    emit g.cellButtonClicked(feb, 1);
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid3->isVisible());
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->isVisible());
    // A new run takes the popups away, the capitalisation panel of the old table too.
    emit g.cellButtonClicked(mar, 7);
    EXPECT_TRUE(g.setCurrentRow(feb));
    emit g.cellButtonClicked(feb, 1);
    ASSERT_TRUE(w->Frame1->isVisible() && w->TDBGrid1->isVisible());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    // With no popup left the keys are the main window's: F10 has nothing to save here,
    // Esc closes the window.
    QTest::keyClick(w->grdDataGrid1, Qt::Key_F10);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->grdDataGrid1, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modVORMain::shared().bRicalcoloDataDisp);
}

// A popup stands under its row, its left edge past the record selectors and column 0,
// also with the grid scrolled to the rate columns.
TEST_F(RefdateWindow, PopupsStartPastColumnZeroWhereverTheGridIsScrolled) {
    ASSERT_NO_FATAL_FAILURE(runGolden());
    grid::DataGrid& g = *w->grdDataGrid1;
    const wa::WorkArea& t = *w->risultati().rstGiorni;
    int row = -1;
    for (int i = 0; i < t.recordCount() && row < 0; ++i)
        if (t.rowAt(i).getDouble(R::band(false, 0, R::PInteresse)) > 0) row = i;
    ASSERT_GE(row, 0);
    const int left = g.x() + g.viewport()->x() + g.columnWidth(0);
    for (const bool scrolled : {false, true}) {
        SCOPED_TRACE(scrolled);
        g.horizontalScrollBar()->setValue(0);
        EXPECT_TRUE(g.setCurrentRow(row));
        EXPECT_TRUE(g.setCurrentColumn(15));
        if (scrolled) {
            g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
            ASSERT_GT(g.horizontalScrollBar()->value(), 0);
        }
        QApplication::processEvents();
        emit g.cellButtonClicked(row, 15);
        ASSERT_TRUE(w->TDBGrid3->isVisible());
        EXPECT_EQ(w->TDBGrid3->x(), left);
        emit g.cellButtonClicked(row, 15);
        emit g.cellButtonClicked(row, 1);
        ASSERT_TRUE(w->TDBGrid1->isVisible());
        EXPECT_EQ(w->TDBGrid1->x(), left);
        emit g.cellButtonClicked(row, 1);
    }
    close();
}

TEST_F(RefdateWindow, PrintsTheCompleteListOfTheRunPrinted) {
    shell::setLaunchPause(0);
    golden();
    support::Ambiente().setValutaLire(false);
    ASSERT_NO_FATAL_FAILURE(open());
    // Before any run: the list's box, the report table emptied.
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
    w->Stampa();
    EXPECT_TRUE(showedError("Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo"));
    prompt.clear();
    auto count = [&] { return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(); };
    EXPECT_EQ(count(), 0);

    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    const wa::WorkArea& t = *w->risultati().rstGiorni;
    const int n = t.recordCount();
    const wa::RowRef tot = t.rowAt(n - 1);
    const double saldi[2] = {tot.getDouble(R::XXX_VESaldi), tot.getDouble(R::XXX_VLSaldi)};
    const double pagati[2] = {tot.getDouble(R::XXX_VEPagamenti), tot.getDouble(R::XXX_VLPagamenti)};
    QTest::mouseClick(w->Check1, Qt::LeftButton);  // the quarter view prints every row all the same
    w->DTPicker1[0]->setValue(d(2000, 1, 1));        // moved after the run: the header keeps the run's
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA06"), 1, modVORComune::KeyNumber);

    struct Case {
        bool lire;
    } cases[] = {{false}, {true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lire);
        support::Ambiente().setValutaLire(c.lire);
        w->Stampa();
        ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
        const QString text = previewText(f.folder() + QStringLiteral("/completa.pdf"));
        EXPECT_TRUE(text.contains("Lista Completa Saldi, Interessi e Pagamenti"));
        EXPECT_TRUE(text.contains("Totale"));
        // Every amount whole, the Lire ones too.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.lire ? "Importi in Lire" : "Importi in Euro"));
        ASSERT_EQ(count(), n);
        const QStringList last = fixture::queryRows(
            f.conto(), QStringLiteral("SELECT VOE_DataValuta, VOE_VSaldi, VOE_VPagamenti FROM VOR_Elaborazione "
                                      "ORDER BY VOE_ID DESC LIMIT 1"));
        ASSERT_EQ(last.size(), 1);
        const double saldo = saldi[c.lire], pagamenti = pagati[c.lire];
        EXPECT_TRUE(last[0].startsWith("01/01/9999|")) << last[0].toStdString();
        auto lastValue = [&](const char* col) {
            return f.conto()
                .scalar(QStringLiteral("SELECT %1 FROM VOR_Elaborazione ORDER BY VOE_ID DESC LIMIT 1").arg(QLatin1String(col)))
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(lastValue("VOE_VImporto"), saldo);  // under "Saldo Finale"
        EXPECT_EQ(lastValue("VOE_VSaldi IS NULL"), 1);
        EXPECT_DOUBLE_EQ(lastValue("VOE_VPagamenti"), pagamenti);
        const QStringList header = fixture::queryRows(
            f.interno(), QStringLiteral("SELECT CodiceReport, DataInizio, DisponibileA01, DisponibileN01, "
                                        "DisponibileN02, DisponibileN03, DisponibileN04, DisponibileA02, DisponibileA03 "
                                        "FROM VOR_HReports"));
        ASSERT_EQ(header.size(), 1);
        // The texts of the header stay blank; the heading names the periodicity and the
        // debit basis from their numbers.
        EXPECT_EQ(header[0], "VOR_RICALCOLO_006|10/01/2005|1|96|4|3|1| | ");
        EXPECT_TRUE(text.contains("Capitalizzazione Trimestrale")) << text.toStdString();
        EXPECT_TRUE(text.contains("Data Valuta")) << text.toStdString();
    }
    // The quarter view is still on.
    EXPECT_LT(w->grdDataGrid1->workArea()->recordCount(), n);

    // A write refused from its first row: the table emptied, nothing of the previous
    // printout left.
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Elaborazione BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"));
    w->Stampa();
    EXPECT_TRUE(showedError("Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo"));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
    shell::setLaunchPause(std::nullopt);
    close();
}

// While a printout writes its rows the quarter view cannot be switched; the complete list
// also shows an empty grid. Afterwards, and after a failed write, both are as they were.
TEST_F(RefdateWindow, PrintoutsHideTheQuarterViewWhileWriting) {
    shell::setLaunchPause(0);
    ASSERT_NO_FATAL_FAILURE(runGolden());
    ASSERT_FALSE(w->Check1->isHidden());
    QTest::mouseClick(w->Check1, Qt::LeftButton);  // the quarter view on
    const int shown = w->grdDataGrid1->workArea()->recordCount();

    struct Case {
        const char* what;
        std::function<void()> print;
        bool unbound;  // the grid shows nothing while the rows are written
        bool fails;
    } cases[] = {
        {"complete list", [&] { w->Stampa(); }, true, false},
        {"statement", [&] { w->mnuScalare->trigger(); }, false, false},
        {"complete list, refused", [&] { w->Stampa(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.clear();
        if (c.fails)
            f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Elaborazione WHEN "
                                          "(SELECT COUNT(*) FROM VOR_Elaborazione) = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        int steps = 0;
        bool checkShown = false, gridBound = false, gridUnbound = false;
        const auto seen = QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int) {
            ++steps;
            checkShown = checkShown || !w->Check1->isHidden();
            (w->grdDataGrid1->workArea() ? gridBound : gridUnbound) = true;
        });
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(shown - 1));
        c.print();
        QObject::disconnect(seen);
        delete fixture::nextPreview(0);
        if (c.fails) f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
        EXPECT_GT(steps, 0);
        EXPECT_FALSE(checkShown);
        EXPECT_EQ(gridUnbound, c.unbound);
        EXPECT_EQ(gridBound, !c.unbound);
        EXPECT_EQ(said("Operazione: Salvataggio Dati"), c.fails);
        // As before: the quarter view on, the grid bound to it on its first row.
        EXPECT_FALSE(w->Check1->isHidden());
        EXPECT_TRUE(w->Check1->isChecked());
        ASSERT_TRUE(w->grdDataGrid1->workArea());
        EXPECT_EQ(w->grdDataGrid1->workArea()->recordCount(), shown);
        EXPECT_EQ(w->grdDataGrid1->currentRow(), 0);
    }
    shell::setLaunchPause(std::nullopt);
    close();
}

TEST_F(RefdateWindow, ContextMenuPrintsTheStatementAndListsTheMovements) {
    shell::setLaunchPause(0);
    golden();
    support::Ambiente().setValutaLire(false);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(w->mnuScalare->isEnabled());
    EXPECT_FALSE(w->mnuMovimenti->isEnabled());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(w->mnuScalare->isEnabled());
    ASSERT_TRUE(w->mnuMovimenti->isEnabled());
    const int n = w->risultati().rstGiorni->recordCount();
    auto count = [&] { return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(); };

    // The statement: each row's balance is the one that valued its interval, so days
    // times balance give its numbers; the columns it does not fill stay empty.
    w->mnuScalare->trigger();
    ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
    EXPECT_TRUE(previewText(f.folder() + QStringLiteral("/scalare.pdf")).contains("Riassunto Scalare con Dettaglio Interessi"));
    ASSERT_EQ(count(), n);
    EXPECT_EQ(w->lblMessaggi->text(), QStringLiteral("Preparazione Stampa Scalare"));
    // Its header names no capitalisation and no debit basis.
    EXPECT_EQ(fixture::queryRows(f.interno(), QStringLiteral("SELECT DisponibileA02, DisponibileA03 FROM VOR_HReports")),
              QStringList{QStringLiteral(" | ")});
    const QStringList rows = fixture::queryRows(
        f.conto(), QStringLiteral("SELECT VOE_Giorni, VOE_VSaldi, VOE_NumeriD, VOE_NumeriC FROM VOR_Elaborazione "
                                  "WHERE VOE_DataValuta < '9999-01-01' ORDER BY VOE_ID"));
    ASSERT_EQ(rows.size(), n - 1);
    int checked = 0;
    for (const QString& line : rows) {
        SCOPED_TRACE(line.toStdString());
        const QStringList v = line.split('|');
        auto num = [&](int i) { return QString(v[i]).replace(',', '.').toDouble(); };
        const double giorni = num(0), saldo = num(1);
        EXPECT_NEAR(num(2), saldo < 0 ? -saldo * giorni : 0, 0.005);
        EXPECT_NEAR(num(3), saldo > 0 ? saldo * giorni : 0, 0.005);
        if (saldo != 0 && giorni > 0) ++checked;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione WHERE VOE_Trimestre IS NOT NULL "
                                              "OR VOE_VPagamenti IS NOT NULL OR VOE_VLIMCMS1 IS NOT NULL"))
                  .toLongLong(),
              0);
    // The final balance under "Saldo Finale".
    EXPECT_DOUBLE_EQ(f.conto()
                         .scalar(QStringLiteral("SELECT VOE_VImporto FROM VOR_Elaborazione ORDER BY VOE_ID DESC LIMIT 1"))
                         .toDouble(),
                     w->risultati().rstGiorni->rowAt(n - 1).getDouble(R::XXX_VESaldi));
    // With the quarter view only the rows it shows, the bar following them.
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    const int shown = w->grdDataGrid1->workArea()->recordCount();
    int barMax = 0, barTop = 0;
    const auto seen = QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        barMax = w->ProgressBar1->maximum();
        barTop = std::max(barTop, v);
    });
    w->mnuScalare->trigger();
    QObject::disconnect(seen);
    delete fixture::nextPreview(0);
    EXPECT_EQ(count(), shown);
    EXPECT_EQ(barMax, shown);
    EXPECT_EQ(barTop, shown);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    QTest::mouseClick(w->Check1, Qt::LeftButton);

    // The viewer on a copy of the run's movements: count and totals once, the filter its own.
    fixture::onModal<frmVORRicalcoloMovi>([](frmVORRicalcoloMovi& v) {
        EXPECT_EQ(v.lblMovimenti->text(), "4");
        EXPECT_EQ(v.lblTDare->text(), vb::Format(1510.0, support::Ambiente().FormatoEuro()));
        EXPECT_EQ(v.lblTAvere->text(), vb::Format(1600.0, support::Ambiente().FormatoEuro()));
        EXPECT_FALSE(v.TDBGrid5->column(4).visible);
        EXPECT_TRUE(v.TDBGrid5->column(5).visible);
        EXPECT_EQ(v.TDBGrid5->text(6), "Sì");  // "Incluso"
        // The header across the top, the list below it to 400 twips above the bottom.
        using modVORComune::toTwips;
        const int W = toTwips(v.frameGeometry().width()), H = toTwips(v.frameGeometry().height());
        EXPECT_EQ(v.frmTestata->pos(), QPoint(0, 0));
        EXPECT_NEAR(toTwips(v.frmTestata->width()), W - 100, 15);
        EXPECT_EQ(v.TDBGrid5->geometry().topLeft(), QPoint(0, v.frmTestata->height()));
        EXPECT_NEAR(toTwips(v.TDBGrid5->width()), W - 100, 15);
        EXPECT_NEAR(toTwips(v.TDBGrid5->height()), H - toTwips(v.frmTestata->height()) - 400, 15);
        // Its filter (none excluded here) is on its own copy.
        v.rstMovi->setFilter([](const wa::RowRef&) { return false; });
        QTest::mouseClick(v.Check1, Qt::LeftButton);
        EXPECT_EQ(v.TDBGrid5->workArea()->recordCount(), 4);
        EXPECT_EQ(v.lblMovimenti->text(), "4");
        v.rstMovi->setFilter([](const wa::RowRef&) { return false; });
        v.close();
    });
    w->mnuMovimenti->trigger();
    EXPECT_EQ(w->risultati().rstMovimenti->recordCount(), 4);
    shell::setLaunchPause(std::nullopt);
    close();
}

// The header counts the days of the run's period; the bar follows the rows written; a
// template that cannot run names its code and leaves every row written.
TEST_F(RefdateWindow, PrintHeaderCountsTheRunsDaysAndAFailedLaunchNamesItsCode) {
    shell::setLaunchPause(0);
    golden();
    support::Ambiente().setValutaLire(false);
    ASSERT_NO_FATAL_FAILURE(open());
    auto count = [&] { return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(); };
    int barMax = 0, barTop = 0;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int v) {
        barMax = w->ProgressBar1->maximum();
        barTop = std::max(barTop, v);
    });
    struct Case {
        vb::Date dal, al;
        const char* giorni;
    } cases[] = {{d(2005, 1, 1), d(2005, 12, 31), "365"}, {d(2005, 1, 20), d(2005, 1, 20), "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.giorni);
        w->DTPicker1[0]->setValue(c.dal);
        w->DTPicker1[1]->setValue(c.al);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
        const int n = w->risultati().rstGiorni->recordCount();
        barMax = barTop = 0;
        w->Stampa();
        ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
        delete fixture::nextPreview(0);
        EXPECT_EQ(count(), n);
        EXPECT_EQ(barMax, n);
        EXPECT_EQ(barTop, n);
        EXPECT_FALSE(w->ProgressBar1->isVisible());
        EXPECT_EQ(fixture::queryRows(f.interno(), QStringLiteral("SELECT DisponibileN01 FROM VOR_HReports")),
                  QStringList{QLatin1String(c.giorni)});
    }

    ASSERT_TRUE(QFile::remove(env.reportsFolder() + QStringLiteral("VOR_RICALCOLO_006.RPT")));
    w->lblMessaggi->setText(QStringLiteral("prima"));
    w->Stampa();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].title, "VOR Analisi");
    EXPECT_EQ(prompt.messages()[0].text, "Attenzione !!\r\nErrore 20507 in lancio Rapporto VOR_RICALCOLO_006");
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    EXPECT_EQ(count(), w->risultati().rstGiorni->recordCount());
    EXPECT_TRUE(w->lblMessaggi->text().isEmpty());
    EXPECT_FALSE(w->ProgressBar1->isVisible());

    // A header that cannot be written: its own box, no report, the label as it was.
    for (const char* op : {"INSERT", "UPDATE"})
        f.interno().exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON VOR_HReports BEGIN "
                                        "SELECT RAISE(ABORT, 'refused'); END").arg(QLatin1String(op)));
    prompt.clear();
    w->lblMessaggi->setText(QStringLiteral("prima"));
    w->Stampa();
    EXPECT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    EXPECT_EQ(w->lblMessaggi->text(), QStringLiteral("prima"));
    for (const char* op : {"INSERT", "UPDATE"})
        f.interno().exec(QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(op)));
    shell::setLaunchPause(std::nullopt);
    close();
}

// A run the engine stops leaves nothing to print, list or summarise until the next run.
TEST_F(RefdateWindow, AFailedRunLeavesNothingToPrint) {
    const auto restore = recalc::riepiloghi.replace([](QWidget*, std::shared_ptr<const engine::EngineResults>, int, int, bool, bool) {});
    shell::setLaunchPause(0);
    ASSERT_NO_FATAL_FAILURE(runGolden());
    ASSERT_TRUE(w->cmdRiepilogo->isEnabled());
    ASSERT_TRUE(w->mnuScalare->isEnabled());

    struct Failing : engine::ProgressSink {
        void progress(int, int, const QString& label) override {
            if (label == QLatin1String("Elaborazione Movimenti")) throw vb::RuntimeError(vb::ErrorCode::Overflow);
        }
    };
    // The run's box comes once the window is the user's again: header and main window on,
    // the step bar hidden, the summary off, the pointer back; after it the overall bar
    // stays and the grid stays hidden until the next run.
    prompt::ScriptedPrompt watching;
    QStringList atTheBox;
    watching.atBox = [&] {
        atTheBox << QStringLiteral("header %1").arg(w->frmTestata->isEnabled())
                 << QStringLiteral("main %1").arg(main->isEnabled())
                 << QStringLiteral("running %1").arg(w->bInElaborazione)
                 << QStringLiteral("step bar %1").arg(w->ProgressBar1->isVisible())
                 << QStringLiteral("overall bar %1").arg(w->ProgressBar2->isVisible())
                 << QStringLiteral("summary %1").arg(w->cmdRiepilogo->isEnabled())
                 << QStringLiteral("hourglass %1").arg(QApplication::overrideCursor() != nullptr);
    };
    w->elabora = [&watching](const refdate::InputRD& in, engine::ProgressSink&, prompt::Prompt&) {
        Failing failing;
        return refdate::RICD_Elabora(in, failing, watching);
    };
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(watching.messages().size(), 1u);
    EXPECT_EQ(watching.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(watching.messages()[0].text,
              QStringLiteral("Errore: 6\r\nOverflow\r\nOperazione: Elaborazione Movimenti\r\n"));
    EXPECT_EQ(atTheBox, QStringList({"header 1", "main 1", "running 0", "step bar 0", "overall bar 1", "summary 0",
                                     "hourglass 0"}));
    EXPECT_TRUE(w->ProgressBar2->isVisible());
    prompt.clear();
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->mnuScalare->isEnabled());
    EXPECT_FALSE(w->mnuMovimenti->isEnabled());
    EXPECT_TRUE(w->frmTestata->isEnabled());
    // Cancelling the settings shows the grid again as the run left it, "&Elabora" on.
    fixture::onModal<frmVORRicalcoloDataDispSet>([](frmVORRicalcoloDataDispSet& dlg) { dlg.cmdEsci->click(); });
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdFirst->isEnabled());

    f.conto().exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
    w->Stampa();
    EXPECT_TRUE(showed(prompt::Icon::Exclamation, "Attenzione: Eseguire il Ricalcolo prima di avviare la Stampa\r\n"
                                                  "Operazione: Avvio Stampa Elaborazione\r\n"));
    w->RIC_StampaScalare(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"), QString());
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(), 0);
    EXPECT_TRUE(w->Check1->isVisible());
    EXPECT_EQ(w->Check1->text(), QStringLiteral("Visualizza solo i trimestri "));
    shell::setLaunchPause(std::nullopt);
    close();
}

// Movements of which none takes part: the notice, and the run's new table, without rows,
// takes the previous one's place; the summaries get it, the print lists no day.
TEST_F(RefdateWindow, NoMovementTakingPartLeavesTheRunsEmptyTable) {
    std::shared_ptr<const engine::EngineResults> given;
    const auto restore = recalc::riepiloghi.replace(
        [&](QWidget*, std::shared_ptr<const engine::EngineResults> r, int, int, bool, bool) { given = std::move(r); });
    shell::setLaunchPause(0);
    golden();
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());

    f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 5, .tipo = 8});
    f.addBreakdown(closing, {.interessiD = 5});
    prompt.clear();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Attenzione !!\r\nNessun Movimento Estratto nel periodo "
                                                        "10/01/2005 - 15/04/2005\r\nElaborazione Impossibile"));
    ASSERT_NE(w->risultati().rstGiorni, nullptr);
    EXPECT_EQ(w->risultati().rstGiorni->recordCount(), 0);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
    EXPECT_EQ(w->lblMessaggi->text(), "Estrazione Movimenti");
    EXPECT_FALSE(w->ProgressBar2->isVisible());

    ASSERT_TRUE(w->cmdRiepilogo->isEnabled());
    QTest::mouseClick(w->cmdRiepilogo, Qt::LeftButton);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->rstWorkArea->recordCount(), 0);

    // The statement of the empty table: no row, the label blank, the quarter view left hidden.
    prompt.clear();
    ASSERT_FALSE(w->Check1->isVisible());
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
    w->RIC_StampaScalare(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"), QString());
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(), 0);
    EXPECT_TRUE(w->lblMessaggi->text().isEmpty());
    EXPECT_FALSE(w->Check1->isVisible());
    delete fixture::nextPreview(0);

    prompt.clear();
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
    w->Stampa();
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(), 0);
    delete fixture::nextPreview(0);
    shell::setLaunchPause(std::nullopt);
    close();
}

// A print before the first run finds no day table: the report table emptied, the print's
// own box, no report, and the quarter view offered.
TEST_F(RefdateWindow, APrintBeforeTheFirstRunSaysSoInItsBox) {
    shell::setLaunchPause(0);
    golden();
    ASSERT_NO_FATAL_FAILURE(open());
    const struct {
        const char* operation;
        std::function<void()> print;
    } cases[] = {
        {"Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo", [this] { w->Stampa(); }},
        {"Salvataggio Dati per Stampa Scalare",
         [this] { w->RIC_StampaScalare(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"), QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
        w->Check1->hide();
        prompt.clear();
        c.print();
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages()[0].text,
                  QStringLiteral("Errore: 5B\r\nVariabile oggetto o variabile del blocco With non impostata\r\n"
                                 "Operazione: ") +
                      QString::fromUtf8(c.operation) + QStringLiteral("\r\n"));
        EXPECT_EQ(fixture::nextPreview(0), nullptr);
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(), 0);
        EXPECT_TRUE(w->Check1->isVisible());
        EXPECT_EQ(w->Check1->text(), QStringLiteral("Visualizza solo i trimestri "));
    }
    shell::setLaunchPause(std::nullopt);
    close();
}

// A credit line that cannot be read is named, by its row, in this window's own words.
TEST_F(RefdateWindow, AnUnreadableCreditLineTableIsNamedInTheWindowsWords) {
    golden();
    f.conto().exec(QStringLiteral("UPDATE VOR_FIDI SET FID_DataRuriridomento = 'abc'"));
    ASSERT_NO_FATAL_FAILURE(open());
    QStringList fidi;
    for (const auto& m : prompt.messages())
        if (m.text.contains(QStringLiteral("Fidi"))) fidi << m.title + QLatin1Char('|') + m.text;
    EXPECT_EQ(fidi, QStringList{QStringLiteral("VOR|Errore: 5\r\nFido n. 1: Data Variazione non valida\r\nOperazione: Lettura Tabella Fidi\r\n")});
    close();
}

// Four hundred day rows, the last the totals row, reach the report table; a refusal at
// the last row leaves the table empty: neither the rows saved before it nor the previous
// printout.
TEST_F(RefdateWindow, FourHundredRowsReachTheTableAndARefusalLeavesItEmpty) {
    auto t = refdate::RICD_CreaWorkArea();
    for (int i = 0; i < 399; ++i) {
        t->addNew();
        t->setText(R::XXX_DataRiferimento, (d(2005, 1, 1) + i).toString());
        t->setInt(R::XXX_GiornoSeriale, (d(2005, 1, 1) + i).serial());
        t->setInt(R::XXX_Giorni, 1);
        t->setDouble(R::XXX_VESaldiNC, i);
    }
    t->addNew();
    t->setText(R::XXX_DataRiferimento, QStringLiteral("TOTALI"));
    t->setDouble(R::XXX_VESaldi, 398.5);
    auto count = [&] { return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(); };
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_Giorni) VALUES (7)"));
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Elaborazione "
                                  "WHEN (SELECT COUNT(*) FROM VOR_Elaborazione) = 399 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(refdate::RICD_ScriviStampa(f.conto(), *t, false), vb::Error);
    EXPECT_EQ(count(), 0);
    f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));

    EXPECT_EQ(refdate::RICD_ScriviStampa(f.conto(), *t, false), 400);
    EXPECT_EQ(count(), 400);
    // The final balance under "Saldo Finale", the day rows' under their balance.
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT VOE_DataValuta, IFNULL(VOE_VSaldi, VOE_VImporto) "
                                                          "FROM VOR_Elaborazione ORDER BY VOE_ID DESC LIMIT 2")),
              (QStringList{"01/01/9999|398,5", "03/02/2006|398"}));
}

TEST_F(RefdateWindow, EmptyExtractionKeepsThePreviousRunAndWidthsSurviveAReopen) {
    const auto restore = recalc::riepiloghi.replace(
        [](QWidget*, std::shared_ptr<const engine::EngineResults>, int, int, bool, bool) {});
    ASSERT_NO_FATAL_FAILURE(runGolden());
    const auto previous = w->risultati().rstGiorni;

    // No movement left: the notice, the previous run kept, the grid shown without rows.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    const QString formato = support::Ambiente().FormatoData();
    EXPECT_TRUE(showed(prompt::Icon::Information,
                       "Attenzione !!\r\nNessun Movimento Estratto nel periodo " +
                           vb::Format(w->DTPicker1[0]->Value(), formato).left(10) + " - " +
                           vb::Format(w->DTPicker1[1]->Value(), formato).left(10) + "\r\nElaborazione Impossibile"));
    EXPECT_EQ(w->risultati().rstGiorni, previous);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
    EXPECT_EQ(w->lblMessaggi->text(), "Estrazione Movimenti");
    EXPECT_TRUE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->ProgressBar2->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(w->frmTestata->isEnabled());

    // A column width the user set is back at the next opening.
    w->grdDataGrid1->horizontalHeader()->resizeSection(10, 77);
    close();
    golden();
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    EXPECT_EQ(w->grdDataGrid1->columnWidth(10), 77);
    close();
}

// Movements that cannot be read end the run as an empty extraction does, after the
// reading's own box: the previous run stays, and the grid shows again without rows.
TEST_F(RefdateWindow, UnreadableMovementsKeepThePreviousRunAsAnEmptyExtractionDoes) {
    const auto restore = recalc::riepiloghi.replace(
        [](QWidget*, std::shared_ptr<const engine::EngineResults>, int, int, bool, bool) {});
    shell::setLaunchPause(0);
    ASSERT_NO_FATAL_FAILURE(runGolden());
    const auto previous = w->risultati().rstGiorni;
    const int rows = previous->recordCount();

    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME TO Altrove"));
    prompt.clear();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n")));
    EXPECT_EQ(w->risultati().rstGiorni, previous);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
    EXPECT_EQ(w->lblMessaggi->text(), "Estrazione Movimenti");
    EXPECT_TRUE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->ProgressBar2->isVisible());
    EXPECT_TRUE(w->frmTestata->isEnabled());
    EXPECT_TRUE(main->isEnabled());
    f.conto().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO VOR_Movimenti"));

    // The previous run is still the one printed.
    prompt.clear();
    w->Stampa();
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toLongLong(), rows);
    delete fixture::nextPreview(0);
    shell::setLaunchPause(std::nullopt);
    close();
}

class RefdateEmptyTable : public ::testing::TestWithParam<EmptyTable>, protected RefdateWindowBase {
protected:
    void SetUp() override { build(); }
};

// A table found empty leaves "&Elabora" off until the settings are applied with it
// filled; one that cannot be read leaves it on, and each run reads it again and is refused.
TEST_P(RefdateEmptyTable, AnEmptyTableTurnsElaboraOffAnUnreadableOneRefusesTheRun) {
    golden();
    const EmptyTable& c = GetParam();
    (c.interno ? f.interno() : f.conto()).exec(QString::fromLatin1(c.sql));
    const auto notices = [&] {
        int n = 0;
        for (const auto& m : prompt.messages()) n += m.text.contains(QString::fromUtf8(c.notice)) ? 1 : 0;
        return n;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    const int atOpening = notices();  // the schedule and the withholding are read twice there
    EXPECT_GE(atOpening, 1) << (prompt.messages().empty() ? std::string() : prompt.messages()[0].text.toStdString());
    EXPECT_EQ(w->cmdOK->isEnabled(), c.unreadable);
    if (c.unreadable) {
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        EXPECT_EQ(notices(), atOpening + 1);
        EXPECT_FALSE(w->risultati().completed());
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_TRUE(w->frmTestata->isEnabled());
    }
    close();
}

// The settings applied again once the table has rows turn "&Elabora" on, and the run goes.
TEST_F(RefdateWindow, ATableFilledAfterTheNoticeRunsOnceTheSettingsAreApplied) {
    golden();
    f.conto().exec(QStringLiteral("DELETE FROM VOR_CMS"));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(showed(prompt::Icon::Information,
                       "Attenzione !!\r\nNessuna Tabella cms Definita\r\nElaborazione Impossibile"));
    ASSERT_FALSE(w->cmdOK->isEnabled());
    namespace C = schema::VOR_CMS;
    f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, d(2000, 1, 1)}, {C::CMS_PCMS1, 0.5}});
    prompt.clear();
    w->apriImpostazioni = [] { return true; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    ASSERT_TRUE(w->cmdOK->isEnabled());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(w->risultati().completed());
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    close();
}

// The movements are read under the hourglass; each box of the reading comes with the
// normal pointer, which stays for the rest of the run; a failed reading's box too.
TEST_F(RefdateWindow, TheReadingHoldsTheHourglassAndItsBoxesTheNormalPointer) {
    golden();
    const long long closing = f.addMovement({.booked = d(2005, 3, 31), .euro = 25, .tipo = 8});
    const long long cbx = f.addBreakdown(closing, {.spese = 10});
    f.conto().exec(QStringLiteral("UPDATE VOR_CBX SET CBX_VECMS=NULL WHERE CBX_ID=?"), {cbx});
    ASSERT_NO_FATAL_FAILURE(open());
    prompt::ScriptedPrompt watching;
    prompt::ScriptedPrompt::Installer use{watching};
    QStringList seen;  // the phase and the pointer at each bar's move and each box
    const auto note = [&](const QString& what) {
        const QString line = what + QStringLiteral(": ") + (hourglassShown() ? "hourglass" : "pointer");
        if (seen.isEmpty() || seen.back() != line) seen << line;
    };
    watching.atBox = [&] { note(QStringLiteral("box")); };
    const QMetaObject::Connection moved =
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int value) {
            if (value > 0) note(w->lblMessaggi->text());
        });
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_EQ(watching.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(watching.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Estrazione Movimenti Complessi\r\n")));
    ASSERT_GE(seen.size(), 4);
    EXPECT_EQ(seen.mid(0, 3).join(QLatin1Char('|')).toStdString(),
              "Estrazione Movimenti: hourglass|box: pointer|Estrazione Movimenti: pointer");
    // The later phases: "Creazione Periodi di Calcolo Interessi" and on.
    for (const QString& line : seen.mid(3)) EXPECT_TRUE(line.endsWith(QStringLiteral(": pointer"))) << line.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    seen.clear();
    watching.clear();
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Movimenti"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(watching.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(watching.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n")));
    EXPECT_TRUE(seen.contains(QStringLiteral("box: pointer"))) << seen.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QObject::disconnect(moved);
    close();
}

// The CMS brackets are laid without a yield: an event posted at the first bracket's step
// waits until every bracket is laid.
TEST_F(RefdateWindow, TheCmsBracketsMoveTheBarWithoutLettingEventsIn) {
    golden();
    namespace C = schema::VOR_CMS;
    f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, d(2005, 3, 1)}, {C::CMS_PCMS1, 0.7}});
    ASSERT_NO_FATAL_FAILURE(open());
    bool posted = false;
    QString whenRun;
    const QMetaObject::Connection moved =
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w, [&](int value) {
            if (posted || value != 1 || w->lblMessaggi->text() != QLatin1String("Assegnazione Valori CMS")) return;
            posted = true;
            QTimer::singleShot(0, w, [&] {
                whenRun = w->lblMessaggi->text() +
                          QStringLiteral(" %1 of %2").arg(w->ProgressBar1->value()).arg(w->ProgressBar1->maximum());
            });
        });
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QObject::disconnect(moved);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(posted);
    // Not while the brackets are laid: the first yield after them comes with a later phase.
    EXPECT_FALSE(whenRun.isEmpty());
    EXPECT_FALSE(whenRun.startsWith(QStringLiteral("Assegnazione Valori CMS")) &&
                 !whenRun.endsWith(QStringLiteral(" 2 of 2")))
        << whenRun.toStdString();
    close();
}

// A run reached with the CMS table found empty (the grid of an earlier run shown again by
// a cancel) goes on: the assignment's error box once, no "Nessuna Tabella" notice, every
// overdraft quarter's own box, and no CMS.
TEST_F(RefdateWindow, ARunWithAnEmptyCmsTableSaysSoInItsAssignmentAndGoesOn) {
    golden();
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    f.conto().exec(QStringLiteral("DELETE FROM VOR_CMS"));
    w->apriImpostazioni = [] { return true; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    ASSERT_TRUE(showed(prompt::Icon::Information,
                       "Attenzione !!\r\nNessuna Tabella cms Definita\r\nElaborazione Impossibile"));
    EXPECT_FALSE(w->cmdOK->isEnabled());
    w->apriImpostazioni = [] { return false; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    ASSERT_TRUE(w->cmdOK->isEnabled());

    prompt.clear();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_GE(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Errore: BCD\r\nNessun record corrente\r\n"
                                                        "Operazione: Assegnazione Tabella CMS\r\n"));
    EXPECT_FALSE(said(QStringLiteral("Nessuna Tabella cms Definita")));
    for (std::size_t i = 1; i < prompt.messages().size(); ++i) {
        EXPECT_EQ(prompt.messages()[i].title, QStringLiteral("VOR")) << i;
        EXPECT_EQ(prompt.messages()[i].text,
                  QStringLiteral("Errore: 5E\r\nUtilizzo non valido di Null\r\nOperazione: Calcolo CMS\r\n"))
            << i;
    }
    const wa::WorkArea& t = *w->risultati().rstGiorni;
    for (int i = 0; i < t.recordCount(); ++i) {
        EXPECT_EQ(t.rowAt(i).getDouble(R::XXX_VECMS), 0) << i;
        EXPECT_TRUE(t.rowAt(i).isNull(R::cms(0, R::PCMS))) << i;
    }
    close();
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RefdateEmptyTable,
    ::testing::Values(EmptyTable{"DELETE FROM VOR_CMS", false, "Nessuna Tabella cms Definita"},
                      EmptyTable{"DELETE FROM VOR_FIDI", false, "Nessuna Tabella Fidi Definita"},
                      EmptyTable{"DELETE FROM VOR_Ricalcolo", false, "Nessuna Tabella Tassi Definita"},
                      EmptyTable{"DELETE FROM VOR_Ritenute", true, "Nessuna Tabella Ritenute Fiscali Definita"},
                      EmptyTable{"DROP TABLE VOR_CMS", false, "Lettura Tabella CMS", true}));

class RefdateDialog : public RefdateWindow {
protected:
    int rows() { return int(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Ricalcolo")).toLongLong()); }
    double key(const char* code) {
        return modVORComune::Chiave_Leggi(f.conto(), QLatin1String(code), modVORComune::KeyNumber).toDouble();
    }
};

TEST_F(RefdateDialog, AppliesOnlyWhatChangedAndKeepsItsEditsWhenTheSaveFails) {
    golden();
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELADD03"), 100, modVORComune::KeyNumber);
    {
        frmVORRicalcoloDataDispSet dlg;
        EXPECT_EQ(key("BARICELADD03"), 1);
        EXPECT_FALSE(modVORComune::Chiave_Leggi(f.conto(), "BARICELADD06", modVORComune::KeyNumber).toString().isEmpty());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ASSERT_EQ(dlg.schedule().periodi->recordCount(), 1);
        // Applied without a change: nothing written, the dialog still applied.
        f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Ricalcolo BEGIN "
                                      "SELECT RAISE(ABORT, 'refused'); END"));
        main->button(QStringLiteral("PRINT"))->setEnabled(true);  // stale: no window prints
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(dlg.bOk);
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_FALSE(main->button(QStringLiteral("PRINT"))->isEnabled());  // the toolbar refreshed at its close
    }
    {
        frmVORRicalcoloDataDispSet dlg;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_TRUE(dlg.grdDataGrid1->setCurrentRow(0));
        emit dlg.grdDataGrid1->afterColUpdate(recalc::periodi::ColTabellaD);  // a criterion chosen again
        ASSERT_TRUE(dlg.schedule().modificati);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_FALSE(dlg.bOk);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.schedule().periodi->rowAt(0).status(), wa::StatusChanged);
        EXPECT_TRUE(showedError("Scrittura Tabella Ricalcolo"));
        EXPECT_EQ(rows(), 1);
        f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(dlg.bOk);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(dlg.schedule().periodi->rowAt(0).status(), wa::StatusRead);  // read again as stored
    }
}

// A key the store cannot write shows the store's own box for that key, and the load goes on
// with the next key: no load box, the key keeps what it held.
TEST_F(RefdateDialog, AKeyNotWrittenAtTheLoadShowsTheKeyStoresBoxAndTheLoadGoesOn) {
    golden();
    f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice IN ('BARICELADD06', 'BARICELADD08')"));
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELADD03"), 100, modVORComune::KeyNumber);
    for (const char* when : {"UPDATE", "INSERT"})
        f.conto().exec(QStringLiteral("CREATE TRIGGER nega%1 BEFORE %1 ON VOR_TabKeys WHEN NEW.Codice LIKE 'BARICELADD%' "
                                      "BEGIN SELECT RAISE(ABORT, 'negato'); END")
                           .arg(QLatin1String(when)));
    prompt.clear();
    {
        frmVORRicalcoloDataDispSet dlg;
        const char* codes[] = {"BARICELADD03", "BARICELADD06", "BARICELADD08"};
        ASSERT_EQ(prompt.messages().size(), std::size(codes));
        for (std::size_t i = 0; i < std::size(codes); ++i)
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[i], QStringLiteral("Attenzione !\r\nErrore "),
                                            QStringLiteral("\r\nOperazione Scrittura Chiave ") + codes[i]));
        EXPECT_EQ(key("BARICELADD03"), 100);
        EXPECT_TRUE(modVORComune::Chiave_Leggi(f.conto(), "BARICELADD08", modVORComune::KeyNumber).toString().isEmpty());
    }
    for (const char* when : {"UPDATE", "INSERT"})
        f.conto().exec(QStringLiteral("DROP TRIGGER nega%1").arg(QLatin1String(when)));
}

// Its two frames: the buttons side by side in one at the top left, the periods in the other
// under it, across the dialog.
TEST_F(RefdateDialog, TheButtonsAndThePeriodsInTheirFrames) {
    golden();
    frmVORRicalcoloDataDispSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QWidget* pulsanti = dlg.cmdOK->parentWidget();
    ASSERT_EQ(dlg.cmdEsci->parentWidget(), pulsanti);
    ASSERT_NE(pulsanti, &dlg);
    EXPECT_NEAR(modVORComune::toTwips(pulsanti->width()), 4365, 30);
    EXPECT_NEAR(modVORComune::toTwips(pulsanti->height()), 945, 30);
    EXPECT_LT(pulsanti->x(), 20);
    EXPECT_EQ(dlg.cmdOK->y(), dlg.cmdEsci->y());
    EXPECT_LT(dlg.cmdOK->x(), dlg.cmdEsci->x());
    // 30,90 and 2190,90, each 2145x825 twips.
    using modVORComune::toTwips;
    for (auto [b, left] : {std::pair{dlg.cmdOK, 30}, std::pair{dlg.cmdEsci, 2190}}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_NEAR(toTwips(b->x()), left, 15);
        EXPECT_NEAR(toTwips(b->y()), 90, 15);
        EXPECT_NEAR(toTwips(b->width()), 2145, 15);
        EXPECT_NEAR(toTwips(b->height()), 825, 15);
    }
    auto* periodi = qobject_cast<QGroupBox*>(dlg.grdDataGrid1->parentWidget());
    ASSERT_TRUE(periodi);
    EXPECT_GT(periodi->y(), pulsanti->y() + pulsanti->height() - 1);
    // The buttons' frame at the corner; the periods' frame from the left edge across the
    // whole dialog, 460 twips above its outer foot.
    EXPECT_EQ(pulsanti->pos(), QPoint(0, 0));
    EXPECT_EQ(periodi->x(), 0);
    EXPECT_EQ(periodi->width(), dlg.width());
    EXPECT_EQ(periodi->geometry().bottom() + 1, shell::insideUpTo(&dlg, QSize(0, 460)).height());
}

// Its list of rate tables holds the general ones only: a period stored with one of the
// account's own tables shows the warning box, reads "? NON DEFINITA" and keeps its
// reference for the save.
TEST_F(RefdateDialog, OffersTheGeneralRateTablesOnly) {
    namespace P = recalc::periodi;
    golden();
    const int proprio = f.addRateTable(fixture::Account, "CONTO_01", {{d(1990, 1, 1), 7}});
    f.conto().exec(QStringLiteral("UPDATE VOR_Ricalcolo SET RIC_IDTassiP = ?, RIC_CodTassiP = 'CONTO_01'"), {-proprio});
    frmVORRicalcoloDataDispSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(showed(prompt::Icon::Exclamation,
                       QStringLiteral("Attenzione !!\r\nTabella Tassi (ID=%1)\r\nPresente in Tabella Ricalcolo non è "
                                      "Presente in Tabelle Tassi\r\n")
                           .arg(-proprio)));
    const wa::WorkArea& w = *dlg.schedule().periodi;
    ASSERT_EQ(w.recordCount(), 1);
    EXPECT_EQ(w.rowAt(0).getText(P::XXX_TabellaDDesc), P::kNonDefinita);
    EXPECT_EQ(w.rowAt(0).getInt(P::XXX_IDTabellaD), -proprio);
    EXPECT_EQ(w.rowAt(0).getText(P::XXX_TabellaCDesc), "TASSO_16");

    grid::DataGrid& g = *dlg.grdDataGrid1;
    g.setFocus();
    EXPECT_TRUE(g.setCurrentRow(0));
    EXPECT_TRUE(g.setCurrentColumn(P::ColTabellaD));
    ASSERT_TRUE(g.openDropDown());
    const wa::WorkArea& list = *g.dropDownGrid()->workArea();
    QStringList codici;
    for (int r = 0; r < list.recordCount(); ++r) {
        EXPECT_GE(list.rowAt(r).getInt(P::ID), 0) << r;
        codici << list.rowAt(r).getText(P::Codice);
    }
    codici.sort();
    EXPECT_EQ(codici.join(u','), QStringLiteral("000000000000,TASSO_08,TASSO_16,TASSO_17"));
    QTest::keyClick(g.dropDownGrid(), Qt::Key_Escape);
}

TEST_F(RefdateDialog, ProposesTheStandardPeriodsAndStoresThemOnlyAfterAChange) {
    golden();
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Ricalcolo"));
    frmVORRicalcoloDataDispSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(dlg.schedule().periodi->recordCount(), 1);
    EXPECT_EQ(dlg.schedule().periodi->rowAt(0).getDate(recalc::periodi::XXX_DataInizio), d(1997, 4, 1));
    EXPECT_EQ(dlg.schedule().periodi->rowAt(0).getText(recalc::periodi::XXX_TabellaDDesc), "TASSO_08");
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(dlg.bOk);
    EXPECT_EQ(rows(), 0);
}

// After a run the day grid stands at the window's left edge, 30 twips under the header,
// which starts at the window's top, at every width (the header's places: above).
TEST_F(RefdateWindow, TheDayGridStandsUnderTheHeaderAtTheLeftEdge) {
    using modVORComune::toPixels;
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->grdDataGrid1->isVisible());
    QMdiSubWindow* sub = frame(w);
    for (const int width : {w->width(), toPixels(13245 + 100)}) {
        sub->showNormal();
        sub->resize(width + sub->width() - w->width(), sub->height());
        QApplication::processEvents();
        SCOPED_TRACE(w->width());
        EXPECT_EQ(w->frmTestata->pos(), QPoint(0, 0));
        EXPECT_EQ(w->grdDataGrid1->pos(), QPoint(0, w->frmTestata->height() + toPixels(30)));
    }
    close();
}

}  // namespace
