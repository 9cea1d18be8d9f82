#include "platform/date_picker.h"

#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/prompt.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace datepicker {

namespace {

QDate toQDate(vb::Date d) { return QDate(d.year(), d.month(), d.day()); }
vb::Date fromQDate(QDate d) { return vb::Date::fromYmd(d.year(), d.month(), d.day()); }

}  // namespace

DTPicker::DTPicker(QWidget* parent)
    : QWidget(parent),
      m_edit(new QLineEdit(this)),
      m_button(new QToolButton(this)),
      m_popup(new QFrame(this, Qt::Popup)),
      m_calendar(new QCalendarWidget(m_popup)),
      m_value(vb::Today()),
      m_min(vb::Date::fromYmd(1900, 1, 1)),
      m_max(vb::Date::fromYmd(9999, 12, 31)) {
    // What is typed here is committed before any verb of its window; a box that only
    // chooses what is shown holds no data to save.
    commitstep::enrol(this, {.typed = [this] { return hasTypedValue(); },
                             .typedData = [this] { return hasTypedValue() && !choosesView(); },
                             .commit = [this] { return commit(); }});
    setFocusProxy(m_edit);
    m_edit->setMaxLength(10);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setAccessibleName(QStringLiteral("Calendario"));  // an arrow only
    m_button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // However narrow the window lays it out, the date reads whole.
    m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 12);

    m_popup->setFrameShape(QFrame::Box);
    auto* inner = new QHBoxLayout(m_popup);
    inner->setContentsMargins(1, 1, 1, 1);
    inner->addWidget(m_calendar);
    m_calendar->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    m_calendar->setGridVisible(true);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    nameMonthArrows(*m_calendar);
    m_popup->installEventFilter(this);
    m_edit->installEventFilter(this);

    connect(m_edit, &QLineEdit::editingFinished, this, &DTPicker::typed);
    connect(m_button, &QToolButton::clicked, this, &DTPicker::dropDown);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DTPicker::picked);
    connect(m_calendar, &QCalendarWidget::activated, this, &DTPicker::picked);
    connect(this, &DTPicker::CloseUp, this, &DTPicker::Taken);
    showDate(m_value);
}

DTPicker::~DTPicker() = default;

QString DTPicker::shownText(vb::Date date) const {
    return m_monthOnly ? QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10, QLatin1Char('0'))
                       : date.toString();
}

void DTPicker::showDate(vb::Date date) { m_edit->setText(shownText(date)); }

bool DTPicker::hasTypedValue() const {
    return m_takenHeld || !m_refusal.isEmpty() || m_edit->text() != shownText(m_value);
}

bool DTPicker::commit() {
    const QScopedValueRollback<bool> committing(m_committing, true);
    if (!m_refusal.isEmpty()) {
        showRefusal();
        return false;
    }
    if (m_edit->text() != shownText(m_value))
        return check(m_edit->text(), Box::Now);
    if (!std::exchange(m_takenHeld, false))
        return true;
    m_takenRefused = false;
    emit Taken();
    return !std::exchange(m_takenRefused, false);
}

void DTPicker::setMonthOnly(bool monthOnly) {
    m_monthOnly = monthOnly;
    showDate(m_value);
}

bool DTPicker::take(vb::Date date) {
    const vb::Date inside = std::clamp(date, m_min, m_max);
    const bool changed = inside != m_value;
    m_value = inside;
    showDate(m_value);
    return changed;
}

void DTPicker::setValue(vb::Date date) {
    m_takenHeld = false;  // the window's own date: no check of a typed one is to come
    take(date);
}

void DTPicker::setMinDate(vb::Date date) {
    if (date > m_max)
        return;
    m_min = date;
    take(m_value);
}

void DTPicker::setMaxDate(vb::Date date) {
    if (date < m_min)
        return;
    m_max = date;
    take(m_value);
}

void DTPicker::typed() { check(m_edit->text(), Box::Later); }

bool DTPicker::check(const QString& typedText, Box box) {
    const QString text = typedText.trimmed();
    std::optional<vb::Date> date;
    if (m_monthOnly) {
        // The month's day kept, or its last one when it has fewer; the year read as in a
        // whole date ("03/24" is March 2024).
        if (const auto first = vb::ParseDate(QStringLiteral("01/") + text))
            date = vb::Date::fromYmd(first->year(), first->month(),
                                     std::min(m_value.day(), vb::DaysInMonth(first->year(), first->month())));
    } else {
        date = vb::ParseDate(text);
    }
    if (!date) {
        refuse(QStringLiteral("Data non valida: ") + text, box);
        return false;
    }
    if (*date < m_min || *date > m_max) {
        const QString mask = m_monthOnly ? QStringLiteral("mm/yyyy") : QStringLiteral("dd/mm/yyyy");
        refuse(QStringLiteral("Data %1 fuori dai limiti (%2 - %3)")
                   .arg(vb::Format(*date, mask), vb::Format(m_min, mask), vb::Format(m_max, mask)),
               box);
        return false;
    }
    if (take(*date))
        emit Change();
    m_takenRefused = false;
    m_takenHeld = false;
    emit Taken();
    return !std::exchange(m_takenRefused, false);
}

void DTPicker::refuse(const QString& message, Box box) {
    // The box keeps its date, and says so: before, a date it could not take was put back
    // without a word, and the user went on with a date other than the one typed.
    showDate(m_value);
    if (box == Box::Now) {
        m_refusal = message;
        showRefusal();
        return;
    }
    if (!m_refusal.isEmpty())
        return;
    m_refusal = message;
    // Shown once the focus has moved, as the windows' own checks are, unless a verb asks
    // first. The focus stays where the user took it: brought back, a window that checks
    // the field entered would take it for left.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            showRefusal();
        m_refusal.clear();
    });
}

void DTPicker::showRefusal() {
    const QString message = std::exchange(m_refusal, QString());
    if (!message.isEmpty())
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, m_messageTitle, message);
}

void DTPicker::takeWhole(const QString& text) {
    if (m_edit->isReadOnly() || !isEnabled())
        return;
    check(text, Box::Now);
    m_edit->selectAll();
}

void DTPicker::dropDown() {
    m_calendar->setDateRange(toQDate(m_min), toQDate(m_max));
    m_calendar->setSelectedDate(toQDate(m_value));
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

bool DTPicker::isDroppedDown() const { return m_popup->isVisible(); }

void DTPicker::picked() {
    // Taken before the calendar closes: a CloseUp handler would read the old date.
    const bool changed = take(fromQDate(m_calendar->selectedDate()));
    m_popup->hide();
    m_edit->setFocus();
    if (changed)
        emit Change();
}

std::optional<std::vector<DTPicker::Part>> DTPicker::parts() const {
    const QString text = m_edit->text();
    const QList<int> sizes = m_monthOnly ? QList<int>{2, 4} : QList<int>{2, 2, 4};
    const QStringList pieces = text.split(QLatin1Char('/'));
    if (pieces.size() != sizes.size())
        return std::nullopt;
    std::vector<Part> out;
    int at = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.size() > sizes[i] || std::any_of(piece.begin(), piece.end(), [](QChar c) { return !c.isDigit(); }))
            return std::nullopt;
        out.push_back({at, int(piece.size()), sizes[i]});
        at += int(piece.size()) + 1;
    }
    return out;
}

int DTPicker::partAt(const std::vector<Part>& parts, int position) {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (position <= parts[i].start + parts[i].length)
            return int(i);
    return int(parts.size()) - 1;  // after the text: the year
}

void DTPicker::selectPart(int index, bool arrived) {
    const auto p = parts();
    if (!p || index < 0 || index >= int(p->size()))
        return;
    const Part& part = (*p)[std::size_t(index)];
    m_edit->setSelection(part.start, part.length);
    m_typing = {index, 0, arrived, m_edit->text(), m_edit->cursorPosition()};
}

bool DTPicker::typeInPart(const QKeyEvent& key) {
    if (m_edit->isReadOnly() || key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const auto p = parts();
    if (!p)
        return false;  // not a date made of its parts (a text pasted or set): read as typed
    const bool selected = m_edit->hasSelectedText();
    const int index = partAt(*p, selected ? m_edit->selectionStart() : m_edit->cursorPosition());
    const bool same = m_typing.part == index && m_typing.text == m_edit->text() &&
                      m_typing.cursor == m_edit->cursorPosition();
    const int digits = same ? m_typing.digits : 0;
    const bool arrived = same && m_typing.arrived;
    const Part part = (*p)[std::size_t(index)];
    const bool last = index + 1 == int(p->size());
    const QString text = m_edit->text();
    // As typed, not set: the box stays modified, and its leaving is read.
    const auto replacePart = [&](const QString& with) {
        m_edit->setSelection(part.start, part.length);
        m_edit->insert(with);
    };
    // The part complete: its digits to their full length, then on to the next part.
    const auto moveOn = [&](const QString& digitsTyped) {
        const QString whole =
            part.size == 2 && !digitsTyped.isEmpty() ? digitsTyped.rightJustified(2, QLatin1Char('0')) : digitsTyped;
        replacePart(whole);
        if (!last) {
            selectPart(index + 1, true);
        } else {
            m_edit->setCursorPosition(part.start + int(whole.size()));
            m_typing = {index, part.size, false, m_edit->text(), m_edit->cursorPosition()};
        }
    };
    const QString typedText = key.text();
    const QChar ch = typedText.size() == 1 ? typedText.front() : QChar();
    if (ch.isDigit()) {
        if (digits >= part.size)
            return true;  // the year is whole: no room for more
        const QString now = (digits > 0 ? text.mid(part.start, part.length) : QString()) + ch;
        // A day from 4 or a month from 2 can have no second digit.
        const bool firstPart = index == 0;
        const bool isDay = !m_monthOnly && firstPart;
        const int single = now.size() == 1 ? ch.digitValue() : -1;
        const bool complete = now.size() == part.size || (single >= 0 && part.size == 2 && single > (isDay ? 3 : 1));
        if (complete) {
            moveOn(now);
        } else {
            replacePart(now);
            m_edit->setCursorPosition(part.start + int(now.size()));
            m_typing = {index, int(now.size()), false, m_edit->text(), m_edit->cursorPosition()};
        }
        return true;
    }
    if (ch == QLatin1Char('/') || ch == QLatin1Char('-') || ch == QLatin1Char('.')) {
        // Right after a part completed, the separator the user types is the one passed.
        if (!arrived && !last)
            moveOn(text.mid(part.start, part.length));
        else if (arrived)
            m_typing.arrived = false;
        return true;
    }
    if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
        if (selected && m_edit->selectedText().contains(QLatin1Char('/')))
            return false;  // more than a part: as in any box
        const QString now = digits > 0 && !selected && key.key() == Qt::Key_Backspace
                                ? text.mid(part.start, part.length).chopped(1)
                                : QString();
        replacePart(now);
        m_edit->setCursorPosition(part.start + int(now.size()));
        m_typing = {index, int(now.size()), false, m_edit->text(), m_edit->cursorPosition()};
        return true;
    }
    return ch.isPrint();  // a letter has no place in a date
}

bool DTPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_popup && event->type() == QEvent::Hide) {
        emit CloseUp();
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier)) {
            typed();
            dropDown();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            // The date shown is the date kept before anything moves; refused, the key goes
            // no further (a default button would act on the old date).
            const bool typed = hasTypedValue();
            if (!commit())
                return true;
            if (m_enterMovesOn) {
                if (!typed)
                    emit Taken();  // the commit sends it for a date typed
                focusNextChild();
                return true;
            }
            return false;
        }
        if (key->matches(QKeySequence::Paste) ||
            (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier)) {
            takeWhole(QGuiApplication::clipboard()->text());
            return true;
        }
        if (typeInPart(*key))
            return true;
    } else if (watched == m_edit && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasText() && !m_edit->isReadOnly())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    } else if (watched == m_edit && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasText()) {
            drop->acceptProposedAction();
            m_edit->setFocus(Qt::OtherFocusReason);
            takeWhole(drop->mimeData()->text());
        }
        return true;
    } else if (watched == m_edit && event->type() == QEvent::ContextMenu) {
        // The menu's Paste takes the whole value too.
        QMenu* menu = m_edit->createStandardContextMenu();
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(QLineEdit::tr("&Paste")))
                paste = a;
        if (paste) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this] { takeWhole(QGuiApplication::clipboard()->text()); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    } else if (watched == m_edit && event->type() == QEvent::MouseButtonRelease) {
        // A click chooses the part under it; a drag keeps the text it selected.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !m_edit->hasSelectedText()) {
            static_cast<QObject*>(m_edit)->event(event);
            if (const auto p = parts(); p && !m_edit->hasSelectedText())
                selectPart(partAt(*p, m_edit->cursorPosition()), false);
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusIn) {
        // Tabbed into, the first part is chosen (the last going back), not the whole text.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
            static_cast<QObject*>(m_edit)->event(event);
            if (const auto p = parts())
                selectPart(reason == Qt::BacktabFocusReason ? int(p->size()) - 1 : 0, false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void nameMonthArrows(QCalendarWidget& calendar) {
    if (auto* b = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
        b->setAccessibleName(QStringLiteral("Mese precedente"));
    if (auto* b = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
        b->setAccessibleName(QStringLiteral("Mese successivo"));
}

}  // namespace datepicker
