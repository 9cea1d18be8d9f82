#include "platform/date_picker.h"

#include "platform/clock.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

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
    showDate(m_value);
}

DTPicker::~DTPicker() = default;

void DTPicker::showDate(vb::Date date) {
    m_edit->setText(m_monthOnly ? QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10, QLatin1Char('0'))
                                : date.toString());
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

void DTPicker::setValue(vb::Date date) { take(date); }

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

void DTPicker::typed() {
    std::optional<vb::Date> date;
    if (m_monthOnly) {
        const QStringList parts = m_edit->text().trimmed().split(QLatin1Char('/'));
        bool okMonth = false, okYear = false;
        const int month = parts.size() == 2 ? parts[0].trimmed().toInt(&okMonth) : 0;
        const int year = parts.size() == 2 ? parts[1].trimmed().toInt(&okYear) : 0;
        if (okMonth && okYear && month >= 1 && month <= 12 && year >= 1 && year <= 9999)
            date = vb::Date::fromYmd(year, month, std::min(m_value.day(), vb::DaysInMonth(year, month)));
    } else {
        date = vb::ParseDate(m_edit->text().trimmed());
    }
    if (!date || *date < m_min || *date > m_max) {
        showDate(m_value);  // refused: the date stays as it was
        return;
    }
    if (take(*date))
        emit Change();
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

bool DTPicker::typeOver(const QKeyEvent& key) {
    // A whole date has no room for one more character: without this, a digit typed where
    // a click left the cursor was dropped. As in a masked box, it takes the place of the
    // digit there, stepping over the separators.
    const QString form = m_monthOnly ? QStringLiteral("00/0000") : QStringLiteral("00/00/0000");
    const QString text = m_edit->text();
    if (m_edit->hasSelectedText() || m_edit->isReadOnly() || key.text().size() != 1 || text.size() != form.size() ||
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (qsizetype i = 0; i < form.size(); ++i)
        if (form[i].isDigit() != text[i].isDigit())
            return false;
    const QChar ch = key.text().front();
    int at = m_edit->cursorPosition();
    if (ch.isDigit()) {
        while (at < text.size() && !form[at].isDigit()) ++at;
        if (at < text.size()) {
            m_edit->setSelection(at, 1);
            m_edit->insert(QString(ch));
            ++at;
        }
    } else if (at >= text.size() || ch != form[at]) {
        return ch.isPrint();  // no room for it: dropped, as before
    }
    // Past a separator at once, as the next digit goes after it.
    while (at < text.size() && !form[at].isDigit()) ++at;
    m_edit->setCursorPosition(at);
    return true;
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
        if (typeOver(*key))
            return true;
        if (m_enterMovesOn && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
            typed();  // the date shown is the date kept before anything moves
            focusNextChild();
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
