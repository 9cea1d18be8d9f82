// The annex chooser of the print windows, on both of its layouts: the TEG annexes
// (22 options in two columns) and the recalculation's (four in one).

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "shell/annex_chooser.h"
#include "schema/keystore.h"
#include "shell/modVORMain.h"
#include "shell/option_buttons.h"
#include "shell/services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QStyle>
#include <QLabel>
#include <QPushButton>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// One shape of the chooser: the group its rows are filed under, the number of option slots and the
// columns they are spread over. The tests hand the same Layout to annex() and setup(), so the rows
// written and the chooser that reads them agree on the group.
struct Layout {
    const char* group;
    int count;
    int columns;
};
const Layout kTeg{"BATABTEG", 22, 2};
const Layout kRicalcolo{"BATABRICAL", 4, 1};

class AnnexChooserTest : public ::testing::Test {
protected:
    // The shared state outlives a test, so it is reset on both sides: before, against what an
    // earlier test left, and after, for the next one. The account is closed first on the way out.
    void SetUp() override { modVORMain::resetShared(); }
    void TearDown() override {
        env.closeAccount();
        modVORMain::resetShared();
    }

    // A title left out is stored as Null.
    void annex(const Layout& l, const QString& code, const QString& number, const vb::Variant& title,
               int numGruppo = 0) {
        namespace A = schema::VOR_Allegati;
        // The application is fixed to VOR and the group comes from the layout. The number goes in
        // as text, which lets a case store "" or "-1" and makes the order one of characters, not
        // of values.
        f.insert(f.interno(), A::name,
                 {{A::Codice, code}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, l.group},
                  {A::ALL_NumImpostato, number}, {A::ALL_Titolo, title}, {A::ALL_NumGruppo, numGruppo}});
    }
    // The setup carries no handlers, no fallback and no option width; a test that needs them adds
    // them to the returned copy before building its chooser.
    shell::AnnexChooserSetup setup(const Layout& l) {
        shell::AnnexChooserSetup s;
        s.group = QLatin1String(l.group);
        s.count = l.count;
        s.columns = l.columns;
        s.caption = QStringLiteral("Allegati");
        s.loadErrorTitle = QStringLiteral("VOR Analisi Trimestrale");
        return s;
    }
    // Reads the free slots too, so callers cut the list with mid(0, n) to the captions they expect
    // and leave the rest to expectFreeFrom.
    static QStringList captions(const shell::AnnexChooser& c) {
        QStringList out;
        for (int k = 0; k < c.slotCount(); ++k) out << c.option(k)->text();
        return out;
    }
    // The captions of the options after the given ones: all "Disponibile" and disabled.
    static void expectFreeFrom(const shell::AnnexChooser& c, int first) {
        // The argument is the number of offered captions, hence the first free slot. With 4
        // captions in 4 slots the loop has nothing to check. A free slot must also have an empty
        // code, or a stale annex could still be launched from it.
        for (int k = first; k < c.slotCount(); ++k) {
            EXPECT_EQ(c.option(k)->text(), "Disponibile") << k;
            EXPECT_FALSE(c.option(k)->isEnabled()) << k;
            EXPECT_TRUE(c.offered(k).code.isEmpty()) << k;
        }
    }

    // The order of these members matters: env is built on f, and installer on prompt. Members are
    // destroyed in reverse, so the installer goes before the prompt it refers to, and env before
    // the fixture.
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
};

// The rows as the program registers them for the TEG analysis, in the database's order.
const std::array<std::array<const char*, 3>, 14> kRegistered{{
    {"VOR_MOVIMENTI08", "00", "Lista Movimenti per Data"},
    {"VOR_MOVIMENTI05", "00", "Lista Movimenti per Causale"},
    {"VOR_MOVIMENTI03", "00", "Lista Competenze Trimestrali"},
    {"VOR_ANALISITEG_001", "09", "Riproduzione E/C *CONTO* Banca"},
    {"VOR_ANALISITEG_002", "10", "Movimenti C/C *CONTO* Banca"},
    {"VOR_ANALISITEG_003", "11", "Numeri Banca"},
    {"VOR_ANALISITEG_004", "05", "Riepilogo Competenze E/C"},
    {"VOR_ANALISITEG_004BIS", "06", "Competenze Rapporti Collegati"},
    {"VOR_ANALISITEG_005", "07", "Tassi Medi Indicati in C/C"},
    {"VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura"},
    {"VOR_ANALISITEG_007TER", "01", "Determinazione del TEG *CONTO* "},
    {"VOR_ANALISITEG_009", "04", "Numeri Data Contabile"},
    {"VOR_ANALISITEG_010", "14", "Movimenti Esclusi"},
    {"VOR_ANALISITEG_007BIS", "02", "Scomposizione Interessi a Debito"},
}};

// Table-driven: check() rewrites the catalogue for a case, builds a new chooser and compares the
// captions, the enabled slots, the first choice, OK and the message box. Rows sharing a number are
// expected in the order they were inserted, as the three "00" rows show.
TEST_F(AnnexChooserTest, OffersTheGroupsRowsInTheirNumbersOrder) {
    // The account number that replaces *CONTO* in the titles when the account is open: "Movimenti
    // C/C *CONTO* Banca" with number 10 reads "Movimenti C/C 000123456 Banca (10)". With the
    // account closed the marker stays in the caption.
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BADSI12"), QStringLiteral("000123456"), 2);
    struct Case {
        const char* name;
        Layout layout;
        bool account;
        std::vector<std::array<const char*, 3>> rows;  // code, number, title
        QStringList captions;                          // the offered ones; "Disponibile" after them
        QString firstCode;
        const char* errore = nullptr;  // the start of the load's box, when the load fails
    };
    std::vector<std::array<const char*, 3>> registered(kRegistered.begin(), kRegistered.end());
    // In the text case "" sorts before "10" and "10" before "9", so ten precedes nine; an empty
    // number leaves out the brackets and "-1" hides the row. With five rows for four slots, A to D
    // stay offered and the fifth raises error 9. In the last case loading stops at B, so C is not
    // offered although its own title is valid.
    const Case cases[] = {
        {"TEG: none", kTeg, true, {}, {}, ""},
        {"recalculation: none", kRicalcolo, true, {}, {}, ""},
        {"TEG: the registered rows, account open",
         kTeg,
         true,
         registered,
         {"Lista Movimenti per Data (00)", "Lista Movimenti per Causale (00)", "Lista Competenze Trimestrali (00)",
          "Determinazione del TEG 000123456 (01)", "Scomposizione Interessi a Debito (02)",
          "Numeri Data Contabile (04)", "Riepilogo Competenze E/C (05)", "Competenze Rapporti Collegati (06)",
          "Tassi Medi Indicati in C/C (07)", "Tassi Medi G.U. e Tassi Soglia di Usura (08)",
          "Riproduzione E/C 000123456 Banca (09)", "Movimenti C/C 000123456 Banca (10)", "Numeri Banca (11)",
          "Movimenti Esclusi (14)"},
         "VOR_MOVIMENTI08"},
        {"recalculation: no account, no number, as text",
         kRicalcolo,
         false,
         {{"vor_ricalcolo_002", "9", "Nove *CONTO*"}, {"VOR_RICALCOLO_001", "10", "Dieci"},
          {"VOR_RICALCOLO_003", "-1", "Nascosto"}, {"VOR_RICALCOLO_004", "", "Senza numero"}},
         {"Senza numero", "Dieci (10)", "Nove *CONTO* (9)"},
         "VOR_RICALCOLO_004"},
        {"recalculation: a fifth row",
         kRicalcolo,
         true,
         {{"A", "1", "Uno"}, {"B", "2", "Due"}, {"C", "3", "Tre"}, {"D", "4", "Quattro"}, {"E", "5", "Cinque"}},
         {"Uno (1)", "Due (2)", "Tre (3)", "Quattro (4)"},
         "A",
         "Attenzione !!\r\nErrore 9 "},
        // The rows before the one without a title stay offered.
        {"recalculation: a row without a title",
         kRicalcolo,
         true,
         {{"A", "1", "Uno"}, {"B", "2", nullptr}, {"C", "3", "Tre"}},
         {"Uno (1)"},
         "A",
         "Attenzione !!\r\nErrore 94 Uso non valido di Null"},
    };
    // Two digits with a leading zero, "01" to "23", so that the order as text is also the numeric
    // order.
    static const QStringList numbers = [] {
        QStringList n;
        for (int k = 1; k <= 23; ++k) n << QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        return n;
    }();
    // The captions expected of the overfull case: title T with its number, from "T (01)" to "T
    // (22)". The 23rd has no slot and so no caption.
    QStringList twentyTwo;
    for (int k = 0; k < 22; ++k) twentyTwo << QStringLiteral("T (%1)").arg(numbers[k]);

    // An ASSERT inside this lambda leaves the lambda only, so a case that fails there does not
    // keep the following ones from running.
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        // The cases share one database; without this the rows of one case would show up in the
        // next.
        f.interno().exec(QStringLiteral("DELETE FROM VOR_Allegati"));
        for (const auto& [code, number, title] : c.rows)
            annex(c.layout, QLatin1String(code), QLatin1String(number),
                  title ? vb::Variant(QString::fromUtf8(title)) : vb::Variant::null());
        // A row of the other group, numbered "00" so that it would sort to the front if the group
        // were not filtered. The comparison is of pointers, which works because the layouts in the
        // cases are copies of kTeg or kRicalcolo and keep their group pointer.
        annex(c.layout.group == kTeg.group ? kRicalcolo : kTeg, QStringLiteral("ALTRO"), QStringLiteral("00"),
              QStringLiteral("Altro gruppo"));
        // The account has to be in its state before the chooser is built, because the constructor
        // loads the titles and replaces *CONTO* there.
        if (c.account) env.openAccount();
        else env.closeAccount();
        // Cleared just before the load, so the count of messages below is that of this chooser
        // alone.
        prompt.clear();
        shell::AnnexChooser chooser(setup(c.layout));
        ASSERT_EQ(chooser.slotCount(), c.layout.count);
        EXPECT_EQ(captions(chooser).mid(0, int(c.captions.size())), c.captions);
        for (int k = 0; k < int(c.captions.size()); ++k) EXPECT_TRUE(chooser.option(k)->isEnabled()) << k;
        expectFreeFrom(chooser, int(c.captions.size()));
        // Option 0 chosen from the start; OK only with something offered.
        EXPECT_EQ(chooser.options()->chosen(), 0);
        // With nothing offered, chosen() is still 0 but the choice has an empty code; that is why
        // OK must be disabled in that case.
        EXPECT_EQ(chooser.choice().code, c.firstCode);
        EXPECT_EQ(chooser.cmdOK->isEnabled(), !c.captions.isEmpty());
        if (c.errore) {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QString::fromLatin1(c.errore),
                                            QStringLiteral("\r\nCaricamento Titoli Tabulati"),
                                            QStringLiteral("VOR Analisi Trimestrale")));
        } else {
            EXPECT_TRUE(prompt.messages().empty());
        }
    };
    for (const Case& c : cases) check(c);
    // Its rows are filled in below, since their texts are computed and need storage of their own.
    Case full{"TEG: a 23rd row", kTeg, true, {}, twentyTwo, "T01", "Attenzione !!\r\nErrore 9 "};
    // Owns the bytes the rows point to, because Case holds plain const char pointers. There are
    // two entries a row, the code at 2k and the number at 2k + 1: for k = 0, "T01" and "01". It
    // must stay alive and unchanged until check(full) has run.
    std::vector<QByteArray> keep;
    for (int k = 0; k < 23; ++k) {
        keep.push_back(QStringLiteral("T%1").arg(numbers[k]).toLatin1());
        keep.push_back(numbers[k].toLatin1());
    }
    for (int k = 0; k < 23; ++k) full.rows.push_back({keep[std::size_t(2 * k)].constData(), keep[std::size_t(2 * k + 1)].constData(), "T"});
    check(full);
}

// Every chooser is as wide as its title, so the title bar shows it whole: the quarterly
// TEG's, whose one column and buttons are narrower than its title, as well as the others.
TEST_F(AnnexChooserTest, AsWideAsItsTitle) {
    // Option widths are in twips, 1/1440 of an inch: 4305 is 287 pixels at 96 dpi. The option
    // width alone may therefore be less than the title needs.
    struct Case {
        Layout layout;
        int optionWidthTwips;
        const char* caption;
    } cases[] = {
        {{"BATABTEGT", 4, 1}, 4305, "VOR - Stampe Elaborazione TEG Trimestrale"},
        {kRicalcolo, 5175, "VOR - Stampe del Ricalcolo"},
        {kTeg, 4605, "VOR - Stampa Allegati alla Relazione "},
    };
    env.openAccount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        shell::AnnexChooserSetup s = setup(c.layout);
        s.optionWidthTwips = c.optionWidthTwips;
        s.caption = QString::fromLatin1(c.caption);
        shell::AnnexChooser chooser(s);
        chooser.show();
        // The title is measured in bold, the heavier face a title bar may use, so the minimum does
        // not rest on a lighter one. Four title bar heights are then added for the icon and the
        // three buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(s.caption);
        // Beside the title a window manager may draw the icon and three buttons whatever
        // the dialog asks for.
        EXPECT_GE(chooser.width(), title + 4 * chooser.style()->pixelMetric(QStyle::PM_TitleBarHeight)) << title;
    }
}

// 22 options in two columns make 11 a column: slots 0 to 10 on the left, 11 to 21 on the right.
// Slot 11 must therefore stand level with slot 0, and slot 10 straight below it. No annex is
// needed, as free slots are laid out too.
TEST_F(AnnexChooserTest, TwoColumnsFilledTopToBottom) {
    shell::AnnexChooser chooser(setup(kTeg));
    chooser.show();
    // Positions are mapped to the chooser because a widget's own pos() is relative to its parent,
    // which need not be the window.
    const QPoint first = chooser.option(0)->mapTo(&chooser, QPoint());
    const QPoint last = chooser.option(10)->mapTo(&chooser, QPoint());
    const QPoint second = chooser.option(11)->mapTo(&chooser, QPoint());
    EXPECT_EQ(second.y(), first.y());
    EXPECT_GT(second.x(), first.x());
    EXPECT_EQ(last.x(), first.x());
    EXPECT_GT(last.y(), first.y());
    EXPECT_FALSE(chooser.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(chooser.windowFlags() & Qt::WindowMaximizeButtonHint);
    // The design's faces: the window's Tahoma 8.25, the options' 9, the status line's 11.25.
    EXPECT_EQ(chooser.font().family(), "Tahoma");
    EXPECT_DOUBLE_EQ(chooser.font().pointSizeF(), 8.25);
    EXPECT_DOUBLE_EQ(chooser.option(0)->font().pointSizeF(), 9);
    EXPECT_DOUBLE_EQ(chooser.Label1->font().pointSizeF(), 11.25);
    EXPECT_TRUE(chooser.Label1->font().bold() && chooser.Label1->font().italic());
}

// OK runs the handler of the chosen code, with the status line shown and the buttons
// hidden meanwhile; a code without a handler runs nothing.
TEST_F(AnnexChooserTest, OkRunsTheChosenCodesHandler) {
    // Inserted out of order on purpose: sorted by number they take slot 1 (11), slot 0 (07) and
    // slot 2 (12). The second code is in lower case and the third gets no handler.
    annex(kTeg, QStringLiteral("VOR_ANALISITEG_003"), QStringLiteral("11"), QStringLiteral("Numeri Banca"));
    annex(kTeg, QStringLiteral("vor_analisiteg_005"), QStringLiteral("07"), QStringLiteral("Tassi"));
    annex(kTeg, QStringLiteral("SCONOSCIUTO"), QStringLiteral("12"), QStringLiteral("Nessuno"));
    // Declared before the chooser, as the handler writes to them by reference and they must
    // outlive it.
    std::vector<shell::AnnexChoice> ran;
    QString status;
    bool buttonsHidden = false, frameDisabled = false, statusInTheButtonsBand = false;
    QRect okPlace;
    QSize sizeBefore;
    shell::AnnexChooserSetup s = setup(kTeg);
    // The handler has to look at the chooser, but it goes into the setup from which the chooser is
    // built. The pointer closes that circle and must be set before the first click on OK.
    shell::AnnexChooser* self = nullptr;
    // Records what the window looks like while the launch is under way; once click() returns, the
    // buttons are back and the status line is empty, so it could not be checked from outside.
    auto handler = [&](const shell::AnnexChoice& c) {
        ran.push_back(c);
        status = self->Label1->text();
        buttonsHidden = self->cmdOK->isHidden() && self->cmdImpostaTitoli->isHidden();
        frameDisabled = !self->Frame1->isEnabled();
        QCoreApplication::processEvents();  // as the launch's pauses let the layout settle
        // Three things together: the label is visible, it overlaps the place OK had, and the
        // window has not changed size, so the status line took over the band instead of adding
        // one.
        statusInTheButtonsBand = self->Label1->isVisible() && self->Label1->geometry().intersects(okPlace) &&
                                 self->size() == sizeBefore;
    };
    s.handlers.insert(QStringLiteral("VOR_ANALISITEG_003"), handler);
    s.handlers.insert(QStringLiteral("VOR_ANALISITEG_005"), handler);
    shell::AnnexChooser chooser(s);
    self = &chooser;
    chooser.show();
    ASSERT_EQ(captions(chooser).mid(0, 3), (QStringList{"Tassi (07)", "Numeri Banca (11)", "Nessuno (12)"}));

    chooser.option(1)->click();
    // Taken right before the click, while the button is still laid out; the handler compares
    // against both values.
    okPlace = chooser.cmdOK->geometry();
    sizeBefore = chooser.size();
    chooser.cmdOK->click();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_TRUE(statusInTheButtonsBand) << "the status line reads where the buttons were, the window as large";
    // The index is the slot, not the order of insertion: this row was inserted first but sorts
    // second. The title comes without the number, which only the caption and the status line join
    // to it.
    EXPECT_EQ(ran[0].index, 1);
    EXPECT_EQ(ran[0].code, "VOR_ANALISITEG_003");
    EXPECT_EQ(ran[0].title, "Numeri Banca");
    EXPECT_EQ(ran[0].number, "11");
    EXPECT_EQ(status, "Preparazione Allegato Numeri Banca (11) in corso");
    EXPECT_TRUE(buttonsHidden);
    EXPECT_TRUE(frameDisabled);
    // After the handler returns, the window is ready for another launch: status emptied, buttons
    // and frame back, and the chooser still open.
    EXPECT_TRUE(chooser.Label1->text().isEmpty());
    EXPECT_TRUE(chooser.cmdOK->isVisible());
    EXPECT_TRUE(chooser.cmdImpostaTitoli->isVisible());
    EXPECT_TRUE(chooser.Frame1->isEnabled());
    EXPECT_TRUE(chooser.isVisible());

    // The handler was registered in capitals and the row holds "vor_analisiteg_005", so the lookup
    // must ignore case. The code handed over is in capitals.
    chooser.option(0)->click();  // a lower-case code in the catalogue
    chooser.cmdOK->click();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].code, "VOR_ANALISITEG_005");

    // No handler and no fallback in the setup: the count stays at 2, the buttons come back and no
    // message appears.
    chooser.option(2)->click();
    chooser.cmdOK->click();
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(chooser.cmdOK->isVisible());
    EXPECT_TRUE(prompt.messages().empty());
}

// The editor renumbers, hides and adds annexes: the chosen code stays chosen where it
// moved; gone, the choice falls back on option 0; a freed option forgets its annex.
TEST_F(AnnexChooserTest, ReloadAfterTheEditorKeepsTheChosenCode) {
    {
        // With an empty editor service in place when the chooser is built, the titles button is
        // disabled.
        const auto none = shell::services::frmVORAllegatiSet.replace({});
        shell::AnnexChooser chooser(setup(kRicalcolo));
        EXPECT_FALSE(chooser.cmdImpostaTitoli->isEnabled());
    }
    annex(kRicalcolo, QStringLiteral("R1"), QStringLiteral("12"), QStringLiteral("Uno"));
    annex(kRicalcolo, QStringLiteral("R2"), QStringLiteral("13"), QStringLiteral("Due"));
    annex(kRicalcolo, QStringLiteral("R3"), QStringLiteral("14"), QStringLiteral("Tre"));
    std::vector<QString> edits;
    QString application;
    // Stands in for the editor window: it notes the application it was opened for and runs the
    // next queued statement, as if the user had saved that change. An edit must be queued before
    // each click, since front() on an empty vector is undefined.
    const auto editor = shell::services::frmVORAllegatiSet.replace([&](QWidget*, const QString& app) {
        application = app;
        f.interno().exec(edits.front());
        edits.erase(edits.begin());
    });
    std::vector<QString> ran;
    shell::AnnexChooserSetup s = setup(kRicalcolo);
    // The fallback for codes without a handler of their own. The setup has no handlers, so every
    // launch here arrives in ran.
    s.otherwise = [&](const shell::AnnexChoice& c) { ran.push_back(c.code); };
    shell::AnnexChooser chooser(s);
    ASSERT_TRUE(chooser.cmdImpostaTitoli->isEnabled());
    chooser.option(1)->click();
    ASSERT_EQ(chooser.choice().code, "R2");

    // The steps build on one another. R2 starts in slot 1 with 13; 11 moves it to slot 0, 15 to
    // slot 2, and -1 hides it, so the choice falls to slot 0, now R1. The last step hides all the
    // rows and leaves an empty code.
    struct Step {
        const char* edit;
        QStringList captions;
        int chosen;
        const char* code;
    } steps[] = {
        {"UPDATE VOR_Allegati SET ALL_NumImpostato = '11' WHERE Codice = 'R2'", {"Due (11)", "Uno (12)", "Tre (14)"}, 0, "R2"},
        {"UPDATE VOR_Allegati SET ALL_NumImpostato = '15' WHERE Codice = 'R2'", {"Uno (12)", "Tre (14)", "Due (15)"}, 2, "R2"},
        {"UPDATE VOR_Allegati SET ALL_NumImpostato = '-1' WHERE Codice = 'R2'", {"Uno (12)", "Tre (14)"}, 0, "R1"},
        {"UPDATE VOR_Allegati SET ALL_NumImpostato = '-1'", {}, 0, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.edit);
        edits.push_back(QLatin1String(step.edit));
        chooser.cmdImpostaTitoli->click();
        EXPECT_EQ(application, "VOR");
        EXPECT_EQ(captions(chooser).mid(0, int(step.captions.size())), step.captions);
        expectFreeFrom(chooser, int(step.captions.size()));
        EXPECT_EQ(chooser.options()->chosen(), step.chosen);
        EXPECT_EQ(chooser.choice().code, QLatin1String(step.code));
        // Emptied so that only this step's launch counts. OK must run the code now in the chosen
        // slot, not the one that was there before the reload; when nothing is offered the button
        // is disabled and click() does nothing.
        ran.clear();
        chooser.cmdOK->click();
        EXPECT_EQ(ran, step.captions.isEmpty() ? std::vector<QString>{} : std::vector<QString>{QLatin1String(step.code)});
        EXPECT_EQ(chooser.cmdOK->isEnabled(), !step.captions.isEmpty());
    }
}

}  // namespace
