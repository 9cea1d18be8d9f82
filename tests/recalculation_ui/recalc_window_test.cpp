// The recalculation window as a user drives it: the settings shown after the dialog,
// "&Elabora" filling the grid with the engine's rows, the capitalisation-only view,
// and no closing while a run holds the header.

#include "common/engine_words.h"
#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "elaboration/frmVORRiepilogo.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTotali.h"
#include "elaboration/riepilogo.h"
#include "elaboration/riepiloghi.h"
#include "engine/results.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "recalculation/details.h"
#include "recalculation/detail_popups_ui.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/settings_store.h"
#include "recalculation_ui/recalc_account.h"
#include "schema/columns.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using fixture::d;
namespace Ric = recalc::Ric;

using test::engineWords;
using test::kEmptyCondition;

// The box of a period without movements, its dates in the program's date format.
QString noMovementText(vb::Date dal, vb::Date al) {
    const QString formato = support::Ambiente().FormatoData();
    return QStringLiteral("Attenzione !!\r\nNessun Movimento Estratto nel periodo ") + vb::Format(dal, formato).left(10) +
           QStringLiteral(" - ") + vb::Format(al, formato).left(10) + QStringLiteral("\r\nElaborazione Impossibile");
}

class RecalcWindow : public fixture::RecalcAccountTest {
protected:
    void SetUp() override {
        RecalcAccountTest::SetUp();
        fixture::seedRecalcAccount(f, {{d(2005, 1, 1), 10000.0, "D"}, {d(2005, 6, 10), 2500.0, "A"},
                                      {d(2005, 12, 31), 100.0, "A"}});
        env.openAccount();
    }
    void open() {
        w = fixture::openRecalcWindow(f, [] { return 3; });
    }
};

TEST_F(RecalcWindow, RunShowsTheEnginesRows) {
    open();
    EXPECT_EQ(w->windowTitle(), "VOR - Ricalcolo Interessi per Data Valuta");
    EXPECT_EQ(w->lblCapitalizzazione->text(), "Capitalizzazione Trimestrale");
    EXPECT_EQ(w->DTPicker1[0]->Value(), d(2005, 1, 1));
    EXPECT_EQ(w->DTPicker1[1]->Value(), d(2005, 12, 31));
    ASSERT_TRUE(w->cmdOK->isEnabled()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    EXPECT_FALSE(w->grdDataGrid1->isVisible());

    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->frmTestata->isEnabled());
    EXPECT_TRUE(w->cmdGrafico->isEnabled());
    EXPECT_TRUE(w->lblMessaggi->text().startsWith(QLatin1String("Ricalcolo Periodo 01/01/2005-31/12/2005 Eseguita in ")));

    // The grid holds the rows of the same run made directly.
    recalc::RecalcInputs in;
    in.conto = &f.conto();
    in.interno = &f.interno();
    in.dal = d(2005, 1, 1);
    in.al = d(2005, 12, 31);
    in.mask = recalc::Impostazioni_Carica(f.conto()).maschera;
    in.options = recalc::Opzioni_Leggi(f.conto());
    in.tabelleTassi = recalc::RIC_LeggiTassi(f.conto(), f.interno(), prompt).rows;
    in.ritenute = recalc::RIC_LeggiRitenute(f.interno(), prompt).rows;
    const recalc::RecalcResults direct = recalc::RIC_Elabora(in, engine::noProgress(), prompt);
    const wa::WorkArea& shown = *w->grdDataGrid1->workArea();
    ASSERT_EQ(shown.recordCount(), direct.rstRicalcolo->recordCount());
    for (int pos = 0; pos < shown.recordCount(); ++pos) {
        EXPECT_EQ(shown.rowAt(pos).getText(Ric::XXX_DataValuta), direct.rstRicalcolo->rowAt(pos).getText(Ric::XXX_DataValuta));
        EXPECT_EQ(shown.rowAt(pos).getDouble(Ric::XXX_VESaldi), direct.rstRicalcolo->rowAt(pos).getDouble(Ric::XXX_VESaldi));
    }
    // Euro shown: the Euro balance, not the Lire one; no withholding column.
    EXPECT_TRUE(w->grdDataGrid1->column(9).visible);
    EXPECT_FALSE(w->grdDataGrid1->column(8).visible);
    EXPECT_FALSE(w->grdDataGrid1->column(22).visible);

    // The movements of 10/06 under its row; Esc closes them.
    const int row = [&] {
        for (int pos = 0; pos < shown.recordCount(); ++pos)
            if (shown.rowAt(pos).getText(Ric::XXX_DataValuta) == "10/06/2005") return pos;
        return -1;
    }();
    emit w->grdDataGrid1->cellButtonClicked(row, 1);
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    const wa::WorkArea& day = *w->TDBGrid1->workArea();
    ASSERT_EQ(day.recordCount(), 3);  // previous balance, the credit, the day's balance
    EXPECT_EQ(day.rowAt(1).getDouble(recalc::MoviGiorno::XXX_VETotaleA), 2500);
    EXPECT_FALSE(w->TDBGrid1->column(2).visible);  // Euro shown
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid1->isVisible());

    // The rate tiers of 10/06 from either rate cell: the debit pane beside the credit
    // pane over the same tiers, each under its side's rate table and with its own
    // columns; a move to another row closes them.
    for (const int col : {15, 16}) {
        SCOPED_TRACE(col);
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(row));
        EXPECT_TRUE(w->grdDataGrid1->column(col).button);
        emit w->grdDataGrid1->cellButtonClicked(row, col);
        recalc::TierPopup& tiers = *w->TDBGrid3;
        ASSERT_TRUE(tiers.isVisible());
        EXPECT_EQ(tiers.workArea()->recordCount(), 1);  // one tier: no total
        ASSERT_TRUE(tiers.TDBGrid3D->isVisible());
        ASSERT_TRUE(tiers.TDBGrid3C->isVisible());
        EXPECT_EQ(tiers.TDBGrid3D->workArea(), tiers.TDBGrid3C->workArea());
        EXPECT_LE(tiers.TDBGrid3D->geometry().right(), tiers.TDBGrid3C->geometry().left());
        EXPECT_EQ(tiers.TDBGrid3D->caption(), shown.rowAt(row).getText(Ric::TabellaTassiD));
        EXPECT_EQ(tiers.TDBGrid3C->caption(), shown.rowAt(row).getText(Ric::TabellaTassiC));
        EXPECT_FALSE(tiers.TDBGrid3D->caption().isEmpty());
        for (grid::DataGrid* pane : {tiers.TDBGrid3D, tiers.TDBGrid3C}) {
            const bool debit = pane == tiers.TDBGrid3D;
            EXPECT_TRUE(pane->column(0).visible);  // the tier number in both
            EXPECT_EQ(pane->column(3).visible, debit);    // "Tasso" of the debit side
            EXPECT_EQ(pane->column(10).visible, !debit);  // "Tasso" of the credit side
            EXPECT_EQ(pane->column(1).visible, debit);    // Euro shown: "Fino a" in Euro
            EXPECT_FALSE(pane->column(2).visible);
            EXPECT_FALSE(pane->column(9).visible);
        }
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(0));
        EXPECT_FALSE(tiers.isVisible());
    }

    // The capitalisation panel of 31/03 from the capitalised-interest cell, in Euro.
    emit w->grdDataGrid1->cellButtonClicked(1, 7);
    ASSERT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(w->lblInteressiCapitalizzati->text(),
              shown.rowAt(1).getText(Ric::XXX_VEInteressiCap));  // the row's own figure
    EXPECT_EQ(w->Label5->text(), "Capitalizzazione Trimestrale");
    // Every figure of the panel in Tahoma 9.75 bold, the capitalised one too after its colour.
    for (QLabel* l : {w->lblInteressiD, w->lblInteressiC, w->lblRitenuta, w->lblPercRitenuta,
                      w->lblInteressiCapitalizzati, w->Label5}) {
        l->ensurePolished();
        EXPECT_EQ(l->font().family(), "Tahoma");
        EXPECT_DOUBLE_EQ(l->font().pointSizeF(), 9.75);
        EXPECT_TRUE(l->font().bold());
    }
    // At its design twips, the captions whole in the window's Tahoma 8.25.
    using modVORComune::toPixels;
    EXPECT_EQ(w->Frame1->size(), QSize(toPixels(4125), toPixels(1920)));
    EXPECT_EQ(w->lblInteressiD->geometry(), QRect(toPixels(1710), toPixels(150), toPixels(1455), toPixels(315)));
    for (QLabel* l : w->Frame1->findChildren<QLabel*>()) {
        if (l->text().startsWith(QLatin1String("Interessi ")) || l->text() == QLatin1String("Ritenuta Fiscale")) {
            SCOPED_TRACE(l->text().toStdString());
            l->ensurePolished();
            EXPECT_EQ(l->font().family(), "Tahoma");
            EXPECT_DOUBLE_EQ(l->font().pointSizeF(), 8.25);
            EXPECT_LE(l->sizeHint().width(), l->width());
        }
    }
    // Only its own button hides the panel: the settings dialog, opened and cancelled, does not.
    const auto impostazioni = w->apriImpostazioni;
    w->apriImpostazioni = [] { return false; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->Frame1->isVisible());
    w->apriImpostazioni = impostazioni;
    emit w->grdDataGrid1->cellButtonClicked(1, 7);
    EXPECT_FALSE(w->Frame1->isVisible());

    // Only the capitalisation rows.
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    const wa::WorkArea& caps = *w->grdDataGrid1->workArea();
    ASSERT_GT(caps.recordCount(), 0);
    for (int pos = 0; pos < caps.recordCount(); ++pos) EXPECT_NE(caps.rowAt(pos).getInt(Ric::XXX_Capitalizzazione), 0);
    EXPECT_EQ(caps.recordCount(), 5);  // four quarters and the totals row
}

// The day's movements and the rate tiers open two row heights taller than their rows;
// past 15 rows the movements stop at 17 row heights and scroll.
TEST_F(RecalcWindow, DetailPopupsKeepTwoSpareRowsAndScrollPastSeventeen) {
    for (int i = 0; i < 28; ++i) {
        fixture::Movement m;
        m.booked = d(2005, 9, 12);
        m.euro = 1;
        f.addMovement(m);
    }
    open();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    const wa::WorkArea& shown = *w->grdDataGrid1->workArea();
    const auto rowOf = [&](const char* date) {
        for (int pos = 0; pos < shown.recordCount(); ++pos)
            if (shown.rowAt(pos).getText(Ric::XXX_DataValuta) == QLatin1String(date)) return pos;
        return -1;
    };
    const auto heights = [](grid::DataGrid* g) { return g->viewport()->height() / g->rowHeight(0); };
    const struct {
        const char* date;
        int rows, heights;
        bool scrolls;
    } cases[] = {{"01/01/2005", 2, 4, false}, {"10/06/2005", 3, 5, false}, {"12/09/2005", 30, 17, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const int row = rowOf(c.date);
        ASSERT_GE(row, 0);
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(row));
        emit w->grdDataGrid1->cellButtonClicked(row, 1);
        ASSERT_TRUE(w->TDBGrid1->isVisible());
        EXPECT_EQ(w->TDBGrid1->workArea()->recordCount(), c.rows);
        EXPECT_EQ(heights(w->TDBGrid1), c.heights);
        EXPECT_EQ(w->TDBGrid1->verticalScrollBar()->isVisible(), c.scrolls);
        emit w->grdDataGrid1->cellButtonClicked(row, 1);
        EXPECT_FALSE(w->TDBGrid1->isVisible());
    }
    // One tier: three row heights in either pane.
    const int row = rowOf("10/06/2005");
    EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(row));
    emit w->grdDataGrid1->cellButtonClicked(row, 15);
    ASSERT_TRUE(w->TDBGrid3->isVisible());
    EXPECT_EQ(heights(w->TDBGrid3->TDBGrid3D), 3);
    EXPECT_EQ(heights(w->TDBGrid3->TDBGrid3C), 3);
}

// The rate columns take 1100 or 900 twips at each change of cell, by the row's first
// tier; the widths the next formatting gives back are the user's own, or the designed.
TEST_F(RecalcWindow, TheRateColumnsKeepTheUsersWidthNotTheCellChanges) {
    using modVORComune::toPixels;
    open();
    grid::DataGrid* g = w->grdDataGrid1;
    const int designed = g->columnWidth(16);
    ASSERT_NE(designed, toPixels(1100));
    ASSERT_NE(designed, toPixels(900));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(g->setCurrentRow(g->workArea()->recordCount() - 2));  // the last day before the totals
    g->horizontalHeader()->resizeSection(15, 150);        // as a user drags it
    ASSERT_TRUE(g->setCurrentRow(0));
    for (const int col : {15, 16})
        EXPECT_EQ(g->columnWidth(col), toPixels(g->column(col).button ? 1100 : 900)) << col;
    w->Valuta();  // formats the grid again, on the same row
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->columnWidth(15), 150);
    EXPECT_EQ(g->columnWidth(16), designed);
}

// The totals row's tier rates read 0, as on any row without a first tier: reaching it
// takes the buttons off both rate columns and narrows them to 900 twips.
TEST_F(RecalcWindow, TheTotalsRowShowsNoRateButtons) {
    using modVORComune::toPixels;
    open();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    grid::DataGrid* g = w->grdDataGrid1;
    const int totals = g->workArea()->recordCount() - 1;
    ASSERT_EQ(g->workArea()->rowAt(totals).getText(Ric::XXX_DataValuta), "TOTALI");
    ASSERT_EQ(g->workArea()->rowAt(totals).getDouble(Ric::band(true, 0, Ric::PInteresse)), 0.0);
    ASSERT_EQ(g->workArea()->rowAt(totals).getDouble(Ric::band(false, 0, Ric::PInteresse)), 0.0);
    const struct {
        int row;
        bool button;
    } cases[] = {{1, true}, {totals, false}};  // a day with both first tiers, then the totals
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(g->setCurrentRow(c.row));
        for (const int col : {15, 16}) {
            EXPECT_EQ(g->column(col).button, c.button) << col;
            EXPECT_EQ(g->columnWidth(col), toPixels(c.button ? 1100 : 900)) << col;
        }
    }
}

// A popup opens just under its row, lined up with column 1; where it would reach below
// the grid it goes above the row instead, its bottom on the row's top edge. The three
// popups are independent: two stay shown, each for its own row.
TEST_F(RecalcWindow, APopupThatWouldPassTheGridsBottomGoesAboveItsRow) {
    for (int i = 0; i < 40; ++i) {
        fixture::Movement m;
        m.booked = d(2005, 2, 1) + 3 * i;
        m.euro = 1;
        f.addMovement(m);
    }
    open();
    w->resize(w->width(), 700);  // room under the first row, none under the last
    QApplication::processEvents();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    grid::DataGrid* g = w->grdDataGrid1;
    const int lastDay = g->workArea()->recordCount() - 2;
    const int column1 = g->x() + g->viewport()->x() + g->columnViewportPosition(1);

    ASSERT_TRUE(g->setCurrentRow(0));
    emit g->cellButtonClicked(0, 6);  // the capitalisation panel, under the first row
    ASSERT_TRUE(w->Frame1->isVisible());
    const QRect first = g->rowRect(0);
    EXPECT_EQ(w->Frame1->y(), g->y() + first.bottom() + 1);
    EXPECT_EQ(w->Frame1->x(), column1);

    ASSERT_TRUE(g->setCurrentRow(lastDay));
    emit g->cellButtonClicked(lastDay, 1);  // the day's movements
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    const QRect last = g->rowRect(lastDay);
    ASSERT_FALSE(last.isEmpty());
    ASSERT_GT(g->y() + last.bottom() + w->TDBGrid1->height(), g->geometry().bottom());  // no room below
    EXPECT_EQ(w->TDBGrid1->geometry().bottom(), g->y() + last.top() - 1);
    EXPECT_EQ(w->TDBGrid1->x(), column1);
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(w->Frame1->y(), g->y() + first.bottom() + 1);  // where it was opened
}

TEST_F(RecalcWindow, RiepilogoETegOpensTheSummariesOfACompletedRun) {
    const auto restore = recalc::riepiloghi.replace(riepilogo::ApriRiepiloghi);
    // The run's rows carry no credit line: the summary's commission takes the account's.
    f.conto().exec(QStringLiteral(
        "INSERT INTO VOR_Parametri (SPE_DataRuriridomento, SPE_PMassScoperto, SPE_PMassScopertoFF, SPE_PRitenutaFiscale, "
        "SPE_VESpeseConto, SPE_VESpeseOperazioni, SPE_PEntroFido, SPE_PFuoriFido, SPE_VLSpeseConto, SPE_VLSpeseOperazioni) "
        "VALUES ('1990-01-01', 0.5, 1.25, 27, 10, 1, 0, 0, 0, 0)"));
    f.addCreditLine(d(2004, 1, 1), 1000);
    open();
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(w->cmdRiepilogo->isEnabled());

    // Each summary in turn, through the chooser.
    const auto choose = [this](int report) {
        bool chosen = false;
        QTimer answer;
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* sel = qobject_cast<frmVORRiepilogoSel*>(QApplication::activeModalWidget())) {
                answer.stop();
                chosen = true;
                sel->Option1[report]->click();
                sel->cmdOK->click();
            }
        });
        answer.start();
        QTest::mouseClick(w->cmdRiepilogo, Qt::LeftButton);
        answer.stop();
        EXPECT_TRUE(chosen);
    };
    const wa::WorkArea& rows = *w->risultati().rstRicalcolo;
    choose(1);
    std::unique_ptr<frmVORRiepilogo> summary(riepilogo::finestraRiepilogo());
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->bFido);
    EXPECT_EQ(summary->div, 1);
    EXPECT_EQ(summary->TEl, 1);
    ASSERT_NE(summary->rstTemp, nullptr);
    ASSERT_EQ(summary->rstTemp->recordCount(), rows.recordCount());
    EXPECT_EQ(summary->rstTemp->rowAt(rows.recordCount() - 1).getText(Ric::XXX_DataValuta), "TOTALI");
    double massimo = 0;
    for (const riepilogo::Giorno& g : riepilogo::LeggiGiorni(rows, false))
        if (g.giorni > 0 && g.saldo < 0) massimo = std::max(massimo, -g.saldo);
    ASSERT_GT(massimo, 1000);
    EXPECT_EQ(summary->lblNumeriX[0]->text(), "1.000,00") << "within the line: the line";
    EXPECT_EQ(summary->lblDataX[1]->text(), "FUORI FIDO");
    EXPECT_EQ(summary->lblNumeriX[1]->text(), vb::Format(vb::Round(massimo - 1000, 2), u"#,##0.00"));

    choose(0);
    std::unique_ptr<frmVORTotali> totals(riepilogo::finestraTotali());
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals->rstTemp, nullptr);
    EXPECT_EQ(totals->rstTemp->recordCount(), rows.recordCount());
    EXPECT_EQ(totals->movimenti, w->risultati().rstMovimenti);
}

TEST_F(RecalcWindow, AStoppedRunLeavesNothingToShowOrSummarise) {
    int summaries = 0;
    const auto restore = recalc::riepiloghi.replace([&summaries](QWidget*, std::shared_ptr<const engine::EngineResults>, int, int,
                                                                 bool, bool) { ++summaries; });
    open();
    const recalc::ImpostazioniRicalcolo kept = recalc::Impostazioni_Carica(f.conto());
    struct Case {
        const char* name;
        vb::Date dal, al;
        bool noTypes;  // a mask keeping none of the types 1-8
    };
    const Case cases[] = {
        {"the period ends before it starts", d(2005, 12, 31), d(2005, 1, 1), false},
        {"every movement after the period's end", d(2004, 1, 1), d(2004, 12, 31), false},
        {"no movement type kept", d(2005, 1, 1), d(2005, 12, 31), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recalc::Impostazioni_Salva(f.conto(), kept);
        w->DTPicker1[0]->setValue(d(2005, 1, 1));
        w->DTPicker1[1]->setValue(d(2005, 12, 31));
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->cmdRiepilogo->isEnabled());
        ASSERT_TRUE(w->cmdGrafico->isEnabled());

        if (c.noTypes) {
            recalc::ImpostazioniRicalcolo s = kept;
            s.maschera.replace(0, 8, QStringLiteral("11111111"));
            recalc::Impostazioni_Salva(f.conto(), s);
        }
        w->DTPicker1[0]->setValue(c.dal);
        w->DTPicker1[1]->setValue(c.al);
        const std::size_t boxes = prompt.messages().size();
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        // No type kept: the database's refusal of the empty condition first.
        ASSERT_EQ(prompt.messages().size(), boxes + (c.noTypes ? 2 : 1));
        if (c.noTypes) {
            EXPECT_EQ(prompt.messages()[boxes].title, QStringLiteral("VOR"));
            EXPECT_EQ(prompt.messages()[boxes].text, QStringLiteral("Errore: 80040E14\r\n") +
                                                         engineWords(f.conto(), kEmptyCondition) + QStringLiteral("\nIstruzione: ") + kEmptyCondition +
                                                         QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n"));
        }
        EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages().back().text, noMovementText(c.dal, c.al));
        EXPECT_TRUE(w->frmTestata->isEnabled());
        // Left as the last completed run left it, it opens no summary of that run now.
        EXPECT_TRUE(w->cmdRiepilogo->isEnabled());
        summaries = 0;
        QTest::mouseClick(w->cmdRiepilogo, Qt::LeftButton);
        EXPECT_EQ(summaries, 0);
        EXPECT_FALSE(w->cmdGrafico->isEnabled());
        EXPECT_FALSE(w->cmdTrimestre->isEnabled());
        EXPECT_FALSE(w->Check1->isVisible());
        EXPECT_EQ(w->lblMessaggi->text(), "Estrazione Movimenti");
        EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
        EXPECT_TRUE(w->grdDataGrid1->isVisible());  // shown empty
        EXPECT_FALSE(w->ProgressBar1->isVisible());
        EXPECT_FALSE(w->ProgressBar2->isVisible());
    }
}

// Each header control at its design place (twips, in the header), in Tahoma 8.25, at
// the width of a 1024x768 screen's area and at the design's: the count 100 twips from the
// header's right edge with its title over it, the capitalisation box 10 twips left of it,
// the messages ending at it at the pickers' height and the two bars sharing their span at
// the count's height. After a run every caption reads whole (the capitalisation box a few
// pixels wider than designed, to the left).
TEST_F(RecalcWindow, HeaderControlsStandAtTheirDesignedPlaces) {
    using modVORComune::toPixels;
    const auto px = [](int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    open();
    QFrame* header = w->frmTestata;
    EXPECT_EQ(header->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(header->font().pointSizeF(), 8.25);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(w->Check1->isVisible());
    for (const int width : {1020, toPixels(13245 + 100)}) {
        w->setMaximumWidth(width);  // a maximised child does not grow past the area
        w->resize(width, 580);
        QApplication::processEvents();
        SCOPED_TRACE(w->width());
        EXPECT_LE(w->minimumSizeHint().width(), 1020);
        // up to 100 twips before the outer right edge, the grid to 400 before the outer foot
        const QSize upTo = shell::insideUpTo(w.get(), QSize(100, 400));
        EXPECT_EQ(header->geometry(), QRect(0, 0, upTo.width(), toPixels(1065)));
        EXPECT_EQ(w->grdDataGrid1->geometry(),
                  QRect(0, toPixels(1065) + toPixels(30), upTo.width(), upTo.height() - toPixels(1065) - toPixels(30)));
        const struct {
            const char* name;
            QWidget* control;
            QRect place;
        } fixed[] = {
            {"cmdOK", w->cmdOK, px(30, 120, 1215, 885)},
            {"cmdGrafico", w->cmdGrafico, px(1245, 120, 1215, 443)},
            {"cmdRiepilogo", w->cmdRiepilogo, px(1245, 563, 1215, 442)},
            {"cmdTrimestre", w->cmdTrimestre, px(2460, 120, 1215, 885)},
            {"cmdImpostazioni", w->cmdImpostazioni, px(3675, 120, 1215, 885)},
            {"lblDataRuriridomento", header->findChild<QLabel*>(QStringLiteral("lblDataRuriridomento")),
             px(4920, 120, 2625, 195)},
            {"DTPicker1(0)", w->DTPicker1[0], px(4920, 330, 1335, 345)},
            {"DTPicker1(1)", w->DTPicker1[1], px(6240, 330, 1335, 345)},
            {"lblCapitalizzazione", w->lblCapitalizzazione, px(4920, 690, 2625, 315)},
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
        // Its right edge 10 twips left of the count; the design's width, or its caption's where wider.
        const int check = std::max(toPixels(2715), w->Check1->sizeHint().width());
        EXPECT_EQ(w->Check1->geometry(), QRect(count - check - toPixels(10), toPixels(780), check, toPixels(195)));
        // The messages end at the count, as wide as designed, but never over the end date's
        // picker, whose arrow a click would then miss.
        const int messages = std::max(count - toPixels(5595), w->DTPicker1[1]->geometry().right() + 1);
        EXPECT_EQ(w->lblMessaggi->geometry(), QRect(messages, toPixels(330), count - messages, toPixels(315)));
        EXPECT_FALSE(w->lblMessaggi->geometry().intersects(w->DTPicker1[1]->geometry()));
        EXPECT_EQ(w->ProgressBar2->geometry(), QRect(messages, toPixels(690), toPixels(1995), toPixels(315)));
        EXPECT_EQ(w->ProgressBar1->geometry(),
                  QRect(messages + toPixels(1995), toPixels(690), count - messages - toPixels(1995), toPixels(315)));
        for (QWidget* c : {static_cast<QWidget*>(w->Check1), static_cast<QWidget*>(w->lblMessaggi),
                           static_cast<QWidget*>(w->lblCapitalizzazione)})
            EXPECT_LE(c->sizeHint().width(), c->width()) << c->property("text").toString().toStdString();
        for (QPushButton* b : {w->cmdOK, w->cmdGrafico, w->cmdRiepilogo, w->cmdTrimestre, w->cmdImpostazioni}) {
            const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            EXPECT_LE(text.width() + 4, b->width()) << b->text().toStdString();
            EXPECT_LE(text.height(), b->height()) << b->text().toStdString();
        }
    }
}

// The box of a run without movements is shown over a window already back to input.
struct StateAtTheBox : prompt::ScriptedPrompt {
    frmVORRicalcolo* w = nullptr;
    std::vector<std::string> seen;
    std::vector<QString> counts;  // lblRegistrazioni
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        seen.push_back(std::string(w->frmTestata->isEnabled() ? "input" : "held") +
                       (w->grdDataGrid1->isVisible() ? " grid" : " no grid") +
                       (w->ProgressBar1->isVisible() ? " bar1" : "") + (w->ProgressBar2->isVisible() ? " bar2" : "") +
                       (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor
                            ? " busy"
                            : "") +
                       " | " +
                       w->lblMessaggi->text().toStdString());
        counts.push_back(w->lblRegistrazioni->text());
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
};

TEST_F(RecalcWindow, TheNoMovementBoxComesOverAWindowBackToInput) {
    open();
    StateAtTheBox watch;
    watch.w = w.get();
    prompt::ScriptedPrompt::Installer use(watch);
    w->DTPicker1[0]->setValue(d(2004, 1, 1));
    w->DTPicker1[1]->setValue(d(2004, 12, 31));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(watch.messages().size(), 1u);
    EXPECT_EQ(watch.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(watch.messages()[0].text, noMovementText(d(2004, 1, 1), d(2004, 12, 31)));
    EXPECT_EQ(watch.seen, std::vector<std::string>{"input grid | Estrazione Movimenti"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);  // the window's own pointer back too
}

// A run that reaches its numbers leaves the shared year flag at 365-day years; one that
// ends before them leaves it as it was.
TEST_F(RecalcWindow, ARunThatComputesLeavesTheSharedYearFlagOff) {
    open();
    const bool before = modVORMain::shared().bAnnoCivile;
    const struct {
        const char* name;
        vb::Date dal, al;
        bool annoCivile;
    } cases[] = {{"no movement", d(2004, 1, 1), d(2004, 12, 31), true}, {"computed", d(2005, 1, 1), d(2005, 12, 31), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt::ScriptedPrompt boxes;
        prompt::ScriptedPrompt::Installer use(boxes);
        modVORMain::shared().bAnnoCivile = true;
        w->DTPicker1[0]->setValue(c.dal);
        w->DTPicker1[1]->setValue(c.al);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_EQ(w->risultati().completed(), !c.annoCivile);
        EXPECT_EQ(modVORMain::shared().bAnnoCivile, c.annoCivile);
    }
    modVORMain::shared().bAnnoCivile = before;
}

// Variable periods that cannot be read: their box over the held window, with the normal
// pointer and the count of the movements taking part already shown; then the run's box
// with no error left, over the window given back, the whole run's bar where it stopped.
TEST_F(RecalcWindow, FailedCapitalisationMarksEndWithTheRunsBoxOverTheWindowGivenBack) {
    const auto restore = recalc::riepiloghi.replace([](QWidget*, std::shared_ptr<const engine::EngineResults>, int, int,
                                                       bool, bool) {});
    w = fixture::openRecalcWindow(f, [] { return 4; });
    // A completed run first (no variable periods: none capitalised), whose summary the
    // failed run then switches off.
    w->DTPicker1[0]->setValue(d(2005, 1, 1));
    w->DTPicker1[1]->setValue(d(2005, 12, 31));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(w->cmdRiepilogo->isEnabled());
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Capitalizzazione"));
    StateAtTheBox watch;
    watch.w = w.get();
    prompt::ScriptedPrompt::Installer use(watch);
    w->DTPicker1[0]->setValue(d(2005, 1, 1));
    w->DTPicker1[1]->setValue(d(2005, 12, 31));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(watch.messages().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(
        watch.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Capitalizzazione"),
        QStringLiteral("\r\nOperazione: Elaborazione Movimenti - Periodicità Capitalizzazione (Variabile)\r\n")));
    EXPECT_EQ(watch.messages()[1].icon, prompt::Icon::Critical);
    EXPECT_EQ(watch.messages()[1].title, QStringLiteral("VOR"));
    EXPECT_EQ(watch.messages()[1].text, QStringLiteral("Errore: 0\r\n\r\nOperazione: Elaborazione Movimenti\r\n"));
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"held no grid bar1 bar2 | Creazione Periodi di Capitalizzazione",
                                                    "input no grid bar2 | Creazione Periodi di Capitalizzazione"}));
    EXPECT_EQ(watch.counts, (std::vector<QString>{"3", "3"}));
    EXPECT_EQ(w->ProgressBar2->value(), 3);  // extraction, count, balances
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->cmdGrafico->isEnabled());
    EXPECT_FALSE(w->Check1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Visualizza solo le Capitalizzazioni" is offered, unticked, after a run that capitalises;
// the run's caption is the shared one of the computation last run.
TEST_F(RecalcWindow, TheCapitalisationViewFollowsTheRunsCapitalisation) {
    for (const int modo : {0, 3}) {
        SCOPED_TRACE(modo);
        modVORMain::shared().sTitoloElaborazione = QStringLiteral("Elaborazione precedente");
        w = fixture::openRecalcWindow(f, [modo] { return modo; });
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed());
        EXPECT_EQ(w->Check1->isVisible(), modo != 0);
        EXPECT_FALSE(w->Check1->isChecked());
        EXPECT_EQ(modVORMain::shared().sTitoloElaborazione, "Ricalcolo Periodo 01/01/2005-31/12/2005");
    }
}

// A run whose movements all stay out of the balances ends on an empty day table of its
// own: the settings dialog cancelled, or the currency switched, shows that empty table
// again, with "&Elabora" at hand. A run that extracted nothing leaves no table of its
// own, and the previous run's rows are not shown again in its place.
TEST_F(RecalcWindow, TheEmptyTableOfARunWithoutBalancesStaysOpen) {
    fixture::Movement chiusura;
    chiusura.booked = d(2005, 3, 31);
    chiusura.value = d(2005, 3, 31);
    chiusura.euro = 40;
    chiusura.tipo = 8;
    f.addBreakdown(f.addMovement(chiusura), {.interessiD = 40});
    open();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);  // a result on screen first
    ASSERT_TRUE(w->risultati().completed());
    const recalc::ImpostazioniRicalcolo kept = recalc::Impostazioni_Carica(f.conto());
    struct Case {
        const char* name;
        const char* types;  // positions 1-8 of the mask; 7 and 19 also decide the closing's parts
        bool tableShown;
    } cases[] = {
        {"only the closing movement, split into interest alone", "11111110", true},
        {"nothing extracted", "11111111", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recalc::ImpostazioniRicalcolo s = kept;
        s.maschera.replace(0, 8, QLatin1String(c.types));
        s.maschera[18] = QLatin1Char('1');
        recalc::Impostazioni_Salva(f.conto(), s);
        const std::size_t boxes = prompt.messages().size();
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_GT(prompt.messages().size(), boxes);
        EXPECT_EQ(prompt.messages().back().text, noMovementText(d(2005, 1, 1), d(2005, 12, 31)));
        EXPECT_TRUE(w->grdDataGrid1->isVisible());
        EXPECT_TRUE(w->cmdFirst->isEnabled());  // as the completed run left them

        w->apriImpostazioni = [] { return false; };
        QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
        EXPECT_EQ(w->grdDataGrid1->isVisible(), c.tableShown);
        EXPECT_EQ(w->cmdOK->isEnabled(), c.tableShown);
        EXPECT_FALSE(w->Check1->isVisible());
        if (c.tableShown) {
            ASSERT_NE(w->grdDataGrid1->workArea(), nullptr);
            EXPECT_EQ(w->grdDataGrid1->workArea()->recordCount(), 0);
        } else {
            EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
        }
        w->Valuta();
        EXPECT_EQ(w->grdDataGrid1->isVisible(), c.tableShown);
        EXPECT_EQ(w->cmdFirst->isEnabled(), !c.tableShown);
        EXPECT_EQ(w->cmdLast->isEnabled(), !c.tableShown);

        // Back to a run with rows.
        recalc::Impostazioni_Salva(f.conto(), kept);
        w->apriImpostazioni = [] { return true; };
        QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed());
    }
}

TEST_F(RecalcWindow, NoClosingWhileTheHeaderIsHeld) {
    open();
    w->frmTestata->setEnabled(false);  // as during a run
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->frmTestata->setEnabled(true);
}

}  // namespace

namespace {

// The first/last buttons on a screen of the size VOR_SCREEN_CHILD names; run as a child
// of the test below, which gives it that screen.
TEST(RecalcScreen, Child) {
    const QString size = qEnvironmentVariable("VOR_SCREEN_CHILD");
    if (size.isEmpty()) GTEST_SKIP() << "runs only as the child of a screen-size test";
    fixture::FreshRegistry registry;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()), size);
    frmVORRicalcolo w;
    const bool small = screen == QSize(800, 600);
    EXPECT_EQ(w.cmdFirst->isHidden(), small);
    EXPECT_EQ(w.cmdLast->isHidden(), small);
}

TEST(RecalcScreen, FirstAndLastButtonsOnlyAboveEightHundredBySixHundred) {
    for (const auto& [width, height] : {std::pair{800, 600}, {1024, 768}, {800, 768}}) {
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        SCOPED_TRACE(size.toStdString());
        QTemporaryDir dir;
        QFile config(dir.filePath(QStringLiteral("screen.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral(R"({"screens": [{"name": "S", "x": 0, "y": 0, "width": %1, "height": %2,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(width)
                         .arg(height)
                         .toUtf8());
        config.close();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VOR_SCREEN_CHILD"), size);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config.fileName(),
                     QStringLiteral("--gtest_filter=RecalcScreen.Child")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    }
}

}  // namespace

namespace {

class RecalcWindowNoneTakesPart : public fixture::RecalcAccountTest {
protected:
    void SetUp() override {
        RecalcAccountTest::SetUp();
        fixture::seedRecalcAccount(f, {{d(2005, 1, 1), 10000.0, "D"}, {d(2005, 6, 10), 2500.0, "A"}});
        fixture::Movement m;
        m.booked = d(2005, 3, 31);
        m.euro = 50;
        m.tipo = 8;
        f.addBreakdown(f.addMovement(m), {.interessiD = 30, .spese = 5, .cms = 15});
        env.openAccount();
        w = fixture::openRecalcWindow(f, [] { return 3; });
    }
};

}  // namespace

// A run whose movements none take part leaves its new, empty day table: the settings
// dialog cancelled then shows that empty result, "&Elabora" stays available and the
// first/last buttons are off, as after a completed run they follow its rows.
TEST_F(RecalcWindowNoneTakesPart, SettingsCancelledAfterARunWithoutRowsShowItsEmptyResult) {
    const auto impostazioni = w->apriImpostazioni;
    w->DTPicker1[0]->setValue(d(2005, 1, 1));
    w->DTPicker1[1]->setValue(d(2005, 12, 31));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->cmdGrafico->isEnabled());
    // Control: a completed run, the dialog cancelled.
    w->apriImpostazioni = [] { return false; };
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_TRUE(w->cmdFirst->isEnabled());

    // Only the closing movement kept, with neither of its counted parts.
    recalc::ImpostazioniRicalcolo s = recalc::Impostazioni_Carica(f.conto());
    s.maschera[0] = QLatin1Char('1');
    s.maschera[6] = QLatin1Char('1');
    s.maschera[18] = QLatin1Char('1');
    recalc::Impostazioni_Salva(f.conto(), s);
    const std::size_t boxes = prompt.messages().size();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(prompt.messages().size(), boxes + 1);
    EXPECT_FALSE(w->cmdGrafico->isEnabled());

    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdFirst->isEnabled());
    EXPECT_FALSE(w->cmdLast->isEnabled());
    w->apriImpostazioni = impostazioni;
}
