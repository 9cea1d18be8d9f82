// The granted-credit and CMS recalculation windows opened from the main window on an
// account: the granted credit typed and checked in either currency, kept across
// activations and runs, asked for at closing and stored; the CMS run, its correction and
// the copy that becomes the open account; printing from either window.

#include "common/cut_headings.h"
#include "common/fresh_registry.h"
#include "common/loop_runs.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "common/print_preview.h"
#include "overdraft/accordato.h"
#include "overdraft_ui/frmVORAccordatoTrimestre.h"
#include "overdraft_ui/frmVORRicalcolaCMS.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using fixture::d;
using namespace overdraft;

class QuarterWindows : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::setLaunchPause(0);
        f.addMovement({.booked = d(2005, 1, 10), .euro = 1000});
        f.addMovement({.booked = d(2005, 2, 10), .euro = 300, .segno = "A"});
        f.addMovement({.booked = d(2005, 3, 15), .euro = 25, .tipo = 7});
        const long long c = f.addMovement({.booked = d(2005, 3, 31), .euro = 0, .tipo = 8});
        f.addBreakdown(c, {.interessiD = 20, .cms = 4});
        f.addMovement({.booked = d(2005, 5, 10), .euro = 500});
        namespace C = schema::VOR_CMS;
        f.insert(f.conto(), C::name, {{C::CMS_DataRuriridomento, d(2000, 1, 1)}, {C::CMS_PCMS1, 1.0}, {C::CMS_VELimite1, 0.0}});
        shell::registerWindow(shell::windowKey::ACCORDATO, [](QWidget* p) { return new frmVORAccordatoTrimestre(p); });
        shell::registerWindow(shell::windowKey::RMS, [](QWidget* p) { return new frmVORRicalcolaCMS(p); });
        makeMain();
        main->resize(1600, 1000);
        env.openAccount();
        modVORMain::SharedState& s = modVORMain::shared();
        s.sCartellaDati = f.folder();
        s.sNomeDB = QStringLiteral("CONTO");
        s.sEstensioneDB = QStringLiteral("MDB");
        main->setFil_Buttons();
    }
    void TearDown() override { shell::setLaunchPause(std::nullopt); }

    template <class W>
    W* open(const char* key, modVORMain::WindowRef modVORMain::SharedState::*ref) {
        main->Toolbar1_ButtonMenuClick(QString::fromLatin1(key));
        QApplication::processEvents();
        return dynamic_cast<W*>((modVORMain::shared().*ref).data());
    }
    frmVORAccordatoTrimestre* openAccordato() {
        return open<frmVORAccordatoTrimestre>(shell::windowKey::ACCORDATO, &modVORMain::SharedState::objAccordato);
    }
    frmVORRicalcolaCMS* openCms() {
        return open<frmVORRicalcolaCMS>(shell::windowKey::RMS, &modVORMain::SharedState::objRicalcolaCMS);
    }
    // Types into a cell of a row; false when the cell refused the text.
    static bool type(QuarterWindow* w, int row, int col, const QString& text) {
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(row));
        EXPECT_TRUE(w->grdDataGrid1->setCurrentColumn(col));
        w->grdDataGrid1->editCurrentCell();
        w->grdDataGrid1->setCurrentCellText(text);
        return w->grdDataGrid1->commitEdit();
    }
    // Types into a cell with the keys, as a user does, and leaves it with Enter.
    static void typeKeys(QuarterWindow* w, int row, int col, const QString& text) {
        grid::DataGrid* g = w->grdDataGrid1;
        // Before the grid shows its rows there is no such cell: the keys are typed all the same.
        (void)g->setCurrentRow(row);
        (void)g->setCurrentColumn(col);
        g->setFocus();
        for (QChar c : text) {
            QWidget* to = QApplication::focusWidget();
            QTest::keyClick(to && w->isAncestorOf(to) ? to : static_cast<QWidget*>(g), c.toLatin1());
        }
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to && w->isAncestorOf(to) ? to : static_cast<QWidget*>(g), Qt::Key_Return);
    }
    // Whether a box titled "VOR" showed this whole text.
    bool said(const QString& text) const {
        for (const auto& m : prompt.messages())
            if (m.title == QLatin1String("VOR") && m.text == text) return true;
        return false;
    }
    static bool close(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget())->close(); }

    fixture::FreshRegistry registry;
};

// Both windows' header controls at their design places, each caption whole; the grid
// under the header follows the window's height.
TEST_F(QuarterWindows, HeaderControlsStandAtTheirDesignPlaces) {
    using modVORComune::toPixels;
    struct Place {
        const char* name;
        int left, top, width, height;
    };
    const std::vector<Place> shared{{"Frame1", 90, 120, 2325, 1035},     {"Label1", 2520, 150, 1530, 255},
                                    {"Text2", 4050, 120, 1515, 315},     {"Label2", 2520, 570, 1530, 255},
                                    {"Text3", 4050, 540, 1515, 315},     {"Text1", 5580, 120, 2745, 735},
                                    {"ProgressBar", 2460, 885, 9615, 270}, {"cmdCalcola", 10710, 120, 1365, 765}};
    const struct {
        bool cms;
        int headerHeight;
        std::vector<Place> own;
    } windows[] = {{false, 1215, {}},
                   {true, 1905, {{"cmdSalva", 9330, 120, 1365, 765}, {"ProgressBar1", 2460, 1185, 9615, 270},
                                 {"Label3", 2520, 1530, 1530, 255}, {"Text4", 4050, 1500, 1515, 315},
                                 {"Label4", 5580, 1530, 1230, 255}, {"Text5", 6810, 1500, 1515, 315}}}};
    for (const auto& win : windows) {
        SCOPED_TRACE(win.cms ? "CMS" : "granted credit");
        QuarterWindow* w = win.cms ? static_cast<QuarterWindow*>(openCms()) : openAccordato();
        ASSERT_NE(w, nullptr);
        auto* header = w->findChild<QWidget*>(QStringLiteral("frmTestata"));
        ASSERT_NE(header, nullptr);
        // inside the window's borders: the header ends at its inner edge, a control past it
        // moved left as far as it runs out
        const int inner = std::min(toPixels(12135), w->width());
        EXPECT_GE(inner, toPixels(12135) - 6);
        EXPECT_EQ(header->geometry(), QRect(0, 0, inner, toPixels(win.headerHeight)));
        std::vector<Place> places = shared;
        places.insert(places.end(), win.own.begin(), win.own.end());
        for (const Place& c : places) {
            auto* control = w->findChild<QWidget*>(QLatin1String(c.name));
            ASSERT_NE(control, nullptr) << c.name;
            const int left = std::min(toPixels(c.left), inner - toPixels(c.width));
            EXPECT_EQ(control->geometry(), QRect(left, toPixels(c.top), toPixels(c.width), toPixels(c.height))) << c.name;
            EXPECT_GE(toPixels(c.left) - left, 0) << c.name;
            EXPECT_LE(toPixels(c.left) - left, 1) << c.name;
        }
        // the step box takes several lines: a long step wraps rather than running out of it
        EXPECT_EQ(w->Text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_FALSE(w->Text1->isReadOnly());
        // every caption whole: the boxes' beside their mark (a box widens only as far as it
        // needs, inside its panel), the labels', the buttons' lines
        for (int i = 0; i < 4; ++i) {
            QCheckBox* box = w->Check1[std::size_t(i)];
            EXPECT_EQ(box->pos(), QPoint(toPixels(90), toPixels(150 + 210 * i))) << i;
            EXPECT_EQ(box->height(), toPixels(195)) << i;
            EXPECT_EQ(box->width(), std::max(toPixels(2115), box->sizeHint().width())) << i;
            EXPECT_LE(box->geometry().right(), box->parentWidget()->contentsRect().right()) << i;
        }
        for (QLabel* l : header->findChildren<QLabel*>())
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
        for (QToolButton* b : header->findChildren<QToolButton*>()) {
            for (const QString& line : b->text().remove(u'&').split(u'\n'))
                EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(line), b->width() - 4) << line.toStdString();
            EXPECT_LE(b->sizeHint().height(), b->height()) << b->objectName().toStdString();
        }
        // the grid 30 twips under the header, as wide, 400 twips short of the foot
        // 400 twips short of the outer foot (the MDI frame's), within the window
        const int foot = std::min(shell::outerSize(w).height() - header->height() - toPixels(400),
                                  w->height() - header->height() - toPixels(30));
        // as wide as the header, or to the window's inside up to its room where that is wider
        const int across = std::max(header->width(), shell::insideUpTo(w, QSize(50, 400)).width());
        EXPECT_EQ(w->grdDataGrid1->geometry(), QRect(0, header->height() + toPixels(30), across, foot));
        ASSERT_TRUE(close(w));
        QApplication::processEvents();
    }
}

TEST_F(QuarterWindows, GrantedCreditTypedInLireCheckedKeptAndStored) {
    support::Ambiente().setValutaLire(true);
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    // Of the grid's data errors only 6156 is silenced; the others keep the grid's box.
    for (const auto& [number, shown] : {std::pair{6156L, false}, std::pair{7L, true}}) {
        bool show = true;
        emit w->grdDataGrid1->dataError(number, QString(), show);
        EXPECT_EQ(show, shown) << number;
    }
    // Opened from the main window it shows Euro until the currency is switched.
    EXPECT_FALSE(w->lire());
    EXPECT_EQ(w->Text2->text(), vb::Format(1000.0, support::Ambiente().FormatoEuro()));
    w->Valuta();
    EXPECT_TRUE(w->lire());
    const auto& rows = w->rstAccordato();
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->rowAt(0).getDouble(XXX_VEScoperto), 1000);
    EXPECT_EQ(w->Text2->text(), vb::Format(currency::EuroInLire(1000), QStringLiteral("#,##0")));
    for (QCheckBox* box : w->Check1) EXPECT_TRUE(box->isChecked());  // no mask stored: every type

    // Refused: a negative amount and letters; the cell stays in edit.
    for (const char* bad : {"-1", "abc"}) {
        EXPECT_FALSE(type(w, 0, QuarterWindow::ColImportoL, QString::fromLatin1(bad))) << bad;
        w->grdDataGrid1->setCurrentCellText(QStringLiteral("0"));
        ASSERT_TRUE(w->grdDataGrid1->commitEdit());
    }
    EXPECT_TRUE(said(QStringLiteral("Attenzione !!\r\nAccordato -1 £ NON Valido")));
    EXPECT_TRUE(said(QStringLiteral("Attenzione !!\r\nAccordato 0 £ NON Valido")));

    ASSERT_TRUE(type(w, 0, QuarterWindow::ColImportoL, QStringLiteral("1000000")));
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VEAccordato), currency::LireInEuro(1000000));
    EXPECT_EQ(rows->rowAt(0).status(), wa::StatusChanged);
    EXPECT_TRUE(w->modified());

    // Away and back, and a run: what was typed stays.
    w->activated();
    w->cmdCalcola->click();
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VLAccordato), 1000000);
    // The double click copies the previous quarter's granted credit into one without.
    emit w->grdDataGrid1->rowDoubleClicked(1);
    EXPECT_DOUBLE_EQ(rows->rowAt(1).getDouble(XXX_VEAccordato), currency::LireInEuro(1000000));

    // Closing asks; Cancel keeps the window, Yes saves.
    prompt.queueAnswer(prompt::Cancel);
    EXPECT_FALSE(close(w));
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT VOA_ID, VOA_VLAccordato FROM VOR_Accordato ORDER BY VOA_ID")),
              (QStringList{"8020|1000000", "8021|1000000"}));
}

TEST_F(QuarterWindows, CmsRunCorrectionAndCopyBecomingTheOpenAccount) {
    support::Ambiente().setValutaLire(false);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cmdSalva->isEnabled());
    // The bar counts the quarters while their CMS is computed again, then once more as
    // the view takes the extremes.
    QStringList cms;
    const auto conta = QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        if (w->Text1->toPlainText() == QLatin1String("Ricalcolo CMS")) cms << QStringLiteral("%1/%2").arg(v).arg(w->ProgressBar->maximum());
    });
    w->cmdCalcola->click();
    QObject::disconnect(conta);
    EXPECT_EQ(cms, (QStringList{"0/2", "1/2", "2/2", "0/2", "1/2", "2/2"}));
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("Ricalcolo CMS Completato"));
    const auto& rows = w->rstAccordato();
    ASSERT_EQ(rows->recordCount(), 2);
    // Q1: 1000 on the 10th, then 20 of interest and 25 of type 7 by their sign: maximum 1000.
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VEScoperto), 1000);
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VENuovoCms), 10);
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VECms), 4);
    EXPECT_DOUBLE_EQ(w->dTotaleCMSRicalcolate(), 15);
    EXPECT_EQ(w->Text5->text(), QStringLiteral("4,00"));
    EXPECT_TRUE(w->cmdSalva->isEnabled());
    // The currency switch shows the totals in Lire, and back.
    support::Ambiente().setValutaLire(true);
    w->Valuta();
    EXPECT_EQ(w->Text4->text(), vb::Format(currency::EuroInLire(15), QStringLiteral("#,##0")));
    support::Ambiente().setValutaLire(false);
    w->Valuta();
    EXPECT_EQ(w->Text4->text(), QStringLiteral("15,00"));
    // A correction of the first quarter.
    ASSERT_TRUE(type(w, 0, QuarterWindow::ColImportoE, QStringLiteral("12,5")));
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VLNuovoCms), currency::EuroInLire(12.5));

    // The write-back lets no event in from its first step to its last.
    bool servito = false, servitoDurante = false;
    const auto passi = QObject::connect(w->Text1, &QPlainTextEdit::textChanged, [&] {
        const QString t = w->Text1->toPlainText();
        if (t == QLatin1String("Azzeramento registrazioni 7")) QTimer::singleShot(0, w, [&] { servito = true; });
        if (t == QLatin1String("Memorizzazione CMS ricalcolate")) servitoDurante = servito;
    });
    prompt.queueAnswer(prompt::Yes);
    w->cmdSalva_Click();
    QObject::disconnect(passi);
    EXPECT_FALSE(servitoDurante);
    QApplication::processEvents();
    EXPECT_TRUE(servito);
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("CONTO_RICMS"));
    // The write-back's last step stays shown, its bar at the third of three steps.
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("Memorizzazione CMS ricalcolate"));
    EXPECT_EQ(w->ProgressBar->value(), 3);
    EXPECT_EQ(w->ProgressBar->maximum(), 3);
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    EXPECT_EQ(fixture::queryRows(*conto, QStringLiteral("SELECT CBX_VECMS FROM VOR_CBX")), QStringList{"12,5"});
    EXPECT_EQ(conto->scalar(QStringLiteral("SELECT SUM(MvB_VEImporto) FROM VOR_Movimenti WHERE MvB_TipoOperazione=7")).toDouble(), 0);
    // The source keeps its CMS; Q2 has no closing movement to carry its CMS.
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT CBX_VECMS FROM VOR_CBX")), QStringList{"4"});
    EXPECT_TRUE(said(QStringLiteral("Attenzione !!\r\nCMS ricalcolata non riportata, nessuna registrazione 8 con dettaglio nel\r\n"
                                    "2° Trimestre 2005")));

    // The copy is refused a second copy; a name in other case is not a copy.
    const auto before = prompt.messages().size();
    w->cmdSalva_Click();
    ASSERT_GT(prompt.messages().size(), before);
    EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages().back().text,
              QStringLiteral("Attenzione !!\r\nIl Database in uso CONTO_RICMS è già una copia del Database originale "
                             "\r\nil ricalcolo delle CMS và eseguito sul Database originale"));
    modVORMain::shared().sNomeDB = QStringLiteral("CONTO_ricms");
    prompt.queueAnswer(prompt::No);
    w->cmdSalva_Click();
    EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages().back().text,
              QStringLiteral("Attenzione !!\r\nEseguo copia del Database in uso: CONTO_ricms come: CONTO_ricms_RICMS nel "
                             "quale riporterò le CMS ricalcolate\r\nProseguire ?"));
}

// The CMS window shows Euro until its own currency switch, whatever the program's
// currency; each grid view puts the window back at the main window's centre.
TEST_F(QuarterWindows, CmsWindowStartsInEuroAndEachViewCentresIt) {
    support::Ambiente().setValutaLire(true);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->lire());
    w->cmdCalcola->click();
    const support::Ambiente env;
    EXPECT_EQ(w->Text2->text(), vb::Format(1000.0, env.FormatoEuro()));
    EXPECT_EQ(w->Text4->text(), QStringLiteral("15,00"));
    EXPECT_EQ(w->Text5->text(), QStringLiteral("4,00"));
    EXPECT_TRUE(w->grdDataGrid1->column(QuarterWindow::ColImportoE).visible);
    EXPECT_FALSE(w->grdDataGrid1->column(QuarterWindow::ColImportoL).visible);

    QWidget* frame = w->parentWidget();
    const QPoint centre = frame->pos();
    frame->move(centre + QPoint(40, 30));
    w->Valuta();  // the program's Lire now reach the window
    EXPECT_TRUE(w->lire());
    EXPECT_EQ(w->Text4->text(), vb::Format(currency::EuroInLire(15), env.FormatoLire()));
    EXPECT_EQ(frame->pos(), centre);
    EXPECT_EQ(frame->pos(), QPoint(modVORComune::toPixels((modVORComune::toTwips(main->frameGeometry().width()) -
                                                            modVORComune::toTwips(frame->width())) / 2),
                                   modVORComune::toPixels((modVORComune::toTwips(main->frameGeometry().height()) -
                                                            modVORComune::toTwips(frame->height())) / 2 - 800)));
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The save moves the window's bar over the rows it writes.
TEST_F(QuarterWindows, TheSaveMovesTheBarOverTheRowsWritten) {
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rstAccordato()->recordCount(), 2);
    QStringList seen;
    const auto c = QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        seen << QStringLiteral("%1/%2").arg(v).arg(w->ProgressBar->maximum());
    });
    w->Update();
    QObject::disconnect(c);
    EXPECT_EQ(seen, (QStringList{"0/2", "1/2", "2/2"}));
    EXPECT_TRUE(w->ProgressBar->isVisible());
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Accordato")).toInt(), 2);
    // A save that fails hides the bar, with its box (no line break after the operation);
    // the table keeps the quarters stored.
    f.conto().exec(QStringLiteral("CREATE TRIGGER rifiuto BEFORE INSERT ON VOR_Accordato BEGIN "
                                  "SELECT RAISE(ABORT, 'rifiutato'); END"));
    prompt.clear();
    w->Update();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: 80040E2F\r\nrifiutato"),
                                    QStringLiteral("\r\nOperazione: Salvataggio Movimenti")));
    EXPECT_FALSE(w->ProgressBar->isVisible());
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Accordato")).toInt(), 2);
    f.conto().exec(QStringLiteral("DROP TRIGGER rifiuto"));
    w->setModified(false);
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The run's bar and text, with the yields between them: none over the reading, one once
// the bar is set up, one at each quarter, none when the bar steps past a quarter or is set
// up for the write-back, one after each row written back; the view's walk over the
// quarters for their extremes lets nothing in. With nothing to compute the run fails with
// its error box, the rows left as they were, the window where the user put it.
TEST_F(QuarterWindows, TheRunWritesBackOnTheBarAndFailsWithNothingToCompute) {
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    fixture::LoopRuns loop;
    QStringList seen;  // each change, with the loop's runs since the one before
    int last = loop.runs();
    const auto note = [&](const QString& what) {
        seen << QStringLiteral("%1 +%2").arg(what).arg(loop.runs() - last);
        last = loop.runs();
    };
    const auto c = QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        note(QStringLiteral("%1/%2").arg(v).arg(w->ProgressBar->maximum()));
    });
    const auto t = QObject::connect(w->Text1, &QPlainTextEdit::textChanged, [&] { note(w->Text1->toPlainText()); });
    w->cmdCalcola->click();
    QObject::disconnect(c);
    QObject::disconnect(t);
    // the loop's runs before each change: the set-up's yield before quarter 1's text, each
    // quarter's after its text, each row's after it is written
    EXPECT_EQ(seen, (QStringList{" +0", "Estrazione Movimenti +0", "0/1 +0", "Elaborazione Trimestre 1 +1",
                                 "Elaborazione Trimestre 2 +1", "1/2 +1", "0/2 +0", "1/2 +0", "2/2 +1", "0/2 +1",
                                 "1/2 +0", "2/2 +0"}))
        << seen.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("Elaborazione Trimestre 2"));
    ASSERT_EQ(w->rstAccordato()->recordCount(), 2);
    ASSERT_EQ(w->rstTemp().size(), 2u);

    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_TipoOperazione = 5"));
    QWidget* frame = w->parentWidget();
    const QPoint moved = frame->pos() + QPoint(40, 30);
    frame->move(moved);
    seen.clear();
    const auto c2 = QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, [&](int v) {
        seen << QStringLiteral("%1/%2").arg(v).arg(w->ProgressBar->maximum());
    });
    prompt.clear();
    w->cmdCalcola->click();
    QObject::disconnect(c2);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: BCD\r\nNessun movimento dei tipi inclusi\r\nOperazione: Calcolo Scoperto Massimo nel Trimestre\r\n"));
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(w->rstAccordato()->recordCount(), 2);
    EXPECT_EQ(w->rstAccordato()->rowAt(0).getDouble(XXX_VEScoperto), 1000);
    EXPECT_TRUE(w->rstTemp().empty());
    EXPECT_EQ(seen, QStringList{"0/1"}) << "no view after the box: " << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(frame->pos(), moved);
    EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("Estrazione Movimenti"));
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A stored mask that includes no movement type (all "1"): the run has nothing to select
// and fails with its error box; no quarter is computed.
TEST_F(QuarterWindows, AStoredMaskIncludingNoTypeFailsTheRun) {
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("ACCORDATO01"), QString(32, u'1'), modVORComune::KeyText);
    prompt.clear();
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].title, "VOR");
    EXPECT_TRUE(prompt.messages()[0].text.endsWith(
        QStringLiteral("\r\nOperazione: Calcolo Scoperto Massimo nel Trimestre\r\n")))
        << prompt.messages()[0].text.toStdString();
    EXPECT_TRUE(w->rstTemp().empty());
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A run that fails after a completed one leaves no completed run: no "Completato", no
// totals, nothing to copy. The table is broken in turn and mended between the runs.
TEST_F(QuarterWindows, AFailedCmsRunAfterACompletedOneLeavesNothingToCopy) {
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    const struct {
        const char* what;
        const char* breaks;
        const char* mends;
        const char* box;
    } cases[] = {
        // Types the quarters always leave out (a type none of the program's is refused instead).
        {"no movement of the types ticked",
         "UPDATE VOR_Movimenti SET MvB_TipoOperazione = CASE MvB_TipoOperazione WHEN 1 THEN 2 WHEN 7 THEN 5 ELSE 6 END",
         "UPDATE VOR_Movimenti SET MvB_TipoOperazione = CASE MvB_TipoOperazione WHEN 2 THEN 1 WHEN 5 THEN 7 ELSE 8 END",
         "Errore: BCD\r\nNessun movimento dei tipi inclusi\r\nOperazione: Calcolo Scoperto Massimo nel Trimestre\r\n"},
        {"a database error", "ALTER TABLE VOR_Movimenti RENAME TO Altrove", "ALTER TABLE Altrove RENAME TO VOR_Movimenti",
         "Errore: 80040E14\r\nno such table: VOR_Movimenti\nIstruzione: ISTRUZIONE\r\n"
         "Operazione: Calcolo Scoperto Massimo nel Trimestre\r\n"},
        // The closing movements' breakdowns unreadable: their own box alone, and the run stops.
        {"the breakdowns unreadable", "ALTER TABLE VOR_CBX RENAME TO Altrove", "ALTER TABLE Altrove RENAME TO VOR_CBX",
         "Errore: 80040E14\r\nno such table: VOR_CBX\nIstruzione: ISTRUZIONE\r\n"
         "Operazione: Estrazione Movimenti Complessi\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->cmdCalcola->click();
        ASSERT_EQ(w->Text1->toPlainText(), QStringLiteral("Ricalcolo CMS Completato"));
        ASSERT_TRUE(w->cmdSalva->isEnabled());
        ASSERT_EQ(w->Text4->text(), QStringLiteral("15,00"));
        f.conto().exec(QString::fromLatin1(c.breaks));
        prompt.clear();
        w->cmdCalcola->click();
        ASSERT_EQ(prompt.messages().size(), 1u);
        // the whole text; the statement a database error names stands for any
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QString::fromLatin1(c.box)).replace(QStringLiteral("ISTRUZIONE"), QStringLiteral("[^\r\n]+"))));
        EXPECT_TRUE(whole.match(prompt.messages().back().text).hasMatch()) << prompt.messages().back().text.toStdString();
        EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
        EXPECT_NE(w->Text1->toPlainText(), QStringLiteral("Ricalcolo CMS Completato"));
        EXPECT_FALSE(w->cmdSalva->isEnabled());
        EXPECT_EQ(w->Text4->text(), QString());
        EXPECT_EQ(w->Text5->text(), QString());
        f.conto().exec(QString::fromLatin1(c.mends));
    }
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The account keeps no CMS: a typed one goes into the copy or nowhere. Before a run there
// is nothing to copy and the cell takes no typing; after it, closing asks, and Yes makes
// the copy (a copy declined keeps the window and the figure).
TEST_F(QuarterWindows, TypedCmsReachTheCopyWhenClosingSaysYes) {
    support::Ambiente().setValutaLire(false);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    const auto& rows = w->rstAccordato();
    ASSERT_EQ(rows->recordCount(), 0);  // nothing stored yet
    w->cmdCalcola->click();
    ASSERT_EQ(rows->recordCount(), 2);
    typeKeys(w, 0, QuarterWindow::ColImportoE, QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VENuovoCms), 12.5);
    EXPECT_FALSE(w->modified()) << "the quarters' save keeps no CMS";

    // Closing: Yes, then No to the copy: the window stays with its figure.
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    prompt.queueAnswer(prompt::No);
    EXPECT_FALSE(close(w));
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?"));
    EXPECT_EQ(prompt.messages()[1].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[1].text,
              QStringLiteral("Attenzione !!\r\nEseguo copia del Database in uso: CONTO come: CONTO_RICMS nel quale "
                             "riporterò le CMS ricalcolate\r\nProseguire ?"));
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VENuovoCms), 12.5);
    // Yes to both: the copy carries the typed CMS and the window closes.
    prompt.queueAnswer(prompt::Yes);
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("CONTO_RICMS"));
    EXPECT_EQ(fixture::queryRows(*support::Ambiente().ConnConto(), QStringLiteral("SELECT CBX_VECMS FROM VOR_CBX")),
              QStringList{"12,5"});

    // On the copy, after a run, the new CMS take no typing: no copy can be made of it,
    // and closing asks nothing.
    w = openCms();
    ASSERT_NE(w, nullptr);
    w->cmdCalcola->click();
    prompt.clear();
    typeKeys(w, 0, QuarterWindow::ColImportoE, QStringLiteral("99"));
    EXPECT_NE(w->rstAccordato()->rowAt(0).getDouble(XXX_VENuovoCms), 99);
    EXPECT_TRUE(close(w));
    EXPECT_TRUE(prompt.messages().empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Without a completed run there is nothing to copy: the new CMS take no typing.
TEST_F(QuarterWindows, CmsCellsTakeTypingOnlyAfterACompletedRun) {
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    const auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GT(w->rstAccordato()->recordCount(), 0);
        typeKeys(w, 0, QuarterWindow::ColImportoE, QStringLiteral("99"));
        EXPECT_FALSE(w->grdDataGrid1->isEditing());
        EXPECT_NE(w->rstAccordato()->rowAt(0).getDouble(XXX_VENuovoCms), 99);
    };
    // Quarters stored by an earlier save, before any run.
    w->cmdCalcola->click();
    w->Update();
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openCms();
    ASSERT_NE(w, nullptr);
    refused("before a run");
    // After a run that failed, the first run's quarters still on screen.
    w->cmdCalcola->click();
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_TipoOperazione = 102"));
    w->cmdCalcola->click();
    ASSERT_FALSE(w->cmdSalva->isEnabled());
    refused("after a failed run");
    prompt.clear();
    EXPECT_TRUE(close(w));
    EXPECT_TRUE(prompt.messages().empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Closing either window gives the status bar back the open account's movements, as they
// stand then (one booked meanwhile included).
TEST_F(QuarterWindows, ClosingShowsTheAccountsMovementsAgain) {
    for (const bool cms : {false, true}) {
        SCOPED_TRACE(cms ? "CMS" : "granted credit");
        QuarterWindow* w = cms ? static_cast<QuarterWindow*>(openCms()) : openAccordato();
        ASSERT_NE(w, nullptr);
        f.addMovement({.booked = d(2005, cms ? 7 : 6, 20), .euro = 10});
        main->setPanelText(4, QString());
        prompt.clear();
        if (!cms) prompt.queueAnswer(prompt::No);  // its quarters computed at opening, not saved
        ASSERT_TRUE(close(w));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->panelText(4), cms ? QStringLiteral("Movimenti: 7   Periodo: 10/01/2005 - 20/07/2005")
                                          : QStringLiteral("Movimenti: 6   Periodo: 10/01/2005 - 20/06/2005"));
    }
}

// The granted-credit window opens with the focus in its grid; Tab then walks the
// header in its design order.
TEST_F(QuarterWindows, TheGrantedCreditGridHasTheFocusFirst) {
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w->grdDataGrid1);
    std::vector<QWidget*> order;
    for (QWidget* c = w->nextInFocusChain(); c != w && order.size() < 50; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisibleTo(w) && w->isAncestorOf(c)) order.push_back(c);
    EXPECT_EQ(order, (std::vector<QWidget*>{w->grdDataGrid1, w->Text1, w->cmdCalcola, w->Text2, w->Text3, w->Check1[1],
                                            w->Check1[0], w->Check1[2], w->Check1[3]}));
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Neither window handles keys nor offers "Fine": F10 saves nothing (a figure being typed
// stays in its cell), Esc closes nothing, the toolbar's "Fine" is its report of a verb the
// window lacks; the window closes with its close box, the granted credit through the
// closing question.
TEST_F(QuarterWindows, NeitherWindowTakesKeysNorOffersFine) {
    const QString lacksTheVerb =
        QStringLiteral("Errore nella barra dei pulsanti (ROV):\r\ncomando non disponibile per la finestra attiva.\r\n") +
        support::Ambiente().PathProgramma();
    const QString stored = QStringLiteral("SELECT VOA_ID, VOA_VEAccordato FROM VOR_Accordato ORDER BY VOA_ID");
    for (const bool cms : {false, true}) {
        SCOPED_TRACE(cms ? "CMS" : "granted credit");
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Accordato"));
        QuarterWindow* w = cms ? static_cast<QuarterWindow*>(openCms()) : openAccordato();
        ASSERT_NE(w, nullptr);
        if (cms) w->cmdCalcola->click();
        prompt.clear();
        grid::DataGrid* g = w->grdDataGrid1;
        if (!cms) {
            // 5.000 typed and not yet committed when F10 comes.
            EXPECT_TRUE(g->setCurrentRow(0));
            EXPECT_TRUE(g->setCurrentColumn(QuarterWindow::ColImportoE));
            g->editCurrentCell();
            ASSERT_TRUE(g->isEditing());
            g->setCurrentCellText(QStringLiteral("5000"));
        }
        const bool modified = w->modified();
        const auto inWindow = [&] {
            QWidget* focus = QApplication::focusWidget();
            return focus && w->isAncestorOf(focus) ? focus : static_cast<QWidget*>(g);
        };
        QTest::keyClick(inWindow(), Qt::Key_F10);
        if (!cms) {
            EXPECT_TRUE(g->isEditing());
            EXPECT_EQ(g->currentCellText(), QStringLiteral("5000"));
            g->commitEdit();
        }
        QTest::keyClick(inWindow(), Qt::Key_Escape);
        EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
        EXPECT_EQ(fixture::queryRows(f.conto(), stored), QStringList());
        EXPECT_EQ(w->modified(), cms ? modified : true);
        EXPECT_TRUE(cms ? modVORMain::shared().bRicalcolaCMS : modVORMain::shared().bAccordato);

        main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages()[0].text, lacksTheVerb);
        EXPECT_TRUE(w->isVisible());
        prompt.clear();

        if (!cms) {
            prompt.queueAnswer(prompt::Cancel);
            EXPECT_FALSE(close(w));
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_EQ(prompt.messages()[0].text,
                      QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?"));
            EXPECT_TRUE(w->isVisible());
            prompt.queueAnswer(prompt::No);
        }
        EXPECT_TRUE(close(w));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(cms ? modVORMain::shared().bRicalcolaCMS : modVORMain::shared().bAccordato);
        EXPECT_EQ(fixture::queryRows(f.conto(), stored), QStringList());
    }
}

// The report reads the stored quarters: rows a run computed and nobody saved are asked
// for before printing, as typed ones are.
TEST_F(QuarterWindows, PrintingComputedRowsNotSavedAsksFirst) {
    frmVORAccordatoTrimestre* a = openAccordato();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rstAccordato()->recordCount(), 2);
    ASSERT_FALSE(a->modified());
    prompt.clear();
    prompt.queueAnswer(prompt::Cancel);
    a->Stampa();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?"));
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    prompt.queueAnswer(prompt::Yes);
    a->Stampa();
    report::ReportPreview* preview = fixture::nextPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Accordato")).toInt(), 2);
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Saved: the next print asks nothing.
    prompt.clear();
    a->Stampa();
    EXPECT_TRUE(prompt.messages().empty());
    preview = fixture::nextPreview();
    ASSERT_NE(preview, nullptr);
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(close(a));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every heading of both grids reads whole at the window's design size, in either currency.
TEST_F(QuarterWindows, GridHeadingsReadWhole) {
    for (const bool lire : {false, true}) {
        support::Ambiente().setValutaLire(lire);
        for (const bool cms : {false, true}) {
            SCOPED_TRACE(std::string(cms ? "CMS" : "granted credit") + (lire ? ", Lire" : ", Euro"));
            QuarterWindow* w = cms ? static_cast<QuarterWindow*>(openCms()) : openAccordato();
            ASSERT_NE(w, nullptr);
            w->Valuta();  // both open in Euro
            w->cmdCalcola->click();
            EXPECT_EQ(fixture::cutHeadings(*w->grdDataGrid1), "");
            ASSERT_TRUE(close(w));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// A column the user narrowed keeps its width at the next opening, its heading cut as
// the user chose; the others keep reading whole.
TEST_F(QuarterWindows, AColumnTheUserNarrowedStaysNarrow) {
    QuarterWindow* w = openAccordato();
    ASSERT_NE(w, nullptr);
    w->cmdCalcola->click();
    // The column with the widest heading.
    int narrowed = -1;
    const QHeaderView* header = w->grdDataGrid1->horizontalHeader();
    for (int c = 0; c < w->grdDataGrid1->columnCount(); ++c)
        if (w->grdDataGrid1->column(c).visible && w->grdDataGrid1->column(c).resizable &&
            (narrowed < 0 || header->sectionSizeHint(c) > header->sectionSizeHint(narrowed)))
            narrowed = c;
    ASSERT_GE(narrowed, 0);
    ASSERT_GT(header->sectionSizeHint(narrowed), 40);
    w->grdDataGrid1->horizontalHeader()->resizeSection(narrowed, 40);  // as a user drags it
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = openAccordato();
    ASSERT_NE(w, nullptr);
    w->cmdCalcola->click();
    EXPECT_EQ(w->grdDataGrid1->columnWidth(narrowed), 40);
    const std::string cut = fixture::cutHeadings(*w->grdDataGrid1);
    EXPECT_EQ(cut.find(','), std::string::npos) << cut;  // that one only
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QuarterWindows, AFailedCopyKeepsTheSourceOpenAndNoTableClosesTheWindow) {
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("ACCORDATO01"), Maschera_Costruisci({false, true, false, false}),
                                modVORComune::KeyText);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    w->Check1[1]->setChecked(true);
    w->cmdCalcola->click();
    f.conto().execScript(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE OF CBX_VECMS ON VOR_CBX WHEN NEW.CBX_VECMS > 0 "
                                        "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    prompt.queueAnswer(prompt::Yes);
    w->cmdSalva_Click();
    EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
    // The trigger's refusal, with the statement it refused, in the write-back's own box.
    EXPECT_EQ(prompt.messages().back().text,
              QStringLiteral("Errore: 80040E2F\r\nrifiutata\nIstruzione: UPDATE VOR_CBX SET CBX_VECMS=?, CBX_VLCMS=? WHERE "
                             "CBX_ID=?\r\nOperazione: Memorizzazione CMS ricalcolate\r\n"));
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("CONTO"));
    EXPECT_FALSE(QFileInfo::exists(f.folder() + QStringLiteral("/CONTO_RICMS.MDB")));
    EXPECT_EQ(support::Ambiente().ConnConto()->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CBX")).toInt(), 1);
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f.conto().exec(QStringLiteral("DELETE FROM VOR_CMS"));
    openCms();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(said(QStringLiteral("Attenzione !!\r\nNessuna Tabella CMS Definita\r\nElaborazione Impossibile")));
    EXPECT_FALSE(modVORMain::shared().bRicalcolaCMS);
}

// A reading that fails shows its box (no line break after the operation) and leaves the
// window open, its grid empty and nothing computed or saved over the table not read; the
// next activation reads again. The table is broken, then mended before that activation.
TEST_F(QuarterWindows, AFailedReadKeepsTheWindowOpenAndTheNextActivationReadsAgain) {
    support::Ambiente().setValutaLire(false);
    const QString quarters = QStringLiteral("Apertura Tabella Accordato Trimestrale");
    const QString bands = QStringLiteral("Apertura Tabella Commissioni Massimo Scoperto");
    const QString noSuch = QStringLiteral("Errore: 80040E14\r\nno such table: %1\nIstruzione: ISTRUZIONE\r\nOperazione: %2");
    const struct {
        const char* what;
        bool cms;
        const char* breaks;
        const char* mends;
        QString box;
    } cases[] = {
        {"quarter table missing", false, "ALTER TABLE VOR_Accordato RENAME TO Altrove",
         "ALTER TABLE Altrove RENAME TO VOR_Accordato", noSuch.arg(QStringLiteral("VOR_Accordato"), quarters)},
        {"quarter without its first day", false,
         "INSERT INTO VOR_Accordato (VOA_ID, VOA_Trimestre, VOA_DataFine, VOA_NGiorni, VOA_NMovimenti, VOA_VEScoperto, "
         "VOA_VLScoperto, VOA_VEAccordato, VOA_VLAccordato, VOA_VETotaleD, VOA_VLTotaleD, VOA_VETotaleA, VOA_VLTotaleA, "
         "VOA_NGiorniS) VALUES (8020, 1, '2005-03-31', 90, 0, 0, 0, 5000, 0, 0, 0, 0, 0, 0)",
         "UPDATE VOR_Accordato SET VOA_DataInizio = '2005-01-01'",
         QStringLiteral("Errore: 5\r\nTrimestre n. 8020: Data Inizio mancante\r\nOperazione: %1").arg(quarters)},
        {"CMS window, quarter table missing", true, "ALTER TABLE VOR_Accordato RENAME TO Altrove",
         "ALTER TABLE Altrove RENAME TO VOR_Accordato", noSuch.arg(QStringLiteral("VOR_Accordato"), quarters)},
        {"CMS window, band table missing", true, "ALTER TABLE VOR_CMS RENAME TO Altrove", "ALTER TABLE Altrove RENAME TO VOR_CMS",
         noSuch.arg(QStringLiteral("VOR_CMS"), bands)},
        {"CMS window, band without its date", true, "UPDATE VOR_CMS SET CMS_DataRuriridomento = NULL",
         "UPDATE VOR_CMS SET CMS_DataRuriridomento = '2000-01-01'",
         QStringLiteral("Errore: 5\r\nCMS n. 1: Data Variazione mancante\r\nOperazione: %1").arg(bands)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.conto().exec(QString::fromLatin1(c.breaks));
        prompt.clear();
        QPointer<QuarterWindow> w = c.cms ? static_cast<QuarterWindow*>(openCms()) : openAccordato();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(prompt.messages().size(), 1u);
        const auto box = prompt.messages()[0];
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(c.box).replace(QStringLiteral("ISTRUZIONE"), QStringLiteral("[^\r\n]+"))));
        EXPECT_TRUE(whole.match(box.text).hasMatch()) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("VOR"));
        EXPECT_EQ(box.icon, prompt::Icon::Critical);
        ASSERT_FALSE(w.isNull()) << "closed";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(main->activeWorkingWindow(), w.data());
        EXPECT_TRUE(c.cms ? modVORMain::shared().bRicalcolaCMS : modVORMain::shared().bAccordato);
        EXPECT_EQ(w->grdDataGrid1->model()->rowCount(), 0);
        EXPECT_EQ(w->Text2->text(), QString());
        EXPECT_TRUE(w->cmdCalcola->isEnabled());
        EXPECT_TRUE(main->button(QStringLiteral("SALVA"))->isEnabled());
        // Nothing computed or saved over the rows not read.
        w->cmdCalcola->click();
        w->Update();
        EXPECT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(w->grdDataGrid1->model()->rowCount(), 0);
        EXPECT_EQ(w->Text1->toPlainText(), QString());

        f.conto().exec(QString::fromLatin1(c.mends));
        prompt.clear();
        w->activated();
        EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
        ASSERT_NE(w->rstAccordato(), nullptr);
        if (c.cms) {
            w->cmdCalcola->click();
            EXPECT_EQ(w->Text1->toPlainText(), QStringLiteral("Ricalcolo CMS Completato"));
        } else {
            // Read and computed: the quarter stored keeps its granted credit.
            ASSERT_EQ(w->rstAccordato()->recordCount(), 2);
            EXPECT_EQ(w->Text2->text(), QStringLiteral("1.000,00"));
        }
        EXPECT_EQ(w->grdDataGrid1->model()->rowCount(), 2);
        if (std::string(c.what) == "quarter without its first day") {
            EXPECT_EQ(w->rstAccordato()->rowAt(0).getDouble(XXX_VEAccordato), 5000);
        }
        if (!c.cms) prompt.queueAnswer(prompt::No);  // the quarters computed are not saved
        ASSERT_TRUE(close(w));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Accordato"));
    }
}

// A load that fails (no account open) shows its box and the window opens all the same;
// its reading fails in turn and is tried again once an account is open. The mask the
// load could not read includes no type: the run then fails with its own box.
TEST_F(QuarterWindows, AFailedLoadOpensTheWindowAsFarAsItGot) {
    env.closeAccount();
    prompt.clear();
    QPointer<frmVORAccordatoTrimestre> w = qobject_cast<frmVORAccordatoTrimestre*>(frmVORAccordatoTrimestre::apriInValuta(false));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 80004005\r\nNessun DataBase aperto\r\nOperazione: Caricamento Form frmVORAccordatoTrimestre\r\n"));
    EXPECT_EQ(prompt.messages()[1].text,
              QStringLiteral("Errore: 80004005\r\nNessun DataBase aperto\r\nOperazione: Apertura Tabella Accordato Trimestrale"));
    env.openAccount();
    prompt.clear();
    w->activated();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(prompt.messages()[0].text.endsWith(QStringLiteral("Operazione: Calcolo Scoperto Massimo nel Trimestre\r\n")))
        << prompt.messages()[0].text.toStdString();
    ASSERT_NE(w->rstAccordato(), nullptr);
    EXPECT_EQ(w->rstAccordato()->recordCount(), 0);
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The CMS window reads the quarters before the bands: a quarter table that cannot be read
// gives its own box and nothing more, even with no band stored; once the table reads, the
// missing bands close the window.
TEST_F(QuarterWindows, TheCmsWindowReadsTheQuartersBeforeTheBands) {
    f.conto().exec(QStringLiteral("DELETE FROM VOR_CMS"));
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Accordato RENAME TO Altrove"));
    prompt.clear();
    QPointer<frmVORRicalcolaCMS> w = openCms();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Apertura Tabella Accordato Trimestrale")))
        << prompt.messages()[0].text.toStdString();
    ASSERT_FALSE(w.isNull());
    f.conto().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO VOR_Accordato"));
    w->activated();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(said(QStringLiteral("Attenzione !!\r\nNessuna Tabella CMS Definita\r\nElaborazione Impossibile")));
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(modVORMain::shared().bRicalcolaCMS);
}

// The CMS window alone leaves the main window's print button off; its printout is
// reached through its own verb.
TEST_F(QuarterWindows, PrintFromEitherWindowAndTheCmsWindowAlone) {
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(main->button(QStringLiteral("PRINT"))->isEnabled());
    w->Stampa();
    report::ReportPreview* preview = fixture::nextPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("VOR - Ricalcolo delle Commissioni Massimo Scoperto"));
    preview->close();
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frmVORAccordatoTrimestre* a = openAccordato();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(type(a, 0, QuarterWindow::ColImportoE, QStringLiteral("5000")));
    // Unsaved figures: asked to save first.
    prompt.queueAnswer(prompt::Yes);
    a->Stampa();
    preview = fixture::nextPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("VOR - Massimo Scoperto/Accordato  per Trimestre"));
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT VOA_VEAccordato FROM VOR_Accordato WHERE VOA_ID=8020")).toDouble(), 5000);
    preview->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(close(a));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opened from a window outside the menus, the granted-credit window takes the currency it
// is given, not the program's, and stands beside the one the menu opened: the main window
// keeps its reference to that one, and the open flag stays set until both are closed.
// A debit booked in the ledger while the window stands open counts as soon as the window
// is active again: the save stores the new maximum overdraft, which the quarterly TEG
// reads. A granted credit typed and not saved stays through the new computation.
TEST_F(QuarterWindows, EveryReturnToTheWindowComputesTheQuartersAgain) {
    support::Ambiente().setValutaLire(false);
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    const auto& rows = w->rstAccordato();
    ASSERT_EQ(rows->rowAt(0).getDouble(XXX_VEScoperto), 1000);
    frmVORRicalcolaCMS* other = openCms();
    ASSERT_NE(other, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    auto* otherSub = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    ASSERT_TRUE(sub && otherSub);
    // Away to another window, a movement booked meanwhile, back again.
    const auto awayAndBack = [&](const fixture::Movement& booked) {
        sub->mdiArea()->setActiveSubWindow(otherSub);
        QApplication::processEvents();
        ASSERT_EQ(sub->mdiArea()->activeSubWindow(), otherSub);
        f.addMovement(booked);
        sub->mdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
    };

    // Nothing typed: the stored rows read again and computed.
    awayAndBack({.booked = d(2005, 1, 10), .euro = 4000});
    EXPECT_EQ(rows->rowAt(0).getDouble(XXX_VEScoperto), 5000);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("5.000,00"));

    // A granted credit typed in the second quarter stays.
    ASSERT_TRUE(type(w, 1, QuarterWindow::ColImportoE, QStringLiteral("2500")));
    awayAndBack({.booked = d(2005, 5, 10), .euro = 700});
    EXPECT_EQ(rows->rowAt(1).getDouble(XXX_VEScoperto), 1200);
    EXPECT_EQ(rows->rowAt(1).getDouble(XXX_VEAccordato), 2500);
    EXPECT_EQ(rows->rowAt(0).getDouble(XXX_VEScoperto), 5000);
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(w->grdDataGrid1->currentRow(), 1);  // the quarter being edited stays current

    w->Update();
    namespace A = schema::VOR_Accordato;
    const auto stored = [&](long long id, const char* column) {
        return f.conto().scalar(QStringLiteral("SELECT %1 FROM VOR_Accordato WHERE VOA_ID = ?").arg(QLatin1String(column)),
                                {id}).toDouble();
    };
    const long long q1 = 2005 * 4, q2 = q1 + 1;
    EXPECT_EQ(stored(q1, A::VOA_VEScoperto), 5000);
    EXPECT_EQ(stored(q2, A::VOA_VEScoperto), 1200);
    EXPECT_EQ(stored(q2, A::VOA_VEAccordato), 2500);
    EXPECT_FALSE(w->modified());
}

// An amount left in edit when the user goes to another window: at the return the
// quarters are computed from the movements with no box; one its check refused is
// dropped, one it passes is kept, with the stored rows read or not.
TEST_F(QuarterWindows, AReturnTakesOrDropsTheAmountLeftInEditWithoutABox) {
    support::Ambiente().setValutaLire(false);
    struct Case {
        const char* typed;
        bool savedFirst;
        double kept;  // the quarter's granted credit after the return
    };
    const Case cases[] = {{"-1", false, 0}, {"-1", true, 0}, {"2500", false, 2500}, {"2500", true, 2500}};
    double booked = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.savedFirst ? "quarters saved first" : "nothing saved");
        frmVORAccordatoTrimestre* w = openAccordato();
        ASSERT_NE(w, nullptr);
        if (c.savedFirst) w->Update();
        frmVORRicalcolaCMS* other = openCms();
        ASSERT_NE(other, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        sub->mdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        grid::DataGrid* g = w->grdDataGrid1;
        EXPECT_TRUE(g->setCurrentRow(0));
        EXPECT_TRUE(g->setCurrentColumn(QuarterWindow::ColImportoE));
        g->editCurrentCell();
        g->setCurrentCellText(QString::fromLatin1(c.typed));
        const bool refused = c.kept == 0;
        EXPECT_EQ(g->commitEdit(), !refused);
        if (!refused) {
            // Typed again and left in edit, unchecked.
            g->editCurrentCell();
            g->setCurrentCellText(QString::fromLatin1(c.typed));
        }
        ASSERT_TRUE(g->isEditing());

        // Leaving checks the cell (a refused one says so again); the return says nothing.
        sub->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
        QApplication::processEvents();
        prompt.clear();
        f.addMovement({.booked = d(2005, 1, 10), .euro = 4000});
        booked += 4000;
        sub->mdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();

        EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
        ASSERT_EQ(w->rstAccordato()->recordCount(), 2);
        EXPECT_EQ(w->rstAccordato()->rowAt(0).getDouble(XXX_VEScoperto), booked);
        EXPECT_EQ(w->rstAccordato()->rowAt(0).getDouble(XXX_VEAccordato), c.kept);
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(w->modified(), !refused);

        prompt.queueAnswer(prompt::No);
        ASSERT_TRUE(close(w));
        ASSERT_TRUE(close(other));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(QuarterWindows, OpenedInTheCurrencyGivenBesideTheMenusOne) {
    for (const bool lire : {true, false}) {
        SCOPED_TRACE(lire ? "Lire given, program in Euro" : "Euro given, program in Lire");
        support::Ambiente().setValutaLire(!lire);
        frmVORAccordatoTrimestre* menus = openAccordato();
        ASSERT_NE(menus, nullptr);
        auto* w = dynamic_cast<frmVORAccordatoTrimestre*>(frmVORAccordatoTrimestre::apriInValuta(lire));
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        ASSERT_NE(w, menus);
        EXPECT_EQ(w->lire(), lire);
        EXPECT_FALSE(menus->lire());  // the menu's window starts in Euro, whatever the program's
        EXPECT_EQ(w->grdDataGrid1->column(QuarterWindow::ColImportoL).visible, lire);
        EXPECT_EQ(w->grdDataGrid1->column(QuarterWindow::ColImportoE).visible, !lire);
        ASSERT_EQ(w->rstAccordato()->recordCount(), 2);  // read and computed at its first activation
        EXPECT_EQ(main->activeWorkingWindow(), w);
        EXPECT_EQ(modVORMain::shared().objAccordato, menus);
        EXPECT_TRUE(modVORMain::shared().bAccordato);

        // Typed in the currency shown.
        ASSERT_TRUE(type(w, 0, lire ? QuarterWindow::ColImportoL : QuarterWindow::ColImportoE, QStringLiteral("1000000")));
        EXPECT_DOUBLE_EQ(w->rstAccordato()->rowAt(0).getDouble(XXX_VEAccordato),
                         lire ? currency::LireInEuro(1000000) : 1000000.0);

        prompt.queueAnswer(prompt::No);
        ASSERT_TRUE(close(w));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(modVORMain::shared().bAccordato) << "the menu's window is still open";
        ASSERT_TRUE(close(menus));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(modVORMain::shared().bAccordato);
    }
}

}  // namespace

namespace {

// Quarters a run computed and nobody saved are asked for on closing, as on printing; a
// second "&Calcola CMS" asks before it computes again the CMS typed since the last copy.
TEST_F(QuarterWindows, ClosingAndRunningAgainAskAboutWhatWasNotSaved) {
    const QString question = QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?");
    // Untouched, opened and returned to: the quarters the window computed itself are no
    // change of the user's, so closing asks nothing and stores no granted credit of 0.
    frmVORAccordatoTrimestre* a = openAccordato();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->rstAccordato()->recordCount(), 2);
    a->activated();
    ASSERT_FALSE(a->modified());
    prompt.clear();
    EXPECT_TRUE(close(a));
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Accordato")).toInt(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A granted credit typed is asked about: Cancel keeps the window, Yes stores it.
    support::Ambiente().setValutaLire(false);
    a = openAccordato();
    ASSERT_NE(a, nullptr);
    typeKeys(a, 1, QuarterWindow::ColImportoE, QStringLiteral("500"));
    prompt.clear();
    prompt.queueAnswer(prompt::Cancel);
    EXPECT_FALSE(close(a));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, question);
    prompt.queueAnswer(prompt::Yes);
    EXPECT_TRUE(close(a));
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT VOA_VEAccordato FROM VOR_Accordato ORDER BY VOA_ID")),
              (QStringList{"0", "500"}));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    support::Ambiente().setValutaLire(false);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    const auto& rows = w->rstAccordato();
    w->cmdCalcola->click();
    typeKeys(w, 0, QuarterWindow::ColImportoE, QStringLiteral("12,5"));
    ASSERT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VENuovoCms), 12.5);
    prompt.clear();
    prompt.queueAnswer(prompt::Cancel);
    w->cmdCalcola->click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, question);
    EXPECT_DOUBLE_EQ(rows->rowAt(0).getDouble(XXX_VENuovoCms), 12.5);  // nothing computed again
    prompt.queueAnswer(prompt::No);
    w->cmdCalcola->click();
    EXPECT_EQ(prompt.messages().size(), 2u);
    EXPECT_NE(w->rstAccordato()->rowAt(0).getDouble(XXX_VENuovoCms), 12.5);
    // The run computed every CMS again: nothing typed is left to ask about.
    prompt.clear();
    EXPECT_TRUE(close(w));
    EXPECT_TRUE(prompt.messages().empty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The header's extremes compare every quarter of the run with both the largest and the
// smallest so far: with maxima falling then rising (1000, 500, 700) they are the first
// quarter's and the second's. Lire shows the Euro extremes converted; back in Euro the
// same extremes show, nothing computed again.
TEST_F(QuarterWindows, TheHeaderShowsTheLargestAndTheSmallestQuarterlyMaximum) {
    support::Ambiente env;
    env.setValutaLire(false);
    f.addMovement({.booked = d(2005, 8, 10), .euro = 700});
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->rstTemp().size(), 3u);
    EXPECT_EQ(w->Text2->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("500,00"));
    // Booked now, counted only by the next computation.
    f.addMovement({.booked = d(2005, 4, 20), .euro = 9000});
    env.setValutaLire(true);
    w->Valuta();
    EXPECT_EQ(w->Text2->text(), vb::Format(currency::EuroInLire(1000), env.FormatoLire()));
    EXPECT_EQ(w->Text3->text(), vb::Format(currency::EuroInLire(500), env.FormatoLire()));
    env.setValutaLire(false);
    w->Valuta();
    EXPECT_EQ(w->Text2->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(w->Text3->text(), QStringLiteral("500,00"));
    prompt.queueAnswer(prompt::No);
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A double click copies the previous quarter's Euro granted credit, with its Lire, only
// into a quarter whose own is 0, and leaves the row's status; a quarter that has one
// keeps it.
TEST_F(QuarterWindows, ADoubleClickCopiesThePreviousGrantedCreditOnlyIntoAQuarterWithout) {
    support::Ambiente().setValutaLire(false);
    frmVORAccordatoTrimestre* w = openAccordato();
    ASSERT_NE(w, nullptr);
    const auto& rows = w->rstAccordato();
    ASSERT_EQ(rows->recordCount(), 2);
    ASSERT_TRUE(type(w, 0, QuarterWindow::ColImportoE, QStringLiteral("5000")));
    ASSERT_EQ(rows->rowAt(1).status(), wa::StatusRead);
    emit w->grdDataGrid1->rowDoubleClicked(1);
    EXPECT_DOUBLE_EQ(rows->rowAt(1).getDouble(XXX_VEAccordato), 5000);
    EXPECT_DOUBLE_EQ(rows->rowAt(1).getDouble(XXX_VLAccordato), currency::EuroInLire(5000));
    EXPECT_EQ(rows->rowAt(1).status(), wa::StatusRead);
    ASSERT_TRUE(type(w, 0, QuarterWindow::ColImportoE, QStringLiteral("7000")));
    emit w->grdDataGrid1->rowDoubleClicked(1);
    EXPECT_DOUBLE_EQ(rows->rowAt(1).getDouble(XXX_VEAccordato), 5000);
    prompt.queueAnswer(prompt::No);
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Maximised in the area of a 1024-pixel screen, the CMS window's grid runs across the
// window, not only under its header, and the maximum overdraft in Euro reads whole; at its
// design width the grid is hardly wider than the header.
TEST_F(QuarterWindows, TheCmsWindowMaximisedGivesItsGridTheWholeWidth) {
    main->resize(1024, 740);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    grid::DataGrid* g = w->grdDataGrid1;
    const QWidget* header = g->parentWidget()->findChild<QFrame*>(QStringLiteral("frmTestata"));
    ASSERT_NE(header, nullptr);
    EXPECT_LE(g->width() - header->width(), modVORComune::toPixels(50));
    sub->showMaximized();
    QApplication::processEvents();
    ASSERT_GT(w->width(), header->width());
    EXPECT_EQ(g->width(), shell::insideUpTo(w, QSize(50, 400)).width());
    const int col = QuarterWindow::ColScopertoE;
    ASSERT_FALSE(g->isColumnHidden(col));
    EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), g->viewport()->width());
    sub->showNormal();
    prompt.queueAnswer(prompt::No);
    EXPECT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window is always as wide as its header, whatever width is kept; a kept height is
// taken only with a kept width beside it.
TEST_F(QuarterWindows, TheGrantedCreditWindowIsAsWideAsItsHeaderWhateverIsKept) {
    using namespace modVORRegistry;
    const auto opened = [&](int height, int width) {
        fixture::FreshRegistry kept;
        const WindowGeometry g(QStringLiteral("VOR_ACCORDATO_TRIMESTRE"));
        if (height) Reg_Scrivi(g.keyPath(), QStringLiteral("HEIGHT"), height, REG_DWORD, HKEY_CURRENT_USER);
        if (width) Reg_Scrivi(g.keyPath(), QStringLiteral("WIDTH"), width, REG_DWORD, HKEY_CURRENT_USER);
        frmVORAccordatoTrimestre* w = openAccordato();
        EXPECT_NE(w, nullptr);
        if (!w) return QSize();
        const QSize outer = w->parentWidget()->size();
        prompt.queueAnswer(prompt::No);
        EXPECT_TRUE(close(w));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return outer;
    };
    const QSize designed = opened(0, 0);
    struct Case {
        int height, width;
        bool heightTaken;
    } cases[] = {{9000, 20000, true}, {9000, 9000, true}, {9000, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "HEIGHT " << c.height << " WIDTH " << c.width);
        const QSize outer = opened(c.height, c.width);
        EXPECT_EQ(outer.width(), designed.width());
        EXPECT_EQ(outer.height(), c.heightTaken ? modVORComune::toPixels(c.height) : designed.height());
    }
}

// The CMS window opens with its four type boxes unticked whatever mask is stored, so a
// save right after opening stores the mask of no box ticked ("1" at positions 2 to 8, 18
// and 19); ticked by the user, the boxes are what the save stores.
TEST_F(QuarterWindows, TheCmsWindowOpensWithItsTypeBoxesUnticked) {
    const auto stored = [&] {
        return modVORComune::Chiave_Leggi(f.conto(), QStringLiteral("ACCORDATO01"), modVORComune::KeyText).toString().toStdString();
    };
    const QString none = Maschera_Costruisci({false, false, false, false});
    const QString all = Maschera_Costruisci({true, true, true, true});
    ASSERT_EQ(none, QStringLiteral("01111111000000000110000000000000"));
    ASSERT_EQ(all, QStringLiteral("01001100000000000100000000000000"));
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("ACCORDATO01"), all, modVORComune::KeyText);
    frmVORRicalcolaCMS* w = openCms();
    ASSERT_NE(w, nullptr);
    // Control: the boxes ticked by the user are what the save stores.
    for (QCheckBox* box : w->Check1) box->setChecked(true);
    w->Update();
    EXPECT_EQ(stored(), all.toStdString());
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = openCms();
    ASSERT_NE(w, nullptr);
    for (QCheckBox* box : w->Check1) EXPECT_FALSE(box->isChecked());
    w->Update();
    EXPECT_EQ(stored(), none.toStdString());
    ASSERT_TRUE(close(w));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
