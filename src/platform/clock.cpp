/*
 * Gives date and time from two optional overrides or, with neither set, the system clock; each
 * getter asks its own override first.
 */
#include "platform/clock.h"

#include <QDateTime>

namespace vb {

namespace {
std::optional<Date> g_fixedToday;
std::optional<DateTime> g_fixedNow;
}

Date Today() {
    if (g_fixedToday)
        return *g_fixedToday;
    if (g_fixedNow)
        return g_fixedNow->date;
    const QDate d = QDate::currentDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

DateTime Now() {
    if (g_fixedNow)
        return *g_fixedNow;
    if (g_fixedToday)
        return DateTime{*g_fixedToday, 12 * 3600};
    // Read once for both parts, so that midnight cannot fall between the date and the time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    return DateTime{Date::fromYmd(d.year(), d.month(), d.day()), now.time().msecsSinceStartOfDay() / 1000};
}

void setFixedToday(std::optional<Date> d) { g_fixedToday = d; }
void setFixedNow(std::optional<DateTime> t) { g_fixedNow = t; }

}  // namespace vb
