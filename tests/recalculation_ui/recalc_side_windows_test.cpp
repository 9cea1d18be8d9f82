// The chart and the quarters' deepest overdraft, opened from the recalculation window
// after a run, as a user drives them.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/chart_render.h"
#include "platform/chart_view.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/frmVORRicalcoloGrafico.h"
#include "recalculation/frmVORRicalcoloTrimestre.h"
#include "recalculation/massimo_scoperto.h"
#include "recalculation/settings_store.h"
#include "recalculation_ui/recalc_account.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/frmVORGraficiSet.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using fixture::d;
namespace Ric = recalc::Ric;
namespace Msc = recalc::Msc;

class RecalcSideWindows : public fixture::RecalcAccountTest {
protected:
    void SetUp() override {
        RecalcAccountTest::SetUp();
        // Overdrawn in the last quarter of 2004 and the first of 2005, in credit after.
        fixture::seedRecalcAccount(f, {{d(2004, 11, 15), 10000.0, "D"}, {d(2005, 2, 10), 4000.0, "A"},
                                      {d(2005, 3, 30), 3000.0, "D"}, {d(2005, 4, 2), 20000.0, "A"},
                                      {d(2005, 12, 31), 100.0, "A"}});
        for (auto [code, text] : {std::pair{"BADSI01", "ROSSI MARIO"}, {"BADSI11", "BANCA DI PROVA"}, {"BADSI12", "123456"}})
            modVORComune::Chiave_Scrivi(f.conto(), QLatin1String(code), QString::fromLatin1(text), modVORComune::KeyText);
        env.openAccount();
        w = fixture::openRecalcWindow(f, [] { return 3; });
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        ASSERT_TRUE(w->risultati().completed()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    }
    int dayRows() const { return w->risultati().rstRicalcolo->recordCount() - 1; }

    // The preview the print opened (closed by the caller).
    static report::ReportPreview* preview() { return fixture::nextPreview(0); }
};

// Runs `act` on the next modal window of type T once it shows and, for the chart, once
// its first drawing is over.
template <typename T>
void whenShown(std::function<void(T&)> act) {
    std::function<bool(T&)> ready;
    if constexpr (std::is_same_v<T, frmVORRicalcoloGrafico>)
        ready = [](T& w) { return w.Frame2->isVisible(); };
    fixture::onModal<T>(std::move(act), ready);
}

// Where on a rendered chart the colour shows.
bool shows(const chart::ChartView& view, const QColor& colour) {
    QImage img(900, 500, QImage::Format_RGB32);
    QPainter p(&img);
    chart::render(p, QRectF(img.rect()), view.chart());
    p.end();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour) return true;
    return false;
}

TEST_F(RecalcSideWindows, ChartCurvesTypesScaleRangeAndSettings) {
    bool ran = false;
    whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
        ran = true;
        const chart::Chart& c = g.MSChart1->chart();
        const bool drawn = QTest::qWaitFor([&] { return c.data().rowCount() > 0 && g.Frame2->isVisible(); });
        if (!drawn) g.close();
        ASSERT_TRUE(drawn) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
        EXPECT_EQ(g.windowTitle(), "VOR - Visualizzazione Grafica Ricalcolo ");
        EXPECT_TRUE(g.isMaximized());
        // The command bar about its design 1185 twips high, "&Rurirido" and "&Stampa" on its
        // last line at the right end, the chart under it.
        EXPECT_NEAR(g.Frame4->height(), modVORComune::toPixels(1185), 4);
        EXPECT_LT(g.cmdRurirido->geometry().right(), g.cmdStampa->x());
        EXPECT_EQ(g.cmdRurirido->y(), g.cmdStampa->y());
        EXPECT_LE(g.cmdStampa->geometry().bottom(), g.Frame4->height());
        ASSERT_EQ(g.listCurve->count(), 4);
        ASSERT_EQ(g.cmbTipoGrafico->count(), 9);
        EXPECT_EQ(g.cmbTipoGrafico->currentText(), "Linee 2D");
        EXPECT_EQ(g.DTPicker1->Value(), d(2004, 11, 15));
        EXPECT_EQ(g.DTPicker2->Value(), d(2005, 12, 31));
        EXPECT_EQ(c.data().rowCount(), dayRows());
        EXPECT_EQ(c.title, "ROSSI MARIO BANCA DI PROVA C/C 123456");
        ASSERT_EQ(c.seriesCount(), 4);
        EXPECT_EQ(c.series(1).legendText, "INTERESSI CAPITALIZZATI");
        EXPECT_EQ(c.series(3).penColour, QColor(255, 255, 0));
        // The first row's balance in Euro, whatever the currency shown; the automatic
        // bounds in the scale boxes.
        EXPECT_EQ(c.data().value(0, 0), -10000.0);
        EXPECT_EQ(c.data().value(0, 1), 0.0);  // nothing capitalised: an empty text
        EXPECT_EQ(vb::ParseNumber(g.txtInizioScala->text()), c.limits().minimum);
        EXPECT_EQ(vb::ParseNumber(g.txtFineScala->text()), c.limits().maximum);
        EXPECT_LT(c.limits().minimum, -10000);

        // A redraw's bar: sized to the rows before it moves, then a step per row.
        // It lies from the curve list to "&Rurirido", on the buttons' line, over the rest.
        std::vector<int> values;
        int maximum = -1;
        QRect where;
        const QMetaObject::Connection seen =
            QObject::connect(g.ProgressBar1, &QProgressBar::valueChanged, &g, [&](int v) {
                if (values.empty()) maximum = g.ProgressBar1->maximum();
                values.push_back(v);
                if (g.ProgressBar1->isVisible()) where = g.ProgressBar1->geometry();
            });
        QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
        QObject::disconnect(seen);
        std::vector<int> steps(static_cast<std::size_t>(dayRows()));
        std::iota(steps.begin(), steps.end(), 0);
        EXPECT_EQ(maximum, dayRows());
        EXPECT_EQ(values, steps);
        EXPECT_EQ(where.left(), g.listCurve->geometry().right() + 1);
        EXPECT_EQ(where.right(), g.cmdRurirido->x() - modVORComune::toPixels(20) - 1);
        EXPECT_EQ(where.top(), g.cmdRurirido->y());

        // A curve unticked: its column empty, its series and legend kept.
        g.listCurve->item(0)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
        ASSERT_EQ(c.seriesCount(), 4);
        EXPECT_EQ(c.series(0).legendText, "SALDI");
        for (int r = 0; r < c.data().rowCount(); ++r) EXPECT_FALSE(c.data().value(r, 0).has_value());
        EXPECT_TRUE(c.data().value(0, 3).has_value());
        g.listCurve->item(0)->setCheckState(Qt::Checked);

        // Every chart type draws the balance's red somewhere.
        const chart::Type types[] = {chart::Type::Line,   chart::Type::Bar,   chart::Type::Area,
                                     chart::Type::Pie,    chart::Type::Step,  chart::Type::Line3D,
                                     chart::Type::Bar3D,  chart::Type::Area3D, chart::Type::Step3D};
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            g.cmbTipoGrafico->setCurrentIndex(i);
            QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
            EXPECT_EQ(c.type, types[i]);
            EXPECT_TRUE(shows(*g.MSChart1, QColor(255, 0, 0)));
        }
        g.cmbTipoGrafico->setCurrentIndex(0);

        // Title, legend and the X grid hidden.
        for (int k : {0, 1, 2}) g.Check1[k]->setChecked(false);
        QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
        EXPECT_TRUE(c.title.isEmpty());
        EXPECT_FALSE(c.showLegend);
        EXPECT_EQ(c.axisX.majorGrid, chart::PenStyle::Null);
        EXPECT_NE(c.axisY.majorGrid, chart::PenStyle::Null);
        for (int k : {0, 1, 2}) g.Check1[k]->setChecked(true);

        // A manual scale of 20 to 100 over the pickers' range.
        QTest::mouseClick(g.Check1[4], Qt::LeftButton);
        EXPECT_TRUE(g.txtInizioScala->isEnabled());
        EXPECT_TRUE(g.DTPicker1->isEnabled());
        g.txtInizioScala->setText("20");
        g.txtFineScala->setText("100");
        g.DTPicker1->setValue(d(2005, 2, 10));
        g.DTPicker2->setValue(d(2005, 3, 30));
        QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
        EXPECT_FALSE(c.valueScale.automatic);
        EXPECT_EQ(c.limits().minimum, 20);
        EXPECT_EQ(c.limits().maximum, 100);
        EXPECT_EQ(c.data().label(0), "10/02/2005");
        EXPECT_EQ(c.data().label(c.data().rowCount() - 1), "30/03/2005");

        // A range without rows fails the drawing: the standard box, the chart shown again
        // as it was.
        const int righe = c.data().rowCount();
        g.DTPicker1->setValue(d(2005, 12, 1));
        g.DTPicker2->setValue(d(2005, 12, 2));
        QTest::mouseClick(g.cmdRurirido, Qt::LeftButton);
        EXPECT_EQ(c.data().rowCount(), righe);
        EXPECT_TRUE(g.Frame2->isVisible());
        EXPECT_FALSE(g.ProgressBar1->isVisible());
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_TRUE(prompt.messages()[0].text.endsWith("Operazione: Ruriridomento Grafico\r\n"))
            << prompt.messages()[0].text.toStdString();
        prompt.clear();
        QTest::mouseClick(g.Check1[4], Qt::LeftButton);

        // The settings dialog: blue and dashed for the balance, closed by its close box.
        whenShown<frmVORGraficiSet>([](frmVORGraficiSet& s) {
            EXPECT_EQ(s.nGrafico, 1);
            EXPECT_EQ(s.cmbCurva->count(), 4);
            s.cmbCurva->setCurrentIndex(0);
            s.Option3[18]->click();
            s.Option1[1]->click();
            s.close();
        });
        QTest::mouseClick(g.cmdImposta, Qt::LeftButton);
        EXPECT_EQ(c.series(0).penColour, QColor(0, 0, 255));
        EXPECT_EQ(c.series(0).penStyle, chart::PenStyle::Dashed);
        // Back on the automatic scale: the whole period whatever the pickers, and the
        // boxes keep the bounds typed.
        EXPECT_TRUE(c.valueScale.automatic);
        EXPECT_EQ(c.data().rowCount(), dayRows());
        EXPECT_EQ(g.DTPicker1->Value(), d(2005, 12, 1));
        EXPECT_EQ(g.txtInizioScala->text(), "20");
        EXPECT_EQ(g.txtFineScala->text(), "100");
        EXPECT_FALSE(shows(*g.MSChart1, QColor(255, 0, 0)));
        g.close();
    });
    QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Coming back to the chart from another of the program's windows draws it again with the
// choices made meanwhile; being shown, or back from a box over it, draws nothing.
TEST_F(RecalcSideWindows, ChartIsDrawnAgainAtEveryActivation) {
    bool ran = false;
    whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
        ran = true;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        const chart::Chart& c = g.MSChart1->chart();
        ASSERT_TRUE(c.data().value(0, 0).has_value());
        g.listCurve->item(0)->setCheckState(Qt::Unchecked);
        const auto leaveFor = [&g](QWidget& other) {
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            other.close();
            g.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&g));
            QTest::qWait(50);
        };
        QMessageBox box(QMessageBox::Critical, QStringLiteral("VOR"), QStringLiteral("Errore"), QMessageBox::Ok, &g);
        box.setWindowModality(Qt::WindowModal);
        leaveFor(box);
        EXPECT_TRUE(c.data().value(0, 0).has_value());
        QWidget other(&g, Qt::Window);
        leaveFor(other);
        EXPECT_FALSE(c.data().value(0, 0).has_value());
        EXPECT_TRUE(c.data().value(0, 3).has_value());
        EXPECT_TRUE(g.Frame2->isVisible());
        EXPECT_TRUE(prompt.messages().empty());
        g.close();
    });
    QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Only the capitalisation days, their dates on the axis.
TEST_F(RecalcSideWindows, ChartOfTheCapitalisationDays) {
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    bool ran = false;
    whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
        ran = true;
        const chart::Chart& c = g.MSChart1->chart();
        const bool drawn = QTest::qWaitFor([&] { return c.data().rowCount() > 0; });
        if (!drawn) g.close();
        ASSERT_TRUE(drawn) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
        QStringList labels;
        for (int r = 0; r < c.data().rowCount(); ++r) labels << c.data().label(r);
        EXPECT_EQ(labels, QStringList({"31/12/2004", "31/03/2005", "30/06/2005", "30/09/2005", "31/12/2005"}));
        // The capitalised interest read back from its Euro text.
        const wa::WorkArea& giorni = *w->risultati().rstRicalcolo;
        for (int r = 0; r < giorni.recordCount(); ++r)
            if (giorni.rowAt(r).getText(Ric::XXX_DataValuta) == "31/12/2004") {
                const QString text = giorni.rowAt(r).getText(Ric::XXX_VEInteressiCap);
                ASSERT_FALSE(text.isEmpty());
                EXPECT_EQ(c.data().value(0, 1), vb::ParseNumber(text));
                EXPECT_NE(c.data().value(0, 1), 0.0);
            }
        g.close();
    });
    QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Closing the chart shows the result again from its first row, with the view the box
// asks for.
TEST_F(RecalcSideWindows, ClosingTheChartReturnsTheGridToItsFirstRow) {
    for (const bool soloCapitalizzazioni : {false, true}) {
        SCOPED_TRACE(soloCapitalizzazioni);
        if (w->Check1->isChecked() != soloCapitalizzazioni) QTest::mouseClick(w->Check1, Qt::LeftButton);
        const int rows = w->risultati().rstRicalcolo->recordCount();
        ASSERT_GT(rows, 2);
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(rows - 1));
        ASSERT_EQ(w->grdDataGrid1->currentRow(), rows - 1);
        bool ran = false;
        whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
            ran = true;
            g.close();
        });
        QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->grdDataGrid1->currentRow(), 0);
        EXPECT_EQ(w->risultati().rstRicalcolo->recordCount(), rows);
        EXPECT_EQ(w->risultati().rstRicalcolo->hasFilter(), soloCapitalizzazioni);
    }
}

// Leaving a date or a scale box with a value out of bounds keeps the focus there.
TEST_F(RecalcSideWindows, ChartRefusesDatesAndScalesOutOfBounds) {
    struct Case {
        const char* what;
        vb::Date dal, al;
        const char *inizio, *fine;
        int field;  // 0 start date, 1 end date, 2 start of scale, 3 end of scale
        bool accepted;
    };
    const Case cases[] = {
        {"scale 20 to 100", d(2004, 11, 15), d(2005, 12, 31), "20", "100", 3, true},
        {"scale 20 to 10", d(2004, 11, 15), d(2005, 12, 31), "20", "10", 3, false},
        {"scale 20 to 20", d(2004, 11, 15), d(2005, 12, 31), "20", "20", 3, false},
        {"decimal start", d(2004, 11, 15), d(2005, 12, 31), "-20,5", "100", 2, true},
        {"start not a number", d(2004, 11, 15), d(2005, 12, 31), "abc", "100", 2, false},
        {"start date inside", d(2005, 1, 10), d(2005, 12, 31), "20", "100", 0, true},
        {"start date before the data", d(2004, 11, 14), d(2005, 12, 31), "20", "100", 0, false},
        {"end date after the data", d(2004, 11, 15), d(2006, 1, 1), "20", "100", 1, false},
        {"end date before the start", d(2005, 3, 1), d(2005, 2, 1), "20", "100", 1, false},
        {"end date on the start", d(2005, 3, 1), d(2005, 3, 1), "20", "100", 1, true},
    };
    bool ran = false;
    whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
        ran = true;
        QApplication::setActiveWindow(&g);
        QTest::mouseClick(g.Check1[4], Qt::LeftButton);  // manual scale
        QWidget* fields[] = {g.DTPicker1->lineEdit(), g.DTPicker2->lineEdit(), g.txtInizioScala, g.txtFineScala};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            g.cmbTipoGrafico->setFocus();
            QTest::qWait(10);
            g.DTPicker1->setValue(c.dal);
            g.DTPicker2->setValue(c.al);
            g.txtInizioScala->setText(QString::fromUtf8(c.inizio));
            g.txtFineScala->setText(QString::fromUtf8(c.fine));
            fields[c.field]->setFocus();
            QTest::qWait(10);
            g.cmbTipoGrafico->setFocus();
            QTest::qWait(20);
            EXPECT_EQ(QApplication::focusWidget() == g.cmbTipoGrafico, c.accepted);
            if (!c.accepted) {
                // put right, so the next case starts clean
                g.DTPicker1->setValue(d(2004, 11, 15));
                g.DTPicker2->setValue(d(2005, 12, 31));
                g.txtInizioScala->setText("20");
                g.txtFineScala->setText("100");
            }
        }
        EXPECT_TRUE(prompt.messages().empty());
        g.close();
    });
    QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// "&Impostazioni" takes the focus on its click: the end date typed and left for it meets
// the box's and the window's checks before the settings open, and a date that passes is
// the one the drawing after them reads.
TEST_F(RecalcSideWindows, ChartSettingsActOnTheDateTypedOrStopAtItsCheck) {
    struct Case {
        const char* typed;
        QStringList boxes;
        bool opened;
        QString lastDay;  // of the drawing that follows the settings
    };
    const Case cases[] = {
        {"31022005", {QStringLiteral("Data non valida: 31/02/2005")}, false, {}},
        {"01012006", {}, false, {}},  // after the data: the window's check, which puts the focus back
        {"01032005", {}, true, QStringLiteral("10/02/2005")},  // the last day row up to it
    };
    bool ran = false;
    whenShown<frmVORRicalcoloGrafico>([&](frmVORRicalcoloGrafico& g) {
        ran = true;
        QApplication::setActiveWindow(&g);
        QTest::mouseClick(g.Check1[4], Qt::LeftButton);  // manual scale
        g.txtInizioScala->setText("20");
        g.txtFineScala->setText("100");
        int opened = 0;
        g.apriImpostazioni = [&](int) { ++opened; return true; };
        QLineEdit* edit = g.DTPicker2->lineEdit();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            opened = 0;
            g.DTPicker2->setValue(d(2005, 12, 31));
            g.cmbTipoGrafico->setFocus();
            QTest::qWait(10);
            edit->setFocus(Qt::TabFocusReason);
            QTest::qWait(10);
            prompt.clear();
            QTest::keyClicks(edit, QString::fromLatin1(c.typed));
            QTest::mouseClick(g.cmdImposta, Qt::LeftButton);
            QTest::qWait(20);
            QStringList boxes;
            for (const auto& m : prompt.messages()) boxes << m.text;
            EXPECT_EQ(boxes.join(" ; ").toStdString(), c.boxes.join(" ; ").toStdString());
            EXPECT_EQ(opened, c.opened ? 1 : 0);
            if (c.opened) {
                const chart::DataTable& data = g.MSChart1->chart().data();
                ASSERT_GT(data.rowCount(), 0);
                EXPECT_EQ(data.label(data.rowCount() - 1), c.lastDay);
            } else if (c.boxes.isEmpty()) {
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
        }
        g.close();
    });
    QTest::mouseClick(w->cmdGrafico, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// The column widths kept for the window are read (0 keeps the design width); closing
// writes nothing back.
TEST_F(RecalcSideWindows, QuartersReadTheirKeptWidthsAndWriteNothing) {
    using namespace modVORRegistry;
    const WindowGeometry g(QStringLiteral("VOR_RICALCOLO_TRIMESTRE"));
    Reg_Scrivi(g.keyPath(), QStringLiteral("VOR_RICALCOLO_TRIMESTRE02_WIDTH"), 3000, REG_DWORD, HKEY_CURRENT_USER);
    Reg_Scrivi(g.keyPath(), QStringLiteral("VOR_RICALCOLO_TRIMESTRE03_WIDTH"), 0, REG_DWORD, HKEY_CURRENT_USER);
    bool ran = false;
    whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
        ran = true;
        EXPECT_EQ(q.grdDataGrid1->columnWidth(2), modVORComune::toPixels(3000));
        EXPECT_EQ(q.grdDataGrid1->columnWidth(3), modVORComune::toPixels(1931));
        q.grdDataGrid1->setColumnWidth(1, 300);
        q.close();
    });
    QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
    EXPECT_TRUE(ran);
    for (const char* name : {"TOP", "WIDTH", "VOR_RICALCOLO_TRIMESTRE01_WIDTH"})
        EXPECT_EQ(Reg_Leggi(g.keyPath(), QLatin1String(name), HKEY_CURRENT_USER), vb::Variant()) << name;
}

// The kept geometry: a size only with HEIGHT and WIDTH both set, a place only with TOP and
// LEFT both set; otherwise the design's size and the centred place of a window with none kept.
TEST_F(RecalcSideWindows, QuartersTakeTheirKeptPlaceAndSizeOnlyWhenWhole) {
    using namespace modVORRegistry;
    const WindowGeometry g(QStringLiteral("VOR_RICALCOLO_TRIMESTRE"));
    auto opened = [&](std::initializer_list<std::pair<const char*, int>> kept) {
        for (const char* name : {"TOP", "LEFT", "HEIGHT", "WIDTH"})
            Reg_Scrivi(g.keyPath(), QLatin1String(name), 0, REG_DWORD, HKEY_CURRENT_USER);
        for (const auto& [name, twips] : kept)
            Reg_Scrivi(g.keyPath(), QLatin1String(name), twips, REG_DWORD, HKEY_CURRENT_USER);
        QRect at;
        whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
            at = q.frameGeometry();
            q.close();
        });
        QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
        return at;
    };
    const QRect design = opened({});
    ASSERT_TRUE(design.isValid());
    EXPECT_EQ(opened({{"TOP", 0}, {"LEFT", 1500}, {"HEIGHT", 6000}, {"WIDTH", 0}}), design);
    const QRect whole = opened({{"TOP", 1500}, {"LEFT", 1200}, {"HEIGHT", 6000}, {"WIDTH", 9000}});
    EXPECT_EQ(whole.topLeft(), QPoint(modVORComune::toPixels(1200), modVORComune::toPixels(1500)));
    EXPECT_EQ(whole.size(), QSize(modVORComune::toPixels(9000), modVORComune::toPixels(6000)));
}

// The header across the top, 100 twips short of the right edge, the grid 30 twips under
// it as wide, 400 twips short of the bottom, at every size.
TEST_F(RecalcSideWindows, QuartersHeaderAndGridFollowTheWindow) {
    using modVORComune::toPixels;
    bool ran = false;
    whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
        ran = true;
        for (const QSize size : {QSize(700, 500), QSize(900, 420)}) {
            q.resize(size);
            QApplication::processEvents();
            const QRect head = q.frmTestata->geometry(), grid = q.grdDataGrid1->geometry();
            // the room the design leaves, its part inside the frame
            const QSize upTo = shell::insideUpTo(&q, QSize(100, 400));
            EXPECT_EQ(head.topLeft(), QPoint(0, 0));
            EXPECT_EQ(head.width(), upTo.width());
            EXPECT_EQ(grid.left(), 0);
            EXPECT_EQ(grid.top(), head.height() + toPixels(30));
            EXPECT_EQ(grid.width(), head.width());
            EXPECT_EQ(grid.bottom() + 1, upTo.height());
        }
        q.close();
    });
    QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Coming back to the window from another of its windows (the preview) builds the
// quarters again from the day rows, unfiltered whatever "Visualizza solo i Trimestri
// Movimentati" shows; being shown, ticked or back from a box over it builds nothing.
TEST_F(RecalcSideWindows, QuartersAreBuiltAgainUnfilteredAtEveryActivation) {
    bool ran = false;
    whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
        ran = true;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&q));
        const wa::WorkArea* first = q.rstTemp.get();
        QTest::mouseClick(q.Check1, Qt::LeftButton);
        EXPECT_EQ(q.grdDataGrid1->workArea()->recordCount(), 3);
        const auto leaveFor = [&q](QWidget& other) {
            other.show();
            other.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
            other.close();
            q.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&q));
            QTest::qWait(20);
        };
        QMessageBox box(QMessageBox::Critical, QStringLiteral("VOR"), QStringLiteral("Errore"), QMessageBox::Ok, &q);
        box.setWindowModality(Qt::WindowModal);
        leaveFor(box);
        EXPECT_EQ(q.rstTemp.get(), first);
        EXPECT_EQ(q.grdDataGrid1->workArea()->recordCount(), 3);

        q.ProgressBar->setValue(0);
        QWidget preview(&q, Qt::Window);
        leaveFor(preview);
        EXPECT_NE(q.rstTemp.get(), first);
        EXPECT_TRUE(q.Check1->isChecked());
        EXPECT_EQ(q.grdDataGrid1->workArea().get(), q.rstTemp.get());
        EXPECT_EQ(q.grdDataGrid1->workArea()->recordCount(), 5);
        EXPECT_EQ(q.ProgressBar->value(), w->risultati().rstRicalcolo->recordCount() - 1);
        EXPECT_TRUE(prompt.messages().empty());
        q.close();
    });
    QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// A write that fails shows its box and launches nothing, and leaves the table empty: the
// previous printout's rows are gone, and so are the quarters stored before the failure.
TEST_F(RecalcSideWindows, QuartersPrintThatCannotWrite) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_ElabTrimestrale (CET_Trimestre) VALUES ('PRIMA')"));
    f.conto().exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON VOR_ElabTrimestrale "
                                  "WHEN (SELECT COUNT(*) FROM VOR_ElabTrimestrale) >= 1 "
                                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    bool ran = false;
    whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
        ran = true;
        EXPECT_TRUE(q.grdDataGrid1->setCurrentRow(4));
        int rowAtBox = -1;
        prompt.atBox = [&] { rowAtBox = q.grdDataGrid1->currentRow(); };
        QTest::mouseClick(q.cmdPrint, Qt::LeftButton);
        EXPECT_EQ(preview(), nullptr);
        EXPECT_EQ(rowAtBox, 1);  // the second overdrawn quarter, which could not be stored
        prompt.atBox = nullptr;
        q.close();
    });
    QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
    EXPECT_TRUE(ran);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: 80040E2F\r\ndisk full"),
                                    QStringLiteral("\r\nOperazione: Salvataggio Dati per Stampa\r\n")));
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT CET_Trimestre FROM VOR_ElabTrimestrale")),
              QStringList{});
}

TEST_F(RecalcSideWindows, QuartersFilterCurrencyAndPrint) {
    const wa::WorkArea& giorni = *w->risultati().rstRicalcolo;
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        support::Ambiente().setValutaLire(lire);
        bool ran = false;
        whenShown<frmVORRicalcoloTrimestre>([&](frmVORRicalcoloTrimestre& q) {
            ran = true;
            ASSERT_TRUE(q.rstTemp);
            const wa::WorkArea& t = *q.rstTemp;
            EXPECT_EQ(q.windowTitle(), "VOR - Massimo Scoperto per Trimestre");
            // 2004/4 to 2005/4: the interest capitalised on 01/01 makes 2005/1 the deepest;
            // 2005/2 overdrawn for its first day only.
            ASSERT_EQ(t.recordCount(), 5);
            EXPECT_EQ(t.rowAt(0).getText(Msc::XXX_Trimestre), " 2004/ 4");
            EXPECT_EQ(t.rowAt(0).getText(Msc::XXX_DataValuta), "15/11/2004");
            EXPECT_EQ(t.rowAt(0).getText(Msc::XXX_DataValutaFine), "31/12/2004");
            EXPECT_EQ(t.rowAt(0).getDouble(Msc::XXX_VESaldi), -10000);
            EXPECT_EQ(t.rowAt(0).getInt(Msc::XXX_NMassimo), recalc::kMassimoAnno);
            EXPECT_EQ(t.rowAt(1).getText(Msc::XXX_DataValuta), "01/01/2005");
            EXPECT_EQ(t.rowAt(1).getInt(Msc::XXX_NMassimo), recalc::kMassimoPeriodo);
            EXPECT_EQ(t.rowAt(2).getText(Msc::XXX_DataValutaFine), "02/04/2005");
            EXPECT_EQ(t.rowAt(3).getInt(Msc::XXX_NGiorni), 0);
            EXPECT_EQ(q.grdDataGrid1->column(5).visible, lire);
            EXPECT_EQ(q.grdDataGrid1->column(6).visible, !lire);
            // The window's rows are its own: the recalculation keeps its cursor and filter.
            EXPECT_FALSE(giorni.hasFilter());
            // The bar, never hidden, stepped once per day row out of every row.
            EXPECT_EQ(q.ProgressBar->maximum(), giorni.recordCount());
            EXPECT_EQ(q.ProgressBar->value(), giorni.recordCount() - 1);

            QTest::mouseClick(q.Check1, Qt::LeftButton);
            EXPECT_EQ(q.grdDataGrid1->workArea()->recordCount(), 3);
            // The print: the three overdrawn quarters, filter on and off; the grid ends on
            // the first quarter whichever the user was on.
            for (int pass = 0; pass < 2; ++pass) {
                EXPECT_TRUE(q.grdDataGrid1->setCurrentRow(2));
                q.RICT_Stampa();
                EXPECT_EQ(q.grdDataGrid1->currentRow(), 0);
                report::ReportPreview* p = preview();
                ASSERT_NE(p, nullptr) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
                EXPECT_EQ(p->windowTitle(), "VOR - Massimo Scoperto per Trimestre");
                EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_ElabTrimestrale").toLongLong(), 3);
                EXPECT_EQ(q.ProgressBar->value(), q.rstTemp->recordCount());  // a step per quarter shown
                EXPECT_EQ(f.conto().scalar("SELECT CET_GiorniV FROM VOR_ElabTrimestrale ORDER BY CET_ID").toLongLong(),
                          recalc::kMassimoAnno);
                const QString pdf = f.folder() + (lire ? "/lire.pdf" : "/euro.pdf");
                ASSERT_TRUE(p->document().writePdf(pdf));
                const QString text = fixture::pdfText(pdf);
                EXPECT_FALSE(fixture::lineWith(text, {"2004/ 4", "15/11/2004", "31/12/2004", "46",
                                                      lire ? "-19.362.700" : "-10.000,00", "*"})
                                 .isEmpty())
                    << text.toStdString();
                EXPECT_FALSE(fixture::lineWith(text, {"2005/ 1", "01/01/2005", "10/02/2005", "40", "*", "*"}).isEmpty())
                    << text.toStdString();
                if (!lire && pass == 0)
                    fixture::expectGolden(
                        QStringLiteral(VOR_SOURCE_DIR "/tests/recalculation_ui/golden/VOR_MASSIMOSCOPERTO.txt"), text);
                delete p;
                QTest::mouseClick(q.Check1, Qt::LeftButton);
            }
            EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
            q.close();
        });
        QTest::mouseClick(w->cmdTrimestre, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
}

}  // namespace
