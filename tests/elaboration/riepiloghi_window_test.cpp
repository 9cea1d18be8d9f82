// The summaries behind "&Riepiloghi" after an elaboration on the sample account: the
// kind chooser, the totals window over the run's own rows and movements, a movement
// left out in the movement list, and the totals written for printing.

#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/main_window_fixture.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "elaboration/frmVORElaborazione.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "elaboration/frmVORRiepilogo.h"
#include "elaboration/frmVORRiepilogoSel.h"
#include "elaboration/frmVORTipoMovimento.h"
#include "elaboration/frmVORTotali.h"
#include "elaboration/riepiloghi.h"
#include "engine/movements.h"
#include "engine/results.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/report_preview.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;
using fixture::onModal;
namespace Mov = engine::Mov;

class Riepiloghi : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::setLaunchPause(0);
        support::Ambiente().setValutaLire(false);
        sample = f.addSampleAccount();
        f.interno().exec(QStringLiteral(
            "INSERT INTO VOR_Reports (Codice, Descrizione, Attivo, Rpt_Rapporto, Rpt_F0T, Rpt_F1T) VALUES "
            "('VOR_RIEPILOGO', 'Tabulato Riepilogativo Elaborazione Saldi', 1, 'VOR_RIEPILOGO02', 0, 1),"
            "('VOR_RIEPILOGO', 'Tabulato Riepilogativo Estratto Conto', 1, 'VOR_RIEPILOGO01', 0, 1)"));
        shell::registerWindow(shell::windowKey::COMPUTE, [](QWidget* parent) { return new frmVORElaborazione(parent); });
        elaborazione::riepiloghi.provide(
            [](QWidget* parent, std::shared_ptr<const engine::EngineResults> results, int divisore, int tipo,
               bool annoCivile) {
                riepilogo::ApriRiepiloghi(parent, std::move(results), divisore, tipo, false, annoCivile);
            });
        makeMain();
        env.openAccount();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        main->setFil_Buttons();
    }
    void TearDown() override {
        shell::setLaunchPause(std::nullopt);
        elaborazione::riepiloghi.provide({});
        delete riepilogo::finestraTotali();
        delete riepilogo::finestraRiepilogo();
    }

    frmVORElaborazione* run(int divisore) {
        onModal<frmVORElaborazioniSet>([divisore](frmVORElaborazioniSet& dlg) {
            dlg.DTPicker1[0]->setValue(d(2010, 1, 1));
            dlg.DTPicker1[1]->setValue(d(2010, 3, 31));
            dlg.Option1[0]->setChecked(true);
            dlg.Check6->setChecked(false);
            dlg.Check5->setChecked(true);
            dlg.Option2[divisore == 1 ? 0 : divisore == 10 ? 1 : divisore == 100 ? 2 : 3]->setChecked(true);
            dlg.cmdOK->click();
        });
        main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
        auto* w = dynamic_cast<frmVORElaborazione*>(modVORMain::shared().objElaborazione.data());
        if (!w) return nullptr;
        for (int i = 0; i < 500 && !w->cmdOK->isEnabled(); ++i) QTest::qWait(10);
        w->Combo1[0]->setCurrentIndex(w->Combo1[0]->findData(sample.creditTable));
        w->Combo1[1]->setCurrentIndex(w->Combo1[1]->findData(sample.debitTable));
        w->cmdOK->click();
        return w;
    }

    // The statement summary of a completed run, through the chooser.
    frmVORRiepilogo* openSummary(frmVORElaborazione* w) {
        onModal<frmVORRiepilogoSel>([](frmVORRiepilogoSel& s) {
            s.Option1[1]->click();
            s.cmdOK->click();
        });
        w->cmdRiepilogo->click();
        return riepilogo::finestraRiepilogo();
    }

    // The text of the print preview that opens next (closed once read), spacing simplified.
    QString pdfOfPreview(const QString& name) { return pdfText(name).simplified(); }
    // The same, laid out as pdftotext gives it.
    QString pdfText(const QString& name) {
        report::ReportPreview* preview = fixture::nextPreview(3000);
        if (!preview) {
            ADD_FAILURE() << "no print preview";
            return {};
        }
        const QString pdf = f.folder() + QLatin1Char('/') + name;
        EXPECT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        return fixture::pdfText(pdf);
    }

    fixture::FreshRegistry registry;
    fixture::Sample sample;
};

TEST_F(Riepiloghi, TotalsOfTheRunWithAMovementLeftOut) {
    frmVORElaborazione* w = run(100);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->risultati()->completed());
    ASSERT_TRUE(w->cmdRiepilogo->isEnabled());

    // Closing the chooser without OK opens nothing.
    onModal<frmVORRiepilogoSel>([](frmVORRiepilogoSel& s) {
        s.Option1[1]->click();
        s.reject();
    });
    w->cmdRiepilogo->click();
    EXPECT_EQ(riepilogo::finestraTotali(), nullptr);

    onModal<frmVORRiepilogoSel>([](frmVORRiepilogoSel& s) {
        EXPECT_EQ(s.iReport, 0);
        s.cmdOK->click();
    });
    w->cmdRiepilogo->click();
    frmVORTotali* t = riepilogo::finestraTotali();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), "VOR - Riepilogo Totale Elaborazione per Data Valuta");
    EXPECT_EQ(t->Label2->text().toStdString(), "Periodo Considerato 31/12/2009-31/03/2010");
    EXPECT_EQ(t->lblNumeri->text(), "NUMERI/100");
    // Options and boxes without a caption of their own are named for a screen reader.
    for (const QAbstractButton* b : t->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty()) {
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->toolTip().toStdString();
        }
    }

    // The figures are those of the computation over the run's own rows.
    const engine::EngineResults& r = *w->risultati();
    const auto giorni = riepilogo::LeggiGiorni(*r.rstWorkArea, false);
    const riepilogo::Totali expected = riepilogo::Numeri_Calcola(giorni, 100, 365, 0, 0, 0, {});
    EXPECT_EQ(t->totali().ND, expected.ND);
    EXPECT_EQ(t->totali().NC, expected.NC);
    EXPECT_EQ(t->lblGiorni[4]->text(), QString::number(expected.daysT));

    // The charges' movement list: excluding one debit lowers the charges by its amount.
    const double speseBefore = t->totali().TC;
    double excluded = 0;
    int off = -1;
    onModal<frmVORTipoMovimento>([&](frmVORTipoMovimento& list) {
        EXPECT_EQ(list.windowTitle(), "VOR - Selezione Movimenti Tipo 'Spese (3)'");
        ASSERT_GT(list.txtMovimentiVisualizzati->text().toInt(), 0);
        EXPECT_TRUE(list.grdDataGrid1->setCurrentRow(0));
        EXPECT_TRUE(list.grdDataGrid1->setCurrentColumn(0));
        excluded = list.grdDataGrid1->value(4).toDouble();
        list.grdDataGrid1->setFocus();
        QTest::keyClick(list.grdDataGrid1->focusWidget() ? list.grdDataGrid1->focusWidget() : list.grdDataGrid1, Qt::Key_Space);
        EXPECT_FALSE(list.grdDataGrid1->value(0).toBool());
        off = list.MovimentiOFF;
        list.reject();
    });
    t->cmdOperazioni[0]->click();
    EXPECT_EQ(off, 1);
    EXPECT_TRUE(t->Picture1[0]->isVisibleTo(t));
    EXPECT_NEAR(t->totali().TC, speseBefore - excluded, 1e-9);

    // Printing writes the 17 shown rows in print order.
    t->Stampa();
    db::Query q = f.conto().query(QStringLiteral("SELECT VOK_Descrizione, VOK_Sezione1 + VOK_Sezione5 FROM VOR_Riepilogo ORDER BY VOK_ID"));
    QStringList rows;
    while (q.next()) {
        rows << q.getText(0);
        EXPECT_EQ(q.getInt(1), 0);
    }
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows[0], "DARE ENTRO FIDO");
    EXPECT_EQ(rows[1], "DARE FUORI FIDO");
    EXPECT_EQ(rows[9], "ACCORDATO  (Scoperto Medio*Totale Giorni /365)");
    EXPECT_EQ(rows[13], "TEG(1)=(Totale Interessi*365/Totale Numeri)");
    EXPECT_EQ(rows[16], "TOTALE COMPETENZE BANCA");

    // The printout as a reader gets it.
    const QString text = pdfOfPreview(QStringLiteral("totali.pdf"));
    EXPECT_TRUE(text.contains("Riepilogo Totale Elaborazione")) << text.toStdString();
    EXPECT_TRUE(text.contains("TOTALE COMPETENZE BANCA"));
    EXPECT_TRUE(text.contains((t->lblDataR[17]->text() + " " + t->lblInteressiD[17]->text()).simplified())) << text.toStdString();

    // Other choices, printed again: the descriptions follow them, the table holds only
    // this printout's rows, and the TEG prints as the rate the window shows.
    t->Option2[1]->click();
    t->Option1[0]->click();
    t->Stampa();
    rows.clear();
    for (q = f.conto().query(QStringLiteral("SELECT VOK_Descrizione FROM VOR_Riepilogo ORDER BY VOK_ID")); q.next();)
        rows << q.getText(0);
    ASSERT_EQ(rows.size(), 17);
    EXPECT_EQ(rows[9], "ACCORDATO  (Debito Medio*Totale Giorni /365)");
    EXPECT_EQ(rows[13], "TEG(1)=(Totale Interessi*365/Tot. Numeri Debitori)");
    const QString again = pdfOfPreview(QStringLiteral("totali2.pdf"));
    EXPECT_TRUE(again.contains((rows[13] + " " + t->lblInteressiD[8]->text()).simplified())) << again.toStdString();
    EXPECT_TRUE(t->lblInteressiD[8]->text().contains(QRegularExpression(QStringLiteral(",\\d{4}$"))));
}

TEST_F(Riepiloghi, ADivisorNotAboveZeroOpensNoSummary) {
    // A divisor read as 0 (a missing key) would show averages of 0 with no word: the
    // runs' own box, no chooser, no window.
    frmVORElaborazione* w = run(100);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->risultati()->completed());
    bool chooser = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* sel = qobject_cast<frmVORRiepilogoSel*>(QApplication::activeModalWidget())) {
            chooser = true;
            sel->reject();
        }
    });
    watch.start();
    for (int divisore : {0, -10}) {
        prompt.clear();
        riepilogo::ApriRiepiloghi(w, w->risultati(), divisore, 1, false, false);
        ASSERT_EQ(prompt.messages().size(), 1u) << divisore;
        EXPECT_EQ(prompt.messages()[0].text, divisore == 0
                                                 ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                                 : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                                   "Operazione: Elaborazione Numeri\r\n");
    }
    watch.stop();
    EXPECT_FALSE(chooser);
    EXPECT_EQ(riepilogo::finestraTotali(), nullptr);
    EXPECT_EQ(riepilogo::finestraRiepilogo(), nullptr);
}

// A run that finds nothing to compute ends without an error: "Riepiloghi" is offered as
// after any such run, and on no day rows opens nothing and says nothing.
TEST_F(Riepiloghi, ARunWithoutMovementsOffersTheSummariesThatOpenNothing) {
    onModal<frmVORElaborazioniSet>([](frmVORElaborazioniSet& dlg) {
        dlg.DTPicker1[0]->setValue(d(2012, 1, 1));
        dlg.DTPicker1[1]->setValue(d(2012, 3, 31));
        dlg.Option1[0]->setChecked(true);
        dlg.Check6->setChecked(true);  // numbers only: no rate table needed
        dlg.cmdOK->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    auto* w = dynamic_cast<frmVORElaborazione*>(modVORMain::shared().objElaborazione.data());
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(w->cmdOK->isEnabled(), 5000);
    prompt.clear();
    w->cmdOK->click();
    ASSERT_EQ(w->risultati()->status, engine::RunStatus::NoMovements);
    ASSERT_EQ(prompt.messages().size(), 1u);  // the run's own "Nessun Movimento" box
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Information);
    EXPECT_TRUE(w->cmdRiepilogo->isEnabled());
    bool chooser = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* sel = qobject_cast<frmVORRiepilogoSel*>(QApplication::activeModalWidget())) {
            chooser = true;
            sel->reject();
        }
    });
    watch.start();
    prompt.clear();
    w->cmdRiepilogo->click();
    QCoreApplication::processEvents();
    watch.stop();
    EXPECT_FALSE(chooser);
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_EQ(riepilogo::finestraTotali(), nullptr);
    EXPECT_EQ(riepilogo::finestraRiepilogo(), nullptr);
}

// Conditions that cannot be read: message 2025 names the reader and the row refused, and
// the summary opens with none of them: the rows read before the refusal would give the
// period the conditions of an earlier date.
TEST_F(Riepiloghi, UnreadableConditionsAreReportedAndTheSummaryOpens) {
    f.conto().exec(QStringLiteral(
        "INSERT INTO VOR_Parametri (SPE_DataRuriridomento, SPE_PMassScoperto, SPE_PMassScopertoFF, SPE_PRitenutaFiscale, "
        "SPE_VESpeseConto, SPE_VESpeseOperazioni, SPE_PEntroFido, SPE_PFuoriFido, SPE_VLSpeseConto, SPE_VLSpeseOperazioni) "
        "VALUES ('1990-01-01', 0.25, 0, 30, 5, 1, 0, 0, 0, 0), ('abc', 0.5, 0, 27, 25, 1.5, 0, 0, 0, 0)"));
    frmVORElaborazione* w = run(100);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->risultati()->completed());
    prompt.clear();
    frmVORRiepilogo* r = openSummary(w);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->isVisible());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].buttons, prompt::Buttons::OK);
    EXPECT_EQ(prompt.messages()[0].title, "VOR");
    EXPECT_EQ(prompt.messages()[0].text.toStdString(),
              "Si è verificato un errore in frmVORRiepilogo.Parametri\r\nErrore: 5\r\n"
              "Condizione n. 2: Data Decorrenza non valida");
    EXPECT_EQ(r->txtSpeseChiusura->text(), "0,00");
    EXPECT_EQ(r->txtImportoOperazioni->text(), "0,00");
}

TEST_F(Riepiloghi, StatementSummaryWithTwoConditionsRowsEditsAndASecondOpening) {
    f.conto().exec(QStringLiteral(
        "INSERT INTO VOR_Parametri (SPE_DataRuriridomento, SPE_PMassScoperto, SPE_PMassScopertoFF, SPE_PRitenutaFiscale, "
        "SPE_VESpeseConto, SPE_VESpeseOperazioni, SPE_PEntroFido, SPE_PFuoriFido, SPE_VLSpeseConto, SPE_VLSpeseOperazioni) "
        "VALUES ('1990-01-01', 0.25, 0, 30, 5, 1, 0, 0, 0, 0), ('2009-06-01', 0.5, 0, 27, 25, 1.5, 0, 0, 0, 0)"));
    frmVORElaborazione* w = run(100);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->risultati()->completed());
    frmVORRiepilogo* r = openSummary(w);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->isVisible());
    // Built, the window takes the focus into the first CMS rate.
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    EXPECT_EQ(QApplication::focusWidget(), r->txtCommissioneXSEF);

    // The figures are the computations over the run's rows and the later conditions row.
    const engine::EngineResults& res = *w->risultati();
    const auto giorni = riepilogo::LeggiGiorni(*res.rstWorkArea, false);
    const auto cond = riepilogo::LeggiCondizioniRiepilogo(f.conto());
    const auto c = riepilogo::InteressiC_Calcola(giorni, cond);
    EXPECT_DOUBLE_EQ(r->dInteressiC, c.dInteressiC);
    ASSERT_GE(c.righe.size(), 3u);
    EXPECT_EQ(c.righe[c.righe.size() - 2].data, "RITENUTA");
    EXPECT_NEAR(c.righe[c.righe.size() - 2].tasso, 27, 1e-6);  // the later conditions row
    EXPECT_GT(c.dInteressiC, 0);
    EXPECT_EQ(r->txtImportoOperazioni->text(), "1,50");
    EXPECT_EQ(r->txtSpeseChiusura->text(), "25,00");
    const double base = support::Utilita().TestoInDouble(r->lblNumeriX[0]->text());

    // A CMS rate edited: the commission and the balance follow.
    r->txtCommissioneXSEF->setText("1");
    EXPECT_TRUE(r->Valida(r->txtCommissioneXSEF));
    EXPECT_EQ(r->txtCommissioneXSEF->text(), "1,0000");
    EXPECT_NEAR(r->dCommissioni, base / 100, 1e-9);
    // A negative rate is refused; letters in the count read as 0.
    r->txtCommissioneXSFF->setText("-2");
    EXPECT_FALSE(r->Valida(r->txtCommissioneXSFF));
    EXPECT_EQ(r->txtCommissioneXSFF->text(), "-2,0000");
    EXPECT_NEAR(r->dCommissioni, base / 100, 1e-9);
    // A rate beyond the credit line typed where there is no base beyond it: no commission.
    r->txtCommissioneXSFF->setText("1,5");
    EXPECT_TRUE(r->Valida(r->txtCommissioneXSFF));
    EXPECT_NEAR(r->dCommissioni, base / 100, 1e-9);
    r->txtNumeroOperazioni->setText("abc");
    EXPECT_TRUE(r->Valida(r->txtNumeroOperazioni));
    EXPECT_EQ(r->txtNumeroOperazioni->text(), "0");
    EXPECT_DOUBLE_EQ(r->dSpese, 25);
    r->txtNumeroOperazioni->setText("4");
    EXPECT_TRUE(r->Valida(r->txtNumeroOperazioni));
    EXPECT_DOUBLE_EQ(r->dSpese, 31);  // a typed count is kept

    // Back from another window: nothing is recomputed, the edits stay.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    r->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    EXPECT_EQ(r->txtCommissioneXSEF->text(), "1,0000");
    EXPECT_EQ(r->txtNumeroOperazioni->text(), "4");
    EXPECT_DOUBLE_EQ(r->dSpese, 31);

    // Printing: sections 3, 4 and 5 carry 3, 3 and 6 rows, with the edited values (the
    // overdraft stays within the account's credit line: the row beyond it has the rate
    // typed on a base of 0); the printout keeps the currency the summary was built in
    // when Lire are shown meanwhile.
    support::Ambiente().setValutaLire(true);
    r->Stampa();
    db::Query q = f.conto().query(QStringLiteral(
        "SELECT SUM(VOK_Sezione3), SUM(VOK_Sezione4), SUM(VOK_Sezione5), "
        "SUM(VOK_Sezione1 + VOK_Sezione2 + VOK_Sezione3 + VOK_Sezione4 + VOK_Sezione5), COUNT(*) FROM VOR_Riepilogo"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getInt(0), 3);
    EXPECT_EQ(q.getInt(1), 3);
    EXPECT_EQ(q.getInt(2), 6);
    EXPECT_EQ(q.getInt(3), q.getInt(4));
    q = f.conto().query(QStringLiteral(
        "SELECT VOK_Descrizione, VOK_PInteresse, VOK_VNumeri, VOK_VImporto FROM VOR_Riepilogo WHERE VOK_Sezione3 = 1 "
        "ORDER BY VOK_ID"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.getDouble(1), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0), r->lblDataX[1]->text());
    EXPECT_DOUBLE_EQ(q.getDouble(1), 1.5);
    EXPECT_EQ(q.getDouble(2), 0);
    EXPECT_EQ(q.getDouble(3), 0);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0), "TOTALE");
    // The sides the window leaves empty or hidden are written as 0.
    q = f.conto().query(QStringLiteral(
        "SELECT VOK_VNumeri, VOK_VImporto FROM VOR_Riepilogo WHERE VOK_Sezione5 = 1 ORDER BY VOK_ID"));
    for (int i = 0; q.next(); ++i) {
        SCOPED_TRACE(i);
        if (i >= 1 && i <= 3) { EXPECT_EQ(q.getDouble(0), 0); }
        if (i == 0) { EXPECT_EQ(q.getDouble(1), 0); }
        if (i == 5) { EXPECT_TRUE((q.getDouble(0) == 0) != (q.getDouble(1) == 0)); }
    }
    const QString text = pdfOfPreview(QStringLiteral("riepilogo.pdf"));
    support::Ambiente().setValutaLire(false);
    EXPECT_TRUE(text.contains("Importi in Euro - Numeri divisi per 100")) << text.toStdString();
    EXPECT_TRUE(text.contains("Costo Operazioni 4 1,50 6,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Commissione Massimo Scoperto Decorrenza Aliq. % Base Calcolo Imp. Commissione"));

    // Opened again with another divisor: the summary is rebuilt, the edits go.
    riepilogo::ApriRiepilogo(res, 1000, 1);
    EXPECT_EQ(r->txtCommissioneXSEF->text(), "0,5000");
    EXPECT_EQ(r->TDBGridA->model()->headerData(2, Qt::Horizontal).toString(), "NUMERI/1000");
}

// The elaboration's rows carry no credit line: the account's line in force on the
// maximum's date caps the base of the commission, the excess over it goes beyond the
// line at its own rate, and the printout's rows add up to their total.
TEST_F(Riepiloghi, CommissionWithinAndBeyondTheAccountsCreditLine) {
    f.conto().exec(QStringLiteral(
        "INSERT INTO VOR_Parametri (SPE_DataRuriridomento, SPE_PMassScoperto, SPE_PMassScopertoFF, SPE_PRitenutaFiscale, "
        "SPE_VESpeseConto, SPE_VESpeseOperazioni, SPE_PEntroFido, SPE_PFuoriFido, SPE_VLSpeseConto, SPE_VLSpeseOperazioni) "
        "VALUES ('1990-01-01', 0.5, 1.25, 27, 10, 1, 0, 0, 0, 0)"));
    f.addMovement({.booked = d(2010, 2, 20), .euro = 9000, .descrizione = "ADDEBITO"});
    f.addCreditLine(d(2010, 2, 1), 5000);  // the sample's line of 2000 is in force before it
    frmVORElaborazione* w = run(100);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->risultati()->completed());
    frmVORRiepilogo* r = openSummary(w);
    ASSERT_NE(r, nullptr);

    double massimo = 0;
    for (const riepilogo::Giorno& g : riepilogo::LeggiGiorni(*w->risultati()->rstWorkArea, false))
        if (g.giorni > 0 && g.saldo < 0) massimo = std::max(massimo, -g.saldo);
    ASSERT_GT(massimo, 5000);
    EXPECT_EQ(r->lblNumeriX[0]->text(), "5.000,00");
    EXPECT_EQ(r->lblDataX[1]->text(), "FUORI FIDO");
    EXPECT_EQ(r->txtCommissioneXSFF->text(), "1,2500");
    const double oltre = vb::Round(massimo - 5000, 2);
    EXPECT_EQ(r->lblNumeriX[1]->text(), vb::Format(oltre, u"#,##0.00"));
    EXPECT_NEAR(r->dCommissioni, 5000 * 0.5 / 100 + oltre * 1.25 / 100, 1e-9);

    r->Stampa();
    fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/elaboration/golden/VOR_RIEPILOGO01_fido.txt"),
                          pdfText(QStringLiteral("riepilogo_fido.pdf")), fixture::Spacing::Simplified);
}

// The chooser by keyboard: Alt+E and Alt+T choose, the chosen option red and the other
// blue; a click on the chosen one keeps it; the close box opens nothing whatever was
// chosen, Alt+O confirms the choice.
TEST(RiepilogoSel, AcceleratorsChooseAndConfirmAndTheCloseBoxLeavesOkOff) {
    const auto red = [](QPushButton* b) { return b->styleSheet().contains(QStringLiteral("#ff0000")); };
    {
        frmVORRiepilogoSel s;
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
        EXPECT_EQ(s.iReport, 0);
        EXPECT_TRUE(s.Option1[0]->isChecked());
        EXPECT_TRUE(red(s.Option1[0]));
        EXPECT_FALSE(red(s.Option1[1]));
        QTest::keyClick(&s, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(s.iReport, 1, 2000);  // a mnemonic's click comes as the button goes up
        EXPECT_TRUE(red(s.Option1[1]));
        EXPECT_FALSE(red(s.Option1[0]));
        QTest::keyClick(&s, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(s.iReport, 0, 2000);
        QTest::mouseClick(s.Option1[0], Qt::LeftButton);
        EXPECT_EQ(s.iReport, 0);
        EXPECT_TRUE(s.Option1[0]->isChecked());
        EXPECT_TRUE(red(s.Option1[0]));
        QTest::keyClick(&s, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE_WITH_TIMEOUT(s.iReport, 1, 2000);
        s.close();
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.iReport, 1);
    }
    frmVORRiepilogoSel s;
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QTest::keyClick(&s, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(s.ok, 2000);
    EXPECT_EQ(s.iReport, 0);
    EXPECT_FALSE(s.isVisible());
}

}  // namespace
