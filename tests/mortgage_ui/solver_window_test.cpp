/*
 * Drives the mortgage rate solver's window through its own fields and buttons and reads the
 * outcome back from the same fields. A test opens the window, puts texts in with type(), which
 * also runs the field's check, starts the search with cmdCalcola_Click() and then looks at texts,
 * colours, focus and enabled states. Message boxes are recorded by env.scripted, so a test clears
 * it before the step it judges. The amount and the number of instalments must be in place before
 * the instalment, because its check compares it with them.
 */
#include "common/launcher_setup.h"
#include "mortgage/frmZELCalcolaTasso.h"
#include "shell/modVORComune.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Indexes for txtFields(): the tests type into 0 to 4, while 5 to 9 are results they just read.
constexpr int Importo = 0, NumeroRate = 1, Rata = 2, Tasso = 3, Tolleranza = 4, TassoCalcolato = 5,
              RataCalcolata = 6, ValoreTolleranza = 7, Delta = 8, Iterazioni = 9;

// GoogleTest builds a new fixture for each test, so recorded boxes do not carry over. A window
// held by the test body is destroyed before env.
struct SolverWindow : ::testing::Test {
    fixture::LauncherSetup env;

    std::unique_ptr<frmZELCalcolaTasso> open() {
        auto w = std::make_unique<frmZELCalcolaTasso>();
        w->show();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning the window cannot do. The wait matters because later checks read visibility
        // and focus.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Types into the field and leaves it as the focus would: its check.
    static bool type(frmZELCalcolaTasso& w, int field, const QString& text) {
        // setText() sends no key events and moves no focus, so the check has to be called by hand;
        // its result tells whether the text was accepted.
        w.txtFields(field)->setText(text);
        return w.validateControl(w.txtFields(field));
    }
    // 100,000.00 in 240 monthly instalments of `rata`, from `tasso`, within `tolleranza` %.
    static void fill(frmZELCalcolaTasso& w, const char* rata, const char* tasso, const char* tolleranza) {
        // Amount and count go in before the instalment, whose check multiplies it by the count:
        // 420 x 240 = 100,800 just passes against 100,000.
        EXPECT_TRUE(type(w, Importo, QStringLiteral("100000")));
        EXPECT_TRUE(type(w, NumeroRate, QStringLiteral("240")));
        EXPECT_TRUE(type(w, Rata, QString::fromLatin1(rata)));
        EXPECT_TRUE(type(w, Tasso, QString::fromLatin1(tasso)));
        EXPECT_TRUE(type(w, Tolleranza, QString::fromLatin1(tolleranza)));
    }
    static QColor colour(const frmZELCalcolaTasso& w, int field) {
        return w.txtFields(field)->palette().color(QPalette::Base);
    }
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

}  // namespace

TEST_F(SolverWindow, LoadsWithEuroMonthlyAndTheDefaults) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ZEL - Calcolo del Tasso Applicato al Mutuo"));
    EXPECT_TRUE(w->Option1(1)->isChecked());
    EXPECT_EQ(w->cmbFrequenza()->currentText(), QStringLiteral("Mensile"));
    for (int f : {Importo, Rata, ValoreTolleranza, RataCalcolata, Delta})
        EXPECT_EQ(w->txtFields(f)->text(), QStringLiteral("0,00")) << f;
    // The rate and the tolerance start with usable values, so a test may leave them untouched, as
    // the next steps do with 0,005.
    EXPECT_EQ(w->txtFields(Tasso)->text(), QStringLiteral("6,00"));
    EXPECT_EQ(w->txtFields(Tolleranza)->text(), QStringLiteral("0,005"));
    // The count of adjustments is kept in a hidden field; its text can still be read, and the
    // other tests rely on that.
    EXPECT_FALSE(w->txtFields(Iterazioni)->isVisible());
    EXPECT_FALSE(w->ProgressBar1()->isVisible());
    EXPECT_EQ(w->focusWidget(), w->txtFields(Importo));
    // An instalment of 1,000.00 at the default 0.005 % gives a tolerance of 0.05.
    EXPECT_TRUE(type(*w, Importo, QStringLiteral("100000")));
    EXPECT_TRUE(type(*w, NumeroRate, QStringLiteral("240")));
    EXPECT_TRUE(type(*w, Rata, QStringLiteral("1000")));
    EXPECT_EQ(w->txtFields(ValoreTolleranza)->text(), QStringLiteral("0,05"));
}

// The tolerance is a percentage of the instalment: 0.01 % of 659.96 is about 0.066, so a
// difference of 0.05 is met, while 0.005 % is about 0.033, so the same difference never is and the
// search runs to 20000.
TEST_F(SolverWindow, SearchesEndMetStalledOrNotConverging) {
    const QColor green(0, 255, 0), red(255, 0, 0);
    const struct {
        const char *rata, *tasso, *tolleranza;
        const char* tassoCalcolato;
        const char* delta;
        int iterazioni;
        bool deltaGreen;
        const char* message;  // empty: none
    } cases[] = {
        {"659,96", "6", "0,01", "5,0010", "-0,05", 12, true, ""},          // met after 12 adjustments
        {"659,96", "6", "0,005", "5,0010", "-0,05", 20000, false, ""},     // stalls at the limit
        {"659,96", "5", "0,005", "5,0000", "0,00", 0, true, ""},           // met at once
        {"420", "50", "0,005", "-396,0600", "-3.746,90", 0, false,        // the rate goes below 0
         "Attenzione !!\r\nConvergenza non raggiunta - Valori di Rata e Mutuo non congrui"},
    };
    // Whether the bar is on screen when a box comes.
    struct Watching : prompt::ScriptedPrompt {
        // Set anew for each case, since each case has its own window and the previous bar is gone
        // with it.
        const QProgressBar* bar = nullptr;
        bool barShown = false;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            // The bar is sampled while the box is being raised; after the click returns it is
            // hidden again and the order could no longer be seen.
            barShown = bar && bar->isVisible();
            return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
        }
    } watching;
    for (const auto& c : cases) {
        auto w = open();
        fill(*w, c.rata, c.tasso, c.tolleranza);
        // Drops whatever filling the fields recorded, so that the emptiness check further down
        // speaks of the search alone.
        env.scripted.clear();
        watching.bar = w->ProgressBar1();
        {
            // Lives just for this block: boxes raised by the search go to watching, and
            // env.scripted has to stay empty.
            prompt::ScriptedPrompt::Installer watched(watching);
            w->cmdCalcola_Click();
        }
        if (*c.message) {
            // Fatal, because the next line reads the first message and would go out of range
            // without one.
            ASSERT_EQ(watching.messages().size(), 1u);
            EXPECT_EQ(watching.messages()[0].text, QString::fromUtf8(c.message));
            EXPECT_TRUE(watching.barShown);  // hidden with the search's end, after its box
        }
        watching.clear();
        EXPECT_EQ(w->txtFields(TassoCalcolato)->text(), QString::fromLatin1(c.tassoCalcolato)) << c.rata << c.tolleranza;
        EXPECT_EQ(w->txtFields(Delta)->text(), QString::fromLatin1(c.delta)) << c.rata << c.tolleranza;
        EXPECT_EQ(w->txtFields(Iterazioni)->text(), QString::number(c.iterazioni)) << c.rata << c.tolleranza;
        // The calculated rate and instalment turn green however the search ended, even at a rate
        // of -396,0600; the difference's colour is what tells success from failure.
        EXPECT_EQ(colour(*w, TassoCalcolato), green);
        EXPECT_EQ(colour(*w, RataCalcolata), green);
        EXPECT_EQ(colour(*w, Delta), c.deltaGreen ? green : red) << c.rata << c.tolleranza;
        EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
        EXPECT_FALSE(w->ProgressBar1()->isVisible());
        EXPECT_TRUE(w->cmdCalcola()->isEnabled());
        // The window is ready for another search after each ending: the button is enabled again
        // and the focus is back on the amount.
        EXPECT_EQ(w->focusWidget(), w->txtFields(Importo));
    }
}

TEST_F(SolverWindow, FieldChecksRefuseWithTheirMessage) {
    const struct {
        int field;
        const char* typed;
        const char* message;  // empty: accepted
    } cases[] = {
        {Importo, "ABC", "Importo del Mutuo NON valido"},
        {Importo, "0", "Importo del Mutuo NON valido"},
        {NumeroRate, "0", "Numero Rate NON valido"},
        {NumeroRate, "x", "Numero Rate NON valido"},
        {Rata, "0", "Importo della Rata NON valido"},
        {Rata, "416,66", "Importo della Rata per il numero Rate < dell'importo del Mutuo"},
        {Rata, "500", "Importo della Rata per il numero Rate < dell'importo del Mutuo"},  // 500 x 200 = 100,000
        {Rata, "500,01", ""},
        {Tasso, "abc", "Tasso di Interesse NON valido"},
        {Tasso, "0", "Tasso di Riferimento NON valido"},
        {Tolleranza, "10", "Tolleranza NON valida deve essere >0 e < 10"},
        {Tolleranza, "0", "Tolleranza NON valida deve essere >0 e < 10"},
        {Tolleranza, "x", "Tolleranza Spesa NON valida"},
        {Tolleranza, "9,999", ""},
    };
    auto w = open();
    for (const auto& c : cases) {
        // The instalment is compared with the amount and the count as they stand.
        w->txtFields(Importo)->setText(QStringLiteral("100.000,00"));
        // Both are written again for each case, because an earlier one may have left "ABC" or "x"
        // in them. With 200 instalments, 416,66 gives 83,332 and is refused, 500,01 gives 100,002
        // and passes.
        w->txtFields(NumeroRate)->setText(QStringLiteral("200"));
        env.scripted.clear();
        const bool accepted = type(*w, c.field, QString::fromLatin1(c.typed));
        // An empty message stands for acceptance, so the check's result and the box must agree:
        // refused with a text, or accepted in silence.
        EXPECT_EQ(accepted, *c.message == 0) << c.typed;
        EXPECT_EQ(lastText(), *c.message ? QStringLiteral("Attenzione !!\r\n") + QString::fromUtf8(c.message) : QString())
            << c.typed;
    }
    // With a field refused, "&Calcola" shows that field's message once and searches nothing.
    EXPECT_TRUE(type(*w, Importo, QStringLiteral("100000")));
    EXPECT_TRUE(type(*w, NumeroRate, QStringLiteral("240")));
    // Set without its check, so the click itself has to find it. The table's last accepted cases
    // left a valid instalment (500,01 x 240 is above 100,000) and a valid tolerance, so the rate
    // is the one field to refuse.
    w->txtFields(Tasso)->setText(QStringLiteral("abc"));
    env.scripted.clear();
    w->cmdCalcola_Click();
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nTasso di Interesse NON valido"));
    EXPECT_EQ(w->txtFields(Iterazioni)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->focusWidget(), w->txtFields(Tasso));
}

TEST_F(SolverWindow, TheCurrencySwitchConvertsAmountsAndLeavesATextThatIsNoNumber) {
    auto w = open();
    ASSERT_TRUE(type(*w, Importo, QStringLiteral("1000")));
    ASSERT_TRUE(type(*w, NumeroRate, QStringLiteral("12")));
    ASSERT_TRUE(type(*w, Rata, QStringLiteral("100")));
    // Written without the check, which would refuse it at once; the switch then meets a text it
    // cannot convert.
    w->txtFields(Importo)->setText(QStringLiteral("12A"));
    // setChecked() emits toggled but not clicked, so the conversion must follow the button's state
    // and not a mouse click.
    w->Option1(0)->setChecked(true);
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
    EXPECT_EQ(w->txtFields(Importo)->text(), QStringLiteral("12A"));
    // 100 Euro x 1936.27 = 193,627 Lire, shown without decimals.
    EXPECT_EQ(w->txtFields(Rata)->text(), QStringLiteral("193.627"));
    // The tolerance is 100 x 0.005 % = 0.005, shown as 0,01. Converting the shown value gives
    // 19.36, hence 19; the unrounded one would give 9.68, hence 10.
    EXPECT_EQ(w->txtFields(ValoreTolleranza)->text(), QStringLiteral("19"));  // 0.01 Euro as shown
    EXPECT_EQ(w->txtFields(Tolleranza)->text(), QStringLiteral("0,005"));
    EXPECT_EQ(w->txtFields(Tasso)->text(), QStringLiteral("6,00"));
    EXPECT_FALSE(w->validateControl(w->txtFields(Importo)));
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !!\r\nImporto del Mutuo NON valido"));

    w->Option1(1)->setChecked(true);
    EXPECT_EQ(w->txtFields(Rata)->text(), QStringLiteral("100,00"));
}

TEST_F(SolverWindow, InputsAreDisabledWhileASearchRunsAndClosingEndsIt) {
    auto w = open();
    fill(*w, "659,96", "6", "0,005");  // runs to the limit unless stopped
    struct Seen {
        // Each start value is the opposite of what is expected below, so the test fails if the
        // timer's function never runs.
        bool searching = false, inputs = true, options = true, calcola = true, esci = false, bar = false;
    } seen;
    // A zero timer fires when events are next processed, which here must happen inside
    // cmdCalcola_Click(); the function then looks at the window in mid-search and closes it.
    QTimer::singleShot(0, w.get(), [&] {
        seen.searching = w->searching();
        // Joined with "or", so one input left enabled is enough to make the check fail.
        seen.inputs = w->txtFields(Importo)->isEnabled() || w->txtFields(Tolleranza)->isEnabled() ||
                      w->cmbFrequenza()->isEnabled();
        seen.options = w->Option1(0)->isEnabled() || w->Option1(1)->isEnabled();
        seen.calcola = w->cmdCalcola()->isEnabled();
        seen.esci = w->cmdEsci()->isEnabled();
        seen.bar = w->ProgressBar1()->isVisible();
        w->cmdEsci()->click();
    });
    w->cmdCalcola_Click();
    EXPECT_TRUE(seen.searching);
    EXPECT_FALSE(seen.inputs);
    EXPECT_FALSE(seen.options);
    EXPECT_FALSE(seen.calcola);
    EXPECT_TRUE(seen.esci);
    EXPECT_TRUE(seen.bar);
    EXPECT_FALSE(w->searching());
    EXPECT_FALSE(w->isVisible());
    // The closed window is still owned by w, so its count can be read. Far below the limit of
    // 20000, it shows that closing cut the search short.
    EXPECT_LT(w->txtFields(Iterazioni)->text().toInt(), 100);
    EXPECT_TRUE(env.scripted.calls().empty()) << lastText().toStdString();
}

// The fields' frame at the window's top-left corner, the two buttons side by side under it
// on the right, at the design's twips; every field inside the frame, the bar's row kept
// while it comes and goes.
TEST_F(SolverWindow, FrameAndButtonsStandAtTheirDesignedPlaces) {
    auto w = open();
    using modVORComune::toPixels;
    EXPECT_EQ(w->Frame2()->geometry(), QRect(0, 0, toPixels(7155), toPixels(3075)));
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row under the
    // frame; right() + 1 below works the same way.
    const int top = w->Frame2()->geometry().bottom() + 1;
    EXPECT_EQ(w->cmdCalcola()->size(), QSize(toPixels(1785), toPixels(915)));
    EXPECT_EQ(w->cmdEsci()->size(), w->cmdCalcola()->size());
    EXPECT_EQ(w->cmdEsci()->x(), w->cmdCalcola()->geometry().right() + 1);
    EXPECT_EQ(w->cmdEsci()->geometry().right(), w->Frame2()->geometry().right());
    EXPECT_GE(w->cmdCalcola()->y(), top);
    EXPECT_LE(w->cmdCalcola()->geometry().bottom(), w->height() - 1);
    const QRect inside = w->Frame2()->rect();
    const QRect before = w->txtFields(TassoCalcolato)->geometry();
    w->ProgressBar1()->show();
    // Lets a pending layout run before the geometry is compared; without it a shift caused by the
    // bar could go unnoticed.
    QApplication::processEvents();
    EXPECT_EQ(w->txtFields(TassoCalcolato)->geometry(), before);
    for (QWidget* c : w->Frame2()->findChildren<QWidget*>()) {
        // Skips children that are hidden themselves, such as the count's field, whose place does
        // not matter.
        if (!c->isVisibleTo(w.get())) continue;
        // A child may sit in a nested container, so its corner is mapped to the frame's
        // coordinates before the comparison.
        EXPECT_TRUE(inside.contains(QRect(c->mapTo(w->Frame2(), QPoint(0, 0)), c->size())))
            << c->metaObject()->className() << " " << c->objectName().toStdString();
    }
}

// Each input box takes no more typed characters than its limit, while the texts the
// window writes in its masks stay whole, longer ones too.
TEST_F(SolverWindow, TypingLimitsHoldWhatIsTypedOnly) {
    auto w = open();
    const struct {
        int field;
        const char* typed;
        const char* kept;
    } cases[] = {{Importo, "123456789012345678", "12345678901234"},
                 {NumeroRate, "12345", "123"},
                 {Rata, "123456789012345678", "12345678901234"},
                 {Tasso, "1234567", "12345"},
                 {Tolleranza, "0,00123", "0,001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QLineEdit* box = w->txtFields(c.field);
        box->setFocus();
        box->selectAll();
        // Real key events, since the limit concerns typing; selectAll() makes the first key
        // replace the text already there.
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
    }
    EXPECT_TRUE(type(*w, Importo, QStringLiteral("12345678901234")));
    // 14 typed digits become 21 characters in the mask. QLineEdit's maxLength also cuts what
    // setText() writes, so a plain limit of 14 would truncate this.
    EXPECT_EQ(w->txtFields(Importo)->text(), QStringLiteral("12.345.678.901.234,00"));
}
