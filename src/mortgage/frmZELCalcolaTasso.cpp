/*
 * Builds the dialog's controls, checks and reformats what is typed, and hands the field texts to
 * the rate search, showing each step as it comes. The texts themselves hold the numbers: a check
 * rewrites a box in the mask of the current currency, and the search parses that text back.
 * Controls are built in the constructor, while their starting values wait for the first show. The
 * search runs inside the button's handler and processes events at each step, so m_searching bars a
 * second start and m_stop carries a close into the running loop.
 */
#include "mortgage/frmZELCalcolaTasso.h"
#include "mortgage/typing_limit_ui.h"

#include "mortgage/frmZELMain.h"
#include "mortgage/solver_rate.h"
#include "shell/window_frame.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QColor>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Zel = QStringLiteral("ZEL");

// Design sizes in twips: the frame of the fields and each button.
constexpr int kFrameWidth = 7155, kFrameHeight = 3075;
constexpr int kButtonWidth = 1785, kButtonHeight = 915;

// txtFields indexes.
constexpr int Importo = 0, NumeroRate = 1, Rata = 2, Tasso = 3, Tolleranza = 4, TassoCalcolato = 5,
              RataCalcolata = 6, ValoreTolleranza = 7, Delta = 8, Iterazioni = 9;
// The amount fields the currency switch converts.
constexpr int kAmounts[] = {Importo, Rata, RataCalcolata, ValoreTolleranza, Delta};

// Empty when the trimmed text is not a number, so callers test the result unless a check has just
// accepted the same text.
std::optional<double> number(const QString& text) { return vb::ParseNumber(text.trimmed()); }

void warn(const QString& message) {
    prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel, QStringLiteral("Attenzione !!") + CrLf + message);
}

}  // namespace

// Built at the first call and shared from then on, so a caller may keep the reference.
const QColor& frmZELCalcolaTasso::okColour() {
    static const QColor c(0, 255, 0);
    return c;
}

const QColor& frmZELCalcolaTasso::failColour() {
    static const QColor c(255, 0, 0);
    return c;
}

frmZELCalcolaTasso::frmZELCalcolaTasso(QWidget* parent)
    : QDialog(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmZELCalcolaTasso"));
    // As high as its frame and buttons and 450 twips more, 100 twips wider than the frame;
    // centred on the screen by its load, once its controls are filled.
    shell::applyFrame(this, {.widthTwips = kFrameWidth + 100,
                             .heightTwips = kFrameHeight + kButtonHeight + 450,
                             .border = shell::WindowFrame::Border::FixedDialog,
                             .minimizeButton = false,
                             .maximizeButton = false, .widthWithFrame = true, .heightWithFrame = true});
    setWindowTitle(QStringLiteral("ZEL - Calcolo del Tasso Applicato al Mutuo"));
    setModal(true);
    // The design names no face: Tahoma 8.25 has the widths its twips were drawn for (the
    // system's sans, some 14 % wider, cuts its labels inside the frame).
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    // Must come before buildControls(), which measures a digit of this font to size the boxes.
    setFont(tahoma);
    buildControls();
    // Created after the controls, because the registrations below take their pointers. The result
    // boxes are not registered, as nothing is typed in them.
    m_fields = new shell::FieldValidation(this, [this](QWidget* control) { return validateControl(control); });
    m_fields->addInputs({m_txtFields[Importo], m_cmbFrequenza, m_txtFields[NumeroRate], m_txtFields[Rata],
                         m_txtFields[Tasso], m_txtFields[Tolleranza], m_option1[0], m_option1[1]});
    m_fields->addButton(m_cmdCalcola);
    m_fields->addExit(m_cmdEsci);
}

frmZELCalcolaTasso::~frmZELCalcolaTasso() {
    // done() calls this too, but a dialog destroyed without having been closed passes only through
    // here.
    m_fields->forget();
    support::Utilita().FocusRipristina(this);
}

// ---- construction ----

void frmZELCalcolaTasso::buildControls() {
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_frame2 = new QFrame(this);
    auto* grid = new QGridLayout(m_frame2);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Creates a box and stores it under its index, so the calls below need not follow index order.
    // A maxLength of 0 leaves Qt's default limit in place. A read-only box also refuses the focus,
    // so neither Tab nor a click lands on it.
    const auto field = [&](int index, int chars, int maxLength, bool readOnly) {
        auto* e = new QLineEdit(m_frame2);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(digit * chars + 14);
        if (maxLength > 0) e->setMaxLength(maxLength);
        if (readOnly) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        m_txtFields[static_cast<std::size_t>(index)] = e;
        return e;
    };
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, m_frame2);
        l->setBuddy(buddy);
        return l;
    };
    // The boxes rewritten in a mask take the masked text whole (Qt would cut a longer
    // one): their limit holds what the user types only.
    new mortgage::TypingLimit(field(Importo, 15, 0, false), 14);
    // The count is not rewritten in a mask, so a plain limit of three characters is enough here.
    field(NumeroRate, 5, 3, false);
    new mortgage::TypingLimit(field(Rata, 15, 0, false), 14);
    new mortgage::TypingLimit(field(Tasso, 8, 0, false), 5);
    new mortgage::TypingLimit(field(Tolleranza, 8, 0, false), 5);
    field(ValoreTolleranza, 12, 0, true);
    field(RataCalcolata, 15, 0, true);
    field(Delta, 15, 0, true);
    field(TassoCalcolato, 8, 0, true);
    field(Iterazioni, 8, 0, true);
    QFont bold = font();
    bold.setBold(true);
    for (int i : {RataCalcolata, Delta, TassoCalcolato}) m_txtFields[static_cast<std::size_t>(i)]->setFont(bold);

    m_cmbFrequenza = new QComboBox(m_frame2);
    // The order of these entries is tied to kMonths in cmdCalcola_Click, which turns the index
    // into 1, 3 or 6 months.
    m_cmbFrequenza->addItems({QStringLiteral("Mensile"), QStringLiteral("Trimestrale"), QStringLiteral("Semestrale")});

    // The options get a parent of their own: Qt makes radio buttons with the same parent
    // exclusive, so checking one unchecks the other.
    auto* currency = new QFrame(m_frame2);
    auto* currencyRow = new QHBoxLayout(currency);
    currencyRow->setContentsMargins(0, 0, 0, 0);
    m_option1[0] = new QRadioButton(QStringLiteral("Lire"), currency);
    m_option1[1] = new QRadioButton(QStringLiteral("Euro"), currency);
    currencyRow->addWidget(m_option1[0]);
    currencyRow->addWidget(m_option1[1]);

    grid->addWidget(label(QStringLiteral("Importo Mutuo"), m_txtFields[Importo]), 0, 0);
    grid->addWidget(m_txtFields[Importo], 0, 1);
    grid->addWidget(currency, 0, 2, 1, 2);
    grid->addWidget(label(QStringLiteral("Frequenza Rate"), m_cmbFrequenza), 1, 0);
    grid->addWidget(m_cmbFrequenza, 1, 1);
    grid->addWidget(label(QStringLiteral("Numero Rate"), m_txtFields[NumeroRate]), 1, 2);
    grid->addWidget(m_txtFields[NumeroRate], 1, 3);
    grid->addWidget(label(QStringLiteral("Importo Rata"), m_txtFields[Rata]), 2, 0);
    grid->addWidget(m_txtFields[Rata], 2, 1);
    grid->addWidget(label(QStringLiteral("Tasso % di Riferimento"), m_txtFields[Tasso]), 3, 0);
    grid->addWidget(m_txtFields[Tasso], 3, 1);
    grid->addWidget(label(QStringLiteral("Tolleranza % del Calcolo e Valore"), m_txtFields[Tolleranza]), 4, 0);
    auto* tolerance = new QHBoxLayout;
    tolerance->addWidget(m_txtFields[Tolleranza]);
    tolerance->addWidget(m_txtFields[ValoreTolleranza]);
    tolerance->addStretch();
    grid->addLayout(tolerance, 4, 1, 1, 3);
    m_progress = new QProgressBar(m_frame2);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, mortgage::solver::kMaxIterations);
    m_progress->setMaximumHeight(13);
    // The rows stay where they are while the bar comes and goes.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->setVisible(false);
    grid->addWidget(m_progress, 5, 0, 1, 4);
    grid->addWidget(label(QStringLiteral("Rata Calcolata"), m_txtFields[RataCalcolata]), 6, 0);
    grid->addWidget(m_txtFields[RataCalcolata], 6, 1);
    grid->addWidget(label(QStringLiteral("Delta"), m_txtFields[Delta]), 6, 2);
    grid->addWidget(m_txtFields[Delta], 6, 3);
    grid->addWidget(label(QStringLiteral("Tasso Calcolato"), m_txtFields[TassoCalcolato]), 7, 0);
    grid->addWidget(m_txtFields[TassoCalcolato], 7, 1);
    m_lblIterazioni = label(QStringLiteral("Numero di Iterazioni"), m_txtFields[Iterazioni]);
    grid->addWidget(m_lblIterazioni, 7, 2);
    grid->addWidget(m_txtFields[Iterazioni], 7, 3);
    // An explicit hide holds when the dialog is shown. The count is still written to its box
    // during a search and can be read through txtFields().
    m_lblIterazioni->setVisible(false);
    m_txtFields[Iterazioni]->setVisible(false);

    // The frame at the top-left corner; under it, on the right, the two buttons side by side.
    using modVORComune::toPixels;
    m_frame2->setGeometry(0, 0, toPixels(kFrameWidth), toPixels(kFrameHeight));
    m_cmdCalcola = new QPushButton(QStringLiteral("&Calcola"), this);
    m_cmdEsci = new QPushButton(QStringLiteral("&Esci"), this);
    // Starts where two buttons end flush with the frame's right edge: 7155 - 2 x 1785 = 3585 twips
    // for the first, 5370 for the second, which ends at 7155.
    int left = kFrameWidth - 2 * kButtonWidth;
    for (QPushButton* b : {m_cmdCalcola, m_cmdEsci}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
        // then press one of them.
        b->setAutoDefault(false);
        b->setGeometry(toPixels(left), toPixels(kFrameHeight + 60), toPixels(kButtonWidth), toPixels(kButtonHeight));
        left += kButtonWidth;
    }

    // Each call puts its second widget right after its first, so the chain has to be built from
    // start to end. The currency options come after the tolerance although they stand in the first
    // row.
    setTabOrder(m_txtFields[Importo], m_cmbFrequenza);
    setTabOrder(m_cmbFrequenza, m_txtFields[NumeroRate]);
    setTabOrder(m_txtFields[NumeroRate], m_txtFields[Rata]);
    setTabOrder(m_txtFields[Rata], m_txtFields[Tasso]);
    setTabOrder(m_txtFields[Tasso], m_txtFields[Tolleranza]);
    setTabOrder(m_txtFields[Tolleranza], m_option1[0]);
    setTabOrder(m_option1[0], m_option1[1]);
    setTabOrder(m_option1[1], m_cmdCalcola);
    setTabOrder(m_cmdCalcola, m_cmdEsci);

    // The pair is exclusive, so once one is checked option 0 toggles whichever of the two is
    // chosen, and one connection serves both directions.
    connect(m_option1[0], &QRadioButton::toggled, this, [this] { Option1_Click(); });
    connect(m_cmdCalcola, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) cmdCalcola_Click();
    });
    // reject() leads to done(), which sets the stop flag, so this also ends a running search.
    connect(m_cmdEsci, &QPushButton::clicked, this, [this] { reject(); });
}

// ---- load ----

void frmZELCalcolaTasso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; loading twice would wipe the values
    // typed.
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    modVORComune::Form_Centra(this, false);
    m_fields->start(m_txtFields[Importo]);
}

void frmZELCalcolaTasso::Form_Load() {
    try {
        support::Ambiente env;
        // While this is set Option1_Click returns at once, so choosing Euro from code converts
        // nothing.
        m_switching = true;
        m_option1[1]->setChecked(true);
        m_switching = false;
        m_lire = false;
        m_cmbFrequenza->setCurrentIndex(0);
        const QString zero = vb::Format(0.0, env.ValutaLire() ? env.FormatoLire() : env.FormatoEuro());
        for (int i : kAmounts) m_txtFields[static_cast<std::size_t>(i)]->setText(zero);
        m_txtFields[NumeroRate]->setText(QStringLiteral("0"));
        m_txtFields[Tasso]->setText(vb::Format(6.0, u"#0.00"));
        // Only the percentage is set here. Its amount stays at zero until the instalment or the
        // tolerance passes its check and showTolerance() runs.
        m_txtFields[Tolleranza]->setText(vb::Format(0.005, u"#0.000"));
        m_txtFields[TassoCalcolato]->setText(vb::Format(0.0, u"#0.00"));
        m_txtFields[Iterazioni]->setText(QStringLiteral("0"));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELCalcolaTasso"), Zel);
    }
}

// ---- the checks ----

QString frmZELCalcolaTasso::amountMask() const {
    support::Ambiente env;
    return m_lire ? env.FormatoLire() : env.FormatoEuro();
}

// Goes with amountMask(): both follow m_lire, and the tolerance and the search are given this
// count along with amounts shown in that mask.
int frmZELCalcolaTasso::amountDecimals() const { return m_lire ? 0 : 2; }

// Turns the tolerance percentage into an amount based on the instalment. checkField runs it after
// accepting either of the two, because the search reads this amount and not the percentage.
void frmZELCalcolaTasso::showTolerance() {
    const auto rata = number(m_txtFields[Rata]->text());
    const auto percento = number(m_txtFields[Tolleranza]->text());
    // A field not yet a number leaves the value to its own check.
    if (!rata || !percento) return;
    m_txtFields[ValoreTolleranza]->setText(
        vb::Format(mortgage::solver::toleranceValue(*rata, *percento, amountDecimals()), amountMask()));
}

// Works in two passes over the index: the first asks the solver's check for a refusal text, the
// second rewrites an accepted value in its mask. On a refusal the user is warned and the text
// stays as typed, apart from the capitals, so it can be corrected.
bool frmZELCalcolaTasso::checkField(int index) {
    QLineEdit* box = m_txtFields[static_cast<std::size_t>(index)];
    box->setText(box->text().toUpper());
    const QString text = box->text();
    namespace S = mortgage::solver;
    QString refusal;
    switch (index) {
    case Importo: refusal = S::ImportoMutuo_Verifica(text); break;
    case NumeroRate: refusal = S::NumeroRate_Verifica(text); break;
    case Rata:
        // The instalment is judged against the amount and the count as their boxes stand now, so
        // its verdict can change when either of them does.
        refusal = S::ImportoRata_Verifica(text, m_txtFields[Importo]->text(), m_txtFields[NumeroRate]->text());
        break;
    case Tasso: refusal = S::TassoRiferimento_Verifica(text); break;
    case Tolleranza: refusal = S::Tolleranza_Verifica(text); break;
    default: return true;
    }
    if (!refusal.isEmpty()) {
        warn(refusal);
        return false;
    }
    // Dereferencing v below relies on the checks above having let through only texts that number()
    // can parse.
    const std::optional<double> v = number(text);
    switch (index) {
    case Importo: box->setText(vb::Format(*v, amountMask())); break;
    case Rata:
        box->setText(vb::Format(*v, amountMask()));
        showTolerance();
        break;
    // Taken through single precision first, matching the float that the search receives.
    case Tasso: box->setText(vb::Format(vb::Single(*v), support::Ambiente().FormatoTassi())); break;
    case Tolleranza:
        box->setText(vb::Format(*v, support::Ambiente().FormatoTassi()));
        showTolerance();
        break;
    default: break;
    }
    return true;
}

bool frmZELCalcolaTasso::validateControl(QWidget* control) {
    // The typed boxes hold indexes 0 to 4. This range is also used by setSearching and
    // cmdCalcola_Click, so a new typed field has to keep it unbroken.
    for (int i = Importo; i <= Tolleranza; ++i)
        if (control == m_txtFields[static_cast<std::size_t>(i)]) return checkField(i);
    return true;
}

// ---- the currency switch ----

void frmZELCalcolaTasso::Option1_Click() {
    if (m_switching) return;
    const bool lire = m_option1[0]->isChecked();
    // m_lire is the currency the boxes are in now. Without this test a signal that brings no
    // change would convert the amounts a second time.
    if (lire == m_lire) return;
    // Set before amountMask() is called, since the mask depends on it.
    m_lire = lire;
    support::Utilita u;
    const QString mask = amountMask();
    // A text that is not a number stays as typed: its check says so when it is left.
    for (int i : kAmounts) {
        QLineEdit* box = m_txtFields[static_cast<std::size_t>(i)];
        // The conversion starts from the text shown, so whatever the mask rounds off is lost, and
        // switching back need not restore the first figure. The tolerance amount is converted like
        // the others, not worked out again.
        const auto v = number(box->text());
        if (!v) continue;
        box->setText(vb::Format(lire ? u.EuroInLire(*v) : u.LireInEuro(*v), mask));
    }
}

// ---- the search ----

void frmZELCalcolaTasso::paint(QLineEdit* field, const QColor& colour) {
    QPalette p = field->palette();
    // Without a colour group, setColor fills all of them, so the colour stays the same when the
    // window loses activation.
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
}

// Locks the inputs because events are processed during the search and could otherwise change them
// midway. Esci is left enabled, as closing is the way to stop a search.
void frmZELCalcolaTasso::setSearching(bool on) {
    m_searching = on;
    for (int i = Importo; i <= Tolleranza; ++i) m_txtFields[static_cast<std::size_t>(i)]->setEnabled(!on);
    m_cmbFrequenza->setEnabled(!on);
    for (QRadioButton* o : m_option1) o->setEnabled(!on);
    m_cmdCalcola->setEnabled(!on);
}

void frmZELCalcolaTasso::cmdCalcola_Click() {
    // The events processed at each step could bring another call in while the first is still
    // running.
    if (m_searching) return;
    // Runs all the checks again, since a field may never have been visited. Index order matters:
    // the instalment is compared with the amount and the count, and the tolerance amount is
    // refreshed after the instalment and again after the percentage. The first refusal takes the
    // user to its box and ends the attempt.
    for (int i = Importo; i <= Tolleranza; ++i)
        if (!checkField(i)) {
            m_fields->start(m_txtFields[static_cast<std::size_t>(i)]);
            return;
        }
    namespace S = mortgage::solver;
    support::Utilita u;
    static constexpr int kMonths[] = {1, 3, 6};
    S::SearchInput in;
    in.importo = *number(m_txtFields[Importo]->text());
    in.numeroRate = u.TestoInInteger(m_txtFields[NumeroRate]->text());
    // With no entry chosen currentIndex() is -1, which the clamp turns into 0, monthly. Index 1,
    // quarterly, gives 3 months between instalments.
    in.mesi = kMonths[std::clamp(m_cmbFrequenza->currentIndex(), 0, 2)];
    in.rata = *number(m_txtFields[Rata]->text());
    in.tasso = static_cast<float>(*number(m_txtFields[Tasso]->text()));
    // This box has no check of its own, so a text that cannot be read counts as 0 instead of
    // dereferencing an empty optional.
    in.tolleranza = number(m_txtFields[ValoreTolleranza]->text()).value_or(0);
    in.decimali = amountDecimals();

    // Read while the box is still enabled: after setSearching(true) the palette would answer with
    // its disabled colour.
    const QColor neutral = m_txtFields[Importo]->palette().color(QPalette::Base);
    paint(m_txtFields[Delta], neutral);
    paint(m_txtFields[TassoCalcolato], neutral);
    m_txtFields[Iterazioni]->setText(QStringLiteral("0"));
    m_progress->setMaximum(S::kMaxIterations);
    m_progress->setValue(0);
    m_progress->setVisible(true);

    // Taken once for the whole search, which holds because the currency options are disabled while
    // it runs.
    const QString mask = amountMask();
    const QString rates = support::Ambiente().FormatoTassi();
    const auto show = [&](const S::SearchStep& step) {
        m_txtFields[RataCalcolata]->setText(vb::Format(step.rataCalcolata, mask));
        m_txtFields[Delta]->setText(vb::Format(step.delta, mask));
        m_txtFields[TassoCalcolato]->setText(vb::Format(static_cast<double>(step.tasso), rates));
    };
    setSearching(true);
    // Cleared just before the search, or the flag left by an earlier close would end it at its
    // first step.
    m_stop = false;
    const S::SearchResult result = S::searchAppliedRate(in, [&](const S::SearchStep& step) {
        show(step);
        paint(m_txtFields[TassoCalcolato], okColour());
        paint(m_txtFields[RataCalcolata], okColour());
        paint(m_txtFields[Delta], failColour());
        // While searching, the step's number is shown plus one, so a step carrying 4 shows 5. The
        // final result is shown below without the addition.
        const int counter = step.iterazioni + 1;
        m_txtFields[Iterazioni]->setText(QString::number(counter));
        m_progress->setValue(counter);
        // The search occupies the event loop, so this call is what lets the window repaint and a
        // press of Esci or a close set m_stop, which the next line hands back to the search.
        QApplication::processEvents();
        return !m_stop;
    });
    // Done before the outcome is examined, so a stopped search leaves the inputs enabled as well.
    setSearching(false);
    if (result.end == S::SearchEnd::Stopped) {
        m_progress->setVisible(false);
        return;  // the window closes
    }

    show(result.last);
    m_txtFields[Iterazioni]->setText(QString::number(result.last.iterazioni));
    m_progress->setValue(result.last.iterazioni);
    // Delta's colour tells the outcomes apart: green for Met, red for the other two. Of those,
    // NotConverging adds a warning while Limit ends silently.
    switch (result.end) {
    case S::SearchEnd::Met:
        for (int i : {TassoCalcolato, RataCalcolata, Delta}) paint(m_txtFields[static_cast<std::size_t>(i)], okColour());
        break;
    case S::SearchEnd::NotConverging:
        paint(m_txtFields[TassoCalcolato], okColour());
        paint(m_txtFields[RataCalcolata], okColour());
        paint(m_txtFields[Delta], failColour());
        warn(QStringLiteral("Convergenza non raggiunta - Valori di Rata e Mutuo non congrui"));
        break;
    case S::SearchEnd::Limit:
        paint(m_txtFields[TassoCalcolato], okColour());
        paint(m_txtFields[RataCalcolata], okColour());
        paint(m_txtFields[Delta], failColour());
        break;
    case S::SearchEnd::Stopped: break;
    }
    // The bar stays over the box and goes with the search's end.
    m_progress->setVisible(false);
    // Has to follow setSearching(false), because a disabled box cannot take the focus.
    m_fields->start(m_txtFields[Importo]);
}

// ---- closing ----

void frmZELCalcolaTasso::closeEvent(QCloseEvent* event) {
    // For a visible dialog the base class goes on to reject() and so to done(). Setting the flag
    // first means a running search will see it in any case.
    m_stop = true;
    QDialog::closeEvent(event);
}

void frmZELCalcolaTasso::done(int result) {
    // A search running ends at its next step; the window goes once it has returned.
    m_stop = true;
    m_fields->forget();
    // done() can be reached more than once in the dialog's life; the main window is refreshed the
    // first time only.
    if (!m_unloaded) {
        m_unloaded = true;
        frmZELMain::refreshLoaded();
    }
    // Comes last because it hides the dialog and lets exec() return to its caller.
    QDialog::done(result);
}
