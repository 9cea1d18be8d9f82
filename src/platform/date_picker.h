#pragma once

// DTPicker: the one date box of the program. It edits by parts, as a date picker does:
// a click chooses the day, month or year under it (after the text, the year), and the
// digits typed replace that part and move on to the next once it is complete; a "/"
// moves on too. A date typed, pasted or set as text is read with the program's own rules
// (vb::ParseDate: "1/2/24", "01-02-2024", "01022024"; two-digit years 00-29 are
// 2000-2029), never with the locale's. It can also be picked from a calendar that drops
// down from the box's button (or Alt+Down, F4). The date stays between MinDate and
// MaxDate: a text that is no date, or a date outside them, is refused with a box, and the
// box shows its date again. A text pasted or dropped is one whole value, taken or refused
// at once, never put into the part chosen. What is typed is taken on leaving the box, on
// Enter, and by commit(), which the commit step of every verb calls (commit_step.h): a
// refusal met there is shown before the verb runs, and stops it. A window reacts to the
// date only through Taken, which every one of these ways sends, the calendar's close-up
// too: a reaction tied to one of them would miss the others.
//
//   datepicker::DTPicker picker(this);
//   picker.setMinDate(first);  picker.setMaxDate(last);  picker.setValue(vb::Today());
//   connect(&picker, &datepicker::DTPicker::Taken, this, [&] { use(picker.Value()); });

#include "platform/vb.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QCalendarWidget;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QToolButton;

namespace datepicker {

class DTPicker : public QWidget {
    Q_OBJECT

public:
    explicit DTPicker(QWidget* parent = nullptr);
    ~DTPicker() override;

    vb::Date Value() const { return m_value; }
    // Takes the date, brought inside MinDate..MaxDate.
    void setValue(vb::Date date);
    vb::Date MinDate() const { return m_min; }
    vb::Date MaxDate() const { return m_max; }
    // The limits; the date is brought inside them. A minimum after the maximum is ignored.
    void setMinDate(vb::Date date);
    void setMaxDate(vb::Date date);

    // Month and year only: the box shows and takes "mm/yyyy" (a typed month keeps the
    // day, or the month's last day when it has fewer).
    void setMonthOnly(bool monthOnly);
    bool monthOnly() const { return m_monthOnly; }

    // Enter in the box: the typed date checked as on leaving it, then the focus on to the
    // next control as with Tab (the key goes no further). Off, Enter reaches the window
    // (its default button) once the date is taken; a date refused stops it in the box.
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }
    bool enterMovesOn() const { return m_enterMovesOn; }

    // Takes what is typed as leaving the box does; false when it is refused: the box says
    // why now (a refusal met on leaving, its box still to come, is this one) and the box
    // shows its date again; false too when the window's reaction refused it (refuseTaken).
    // True when nothing was typed.
    bool commit();
    // A text typed and not taken yet, or refused on leaving with its box still to come.
    bool hasTypedValue() const;
    // Called by a Taken reaction whose window will not go on with the date (the month
    // it stands for could not be read): the commit that took it returns false, and the
    // verb waiting for it does not run. The window has said why.
    void refuseTaken() { m_takenRefused = true; }
    // Called by a Taken reaction that checks the date only once the focus, having left the
    // box, lands elsewhere: until releaseTaken(), the box counts as typed, and the commit
    // before a verb sends Taken again for the check to run then (committing() true). A
    // button that takes the focus on its click would otherwise act on a date never checked.
    void holdTaken() { m_takenHeld = true; }
    void releaseTaken() { m_takenHeld = false; }
    // Whether the Taken being sent comes from commit(): its reaction checks at once.
    bool committing() const { return m_committing; }

    // A box that only chooses what its window shows (a month to read): what is typed there
    // is taken before a verb as in any box, but it is no data the window has to save.
    void setChoosesView(bool on) { m_choosesView = on; }
    bool choosesView() const { return m_choosesView; }

    // The title of the refusal box ("VOR" unless told).
    void setMessageTitle(const QString& title) { m_messageTitle = title; }

    // The calendar: shown under the box, with the date selected.
    void dropDown();
    bool isDroppedDown() const;

    QLineEdit* lineEdit() const { return m_edit; }
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    // The date changed through the user (typed and confirmed, or picked).
    void Change();
    // The calendar closed (a Taken follows).
    void CloseUp();
    // The date is taken: on leaving the box, on Enter, at the calendar's close-up and at the
    // commit before a verb, changed or not (it may come more than once for one date).
    void Taken();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where each part stands in the text: nothing when the text is not made of its
    // parts (digits only, as many as the part holds at most) and the separators.
    struct Part {
        int start, length, size;
    };
    std::optional<std::vector<Part>> parts() const;
    static int partAt(const std::vector<Part>& parts, int position);
    void selectPart(int index, bool arrived);
    bool typeInPart(const QKeyEvent& key);  // true when the key was taken
    void typed();
    enum class Box { Now, Later };
    // Reads the text as a date and takes it; false refused (the box shown now or once the
    // focus has moved).
    bool check(const QString& text, Box box);
    void refuse(const QString& message, Box box);
    void showRefusal();
    // A text pasted or dropped: the whole value, read at once.
    void takeWhole(const QString& text);
    QString shownText(vb::Date date) const;
    void picked();
    bool take(vb::Date date);  // true when the date changed
    void showDate(vb::Date date);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QFrame* m_popup;
    QCalendarWidget* m_calendar;
    vb::Date m_value;
    vb::Date m_min;
    vb::Date m_max;
    bool m_monthOnly = false;
    bool m_enterMovesOn = false;
    bool m_choosesView = false;
    bool m_takenRefused = false;
    bool m_takenHeld = false;
    bool m_committing = false;
    QString m_messageTitle = QStringLiteral("VOR");
    QString m_refusal;  // a refusal met on leaving the box, its box still to come
    // The part being typed: what the box showed after the last digit taken, so that a
    // click, a key or a text set in between starts the part afresh.
    struct Typing {
        int part = -1;
        int digits = 0;
        bool arrived = false;  // moved on by a complete part: a "/" typed now is ignored
        QString text;
        int cursor = -1;
    } m_typing;
};

// Gives a calendar's month arrows, pictures only, names a screen reader reads.
void nameMonthArrows(QCalendarWidget& calendar);

}  // namespace datepicker
