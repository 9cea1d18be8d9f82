#pragma once

// Fields checked when the focus leaves them, as every editing window of the program
// behaves: the check of a field runs when the focus moves from it to another field or
// control of the window; a refused check puts the focus back; Enter in a field moves on
// as Tab does; a field that gets the focus takes the focus highlight, a button takes it
// away; closing by the close box checks nothing.
//
//   m_fields = new shell::FieldValidation(this, [this](QWidget* f) { return check(f); });
//   m_fields->addInputs({m_txtNome, m_txtIndirizzo});
//   m_fields->addButton(m_cmdSalva);             // its press checks the field left
//   m_fields->addExit(m_cmdAnnulla);             // discards what is typed: checks nothing
//
// The fields take part in the commit step as its other editors do, through its one
// registration: the focus merely moving to a button checks nothing, the press of any
// button, tick or option of the window does (its click, its mnemonic, its key), an exit
// that closes or leaves the window among them, so a refused value holds the press up
// with its box shown before the verb runs. Only an exit that discards what is typed
// passes unchecked. A value that passed is not checked again by the next verb until it
// changes (its question is not asked twice).

#include "platform/focus_watch.h"

#include <QObject>
#include <QString>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QWidget;

namespace datepicker {
class DTPicker;
}

namespace shell {

class FieldValidation : public QObject {
public:
    // check: true when the field may be left; it shows its own boxes.
    using Check = std::function<bool(QWidget* field)>;

    FieldValidation(QWidget* window, Check check);
    ~FieldValidation() override;

    void addInputs(std::initializer_list<QWidget*> fields);
    void addInput(QWidget* field);
    // A date box checked as any field when left; a date taken in place (Enter kept in the
    // box, the calendar, a paste, the commit before a verb) is checked at once, and a
    // refusal refuses the taking: the verb waiting for it does not run. A date left for a
    // button is checked by the commit before that button's verb.
    void addDateBox(datepicker::DTPicker* box);
    // A field checked when left as the others, without the focus highlight; Enter does
    // nothing in it (it neither moves on nor reaches the window's buttons).
    void addPlainInput(QWidget* field);
    // A button of the window: it takes the highlight away; the focus moving to it
    // checks nothing.
    void addButton(QWidget* button);
    // A button that discards what is typed (a cancel): as addButton, and its press is never
    // held up by a refused value.
    void addExit(QAbstractButton* button);

    // Puts the focus into the field and makes it the one checked when left.
    void start(QWidget* first);
    // Runs the check of the field left last (or holding the focus), if any: false when
    // refused, the focus then back in that field. The verbs reach it through the commit step.
    bool checkPending();
    // Forgets the pending check (the window closes).
    void forget() { m_pending = nullptr; }
    bool isInput(const QWidget* w) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    void enrol(QWidget* field);
    QWidget* pendingField() const;

    QWidget* m_window;
    Check m_check;
    std::vector<QPointer<QWidget>> m_inputs;
    std::vector<QPointer<QWidget>> m_buttons;
    std::vector<QPointer<QWidget>> m_plain;
    std::vector<QPointer<datepicker::DTPicker>> m_dateBoxes;
    QPointer<QWidget> m_pending;
    QPointer<QWidget> m_passed;  // the field whose check passed last, with the text it passed with
    QString m_passedText;
    QPointer<QWidget> m_committed;  // the field a user's press has just passed
    bool m_checking = false;
    bool m_checkQueued = false;
    focuswatch::Watch m_focusWatch;
};

// The checks of a tax code, a VAT number and a postcode typed into a heading (the
// trimmed text; an empty one passes): a doubtful value asks "Si vuole procedere
// comunque ?" (Yes/No, No the default); true when it passes or the user says Yes.
enum class HeadingField { CodiceFiscale, PartitaIva, Cap };
bool confirmHeadingField(HeadingField field, const QString& trimmed);

}  // namespace shell
