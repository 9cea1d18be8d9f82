// The statement summary's layout, its per-type counts and edit boxes over hand-made
// day rows; the summary kind chooser's keys; the movement-type list's filters.

#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "elaboration/frmVORElaborazioneStampa.h"
#include "elaboration/frmVORRiepilogo.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTipoMovimento.h"
#include "elaboration/frmVORTotali.h"
#include "elaboration/riepiloghi.h"
#include "engine/dayrows.h"
#include "engine/movements.h"
#include "engine/results.h"
#include "platform/grid.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using fixture::d;
using modVORComune::toPixels;
namespace Day = engine::Day;
namespace Mov = engine::Mov;

TEST(RiepilogoDisposizione, ButtonsUnderTheShorterColumnWindowAsHighAsTheTaller) {
    struct Case {
        riepilogo::Cornici cornici;
        bool sottoSinistra;
        int pulsantiTop, altezza;
    } cases[] = {
        {{}, true, 5190, 9490},                                       // designed frames: R 8175 >= L 5190
        {{.debitore = 9000}, true, 5190, 13375},                      // many debtor periods
        {{.creditore = 6555}, false, 8175, 10315},                    // L 9000 > R 8175
        {{.creditore = 5730}, true, 8175, 9490},                      // equal columns: under the left one
        {{.creditore = 1980, .debitore = 1500}, true, 4425, 5875},    // both grids fitted to few rows
    };
    for (const Case& c : cases) {
        const riepilogo::Disposizione got = riepilogo::Disponi(c.cornici);
        EXPECT_EQ(got.sottoSinistra, c.sottoSinistra) << c.altezza;
        EXPECT_EQ(got.pulsantiTop, c.pulsantiTop) << c.altezza;
        EXPECT_EQ(got.altezza, c.altezza);
    }
}

TEST(RiepilogoDisposizione, RateGridsShrinkRoundTheirRows) {
    // Row and heading 240 twips high.
    struct Case {
        int righe, griglia, cornice;
        int grigliaAttesa, corniceAttesa;
    } cases[] = {
        {5, 2535, 2745, 1680, 1980},   // creditor: two periods, total, withholding, net
        {9, 2535, 2745, 2640, 2940},   // taller than designed, still fitted
        {10, 2535, 2745, 2535, 2745},  // no room to spare: the grid scrolls
        {3, 4845, 5115, 1200, 1500},   // debtor: two periods and the total
        {25, 4845, 5115, 4845, 5115},
        {0, 4845, 5115, 480, 780},
    };
    for (const Case& c : cases) {
        const riepilogo::Adattamento a = riepilogo::Adatta(c.righe, 240, 240, c.griglia, c.cornice);
        EXPECT_EQ(a.griglia, c.grigliaAttesa) << c.righe;
        EXPECT_EQ(a.cornice, c.corniceAttesa) << c.righe;
    }
}

class FinestraRiepilogo : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override { support::Ambiente().setValutaLire(false); }
    void TearDown() override { support::Ambiente().setValutaLire(false); }

    // Day rows from 01/01/2010 on, one every 10 days: (debit rate, balance) each; the
    // closing row follows. Debit rows carry their numbers and interest.
    static std::shared_ptr<wa::WorkArea> giorni(const std::vector<std::pair<double, double>>& righe) {
        std::vector<engine::DayRow> rows;
        vb::Date data = d(2010, 1, 1);
        for (auto [tasso, saldo] : righe) {
            engine::DayRow r;
            r.date = data;
            r.giorni = 10;
            r[Day::XXX_PInteresseD] = tasso;
            for (auto [vl, ve] : {std::pair{Day::XXX_VLSaldi, Day::XXX_VESaldi}}) {
                r[vl] = saldo * 1936.27;
                r[ve] = saldo;
            }
            if (saldo < 0) {
                r[Day::XXX_VENumeriD] = -saldo * 10;
                r[Day::XXX_VLNumeriD] = -saldo * 10 * 1936.27;
                r[Day::XXX_VEInteresseD] = -saldo * 10 * tasso / 36500;
                r[Day::XXX_VLInteresseD] = -saldo * 10 * tasso / 36500 * 1936.27;
            }
            rows.push_back(r);
            data += 10;
        }
        engine::DayRow totale;
        totale.isTotal = true;
        rows.push_back(totale);
        auto area = engine::CreaWorkArea();
        engine::writeDayRows(rows, *area);
        return area;
    }

    static std::shared_ptr<wa::WorkArea> tipi(const std::vector<std::tuple<int, const char*, int, int>>& righe) {
        auto a = std::make_shared<wa::WorkArea>(engine::WorkAreaTotaliTipo());
        for (auto [id, codice, totali, conSpese] : righe) {
            a->addNew();
            a->setInt(engine::Tot::Top_ID, id);
            a->setText(engine::Tot::Codice, QString::fromUtf8(codice));
            a->setInt(engine::Tot::Top_OperazionE, totali);
            a->setInt(engine::Tot::Top_OperazionC, conSpese);
        }
        a->moveFirst();
        return a;
    }

    frmVORRiepilogo& apri(std::shared_ptr<wa::WorkArea> righe, int tEl = 1,
                          std::vector<riepilogo::Condizione> condizioni = {}) {
        w = std::make_unique<frmVORRiepilogo>();
        w->rstTemp = std::move(righe);
        w->rstTotaliTipo = totaliTipo;
        w->TEl = tEl;
        w->Costruisci(condizioni);
        w->show();
        return *w;
    }

    static QRect in(QWidget* frame) { return frame->geometry(); }

    fixture::FreshRegistry registry;
    std::shared_ptr<wa::WorkArea> totaliTipo;
    std::unique_ptr<frmVORRiepilogo> w;
};

TEST_F(FinestraRiepilogo, FramesFollowTheirRowsAndTheButtonsTheShorterColumn) {
    // Few rows: both grids fitted, the frames stacked without gaps, the buttons under the
    // shorter column and nothing cut at the bottom.
    frmVORRiepilogo& r = apri(giorni({{5, -1000}, {7, -2000}}), 2);
    EXPECT_EQ(r.windowTitle(), "VOR - Riepilogo Estratto Conto per Data Contabile");
    EXPECT_LT(r.cornici().creditore, 2745);
    EXPECT_LT(r.cornici().debitore, 5115);
    EXPECT_EQ(r.TDBGridD->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(in(r.Frame3).top(), in(r.Frame2).bottom() + 1);
    EXPECT_EQ(in(r.Frame4).top(), in(r.Frame3).bottom() + 1);
    EXPECT_EQ(in(r.Frame5).top(), in(r.Frame1).bottom() + 1);
    const bool sinistra = in(r.Frame5).bottom() <= in(r.Frame4).bottom();
    EXPECT_EQ(in(r.Frame6).left(), sinistra ? 0 : in(r.Frame2).left());
    EXPECT_EQ(in(r.Frame6).top(), (sinistra ? in(r.Frame5) : in(r.Frame4)).bottom() + 1);
    EXPECT_LE(in(r.Frame6).bottom(), r.height());
    EXPECT_LE(std::max(in(r.Frame5).bottom(), in(r.Frame4).bottom()), r.height());
    // The two commands are picture buttons in their small face.
    for (QPushButton* b : {r.cmdStampa, r.cmdChiudi}) {
        EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        EXPECT_EQ(b->font().family(), "Small Fonts");
        EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 6);
    }
    EXPECT_EQ(r.cmdStampa->text(), "&Stampa Riepilogo");
    EXPECT_EQ(r.cmdChiudi->text(), "&Chiudi");

    // Many debtor periods: the debtor frame keeps its designed height and its grid scrolls.
    std::vector<std::pair<double, double>> molte;
    for (int i = 0; i < 30; ++i) molte.emplace_back(5 + i % 2, -1000);
    frmVORRiepilogo& m = apri(giorni(molte), 1);
    EXPECT_EQ(m.windowTitle(), "VOR - Riepilogo Estratto Conto per Data Valuta");
    EXPECT_EQ(m.cornici().debitore, 5115);
    EXPECT_EQ(in(m.Frame2).height(), toPixels(5115));
    EXPECT_GT(m.TDBGridD->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(in(m.Frame6).top(), in(m.Frame5).bottom() + 1);  // under the shorter, left, column
}

// An empty credit figure of a counted row gives the creditor's error box; the grid keeps
// the rows reached and its designed height.
TEST_F(FinestraRiepilogo, AnEmptyCreditFigureGivesTheCreditorsError) {
    auto righe = giorni({{5, -1000}, {5, 500}});
    righe->setValueAt(1, righe->fieldIndex(QStringLiteral("XXX_VENumeriC")), vb::Variant::null());
    prompt.clear();
    frmVORRiepilogo& r = apri(righe, 1, {{.data = d(2000, 1, 1), .pRitenuta = 27}});
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: Utilizzo non valido di Null\r\nin elaborazione Riepilogo EC - Creditori")));
    EXPECT_EQ(r.TDBGridA->workArea()->recordCount(), 0);
    EXPECT_EQ(r.dInteressiC, 0);
    EXPECT_EQ(r.cornici().creditore, 2745);
}

TEST_F(FinestraRiepilogo, PerTypeCountsShownEditedAndRecountedWhenHidden) {
    totaliTipo = tipi({{1, "VER", 12, 12}, {3, "SPE", 3, 3}, {5, "SAI", 7, 7}, {7, "CMS", 7, 0}});
    frmVORRiepilogo& r = apri(giorni({{5, -1000}}), 1, {{.data = d(2000, 1, 1), .pRitenuta = 27, .veSpeseConto = 25, .veSpeseOperazioni = 1.5}});
    EXPECT_EQ(r.txtNumeroOperazioni->text(), "15");
    EXPECT_DOUBLE_EQ(r.dSpese, 15 * 1.5 + 25);
    grid::DataGrid* g = r.TDBGrid1;
    EXPECT_FALSE(g->isVisible());
    r.cmdOperazioni->click();
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(g->verticalScrollBar()->maximum(), 0);  // heading and every row show
    // The headings read as they are, wrapped whole onto two lines in the narrow grid.
    EXPECT_EQ(g->model()->headerData(2, Qt::Horizontal).toString(), "Operazioni Totali");
    EXPECT_EQ(g->model()->headerData(3, Qt::Horizontal).toString(), "Operazioni con Spese");
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    for (int c : {2, 3}) {
        const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
        const QRect room = g->fontMetrics().boundingRect(QRect(0, 0, g->columnWidth(c) - 8, 1000),
                                                         Qt::AlignCenter | Qt::TextWordWrap, caption);
        EXPECT_LE(room.height(), g->horizontalHeader()->height() - 4) << caption.toStdString();
    }

    // A double click switches a type's charged count between none and all.
    EXPECT_TRUE(g->setCurrentRow(3));
    emit g->rowDoubleClicked(3);
    EXPECT_EQ(g->value(3).toLongLong(), 7);
    emit g->rowDoubleClicked(3);
    EXPECT_EQ(g->value(3).toLongLong(), 0);
    // Negative or not a number: refused.
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(3));
    g->editCurrentCell();
    ASSERT_TRUE(g->isEditing());
    for (const char* refused : {"-1", "abc"}) {
        g->setCurrentCellText(QString::fromUtf8(refused));
        EXPECT_FALSE(g->commitEdit()) << refused;
    }
    g->setCurrentCellText("10");
    EXPECT_TRUE(g->commitEdit());
    // Enter moves down and from the last row back to the first.
    EXPECT_TRUE(g->setCurrentRow(3));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 0);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->currentRow(), 1);

    // A count typed meanwhile is used until the grid is hidden, which recounts.
    r.txtNumeroOperazioni->setText("4");
    EXPECT_TRUE(r.Valida(r.txtNumeroOperazioni));
    EXPECT_DOUBLE_EQ(r.dSpese, 4 * 1.5 + 25);
    r.cmdOperazioni->click();
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(r.txtNumeroOperazioni->text(), "13");
    EXPECT_DOUBLE_EQ(r.dSpese, 13 * 1.5 + 25);
    EXPECT_EQ(r.lblInteressiD[3]->text(), "44,50");
}

TEST_F(FinestraRiepilogo, WithoutPerTypeTotalsTheGridIsEmptyAndTheCountZero) {
    frmVORRiepilogo& r = apri(giorni({{5, -1000}}));
    EXPECT_EQ(r.txtNumeroOperazioni->text(), "0");
    r.cmdOperazioni->click();
    EXPECT_TRUE(r.TDBGrid1->isVisible());
    EXPECT_EQ(r.TDBGrid1->model()->rowCount(), 0);
    r.cmdOperazioni->click();
    EXPECT_EQ(r.txtNumeroOperazioni->text(), "0");
}

TEST_F(FinestraRiepilogo, EditedBoxesCheckedAsTheyAreLeft) {
    frmVORRiepilogo& r = apri(giorni({{5, -1000}, {5, -3000}}), 1, {{.data = d(2000, 1, 1), .pMassScoperto = 0.5, .pRitenuta = 27}});
    ASSERT_EQ(r.lblNumeriX[0]->text(), "3.000,00");
    struct Case {
        QLineEdit* box;
        const char* typed;
        bool accepted;
        const char* shown;
    } cases[] = {
        {r.txtCommissioneXSEF, "1", true, "1,0000"},
        {r.txtCommissioneXSEF, "-2", false, "-2,0000"},
        {r.txtCommissioneXSEF, "abc", false, "abc"},
        {r.txtCommissioneXSEF, "", true, "0,0000"},
        {r.txtSpeseChiusura, " ", true, "0,00"},
        {r.txtCommissioneXSFF, "0,25", true, "0,2500"},
        {r.txtImportoOperazioni, "2", true, "2,00"},
        {r.txtSpeseChiusura, "-1", false, "-1,00"},
        {r.txtNumeroOperazioni, "12abc", true, "12"},
        {r.txtNumeroOperazioni, "abc", true, "0"},
        {r.txtNumeroOperazioni, "-3", false, "-3"},
    };
    for (const Case& c : cases) {
        prompt.clear();
        const double prima = r.dCommissioni + r.dSpese;
        c.box->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.Valida(c.box), c.accepted) << c.typed;
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.shown)) << c.typed;
        // No box either way; a refusal recomputes nothing.
        EXPECT_TRUE(prompt.messages().empty()) << c.typed;
        if (!c.accepted) {
            EXPECT_DOUBLE_EQ(r.dCommissioni + r.dSpese, prima) << c.typed;
        }
        c.box->setText(QString::fromUtf8(c.accepted ? c.shown : "0"));
        r.Valida(c.box);
    }
    r.txtCommissioneXSEF->setText("1");
    r.Valida(r.txtCommissioneXSEF);
    EXPECT_DOUBLE_EQ(r.dCommissioni, 30);
    EXPECT_EQ(r.lblInteresseX[2]->text(), "30,00");

    // Through the keyboard: Enter leaves the box as Tab, and a refused value keeps the focus.
    r.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r));
    r.txtCommissioneXSEF->setFocus();
    r.txtCommissioneXSEF->selectAll();
    QTest::keyClicks(r.txtCommissioneXSEF, "2");
    QTest::keyClick(r.txtCommissioneXSEF, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_NE(QApplication::focusWidget(), r.txtCommissioneXSEF);
    EXPECT_DOUBLE_EQ(r.dCommissioni, 60);
    r.txtCommissioneXSEF->setFocus();
    QTest::qWait(20);
    r.txtCommissioneXSEF->selectAll();
    QTest::keyClicks(r.txtCommissioneXSEF, "-1");
    QTest::keyClick(r.txtCommissioneXSEF, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(QApplication::focusWidget(), r.txtCommissioneXSEF);
    EXPECT_DOUBLE_EQ(r.dCommissioni, 60);
}

TEST_F(FinestraRiepilogo, CmsRowsWithoutAMaximumBlankInLireAtZeroInEuro) {
    for (bool lire : {false, true}) {
        support::Ambiente().setValutaLire(lire);
        // Never overdrawn: no maximum.
        frmVORRiepilogo& r = apri(giorni({{5, 1000}, {5, 2000}}), 1, {{.data = d(2000, 1, 1), .pMassScoperto = 0.5, .pRitenuta = 27}});
        EXPECT_EQ(r.lblDataX[0]->text(), lire ? "" : "01/01/2010") << lire;
        EXPECT_EQ(r.lblDataX[1]->text(), lire ? "" : "01/01/2010") << lire;
        EXPECT_EQ(r.txtCommissioneXSEF->text(), "0,0000") << lire;
        EXPECT_EQ(r.txtCommissioneXSFF->text(), lire ? "" : "0,0000") << lire;
        EXPECT_EQ(r.lblNumeriX[0]->text(), lire ? "" : "0,00") << lire;
        EXPECT_EQ(r.lblInteresseX[2]->text(), lire ? "0" : "0,00") << lire;
        EXPECT_DOUBLE_EQ(r.dCommissioni, 0);
    }
}

// A day row without a value date opens its period like any other, under its text; the
// build goes on to the total.
TEST_F(FinestraRiepilogo, DebtorRowsWithoutAValueDateOpenTheirPeriodAndTheBuildGoesOn) {
    for (bool lire : {false, true}) {
        support::Ambiente().setValutaLire(lire);
        prompt.clear();
        wa::WorkArea a({{"XXX_DataValuta", wa::FieldType::Text, 10},
                        {"XXX_Giorni", wa::FieldType::Int64},
                        {"XXX_PInteresseD", wa::FieldType::Float},
                        {"XXX_VLInteresseD", wa::FieldType::Double},
                        {"XXX_VEInteresseD", wa::FieldType::Double}});
        for (auto [data, tasso] : {std::pair{"01/01/2010", 5.0}, {"11/01/2010", 5.0}, {"", 7.0}, {"??", 6.0},
                                   {"21/01/2010", 6.0}, {"TOTALE", 0.0}}) {
            a.addNew();
            a.setText(0, QString::fromUtf8(data));
            a.setInt(1, QString::fromUtf8(data) == "TOTALE" ? 0 : 10);
            a.setDouble(2, tasso);
            a.setDouble(3, 1936.27);
            a.setDouble(4, 1);
        }
        frmVORRiepilogo& r = apri(std::make_shared<wa::WorkArea>(std::move(a)));
        EXPECT_TRUE(prompt.messages().empty()) << lire;
        const QStringList labels{"01/01/2010", "", "??", "TOTALI"};
        ASSERT_EQ(r.TDBGridD->model()->rowCount(), labels.size()) << lire;
        for (int i = 0; i < labels.size(); ++i)
            EXPECT_EQ(r.TDBGridD->model()->index(i, 0).data().toString(), labels[i]) << lire << i;
        EXPECT_DOUBLE_EQ(r.dInteressiD, lire ? 5 * 1936.27 : 5) << lire;
    }
}

// ---- the totals window ----

// The averages, the maximum and the granted credit lie on a light-yellow ground, the
// competences and the rates on a light-green band; the other rows on the window's own.
TEST_F(FinestraRiepilogo, TotalsRowsLieOnTheirGrounds) {
    frmVORTotali t;
    t.rstTemp = giorni({{5, -1000}, {5, 500}});
    t.Carica();
    t.show();
    QApplication::processEvents();
    const QImage image = t.grab().toImage();
    // Just right of the row's description, inside the ground that spans the row.
    auto ground = [&](int k) {
        const QRect r = t.lblDataR[k]->geometry();
        return image.pixelColor(QPoint(r.right() + 2, r.center().y()) * image.devicePixelRatio()).name();
    };
    const QString own = image.pixelColor(QPoint(2, t.lblDataR[0]->geometry().center().y())).name();
    for (int k : {5, 6, 10, 17}) EXPECT_EQ(ground(k), QStringLiteral("#ffffc0")) << k;
    for (int k : {12, 13, 14, 8, 15, 16}) EXPECT_EQ(ground(k), QStringLiteral("#c0ffc0")) << k;
    for (int k : {0, 1, 2, 3, 4, 7, 9}) EXPECT_EQ(ground(k), own) << k;
    // A warning of excluded movements takes its own place: the fixed window keeps its size.
    const QSize size = t.size();
    for (QLabel* warning : t.Picture1) warning->show();
    QApplication::processEvents();
    EXPECT_EQ(t.size(), size);
}

// The shared totals window, closed and opened again, starts as designed: the choices
// made before are gone, and a period without an overdraft names no earlier maximum,
// opened afresh or handed new rows while open.
TEST_F(FinestraRiepilogo, TotalsOpenedAgainStartFromTheDesignedChoices) {
    engine::EngineResults scoperto, attivo;
    scoperto.rstWorkArea = giorni({{5, -1000}, {5, 500}});
    attivo.rstWorkArea = giorni({{5, 200}, {5, 500}});
    std::unique_ptr<frmVORTotali> t(riepilogo::ApriTotali(scoperto, 100, 1, false));
    ASSERT_NE(t, nullptr);
    const QString accordato = QStringLiteral("ACCORDATO  (Scoperto Medio*Totale Giorni /365)");
    auto designed = [&](const char* when) {
        SCOPED_TRACE(when);
        for (QCheckBox* c : t->Check1) EXPECT_TRUE(c->isChecked());
        EXPECT_TRUE(t->Option1[1]->isChecked());
        EXPECT_TRUE(t->Option2[0]->isChecked());
        EXPECT_EQ(t->lblDataR[17]->text(), accordato);
        EXPECT_EQ(t->lblDataR[10]->text(), QStringLiteral("SCOPERTO MASSIMO"));
        EXPECT_EQ(t->lblGiorni[10]->text(), QStringLiteral("0"));
        EXPECT_EQ(t->lblInteressiD[10]->text(), QStringLiteral("0,00"));
    };
    EXPECT_EQ(t->lblDataR[10]->text(), QStringLiteral("SCOPERTO MASSIMO (il 01/01/2010)"));
    EXPECT_EQ(t->lblGiorni[10]->text(), QStringLiteral("10"));
    t->Check1[0]->click();
    t->Option1[0]->click();
    t->Option2[2]->click();
    ASSERT_NE(t->lblDataR[17]->text(), accordato);
    t->cmdChiudi->click();
    ASSERT_FALSE(t->isVisible());
    ASSERT_EQ(riepilogo::ApriTotali(attivo, 100, 1, false), t.get());
    designed("opened again");

    ASSERT_EQ(riepilogo::ApriTotali(scoperto, 100, 1, false), t.get());
    ASSERT_EQ(t->lblGiorni[10]->text(), QStringLiteral("10"));
    ASSERT_EQ(riepilogo::ApriTotali(attivo, 100, 1, false), t.get());
    designed("new rows while open");
}

// ---- the summary kind chooser ----

class SceltaRiepilogo : public ::testing::Test, protected fixture::MainWindowFixture {};

TEST_F(SceltaRiepilogo, AltTAndAltEChooseAltOConfirms) {
    struct Case {
        std::vector<Qt::Key> keys;
        int iReport;
    } cases[] = {{{}, 0}, {{Qt::Key_E}, 1}, {{Qt::Key_E, Qt::Key_T}, 0}, {{Qt::Key_E, Qt::Key_E}, 1}};
    for (const Case& c : cases) {
        frmVORRiepilogoSel s;
        s.show();
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        // At its designed twips, each caption whole on its option.
        EXPECT_EQ(shell::outerSize(&s), QSize(toPixels(4135), toPixels(1620)));  // title bar and borders included
        EXPECT_EQ(s.Frame1->geometry(), QRect(0, 0, toPixels(4035), toPixels(1155)));
        EXPECT_EQ(s.Option1[0]->geometry(), QRect(toPixels(60), toPixels(150), toPixels(2325), toPixels(435)));
        EXPECT_EQ(s.Option1[1]->geometry(), QRect(toPixels(60), toPixels(600), toPixels(2325), toPixels(495)));
        EXPECT_EQ(s.cmdOK->geometry(), QRect(toPixels(2400), toPixels(150), toPixels(1575), toPixels(945)));
        for (const QPushButton* b : s.Option1) {
            QString shown = b->text();
            shown.remove(QLatin1Char('&'));
            EXPECT_LE(b->fontMetrics().horizontalAdvance(shown) + 8, b->width()) << shown.toStdString();
        }
        // A button's key clicks it a moment later, as a click of the mouse shows.
        for (Qt::Key k : c.keys) {
            QTest::keyClick(&s, k, Qt::AltModifier);
            QTest::qWait(200);
        }
        EXPECT_EQ(s.iReport, c.iReport);
        EXPECT_TRUE(s.Option1[c.iReport]->isChecked());
        // The chosen option reads red, the other blue.
        EXPECT_TRUE(s.Option1[c.iReport]->styleSheet().contains("#ff0000"));
        EXPECT_TRUE(s.Option1[1 - c.iReport]->styleSheet().contains("#0000ff"));
        EXPECT_FALSE(s.ok);
        QTest::keyClick(&s, Qt::Key_O, Qt::AltModifier);
        QTest::qWait(200);
        EXPECT_TRUE(s.ok);
        EXPECT_FALSE(s.isVisible());
    }
}

// The printout chooser: captions by the kind last chosen in the settings, whoever opens
// it; options and OK at their designed twips, each caption whole on its option.
TEST_F(SceltaRiepilogo, PrintoutChooserFollowsTheSharedKindAtItsDesignedPlaces) {
    using modVORComune::toPixels;
    const int before = modVORMain::shared().nTipoElaborazione;
    const struct {
        int kind;
        const char* suffix;
    } cases[] = {{0, " per Data Contabile"}, {1, " per Data Valuta"}, {2, " per Data Contabile"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        modVORMain::shared().nTipoElaborazione = c.kind;
        frmVORElaborazioneStampa s;
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        EXPECT_EQ(shell::outerSize(&s), QSize(toPixels(5665), toPixels(2355)));  // title bar and borders included
        EXPECT_EQ(s.Frame1->geometry(), QRect(0, 0, toPixels(5565), toPixels(1905)));
        EXPECT_EQ(s.cmdOK->geometry(), QRect(toPixels(3990), toPixels(120), toPixels(1515), toPixels(1755)));
        const char* captions[] = {"Scalare &Sintetico", "Scalare &Analitico", "&Riassunto Scalare - Interessi",
                                  "Riassunto Scalare - &Progressivi"};
        const int tops[] = {120, 560, 1000, 1440};
        for (int i = 0; i < 4; ++i) {
            const QPushButton* b = s.Option1[size_t(i)];
            EXPECT_EQ(b->text(), QString::fromUtf8(captions[i]) + QLatin1String(c.suffix));
            EXPECT_EQ(b->geometry(), QRect(toPixels(30), toPixels(tops[i]), toPixels(3945), toPixels(435)));
            QString shown = b->text();
            shown.remove(QLatin1Char('&'));
            EXPECT_LE(b->fontMetrics().horizontalAdvance(shown) + 8, b->width()) << shown.toStdString();
        }
        // Blue text, the chosen option's red: at load the first, then the last one clicked.
        for (const auto& [clicks, chosen] : {std::pair{std::vector<int>{}, 0}, {{3, 1}, 1}}) {
            for (int k : clicks) s.Option1[size_t(k)]->click();
            EXPECT_EQ(s.iReport, chosen);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(s.Option1[size_t(i)]->palette().color(QPalette::ButtonText),
                          i == chosen ? QColor(255, 0, 0) : QColor(0, 0, 255))
                    << i;
        }
    }
    modVORMain::shared().nTipoElaborazione = before;
}

// Enter after a choice prints it: "&OK" answers, not the option chosen.
TEST_F(SceltaRiepilogo, EnterAfterAReportChosenConfirmsIt) {
    frmVORElaborazioneStampa s;
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QTest::mouseClick(s.Option1[2], Qt::LeftButton);
    ASSERT_EQ(s.iReport, 2);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &s, Qt::Key_Return);
    EXPECT_TRUE(s.ok);
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.iReport, 2);
}

// Neither chooser has a cancel button: Esc leaves it open, the choice unanswered, and
// only its close box closes it without an answer.
TEST_F(SceltaRiepilogo, EscLeavesEachChooserOpen) {
    frmVORRiepilogoSel riepilogo;
    frmVORElaborazioneStampa tabulato;
    const std::pair<QDialog*, const bool*> choosers[] = {{&riepilogo, &riepilogo.ok}, {&tabulato, &tabulato.ok}};
    for (auto [dlg, ok] : choosers) {
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        QTest::keyClick(dlg, Qt::Key_Escape);
        QTest::qWait(50);
        EXPECT_TRUE(dlg->isVisible()) << dlg->windowTitle().toStdString();
        EXPECT_FALSE(*ok);
        dlg->close();
        EXPECT_FALSE(*ok);
    }
}

// ---- the movement-type list ----

class ListaMovimenti : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        support::Ambiente().setValutaLire(false);
        // type, sign, Euro, from a complex closing movement
        for (auto [tipo, segno, importo, cbx] : {std::tuple{3, "D", 10.0, false}, {3, "D", 5.0, true}, {3, "A", 2.0, false},
                                                {3, "D", 1.0, false}, {7, "D", 4.0, false}}) {
            set->addNew();
            set->setDate(Mov::DataRuriridomento, d(2010, 3, 31));
            set->setDate(Mov::MvB_DataValuta, d(2010, 3, 31));
            set->setInt(Mov::MvB_TipoOperazione, tipo);
            set->setText(Mov::MvB_Segno, QString::fromUtf8(segno));
            set->setDouble(Mov::MvB_VEImporto, importo);
            set->setDouble(Mov::MvB_VLImporto, importo * 1936.27);
            set->setBool(Mov::MvB_CBX, cbx);
            set->setBool(Mov::MvB_Stato, true);
        }
        set->moveFirst();
    }
    std::vector<bool> marks() const {
        std::vector<bool> m;
        for (int pos = 0; pos < set->recordCount(); ++pos) m.push_back(set->rowAt(pos).getBool(Mov::MvB_Stato));
        return m;
    }

    fixture::FreshRegistry registry;
    std::shared_ptr<wa::WorkArea> set = std::make_shared<wa::WorkArea>(engine::WorkAreaMovimenti());
};

TEST_F(ListaMovimenti, OpensOnTheTypesDebitsWhileCountingEveryMovementOfTheType) {
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    list.Carica();
    EXPECT_EQ(list.txtMovimentiTotali->text(), "4");
    EXPECT_EQ(list.txtMovimentiSelezionati->text(), "4");
    EXPECT_EQ(list.txtMovimentiVisualizzati->text(), "3");  // the credit is not listed
    EXPECT_EQ(list.txtTotale->text(), "14,00");             // 10 + 5 - 2 + 1
    EXPECT_EQ(list.MovimentiOFF, 0);
    grid::DataGrid* g = list.grdDataGrid1;
    ASSERT_EQ(g->model()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(g->setCurrentRow(row));
        EXPECT_EQ(g->value(5).toString(), "D");
        // The sign and the kind of row show as pictures, not as their values.
        for (int col : {5, 7}) {
            const QModelIndex at = g->model()->index(row, col);
            EXPECT_FALSE(g->model()->data(at, Qt::DecorationRole).isNull()) << row << col;
            EXPECT_TRUE(g->model()->data(at, Qt::DisplayRole).toString().isEmpty()) << row << col;
        }
    }

    // Clearing the mark of the 10.00 debit.
    EXPECT_TRUE(g->setCurrentRow(0));
    ASSERT_DOUBLE_EQ(g->value(4).toDouble(), 10);
    EXPECT_TRUE(g->setCurrentColumn(0));
    g->setFocus();
    QTest::keyClick(g->focusWidget() ? g->focusWidget() : g, Qt::Key_Space);
    EXPECT_EQ(list.txtTotale->text(), "4,00");
    EXPECT_EQ(list.txtMovimentiSelezionati->text(), "3");
    EXPECT_EQ(list.MovimentiOFF, 1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true, true, true}));
}

// The extraction leaves its set filtered to the rows that take part in the balance, which
// hides the parts of a complex closing movement: the list still shows, counts and marks
// them, and clears that filter when it closes.
TEST_F(ListaMovimenti, ThePartsOfAComplexMovementHiddenByTheCallerAreListed) {
    set->setFilter([](const wa::RowRef& r) { return !r.getBool(Mov::MvB_CBX); });
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    list.Carica();
    EXPECT_EQ(list.txtMovimentiTotali->text(), "4");
    EXPECT_EQ(list.txtMovimentiVisualizzati->text(), "3");
    EXPECT_EQ(list.txtTotale->text(), "14,00");
    list.Option1[2]->click();
    list.cmdDeseleziona->click();
    EXPECT_EQ(list.txtMovimentiVisualizzati->text(), "1");
    EXPECT_EQ(list.MovimentiOFF, 1);
    EXPECT_EQ(list.txtTotale->text(), "9,00");
    EXPECT_TRUE(set->hasFilter());
    EXPECT_EQ(set->recordCount(), 4);
    // Closed, the list leaves the shared set showing every row; the marks stay.
    list.reject();
    EXPECT_FALSE(set->hasFilter());
    EXPECT_EQ(set->recordCount(), 5);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true, true, true}));
}

// The refresh and the marking of every movement run under the hourglass; the arrow is
// back once the list shows.
TEST_F(ListaMovimenti, TheRefreshAndTheMarkingShowTheHourglass) {
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    std::vector<bool> busy;
    QObject::connect(list.txtMovimentiVisualizzati, &QLineEdit::textChanged, &list, [&] {
        busy.push_back(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    });
    list.Carica();
    list.Option2[0]->click();
    list.Check1->click();
    list.cmdDeseleziona->click();
    list.cmdSelezione->click();
    EXPECT_EQ(busy, std::vector<bool>(busy.size(), true));
    EXPECT_GE(busy.size(), 4u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The sign choice lists the debits, the credits or both: a row of neither sign (no sign
// at all) only with both, while the total counts it against the debits.
TEST_F(ListaMovimenti, TheSignChoiceListsDebitsCreditsOrBoth) {
    set->addNew();
    set->setInt(Mov::MvB_TipoOperazione, 3);
    set->setText(Mov::MvB_Segno, QString());
    set->setDouble(Mov::MvB_VEImporto, 3.0);
    set->setBool(Mov::MvB_CBX, false);
    set->setBool(Mov::MvB_Stato, true);
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    list.Carica();
    EXPECT_EQ(list.txtTotale->text(), "11,00");  // 10 + 5 - 2 + 1 - 3
    const struct {
        int option;
        std::vector<QString> signs;
    } cases[] = {{0, {"D", "D", "A", "D", ""}}, {1, {"D", "D", "D"}}, {2, {"A"}}};
    for (const auto& c : cases) {
        list.Option2[c.option]->click();
        std::vector<QString> signs;
        for (int pos = 0; pos < list.grdDataGrid1->workArea()->recordCount(); ++pos)
            signs.push_back(list.grdDataGrid1->workArea()->rowAt(pos).getText(Mov::MvB_Segno));
        EXPECT_EQ(signs, c.signs) << c.option;
        EXPECT_EQ(list.txtMovimentiVisualizzati->text(), QString::number(int(c.signs.size()))) << c.option;
    }
}

TEST_F(ListaMovimenti, SelectAllAndDeselectAllFollowTheKindOfRowOnly) {
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    list.Carica();
    struct Case {
        int kind;        // 0 all, 1 simple, 2 from complex movements
        bool signAll;    // "&Movimenti Dare e Avere" in place of the debits
        bool onlyMarked;
        bool select;
        std::vector<bool> marks;
        const char* shown;
        int off;
    } cases[] = {
        {0, false, false, false, {false, false, false, false, true}, "3", 4},
        // Debits listed, yet the simple credit is included too; the complex row is not.
        {1, false, false, true, {true, false, true, true, true}, "2", 1},
        {2, true, true, true, {true, true, true, true, true}, "1", 0},
        {0, false, true, false, {false, false, false, false, true}, "0", 4},
    };
    for (const Case& c : cases) {
        list.Option1[c.kind]->click();
        list.Option2[c.signAll ? 0 : 1]->click();
        if (list.Check1->isChecked() != c.onlyMarked) list.Check1->click();
        (c.select ? list.cmdSelezione : list.cmdDeseleziona)->click();
        EXPECT_EQ(marks(), c.marks) << c.kind << c.select;
        EXPECT_EQ(list.txtMovimentiVisualizzati->text(), QString::fromUtf8(c.shown)) << c.kind << c.select;
        EXPECT_EQ(list.MovimentiOFF, c.off) << c.kind << c.select;
    }
    EXPECT_EQ(list.txtTotale->text(), "0,00");
}

// The upper band's controls at their designed twips (the tick box where it fits), the
// filters clear of one another, and the list following the window: 100 twips narrower, 450 short of its height, the
// grid 30 below its band's top and 50 above its bottom.
TEST_F(ListaMovimenti, TheBandsAtTheirDesignedPlacesFollowTheWindow) {
    frmVORTipoMovimento list(set);
    list.TiM = 7;
    list.Carica();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const auto px = [](int l, int t, int w, int h) { return QRect(toPixels(l), toPixels(t), toPixels(w), toPixels(h)); };
    const std::pair<QWidget*, QRect> places[] = {
        {list.cmdSelezione, px(0, 0, 1575, 705)},
        {list.cmdDeseleziona, px(1590, 0, 1575, 705)},
        {list.txtMovimentiTotali, px(4920, 30, 765, 315)},
        {list.txtTotale, px(7440, 30, 1215, 315)},
        {list.txtMovimentiSelezionati, px(4920, 390, 765, 315)},
        {list.txtMovimentiVisualizzati, px(7440, 390, 765, 315)},
    };
    for (const auto& [w, where] : places) EXPECT_EQ(w->geometry(), where) << w->metaObject()->className();
    EXPECT_EQ(list.Label2->pos(), QPoint(toPixels(5850), toPixels(60)));
    EXPECT_EQ(list.Label2->text(), "Totale Commissioni");
    EXPECT_LE(list.Label2->fontMetrics().horizontalAdvance(list.Label2->text()), list.Label2->width());
    EXPECT_LT(list.Label2->geometry().right(), list.txtTotale->x());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Option1[i]->y(), toPixels(720)) << i;
        EXPECT_EQ(list.Option2[i]->y(), toPixels(1080)) << i;
        if (i > 0) {
            EXPECT_GT(list.Option1[i]->x(), list.Option1[i - 1]->geometry().right()) << i;
            EXPECT_GT(list.Option2[i]->x(), list.Option2[i - 1]->geometry().right()) << i;
        }
    }
    EXPECT_EQ(list.Option1[0]->x(), toPixels(30));
    EXPECT_EQ(list.Option2[0]->x(), toPixels(30));
    // The tick box ends where designed, its caption whole, clear of every option.
    EXPECT_EQ(list.Check1->geometry().right() + 1, toPixels(9585));
    EXPECT_GE(list.Check1->width(), list.Check1->sizeHint().width());
    for (const QRadioButton* o : {list.Option1[0], list.Option1[1], list.Option1[2], list.Option2[0], list.Option2[1], list.Option2[2]})
        EXPECT_FALSE(o->geometry().intersects(list.Check1->geometry())) << o->text().toStdString();
    for (const QSize size : {list.size(), QSize(900, 500)}) {
        list.resize(size);
        QApplication::processEvents();
        const QRect grid = list.grdDataGrid1->geometry();
        const QPoint origin = list.grdDataGrid1->mapTo(&list, QPoint(0, 0));
        const QSize outer = shell::outerSize(&list);  // title bar and borders included
        EXPECT_EQ(grid.width(), outer.width() - toPixels(100));
        EXPECT_EQ(origin, QPoint(0, toPixels(1485) + toPixels(30)));
        EXPECT_EQ(grid.height(), outer.height() - toPixels(1485) - toPixels(450) - toPixels(50));
    }
    list.reject();
}

// With only the marked rows listed, a mark cleared keeps its row in the list until the
// list is filtered again, as each activation does; Esc does not close the list.
TEST_F(ListaMovimenti, AClearedMarkLeavesTheListAtTheNextActivationAndEscKeepsItOpen) {
    frmVORTipoMovimento list(set);
    list.TiM = 3;
    list.Carica();
    list.Check1->click();
    ASSERT_EQ(list.txtMovimentiVisualizzati->text(), "3");
    grid::DataGrid* g = list.grdDataGrid1;
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(0));
    g->setFocus();
    QTest::keyClick(g->focusWidget() ? g->focusWidget() : g, Qt::Key_Space);
    EXPECT_EQ(list.txtMovimentiSelezionati->text(), "3");
    EXPECT_EQ(g->model()->rowCount(), 3);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&list, &activate);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(list.txtMovimentiVisualizzati->text(), "2");

    list.show();
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.result(), 0);
    list.reject();
}

}  // namespace
