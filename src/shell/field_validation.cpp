/*
 * Runs a window's check on a field when it is left and puts the focus back when the check refuses.
 * m_pending is the field whose check is still owed: the arriving focus sets it, and it moves on
 * only after a pass. The check is reached either by a call queued after a focus change or by the
 * commit step each field is enrolled with, and the text that last passed is remembered so the two
 * do not repeat each other. Apart from that, confirmHeadingField asks whether a doubtful heading
 * value should be kept.
 */
#include "shell/field_validation.h"

#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace shell {

FieldValidation::FieldValidation(QWidget* window, Check check)
    : QObject(window), m_window(window), m_check(std::move(check)) {
    m_focusWatch.start([this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

FieldValidation::~FieldValidation() = default;

void FieldValidation::addInputs(std::initializer_list<QWidget*> fields) {
    for (QWidget* f : fields)
        addInput(f);
}

namespace {
// The first property the widget has wins, which covers line edits, combo boxes and plain text
// edits alike. A widget with none of them reads as empty every time.
QString textOf(const QWidget* w) {
    for (const char* name : {"text", "currentText", "plainText"})
        if (const QVariant v = w->property(name); v.isValid())
            return v.toString();
    return {};
}
}  // namespace

void FieldValidation::addInput(QWidget* field) {
    m_inputs.emplace_back(field);
    field->installEventFilter(this);
    enrol(field);
}

// Falls back on the focused input when no focus change has been recorded yet.
QWidget* FieldValidation::pendingField() const {
    if (m_pending)
        return m_pending;
    QWidget* f = m_window->focusWidget();
    return isInput(f) ? f : nullptr;
}

void FieldValidation::enrol(QWidget* field) {
    // A date box takes part through its own enrolment, whose taking runs this check.
    for (QWidget* p = field->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<datepicker::DTPicker*>(p))
            return;
    const QPointer<QWidget> f(field);
    // Typed content counts only while this field's check is owed and its text differs from what
    // last passed: once "100" has passed, the field reports nothing until it reads otherwise.
    commitstep::enrol(field, {.typed = [this, f] {
                                  return f && pendingField() == f && !(m_passed == f && textOf(f) == m_passedText);
                              },
                              // Closing checks nothing: the field holds nothing the closing question saves.
                              .typedData = [] { return false; },
                              .commit = [this, f] {
                                  if (!f || pendingField() != f || (m_passed == f && textOf(f) == m_passedText))
                                      return true;
                                  const bool ok = checkPending();
                                  // Remembered only for a pass during a press, so that the focus
                                  // move following it can skip a second check.
                                  m_committed = ok && commitstep::atPress() ? f : nullptr;
                                  return ok;
                              },
                              .ownsEnter = true});
}

void FieldValidation::addDateBox(datepicker::DTPicker* box) {
    QWidget* edit = box->lineEdit();
    addInput(edit);
    m_dateBoxes.emplace_back(box);
    connect(box, &datepicker::DTPicker::Taken, this, [this, box, edit] {
        // A Taken raised while a check is running is ignored; it would start another check inside
        // the first.
        if (m_checking)
            return;
        // Left, the box is checked once the focus change is over, as any field; a button
        // that took the focus checks nothing on arriving, so the verb's commit checks it.
        if (m_window->focusWidget() != edit && !box->committing()) {
            // Held until checkPending passes this box and calls releaseTaken.
            box->holdTaken();
            return;
        }
        m_pending = edit;
        if (!checkPending())
            box->refuseTaken();
    });
}

// Checked like the other inputs, but Enter is swallowed instead of acting as Tab, and its focus
// restores the colours instead of highlighting.
void FieldValidation::addPlainInput(QWidget* field) {
    m_plain.emplace_back(field);
    field->installEventFilter(this);
    enrol(field);
}

void FieldValidation::addButton(QWidget* button) { m_buttons.emplace_back(button); }

void FieldValidation::addExit(QAbstractButton* button) {
    addButton(button);
    commitstep::leavesTyped(button);
}

namespace {
// The null test comes first because the QPointer of a deleted widget is null too and would
// otherwise match.
bool holds(const std::vector<QPointer<QWidget>>& list, const QWidget* w) {
    return w && std::any_of(list.begin(), list.end(), [w](const QPointer<QWidget>& p) { return p == w; });
}
}  // namespace

bool FieldValidation::isInput(const QWidget* w) const { return holds(m_inputs, w) || holds(m_plain, w); }

// A window that is not active yet reports no focus change, so the field is made pending by hand.
// When the focus does arrive, onFocusChanged finds it pending already and queues nothing.
void FieldValidation::start(QWidget* first) {
    first->setFocus(Qt::OtherFocusReason);
    m_pending = first;
}

bool FieldValidation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier
            && isInput(w)) {
            if (holds(m_plain, w)) return true;
            // as a Tab: the focus moves on and the leave check follows
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(w, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FieldValidation::onFocusChanged(QWidget* /*old*/, QWidget* now) {
    // Focus going to another window, or nowhere, leaves the pending field as it is, so switching
    // away sets off no check.
    if (!now || now->window() != m_window)
        return;
    // Read and cleared in one step, so the exemption lasts for a single focus change in this
    // window.
    const QPointer<QWidget> committed = std::exchange(m_committed, nullptr);
    support::Utilita utilita;
    const bool button = holds(m_buttons, now);
    if (holds(m_inputs, now)) {
        const support::Ambiente ambiente;
        utilita.FocusEvidenzia(m_window, ambiente.FocusColore1(), ambiente.FocusColore2());
    } else if (button || holds(m_plain, now)) {
        utilita.FocusRipristina(m_window);
    }
    // Three moves queue no check: those made by a running check, a return to the pending field,
    // and arrival on a button, where the field stays pending for the button's commit.
    if (m_checking || now == m_pending || button)
        return;
    if (!m_pending) {
        if (isInput(now))
            m_pending = now;
        return;
    }
    // A value a press has just passed, the press then moving the focus (an option's
    // mnemonic), is not checked again for that move.
    if (committed && committed == m_pending && textOf(committed) == m_passedText) {
        m_pending = isInput(now) ? now : nullptr;
        return;
    }
    // Checked once the focus change is over, so that its boxes open outside it.
    if (!m_checkQueued) {
        m_checkQueued = true;
        // The focus may have returned, or a commit may have settled the field, before this runs,
        // so both are tested again. The flag folds several quick moves into one check.
        QTimer::singleShot(0, this, [this] {
            m_checkQueued = false;
            if (m_pending && m_pending != m_window->focusWidget())
                checkPending();
        });
    }
}

bool FieldValidation::checkPending() {
    if (!m_pending && isInput(m_window->focusWidget()))
        m_pending = m_window->focusWidget();
    QWidget* p = m_pending;
    if (!p)
        return true;
    // Covers the setFocus below as well, so that putting the focus back is not taken for the user
    // leaving a field.
    m_checking = true;
    const bool ok = m_check(p);
    if (!ok)
        p->setFocus(Qt::OtherFocusReason);
    m_checking = false;
    m_passed = ok ? p : nullptr;
    // Read after the check, which may have reformatted the text; later comparisons must use what
    // the field now shows.
    m_passedText = ok ? textOf(p) : QString();
    if (ok) {
        for (const QPointer<datepicker::DTPicker>& box : m_dateBoxes)
            if (box && box->lineEdit() == p)
                box->releaseTaken();
        QWidget* f = m_window->focusWidget();
        m_pending = isInput(f) ? f : nullptr;
    }
    return ok;
}

// True means the value may stay, because nothing is wrong with it or the user answered Yes. One
// problem at most is named: a Partita IVA "12A" is reported as not numeric, without a word on its
// length.
bool confirmHeadingField(HeadingField field, const QString& t) {
    if (t.isEmpty())
        return true;
    const QString n = QString::number(t.size());
    QString problem;
    switch (field) {
    case HeadingField::CodiceFiscale:
        if (t.size() != 11 && t.size() != 16)
            problem = QStringLiteral("Il Codice Fiscale immesso '") + t + QStringLiteral("' NON è lungo 11/16 caratteri (")
                      + n + u')';
        break;
    case HeadingField::PartitaIva:
        if (!vb::IsNumeric(t))
            problem = QStringLiteral("La Partita IVA immessa '") + t + QStringLiteral("' NON è numerica");
        else if (t.size() != 11)
            problem = QStringLiteral("La Partita IVA immessa '") + t + QStringLiteral("' NON è lunga 11 caratteri (")
                      + n + u')';
        break;
    case HeadingField::Cap:
        if (!vb::IsNumeric(t) || t.size() != 5)
            problem = QStringLiteral("Il CAP '") + t + QStringLiteral("' NON è valido");
        break;
    }
    if (problem.isEmpty())
        return true;
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("Attenzione !!") + crlf + problem + crlf + QStringLiteral("Si vuole procedere comunque ?");
    return prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"), text, 1) == prompt::Yes;
}

}  // namespace shell
