// The recalculation plan window: the plan developed over the table kept in MUTUO12,
// another table chosen, a missing table, the save and the closing question, the print.

#include "platform/clock.h"
#include "common/account_fixture.h"
#include "common/launcher_setup.h"
#include "common/program_mortgage.h"
#include "common/listed_dates.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage/frmZELRicalcoloPiano.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_builder.h"
#include "mortgage/recalc_plan.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "schema/databases.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QScreen>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace mortgage::plan;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

struct RecalcWindow : ::testing::Test {
    fixture::LauncherSetup env;
    db::ConnectionPtr conn;
    db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    void addTable(const char* code, std::vector<std::pair<vb::Date, double>> rows) {
        interno().exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) VALUES (?, ?, 1, 0)"),
                       {QString::fromLatin1(code), QString::fromLatin1(code)});
        const long long id = interno().scalar(QStringLiteral("SELECT max(TIN_ID) FROM VOR_InteressiT")).toLongLong();
        for (const auto& [from, rate] : rows)
            interno().exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                          "VALUES (?, ?, ?)"),
                           {id, from, rate});
    }
    void SetUp() override {
        mortgage::Parameters p = fixture::mortgageParameters("10", "100.000,00");
        p.tipoRateIniziali = 1;
        p.rateIniziali = QStringLiteral("12");
        p.tassoIniziale = QStringLiteral("4,000");
        conn = fixture::openProgramMortgage(env, p);
        ASSERT_TRUE(conn);
        addTable("TASSO_08", {{d(2002, 1, 1), 3.0}, {d(2004, 1, 1), 2.5}});
        addTable("TASSO_01", {{d(2003, 1, 1), 9.75}});
        addTable("TASSO_06", {});
    }
    void TearDown() override {
        conn.reset();
        support::Ambiente().DB_ChiudiConto();
    }
    std::unique_ptr<frmZELRicalcoloPiano> open() {
        auto w = std::make_unique<frmZELRicalcoloPiano>();
        w->show();
        w->Form_Activate();
        return w;
    }
    static void choose(frmZELRicalcoloPiano& w, int index) {
        w.cmbTasso()->setCurrentIndex(index);
        emit w.cmbTasso()->activated(index);
    }
    static double veRata(const frmZELRicalcoloPiano& w, int pos) {
        return w.plan()->rowAt(pos).getDouble(field::XXX_VERata);
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.text;
        return out;
    }
    QStringList stored() {
        return fixture::queryRows(*conn, QStringLiteral("SELECT RAT_Rata, RAT_VEImporto, RAT_Stato FROM ZEL_RateRic ORDER BY RAT_ID"));
    }
};

}  // namespace

TEST_F(RecalcWindow, DevelopsAtTheLegalRateWithThePreAmortisation) {
    auto w = open();
    EXPECT_EQ(w->cmbTasso()->currentIndex(), 0);  // no MUTUO12 yet: "Tasso Legale"
    ASSERT_TRUE(w->developed());
    ASSERT_EQ(w->plan()->recordCount(), 121);
    EXPECT_EQ(veRata(*w, 0), 208.33);
    EXPECT_EQ(veRata(*w, 12), 1034.96);
    EXPECT_EQ(w->txtTassoLegale()->text(), QStringLiteral("2,500"));
    EXPECT_EQ(w->txtTassoIniziale()->text(), QStringLiteral("2,500"));
    EXPECT_EQ(w->txtPagamenti()->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->modified());
    // Only the Euro columns of a Euro mortgage.
    EXPECT_FALSE(w->TDBGrid2()->isColumnHidden(4));
    EXPECT_TRUE(w->TDBGrid2()->isColumnHidden(3));

    choose(*w, 1);
    EXPECT_EQ(w->txtTassoLegale()->text(), QStringLiteral("9,750"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecalcWindow, MissingOrEmptyTableShowsNoPlanAndRefusesTheSave) {
    auto w = open();
    for (int index : {2, 3}) {
        env.scripted.clear();
        choose(*w, index);
        // The choice reads the table, and the development reads it again: one box each.
        const QString box = index == 2 ? QStringLiteral("Attenzione !! \r\nLa Tabella Tassi Interessi Vuota\r\n")
                                       : QStringLiteral("Attenzione !! \r\nLa Tabella Tassi Interessi selezionata "
                                                        "è inesistente\r\n");
        EXPECT_EQ(messages(), QStringList({box, box}));
        for (const auto& c : env.scripted.messages()) {
            EXPECT_EQ(c.icon, prompt::Icon::Critical);
            EXPECT_EQ(c.buttons, prompt::Buttons::OK);
            EXPECT_EQ(c.title, QStringLiteral("ZEL"));
        }
        EXPECT_FALSE(w->developed());
        EXPECT_EQ(w->plan()->recordCount(), 0);
        EXPECT_FALSE(w->modified());
        // The button stays on; its click says why nothing is saved.
        auto* salva = w->findChild<QPushButton*>(QStringLiteral("cmdSalva"));
        ASSERT_NE(salva, nullptr);
        EXPECT_TRUE(salva->isEnabled());
        env.scripted.clear();
        EXPECT_FALSE(w->cmdSalva_Click());
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Attenzione !!\r\n")));
    }
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice='MUTUO12'")).toLongLong() == 0);
    env.scripted.clear();
    w->close();  // nothing to save: no question
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_FALSE(w->isVisible());
}

// A recalculated plan past 2099 is refused at its development, in the words of the
// plan's readers, and its save stores nothing.
TEST_F(RecalcWindow, APlanPast2099IsRefusedAtDevelopmentAndNeverSaved) {
    mortgage::Parameters p = mortgage::readParameters(*conn).values;
    p.dataAccensione = d(2094, 12, 31);
    p.dataPrimaScadenza = d(2095, 1, 31);
    mortgage::saveParameters(*conn, p);
    auto w = open();
    const QString why = QStringLiteral("Rata n. 61: Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)");
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Attenzione !! \r\n") + why + QStringLiteral("\r\n")}));
    EXPECT_FALSE(w->developed());
    env.scripted.clear();
    EXPECT_FALSE(w->cmdSalva_Click());
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Attenzione !!\r\n") + why}));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(w->modified());
}

TEST_F(RecalcWindow, AFailedTableReadShowsTheReadersBoxEachTimeAndDevelopsNothing) {
    auto w = open();
    ASSERT_TRUE(w->developed());
    interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR RENAME TO VOR_InteressiR_gone"));
    env.scripted.clear();
    choose(*w, 1);
    // The choice's read and the development's read each show the reader's box; the plan of
    // the table read before is not shown under this one.
    ASSERT_EQ(messages().size(), 2);
    for (const auto& box : env.scripted.messages())
        EXPECT_TRUE(fixture::isErrorBox(box, QStringLiteral("Errore: 80040E14\r\n"),
                                        QStringLiteral("\r\nOperazione: Lettura Tabella Interessi \r\n"), QStringLiteral("ZEL")));
    EXPECT_FALSE(w->developed());
    EXPECT_EQ(w->plan()->recordCount(), 0);
    EXPECT_EQ(w->txtTassoLegale()->text(), QStringLiteral("0,000"));
    interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR_gone RENAME TO VOR_InteressiR"));
}

// The key naming the plan's table is stored with the plan or not at all: its failure is
// the save's, with the save's one box, and the plan stays unsaved.
TEST_F(RecalcWindow, AKeyThatFailsToWriteFailsTheSaveAndStoresNoPlan) {
    auto w = open();
    const bool modified = w->modified();
    conn->exec(QStringLiteral("CREATE TRIGGER refuseKey BEFORE INSERT ON VOR_TabKeys WHEN NEW.Codice = 'MUTUO12' "
                              "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    env.scripted.clear();
    EXPECT_FALSE(w->cmdSalva_Click());
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], QStringLiteral("Errore: 80040E2F\r\ndisk says no"),
                                    QStringLiteral("\r\nOperazione: Scrittura Piano Ammortamento\r\n"), QStringLiteral("ZEL")));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(w->modified(), modified);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice='MUTUO12'")).toLongLong(), 0);
}

TEST_F(RecalcWindow, SaveKeepsThePlanAndTheTableAndTheCloseQuestionHasCancel) {
    auto w = open();
    choose(*w, 1);
    ASSERT_TRUE(w->cmdSalva_Click());
    EXPECT_EQ(stored().size(), 120);
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(readRecalcTableIndex(*conn), 1);

    // Mark three as paid in the stored plan: the next opening counts them.
    conn->exec(QStringLiteral("UPDATE ZEL_RateRic SET RAT_Stato = -1 WHERE RAT_Rata <= 3"));
    w.reset();
    auto again = open();
    EXPECT_EQ(again->cmbTasso()->currentIndex(), 1);
    EXPECT_EQ(again->txtPagamenti()->text(), QStringLiteral("3"));
    EXPECT_TRUE(again->plan()->rowAt(2).getBool(field::XXX_Stato));
    EXPECT_FALSE(again->plan()->rowAt(3).getBool(field::XXX_Stato));

    // Cancel keeps the window; Yes then No at the overwrite keeps it too; No closes.
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Cancel);
    again->close();
    EXPECT_TRUE(again->isVisible());
    env.scripted.queueAnswer(prompt::Yes);
    env.scripted.queueAnswer(prompt::No);
    again->close();
    EXPECT_TRUE(again->isVisible());
    ASSERT_EQ(messages().size(), 3);
    EXPECT_EQ(messages()[0], QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
    EXPECT_EQ(env.scripted.messages()[0].buttons, prompt::Buttons::YesNoCancel);
    env.scripted.queueAnswer(prompt::No);
    again->close();
    EXPECT_FALSE(again->isVisible());
}

namespace {

// Notes whether the window's progress bar is on screen when a box comes up.
struct BarWatch : prompt::ScriptedPrompt {
    QProgressBar* bar = nullptr;
    std::vector<bool> shown;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        shown.push_back(bar && bar->isVisible());
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
};

}  // namespace

TEST_F(RecalcWindow, SaveShowsItsBarOnlyAfterTheOverwriteIsConfirmed) {
    auto w = open();
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(w->cmdSalva_Click());  // an empty table: no question
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 121);  // through every row shown, the totals too
    EXPECT_EQ(bar->maximum(), 121);

    choose(*w, 1);
    BarWatch watch;
    watch.bar = bar;
    prompt::ScriptedPrompt::Installer use(watch);
    bar->setValue(0);
    watch.queueAnswer(prompt::No);
    EXPECT_FALSE(w->cmdSalva_Click());
    EXPECT_EQ(watch.shown, std::vector<bool>{false});
    EXPECT_EQ(bar->value(), 0);  // declined: never shown nor moved
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(w->modified());
}

namespace {

// The values the bar shows each time it paints.
struct PaintedValues : QObject {
    std::vector<int> values;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) values.push_back(static_cast<QProgressBar*>(o)->value());
        return false;
    }
};

}  // namespace

TEST_F(RecalcWindow, TheDevelopmentPaintsItsBarAtNoneThenOneStepWithoutAYield) {
    auto w = open();
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    PaintedValues painted;
    bar->installEventFilter(&painted);
    choose(*w, 1);  // painted as it goes, the event loop never ran
    bar->removeEventFilter(&painted);
    EXPECT_EQ(painted.values, (std::vector<int>{0, 1}));
    EXPECT_EQ(bar->maximum(), 120);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(w->developed());
}

TEST_F(RecalcWindow, TheHeightFollowsThePlansRowsAtEachShowingWithinTheScreen) {
    auto w = open();
    QApplication::processEvents();
    const int loadHeight = modVORComune::toPixels(6330);
    const auto* heading = w->findChild<QFrame*>(QStringLiteral("Frame1"));
    ASSERT_NE(heading, nullptr);
    const int rowHeight = w->TDBGrid2()->verticalHeader()->defaultSectionSize();
    const auto fitted = [&](int rows) {
        return rowHeight * (2 + rows + 2) + heading->height() + modVORComune::toPixels(450);
    };
    ASSERT_GT(rowHeight * (2 + 121 + 2), loadHeight);
    EXPECT_EQ(w->height(), loadHeight);  // 120 instalments: the grid scrolls

    // One year of quarterly instalments: four and the totals; the window shrinks to them,
    // left where it stands.
    mortgage::Parameters p = mortgage::readParameters(*conn).values;
    p.durata = QStringLiteral("1");
    p.frequenza = 1;
    p.rateIniziali = QStringLiteral("0");
    mortgage::saveParameters(*conn, p);
    const QPoint at = w->geometry().topLeft();
    choose(*w, 0);
    EXPECT_EQ(w->plan()->recordCount(), 5);
    ASSERT_LE(rowHeight * (2 + 5 + 2), loadHeight);
    EXPECT_EQ(shell::outerSize(w.get()).height(), fitted(5));  // title bar and borders included
    EXPECT_EQ(w->geometry().topLeft(), at);

    // Placed low on the screen, the window grown to its rows keeps its foot on it.
    const QRect screen = w->screen()->availableGeometry();
    w->move(w->x(), screen.bottom() - w->height() / 2);
    choose(*w, 0);
    EXPECT_LE(w->geometry().bottom(), screen.bottom());
    EXPECT_EQ(shell::outerSize(w.get()).height(), fitted(5));  // title bar and borders included
}

TEST_F(RecalcWindow, HeadingFieldsMoveOnWithEnterAndHoldAZeroRate) {
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '0' WHERE Codice = 'MUTUO03'"));
    auto w = open();
    auto* rate = w->findChild<QLineEdit*>(QStringLiteral("txtTassoApplicato"));
    auto* tipo = w->findChild<QComboBox*>(QStringLiteral("cmbTipoMutuo"));
    ASSERT_EQ(rate->text(), QStringLiteral("0,000"));
    w->activateWindow();
    w->txtCapitale()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(w->txtCapitale()->hasFocus());
    QTest::keyClick(w->txtCapitale(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QLineEdit*>(QStringLiteral("txtRate")));

    rate->setFocus();
    QApplication::processEvents();
    QTest::keyClick(rate, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(rate->hasFocus());  // a rate of 0 keeps the focus, with no message
    EXPECT_FALSE(tipo->hasFocus());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RecalcWindow, PrintsTheStoredRecalculationPlan) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTORIC_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01.RPT")));
    auto w = open();
    conn->exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '7,125' WHERE Codice = 'MUTUO03'"));
    ASSERT_TRUE(w->cmdSalva_Click());
    vb::setFixedNow(vb::DateTime{vb::Date::fromYmd(2024, 3, 5), 14 * 3600 + 30 * 60 + 15});
    w->cmdStampa()->click();
    vb::setFixedNow(std::nullopt);
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Piano di Ammortamento per Ricalcolo"));
    const QString pdf = env.program.filePath(QStringLiteral("ricalcolo.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("1.034,96"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31/12/2014"))) << text.toStdString();
    auto header = interno().query(QStringLiteral("SELECT DisponibileX18, DisponibileY02, DisponibileN03, CodiceReport FROM VOR_HReports"));
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.getText(0), QStringLiteral("Piano di Amm ortamento per Ricalcolo"));
    EXPECT_EQ(header.getDouble(1), 2.5);  // the recalculation rate, not the contract's
    EXPECT_EQ(header.getText(3), QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01"));
    // The period is the moment of the print, its time kept.
    auto period = interno().query(QStringLiteral("SELECT CAST(DataInizio AS TEXT), CAST(DataFine AS TEXT) FROM VOR_HReports"));
    ASSERT_TRUE(period.next());
    EXPECT_EQ(period.getText(0), QStringLiteral("2024-03-05 14:30:15"));
    EXPECT_EQ(period.getText(1), QStringLiteral("2024-03-05 14:30:15"));
    shell::setLaunchPause(std::nullopt);
}

// A plan shown and not saved is not what the printout would read: the window says so and
// prints nothing, the first time (nothing stored) as after another table was chosen.
TEST_F(RecalcWindow, APlanNotSavedIsSavedBeforeItPrints) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTORIC_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01.RPT")));
    auto w = open();
    auto refused = [&] {
        env.scripted.clear();
        w->cmdStampa()->click();
        EXPECT_EQ(fixture::nextPreview(0), nullptr);
        ASSERT_EQ(env.scripted.messages().size(), 1u);
        EXPECT_EQ(env.scripted.messages()[0].icon, prompt::Icon::Exclamation);
        EXPECT_EQ(env.scripted.messages()[0].title, QStringLiteral("ZEL"));
        EXPECT_EQ(env.scripted.messages()[0].text,
                  QStringLiteral("Attenzione !!\r\nPiano di Ammortamento non salvato\r\nSalvare il Piano prima di stamparlo"));
    };
    refused();
    ASSERT_TRUE(w->cmdSalva_Click());
    choose(*w, 1);
    refused();
    shell::setLaunchPause(std::nullopt);
}

// The capital heads the plan in the mortgage's own currency and mask, whatever the
// program's currency, as the plan's amounts are.
TEST_F(RecalcWindow, PrintsTheCapitalInTheMortgagesCurrency) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTORIC_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01.RPT")));
    const struct {
        bool mortgageLire, programLire;
        const char* importo;
        const char* heading;
    } cases[] = {{false, true, "100.000,00", "Importo 100.000,00 - Durata anni 10"},
                 {true, false, "193.627.000", "Importo 193.627.000 - Durata anni 10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.importo);
        mortgage::Parameters p = mortgage::readParameters(*conn).values;
        p.lire = c.mortgageLire;
        p.importo = QString::fromLatin1(c.importo);
        mortgage::saveParameters(*conn, p);
        support::Ambiente().setValutaLire(c.programLire);
        auto w = open();
        ASSERT_TRUE(w->cmdSalva_Click());
        w->cmdStampa()->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr) << messages().join(QLatin1Char('|')).toStdString();
        const QString pdf = env.program.filePath(QStringLiteral("ricalcolo.pdf"));
        ASSERT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        const QString text = fixture::pdfText(pdf);
        EXPECT_FALSE(fixture::lineWith(text, {QString::fromLatin1(c.heading)}).isEmpty()) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_EQ(interno().scalar(QStringLiteral("SELECT Divisa FROM VOR_HReports")).toBool(), c.mortgageLire);
    }
    support::Ambiente().setValutaLire(false);
    shell::setLaunchPause(std::nullopt);
}

// The header of a Lire mortgage's print while the program shows Euro: the mortgage's
// currency in N03, the fixed values around it.
TEST_F(RecalcWindow, ALireMortgagesPrintCarriesItsCurrencyInN03) {
    shell::setLaunchPause(0);
    QDir().mkpath(support::Ambiente().PathReports());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PIANOAMMORTAMENTORIC_01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01.RPT")));
    mortgage::Parameters p = mortgage::readParameters(*conn).values;
    p.lire = true;
    p.importo = QStringLiteral("193.627.000");
    mortgage::saveParameters(*conn, p);
    support::Ambiente().setValutaLire(false);
    auto w = open();
    ASSERT_TRUE(w->cmdSalva_Click());
    w->cmdStampa()->click();
    delete fixture::nextPreview(0);
    auto h = interno().query(QStringLiteral("SELECT DisponibileN01, DisponibileN02, DisponibileN03, DisponibileN04, "
                                            "DisponibileN05, DisponibileX19, DisponibileX20, DisponibileX14 FROM VOR_HReports"));
    ASSERT_TRUE(h.next());
    QStringList row;
    for (int c = 0; c < 8; ++c) row << h.value(c).toString();
    EXPECT_EQ(row.join(QLatin1Char('|')).toStdString(), "0|0|1|0|0|1| |Mensile");
    shell::setLaunchPause(std::nullopt);
}

// No to the closing question closes the window and stores nothing.
TEST_F(RecalcWindow, NoToTheClosingQuestionClosesAndStoresNothing) {
    auto w = open();
    ASSERT_TRUE(w->modified());
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(stored().isEmpty());
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_EQ(env.scripted.messages()[0].icon, prompt::Icon::Question);
    EXPECT_EQ(env.scripted.messages()[0].title, QStringLiteral("ZEL"));
    EXPECT_EQ(env.scripted.messages()[0].text, QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
}

// The heading's labels, tips and texts as loaded (the load's plan fills the heading).
TEST_F(RecalcWindow, HeadingLabelsTipsAndCaptions) {
    frmZELRicalcoloPiano w;  // as loaded, before any activation
    EXPECT_EQ(w.txtFrequenza()->text(), QStringLiteral("1"));  // the mortgage's months
    EXPECT_TRUE(w.txtPagamenti()->isHidden());
    const QString tipoTip = QStringLiteral("Selezionare la Tipologia di Mutuo (Tasso Fisso/Tasso Variabile)");
    const struct {
        const char* control;
        const char* label;  // nullptr: none
        QString tip;
    } cases[] = {
        {"txtCapitale", "Capitale Finan.", QStringLiteral("Importo del Mutuo")},
        {"txtRate", "Num. Rate", QStringLiteral("Numero Rate")},
        {"txtTassoApplicato", "Tasso Applicato", QStringLiteral("Tasso % ")},
        {"cmbTipoMutuo", "Tipo", tipoTip},
        {"cmbRateIniziali", "Tipo Rate Iniziali", tipoTip},
        {"txtRateIniziali", "Rate Iniziali", QStringLiteral("Numero Rate")},
        {"txtTassoIniziale", "Tasso Iniziale", QStringLiteral("Tasso % ")},
        {"cmbTipoTassoIniziale", "Tipo", tipoTip},
        {"txtData", "Data Accensione", QStringLiteral("Data di Accensione del Mutuo")},
        {"txtFrequenza", "Frequenza Rimborsi  (Mesi)", QStringLiteral("Numero Rate")},
        {"cmbTasso", "Tabella di Ricalcolo", tipoTip},
        {"txtTassoLegale", nullptr, QStringLiteral("Tasso % ")},
        {"txtPagamenti", nullptr, QStringLiteral("Numero Rate")},
    };
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = w.findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->toolTip(), c.tip);
        QString label;
        for (QLabel* l : labels)
            if (l->buddy() == control) label = l->text();
        EXPECT_EQ(label, c.label ? QString::fromLatin1(c.label) : QString());
    }
}

TEST_F(RecalcWindow, OpensWithTheFocusInTheGridFirstOfTheTabOrder) {
    auto w = open();
    w->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->TDBGrid2());
    EXPECT_EQ(w->txtCapitale()->palette().color(QPalette::Base),
              w->txtTassoLegale()->palette().color(QPalette::Base));  // no box highlighted
    w->txtTassoLegale()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w->txtTassoLegale(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->TDBGrid2());  // the hidden paid count is skipped
    w->txtCapitale()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w->txtCapitale(), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->TDBGrid2());
}

// The heading's controls at their design's twips, in its faces and colours, on the grey
// face, with the grid right under it.
TEST_F(RecalcWindow, TheHeadingStandsAtItsTwipsInItsFacesAndColours) {
    auto w = open();
    QApplication::processEvents();
    using modVORComune::toPixels;
    const struct {
        const char* name;
        int left, top, width, height;
    } places[] = {
        {"txtCapitale", 1290, 165, 1365, 360},       {"txtRate", 4080, 165, 405, 360},
        {"txtTassoApplicato", 5730, 165, 705, 360},  {"cmbTipoMutuo", 7050, 150, 2055, 360},
        {"cmbRateIniziali", 1290, 600, 1725, 360},   {"txtRateIniziali", 4080, 615, 405, 360},
        {"txtTassoIniziale", 5730, 615, 705, 360},   {"cmbTipoTassoIniziale", 7050, 585, 2055, 360},
        {"txtData", 1290, 1080, 1275, 360},          {"txtFrequenza", 4080, 1080, 405, 360},
        {"cmbTasso", 5970, 1080, 2385, 360},         {"txtTassoLegale", 8400, 1080, 705, 360},
        {"cmdSalva", 9180, 120, 1335, 765},          {"cmdStampa", 9180, 885, 1335, 765},
        {"ProgressBar1", 60, 1500, 9045, 150},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        auto* c = w->findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->geometry(), QRect(toPixels(p.left), toPixels(p.top), toPixels(p.width), toPixels(p.height)));
        if (!qobject_cast<QPushButton*>(c) && p.name[0] != 'P') {
            EXPECT_EQ(c->font().family(), QStringLiteral("Tahoma"));
            EXPECT_DOUBLE_EQ(c->font().pointSizeF(), 9.75);
            EXPECT_EQ(c->palette().color(QPalette::Text), QColor(Qt::blue));
        }
    }
    EXPECT_FALSE(w->cmdSalva()->icon().isNull());
    EXPECT_DOUBLE_EQ(w->cmdSalva()->font().pointSizeF(), 6.75);
    for (QLabel* l : w->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(Qt::blue));
        if (l->buddy() && l->buddy()->objectName() == QLatin1String("txtFrequenza")) {
            EXPECT_EQ(l->geometry(), QRect(toPixels(2820), toPixels(1065), toPixels(1245), toPixels(390)));
        }
    }
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 8.25);
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("Frame1"))->height(), toPixels(1695));
    EXPECT_EQ(w->TDBGrid2()->geometry().top(), toPixels(1695));

    // The window as wide as the heading and 100 twips, the heading at least as wide as
    // the grid's selectors, shown columns and 200 twips; a resize keeps that width.
    const QWidget* heading = w->findChild<QWidget*>(QStringLiteral("Frame1"));
    int columns = w->TDBGrid2()->verticalHeader()->width() + 2 * w->TDBGrid2()->frameWidth();
    for (int c = 0; c < w->TDBGrid2()->columnCount(); ++c)
        if (!w->TDBGrid2()->isColumnHidden(c)) columns += w->TDBGrid2()->columnWidth(c);
    EXPECT_EQ(heading->width(), std::max(toPixels(10545), columns + toPixels(200)));
    EXPECT_EQ(w->frameGeometry().width(), heading->width() + toPixels(100));
    EXPECT_EQ(w->TDBGrid2()->width(), heading->width());
    const int width = w->width();
    w->resize(width + 150, w->height());
    QApplication::processEvents();
    EXPECT_EQ(w->width(), width);
}

// A plan of no instalments holds only its totals row: its save, once confirmed, empties
// the stored plan and records the table all the same.
TEST_F(RecalcWindow, APlanOfOnlyTheTotalsRowEmptiesTheStoredPlan) {
    auto w = open();
    choose(*w, 1);
    ASSERT_TRUE(w->cmdSalva_Click());
    ASSERT_EQ(stored().size(), 120);
    mortgage::Parameters p = mortgage::readParameters(*conn).values;
    p.durata = QStringLiteral("0");
    p.rateIniziali = QStringLiteral("0");
    mortgage::saveParameters(*conn, p);
    env.scripted.clear();
    choose(*w, 0);
    ASSERT_EQ(w->plan()->recordCount(), 1) << messages().join(QStringLiteral("|")).toStdString();
    env.scripted.clear();
    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_TRUE(w->cmdSalva_Click());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? "));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(readRecalcTableIndex(*conn), 0);
    EXPECT_FALSE(w->modified());
}

// Every cell the grid shows may be changed, the totals row's as an instalment's; the
// number column stays locked.
TEST_F(RecalcWindow, TheTotalsRowTakesAnEditLikeAnInstalment) {
    auto w = open();
    grid::DataGrid* g = w->TDBGrid2();
    const int totals = w->plan()->recordCount() - 1;
    for (int row : {0, totals}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(g->setCurrentRow(row));
        ASSERT_TRUE(g->setCurrentColumn(2));
        g->editCurrentCell();
        QApplication::processEvents();
        EXPECT_TRUE(g->isEditing());
        if (g->isEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_TRUE(g->setCurrentColumn(0));
        g->editCurrentCell();
        QApplication::processEvents();
        EXPECT_FALSE(g->isEditing());
    }
}

// Columns 1 to 10 take no width from the user (the number column's look is the grid's own).
TEST_F(RecalcWindow, TheDateRateAndAmountColumnsAreNotResizedByTheUser) {
    auto w = open();
    QHeaderView* header = w->TDBGrid2()->horizontalHeader();
    for (int c = 1; c <= 10; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::Fixed);
    }
}

// The window takes neither Esc nor F10: only Salva saves, only the close box closes.
TEST_F(RecalcWindow, NeitherEscNorF10ActsOnTheWindow) {
    auto w = open();
    ASSERT_TRUE(w->modified());
    env.scripted.clear();
    w->TDBGrid2()->setFocus();
    QTest::keyClick(w->TDBGrid2(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(stored().isEmpty());
    QTest::keyClick(w->TDBGrid2(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
}

// The load develops a first plan and the activation develops it again over the kept
// table: a mortgage without its main key gets the display box from each, and the window
// stays open.
TEST_F(RecalcWindow, AMortgageWithoutItsMainKeyShowsTheDisplayBoxAtLoadAndAtActivation) {
    conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO01'"));
    auto w = std::make_unique<frmZELRicalcoloPiano>();
    const int atLoad = static_cast<int>(env.scripted.messages().size());
    w->show();
    QApplication::processEvents();
    if (!w->isActiveWindow()) w->Form_Activate();
    EXPECT_EQ(atLoad, 1);
    ASSERT_EQ(messages().size(), 2) << messages().join(QStringLiteral(" | ")).toStdString();
    for (const auto& m : env.scripted.messages())
        EXPECT_TRUE(fixture::isErrorBox(m, QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Visualizzazione Piano di Ammortamento\r\n"),
                                        QStringLiteral("ZEL")));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->developed());
}

// Initial instalments that cannot be read, or a mortgage type no list has, develop
// nothing: on the defaults the plan would drop the pre-amortisation, or take another
// type's development, and could be saved as the mortgage's.
TEST_F(RecalcWindow, ParametersMissingOrOutOfTheirListsShowTheDisplayBoxAndDevelopNothing) {
    const char* damages[] = {
        "DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO04'",
        "UPDATE VOR_TabKeys SET BAS_Numerico = 9 WHERE Codice = 'MUTUO03'",
    };
    mortgage::Parameters whole = fixture::mortgageParameters("10", "100.000,00");
    whole.tipoRateIniziali = 1;
    whole.rateIniziali = QStringLiteral("12");
    whole.tassoIniziale = QStringLiteral("4,000");
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        mortgage::saveParameters(*conn, whole);
        conn->exec(QString::fromLatin1(damage));
        env.scripted.clear();
        auto w = open();
        ASSERT_FALSE(messages().isEmpty());
        for (const auto& m : env.scripted.messages())
            EXPECT_TRUE(fixture::isErrorBox(m, QStringLiteral("Errore: "),
                                            QStringLiteral("\r\nOperazione: Visualizzazione Piano di Ammortamento\r\n"),
                                            QStringLiteral("ZEL")));
        EXPECT_FALSE(w->developed());
        EXPECT_FALSE(w->cmdSalva_Click());
        EXPECT_TRUE(stored().isEmpty());
        w->reject();
    }
}

// A table whose data file lists dates without a value is developed at its rates as they
// stand, with no box of its own.
TEST_F(RecalcWindow, DatesWithoutAValueInTheTableShowNoBox) {
    const long long id =
        interno().scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_08'")).toLongLong();
    fixture::ListedDates reader(
        {{id, fixture::monthly(QStringLiteral("TASSO_08"), d(2004, 1, 1), d(2004, 12, 1), {d(2004, 1, 1)})}});
    ASSERT_FALSE(Piano_Ricalcolo(recalcInputOf(mortgage::readParameters(*conn).values),
                                 TabellaInteressi_Leggi(interno(), 0), 0, engine::noProgress())
                     .plan.avviso.isEmpty());  // the fixture crosses such dates
    auto w = open();
    EXPECT_TRUE(w->developed());
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral(" | ")).toStdString();
}
