// The two TEG chart windows: the first chart from each opener, the chart choice, the
// types and "Serie in Pila", the scale boxes, the quarter range, the settings dialog
// and the print on a landscape page.

#include "common/loop_runs.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "platform/chart_view.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"
#include "teg_ui/frmVORAnalisiTEGGrafico.h"
#include "teg_ui/frmVORAnalisiTEGTrimestraleGrafico.h"
#include "teg_ui/teg_charts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TegChartWindows : public ::testing::Test {
protected:
    void SetUp() override { modVORMain::resetShared(); }
    void TearDown() override {
        fixture::endWindowHandlers();
        modVORMain::resetShared();
    }

    static teg::AnalysisResults results() {
        teg::AnalysisResults r;
        r.tassi.tTEGTotale = 2.97;
        r.tassi.tTEG = 2.5;
        r.tassi.tTEGCMS = 0.3;
        r.tassi.tTEGSpeseTrimestrali = 0.12;
        r.tassi.tTEGSpeseVarie = 0.05;
        r.banca = {0, 0, 0, 0, 1000000, 100};            // 10,000.00
        r.dataValutaMGEAIN = {0, 0, 0, 0, 1100000, 100};  // 11,000.00
        r.dataContabile = {0, 0, 0, 0, 1250000, 100};     // 12,500.00
        r.contesto.trimestri = teg::TEG_TrimestriCarica(vb::Date::fromYmd(2005, 1, 1), vb::Date::fromYmd(2005, 9, 30),
                                                        prompt::current());
        return r;
    }

    // The analysis window shown with the inputs, its first chart drawn.
    std::unique_ptr<frmVORAnalisiTEGGrafico> analysis(bool bGrafico = false) {
        auto g = std::make_unique<frmVORAnalisiTEGGrafico>();
        g->dati = tegchart::chartInputs(results(), bGrafico, false);
        g->show();
        g->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));
        return g;
    }

    // Four quarters of 2005, average overdraft 1,000.00 to 4,000.00.
    static std::vector<teg::TrimestreTEGT> quarters() {
        std::vector<teg::TrimestreTEGT> rows;
        for (int i = 1; i <= 4; ++i) {
            teg::TrimestreTEGT q;
            q.id = i;
            q.trimestre = QStringLiteral("%1/2005").arg(i);
            q.scopertoMedio = {1936.27 * 1000 * i, 1000.0 * i};
            q.scopertoMedioP = {1936.27 * 500 * (i + 1), 500.0 * (i + 1)};
            q.interessiD = {1936.27 * 10 * i, 10.0 * i};
            q.pTEG = 3 + i;
            q.pTEGCMS = 0.5;
            q.pTEGMedioGUSU = 9;
            rows.push_back(q);
        }
        return rows;
    }

    // 0: the analysis chart, 1: the quarterly chart.
    std::unique_ptr<shell::ChartWindow> either(int which) {
        if (which == 0) return analysis();
        return quarterly();
    }

    std::unique_ptr<frmVORAnalisiTEGTrimestraleGrafico> quarterly(bool lire = false) {
        auto g = std::make_unique<frmVORAnalisiTEGTrimestraleGrafico>();
        g->rstT = quarters();
        g->bValuta = lire;
        g->show();
        g->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));
        return g;
    }

    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
};

QStringList items(const QComboBox& c) {
    QStringList t;
    for (int k = 0; k < c.count(); ++k) t << c.itemText(k);
    return t;
}

QStringList curves(const QListWidget& l) {
    QStringList t;
    for (int k = 0; k < l.count(); ++k)
        t << l.item(k)->text() + (l.item(k)->checkState() == Qt::Checked ? "" : " (no)");
    return t;
}

TEST_F(TegChartWindows, EachOpenerFillsEveryInputAndOpensOnItsChart) {
    const teg::AnalysisResults r = results();
    struct Case {
        bool bGrafico;
        int chart;
        const char* title;
    };
    for (const Case c : {Case{false, 1, " *** Composizione del TEG ***"}, Case{true, 3, " *** Scopertura Media ***"}}) {
        SCOPED_TRACE(c.chart);
        tegui::TegSideRequest q;
        q.results = &r;
        q.bGrafico = c.bGrafico;
        bool ran = false;
        fixture::onModal<frmVORAnalisiTEGGrafico>([&](frmVORAnalisiTEGGrafico& g) {
            ran = true;
            const chart::Chart& ch = g.MSChart1->chart();
            EXPECT_EQ(g.windowTitle(), "VOR - Visualizzazione Grafica TEG ");
            EXPECT_TRUE(g.isMaximized());
            EXPECT_EQ(g.iGrafico, c.chart);
            EXPECT_EQ(ch.title, c.title);
            EXPECT_EQ(items(*g.cmbGrafico), (QStringList{"COMPOSIZIONE DEL TEG ", "SCOMPOSIZIONE INTERESSI A DEBITO",
                                                        "SCOPERTURA MEDIA", "NUMERI TRIMESTRALI"}));
            EXPECT_EQ(g.cmbGrafico->currentIndex(), c.chart - 1);
            EXPECT_TRUE(g.Frame2->isVisible());
            EXPECT_EQ(g.cmbTipoGrafico->currentText(), "BarGraf 2D");
            // Both openers fill every input: the TEG parts and the averages alike.
            EXPECT_DOUBLE_EQ(g.dati.pTEGInteressi, 2.5);
            EXPECT_DOUBLE_EQ(g.dati.pImportoMedioDebitoTC, 12500);
            EXPECT_FALSE(g.dati.bValuta);
            if (c.chart == 1)
                EXPECT_EQ(curves(*g.listCurve),
                          (QStringList{"INTERESSI A DEBITO", "CMS", "SPESE TRIMESTRALI", "SPESE VARIE", "TEG TOTALE"}));
            else
                EXPECT_EQ(ch.data().value(0, 2), -2500.0);
            g.close();
        });
        frmVORAnalisiTEGGrafico::open(nullptr, q);
        EXPECT_TRUE(ran);
    }
    // The numbers detail shown in Lire after a Euro run: the charts in Lire, the Lire
    // average debit (1,936,270 over 100 days).
    teg::AnalysisResults euro = r;
    euro.dataContabile.numeriDL = 1936270;
    tegui::TegSideRequest q;
    q.results = &euro;
    q.bGrafico = true;
    q.lire = true;
    bool ran = false;
    fixture::onModal<frmVORAnalisiTEGGrafico>([&](frmVORAnalisiTEGGrafico& g) {
        ran = true;
        EXPECT_TRUE(g.dati.bValuta);
        EXPECT_DOUBLE_EQ(g.dati.pImportoMedioDebitoTC, 19363);
        g.close();
    });
    frmVORAnalisiTEGGrafico::open(nullptr, q);
    EXPECT_TRUE(ran);
    // No results: no window.
    frmVORAnalisiTEGGrafico::open(nullptr, tegui::TegSideRequest{});
}

TEST_F(TegChartWindows, TheNumbersDetailOpensTheChartsOnTheAverageOverdraft) {
    const teg::AnalysisResults r = results();
    frmVORAnalisiTEGDettagli d;
    d.results = &r;
    d.bValuta = true;  // shown in Lire after a Euro run: the charts follow it
    std::optional<tegui::TegSideRequest> asked;
    {
        const auto restore = tegui::frmVORAnalisiTEGGrafico.replace(
            [&](QWidget*, const tegui::TegSideRequest& q) { asked = q; });
        d.Form_Activate();
        ASSERT_TRUE(d.cmdGrafici->isEnabled());
        d.cmdGrafici->click();
    }
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->results, &r);
    EXPECT_TRUE(asked->bGrafico);
    EXPECT_TRUE(asked->lire);
    // Without the chart window the button stays off.
    d.Form_Activate();
    EXPECT_FALSE(d.cmdGrafici->isEnabled());
}

TEST_F(TegChartWindows, AChartChoiceStartsFromTheChartsOwnSettings) {
    auto g = analysis();
    const chart::Chart& c = g->MSChart1->chart();
    g->Check1[4]->click();  // manual scale
    EXPECT_TRUE(g->txtInizioScala->isEnabled());
    g->cmbTipoGrafico->setCurrentIndex(1);  // bars: stacking shown
    g->chkStackedSeries->setChecked(true);
    g->listCurve->item(1)->setCheckState(Qt::Unchecked);
    g->txtInizioScala->setText("1");
    g->txtFineScala->setText("2");

    g->cmbGrafico->setCurrentIndex(3);  // the quarterly numbers
    EXPECT_EQ(g->iGrafico, 4);
    EXPECT_TRUE(g->Check1[4]->isChecked());
    EXPECT_FALSE(g->txtInizioScala->isEnabled());
    EXPECT_FALSE(g->chkStackedSeries->isChecked());
    EXPECT_EQ(g->cmbTipoGrafico->currentText(), "Linee 2D");
    EXPECT_EQ(curves(*g->listCurve), (QStringList{"AN.BANCA - DATA VALUTA", "AN.BANCA - DATA OPERAZIONE",
                                                 "AN.TEG - DATA VALUTA", "AN.TEG - DATA OPERAZIONE"}));
    EXPECT_EQ(c.title, " **** Numeri Trimestrali ***");
    // The boxes emptied, then given the automatic limits.
    EXPECT_EQ(g->txtInizioScala->text(), vb::Format(c.limits().minimum, g->sFormatoScala));
    EXPECT_EQ(g->txtFineScala->text(), vb::Format(c.limits().maximum, g->sFormatoScala));
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(TegChartWindows, TypesShowAndHideStacking) {
    auto g = analysis();
    struct Case {
        const char* type;
        bool shown;
    };
    const Case cases[] = {{"Linee 2D", false}, {"BarGraf 2D", true},  {"Area 2D", true},
                          {"Torta 2D", false}, {"Step 2D", true},     {"Linee 3D", false},
                          {"BarGraf 3D", true}, {"Area 3D", false}, {"Step 3D", true}};
    ASSERT_EQ(g->cmbTipoGrafico->count(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(g->cmbTipoGrafico->itemText(i), cases[i].type);
        g->chkStackedSeries->setChecked(true);
        g->cmbTipoGrafico->setCurrentIndex(i);
        EXPECT_EQ(g->chkStackedSeries->isVisible(), cases[i].shown);
        EXPECT_EQ(g->chkStackedSeries->isChecked(), cases[i].shown);  // kept when shown
    }
}

TEST_F(TegChartWindows, ScaleBoxesRefuseWhatIsNotARange) {
    auto g = analysis();
    g->Check1[4]->click();
    struct Case {
        const char* what;
        const char *inizio, *fine;
        bool fineField;
        bool accepted;
    };
    const Case cases[] = {
        {"start empty", "", "100", false, false},       {"start letters", "abc", "100", false, false},
        {"start above end, start left", "200", "100", false, true},
        {"start above end, end left", "200", "100", true, false},
        {"equal", "20", "20", true, false},             {"a range", "20", "100,5", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->cmbTipoGrafico->setFocus();
        QTest::qWait(10);
        g->txtInizioScala->setText(QString::fromUtf8(c.inizio));
        g->txtFineScala->setText(QString::fromUtf8(c.fine));
        (c.fineField ? g->txtFineScala : g->txtInizioScala)->setFocus();
        QTest::qWait(10);
        g->cmbTipoGrafico->setFocus();
        QTest::qWait(20);
        EXPECT_EQ(QApplication::focusWidget() == g->cmbTipoGrafico, c.accepted);
        if (!c.accepted) {
            g->txtInizioScala->setText("20");
            g->txtFineScala->setText("100");
            g->cmbTipoGrafico->setFocus();
            QTest::qWait(20);
        }
    }
    // An accepted box takes the chart's mask; a redraw draws the range typed.
    EXPECT_EQ(g->txtFineScala->text(), "100,5000");
    g->cmdRurirido->click();
    EXPECT_FALSE(g->MSChart1->chart().valueScale.automatic);
    EXPECT_EQ(g->MSChart1->chart().valueScale.maximum, 100.5);
    EXPECT_EQ(g->txtFineScala->text(), "100,5000");
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(TegChartWindows, SettingsRedrawOnlyAfterOk) {
    auto g = analysis();
    const chart::Chart& c = g->MSChart1->chart();
    auto& s = modVORMain::shared();
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        int asked = 0;
        g->apriImpostazioni = [&](int n) {
            ++asked;
            EXPECT_EQ(n, 1);
            s.aCurveLegenda[1][0] = ok ? QStringLiteral("Debito") : QStringLiteral("Altro");
            return ok;
        };
        g->cmdImposta->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(c.series(0).legendText, ok ? "2,500 % Debito" : "2,500 % Interessi a Debito ");
    }
}

// Each quarterly chart lets the window catch up once its bar is shown and after each
// quarter; the TEG chart once more at its end.
TEST_F(TegChartWindows, QuarterlyChartsCatchUpAfterTheBarAndEachQuarter) {
    auto g = quarterly(true);
    for (int chart : {0, 1, 2}) {
        SCOPED_TRACE(chart);
        g->cmbGrafico->setCurrentIndex(chart);
        fixture::LoopRuns loop;
        g->Grafico_Rurirido();
        EXPECT_EQ(loop.runs(), 1 + 4 + (chart == 1 ? 1 : 0));  // four quarters
    }
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(TegChartWindows, QuarterlyWindowRangeAndItsMessage) {
    auto g = quarterly(true);
    const chart::Chart& c = g->MSChart1->chart();
    EXPECT_EQ(g->windowTitle(), "VOR - Visualizzazione Grafica TEG Trimestrale");
    EXPECT_EQ(g->cmbTrimestre[0]->currentText(), "1/2005");
    EXPECT_EQ(g->cmbTrimestre[1]->currentText(), "4/2005");
    EXPECT_EQ(g->cmbTipoGrafico->currentText(), "Linee 2D");
    EXPECT_EQ(c.data().rowCount(), 4);
    EXPECT_EQ(c.axisY.title, "£ * 1000000");
    EXPECT_DOUBLE_EQ(*c.data().value(0, 0), 1.93627);

    g->cmbTrimestre[0]->setCurrentIndex(1);
    g->cmbTrimestre[1]->setCurrentIndex(2);
    g->cmbGrafico->setCurrentIndex(1);
    EXPECT_EQ(c.title, "*** TEG Trimestrale - Periodo 2/2005-3/2005 ***");
    EXPECT_EQ(c.data().rowCount(), 2);
    EXPECT_EQ(c.data().value(1, 1), 5.5);
    EXPECT_EQ(g->ProgressBar1->maximum(), 2);  // it followed the two quarters, and is gone
    EXPECT_FALSE(g->ProgressBar1->isVisible());

    // A final quarter before the initial one: the box on leaving; a redraw fails in the
    // drawing with the error box.
    g->cmbTrimestre[1]->setFocus();
    QTest::qWait(10);
    // A quarter list takes no focus highlight, and Enter does not move on from it.
    const QColor lit = QColor::fromRgb(QRgb(support::Ambiente().FocusColore1()));
    EXPECT_NE(g->cmbTrimestre[1]->palette().color(QPalette::Button), lit);
    QTest::keyClick(g->cmbTrimestre[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), g->cmbTrimestre[1]);
    g->cmbTrimestre[1]->setCurrentIndex(0);
    g->cmbTipoGrafico->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), g->cmbTrimestre[1]);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, "Attenzione !!\r\nIl trimestre Finale deve essere successivo a quello Iniziale");
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    g->Grafico_Rurirido();
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[1].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[1].text,
              QStringLiteral("Errore: 5\r\nIl trimestre Finale deve essere successivo a quello Iniziale\r\n"
                             "Operazione: Preparazione Grafico 'TEG Trimestre'\r\n"));
    EXPECT_FALSE(g->ProgressBar1->isVisible());
    EXPECT_TRUE(g->Frame2->isVisible());
    EXPECT_EQ(c.data().rowCount(), 2);  // the chart kept
    // The same quarter at both ends is a range.
    g->cmbTrimestre[1]->setCurrentIndex(1);
    g->Grafico_Rurirido();
    EXPECT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(c.data().rowCount(), 1);
}

// The scale of the quarterly charts: the bounds an amount chart writes come from every
// quarter of the analysis, a manual scale in Lire is drawn in millions, and the TEG chart
// starts its boxes from 0 and 100.
TEST_F(TegChartWindows, QuarterlyScaleBoxes) {
    auto g = quarterly(true);
    const chart::Chart& c = g->MSChart1->chart();
    g->cmbTrimestre[0]->setCurrentIndex(1);
    g->cmbTrimestre[1]->setCurrentIndex(2);
    g->Check1[4]->click();  // a manual scale, the start box first
    EXPECT_EQ(QApplication::focusWidget(), g->txtInizioScala);
    EXPECT_TRUE(g->txtFineScala->isEnabled());
    g->Check1[4]->click();  // automatic again: the boxes take the chart's bounds
    EXPECT_FALSE(g->txtInizioScala->isEnabled());
    EXPECT_FALSE(g->bScalaModificata);
    g->cmdRurirido->click();
    EXPECT_EQ(c.data().rowCount(), 2);
    EXPECT_EQ(g->txtInizioScala->text(), "1.936.270");  // the first quarter's, outside the range
    EXPECT_EQ(g->txtFineScala->text(), "7.745.080");    // the last quarter's

    g->Check1[4]->click();
    g->txtInizioScala->setText("0");
    g->txtFineScala->setText("50000000");
    g->cmdRurirido->click();
    EXPECT_FALSE(c.valueScale.automatic);
    EXPECT_EQ(c.valueScale.minimum, 0);
    EXPECT_EQ(c.valueScale.maximum, 50);

    // The chart choice ticks the automatic scale again; the TEG chart writes 0 and 100 and
    // the 0 takes the automatic minimum (0 here), the 100 stays.
    g->cmbGrafico->setCurrentIndex(1);
    EXPECT_EQ(c.limits().minimum, 0);
    EXPECT_EQ(g->txtInizioScala->text(), "0,0000");
    EXPECT_EQ(g->txtFineScala->text(), "100,0000");
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(TegChartWindows, QuarterlyServiceTakesTheRowsAndTheCurrency) {
    tegui::TegQuarterChartRequest q;
    q.trimestri = quarters();
    bool ran = false;
    fixture::onModal<frmVORAnalisiTEGTrimestraleGrafico>([&](frmVORAnalisiTEGTrimestraleGrafico& g) {
        ran = true;
        EXPECT_EQ(g.iGrafico, 1);
        EXPECT_EQ(g.MSChart1->chart().axisY.title, "€ * 1000");
        EXPECT_EQ(g.MSChart1->chart().data().value(3, 0), 4.0);
        g.close();
    });
    frmVORAnalisiTEGTrimestraleGrafico::open(nullptr, q);
    EXPECT_TRUE(ran);
}

// The pages of a PDF and the size of the first, in points.
struct PdfPages {
    int count = 0;
    double width = 0, height = 0;
};
PdfPages pdfPages(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromLatin1(f.readAll());
    PdfPages p;
    p.count = int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    const auto m = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)")).match(text);
    p.width = m.captured(1).toDouble();
    p.height = m.captured(2).toDouble();
    return p;
}

TEST_F(TegChartWindows, PrintsOneLandscapePageAndGivesTheBarBack) {
    QTemporaryDir dir;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        std::unique_ptr<shell::ChartWindow> g = either(which);
        g->pdfStampa = dir.filePath(QStringLiteral("chart%1.pdf").arg(which));
        g->cmdStampa->click();
        const PdfPages p = pdfPages(g->pdfStampa);
        EXPECT_EQ(p.count, 1);
        EXPECT_GT(p.width, p.height);
        // The chart with its title and legend, not the command bar.
        const QString text = fixture::pdfText(g->pdfStampa);
        EXPECT_TRUE(text.contains(which == 0 ? "Composizione del TEG" : "Scopertura Media Trimestrale")) << text.toStdString();
        EXPECT_TRUE(text.contains(which == 0 ? "Interessi a Debito" : "Scopertura Media Progressiva"));
        EXPECT_FALSE(text.contains("Rurirido"));
        EXPECT_FALSE(text.contains("Scala Automatica"));
        EXPECT_TRUE(g->Frame4->isVisible());
        EXPECT_FALSE(QApplication::overrideCursor());
        EXPECT_TRUE(prompt.messages().empty());
    }
}

// The two buttons stand side by side at the band's right edge, the print button last,
// and follow the window's width.
TEST_F(TegChartWindows, RedrawAndPrintStandAtTheRightEdgeAndFollowAResize) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        std::unique_ptr<shell::ChartWindow> g = either(which);
        g->setWindowState(Qt::WindowNoState);
        for (const int width : {1000, 1200}) {
            g->resize(width, 700);
            QApplication::processEvents();
            const QRect r = g->cmdRurirido->geometry();
            const QRect s = g->cmdStampa->geometry();
            EXPECT_EQ(r.top(), s.top());
            EXPECT_LT(r.right(), s.left());
            EXPECT_LE(s.left() - r.right(), 8);
            EXPECT_GE(s.right(), g->Frame4->width() - 12) << width;
        }
        // A drawing's bar runs from the curves' list up to the buttons.
        g->ProgressBar1->show();
        QApplication::processEvents();
        const QRect bar = g->ProgressBar1->geometry();
        EXPECT_GT(bar.left(), g->listCurve->geometry().right());
        EXPECT_LT(bar.right(), g->cmdRurirido->geometry().left());
        EXPECT_GE(bar.right(), g->cmdRurirido->geometry().left() - 8);
        g->ProgressBar1->hide();
    }
}

// A chart prints as every other printout: through the preview, which saves it as PDF
// with no printer installed, its one landscape page the chart without the command bar.
TEST_F(TegChartWindows, PrintOpensThePreviewWhichSavesThePdfWithoutAPrinter) {
    QTemporaryDir dir;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        std::unique_ptr<shell::ChartWindow> g = either(which);
        g->cmdStampa->click();
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_TRUE(g->Frame4->isVisible());
        EXPECT_FALSE(QApplication::overrideCursor());
        auto* preview = qobject_cast<report::ReportPreview*>(g->preview());
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        EXPECT_EQ(preview->document().pageCount(), 1);
        EXPECT_EQ(preview->document().orientation(), report::Orientation::Landscape);
        const QString file = dir.filePath(QStringLiteral("grafico%1.pdf").arg(which));
        prompt.queueFile(file);
        ASSERT_TRUE(preview->savePdf());
        const QString text = fixture::pdfText(file);
        EXPECT_TRUE(text.contains(which == 0 ? "Composizione del TEG" : "Scopertura Media Trimestrale")) << text.toStdString();
        EXPECT_FALSE(text.contains("Scala Automatica"));
        preview->close();
        QApplication::processEvents();
    }
}

}  // namespace
