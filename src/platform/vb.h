#pragma once

// The value semantics the program's rules are written in: dates as serial day
// counts, rounding halves to even, leading-number parsing, the display masks with
// Italian separators. Every rule of the program that says "rounded", "formatted"
// or "the number the text begins with" goes through these functions.

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <variant>

namespace vb {

class Error;

// The language's run-time errors the program raises itself, with their usual numbers
// and the descriptions the standard error box shows: 6 (ErrorCode::Overflow), 11
// (DivisionByZero), 13 (TypeMismatch), 94 (InvalidUseOfNull). Any other number gives
// an error with an empty description.
Error RuntimeError(long number);

// A calendar date as a serial day count: 0 is 30/12/1899, 1 is 31/12/1899,
// 2 is 01/01/1900. Differences are whole days; no time of day is kept.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(std::int32_t serial) : m_serial(serial) {}

    // Exact calendar date; day and month must be valid (see DateSerial for rolling).
    static Date fromYmd(int year, int month, int day);
    static bool isValidYmd(int year, int month, int day);

    constexpr std::int32_t serial() const { return m_serial; }
    int year() const;
    int month() const;
    int day() const;
    int weekday() const;  // 1 Sunday .. 7 Saturday

    constexpr Date operator+(int days) const { return Date(m_serial + days); }
    constexpr Date operator-(int days) const { return Date(m_serial - days); }
    constexpr int operator-(Date other) const { return m_serial - other.m_serial; }
    Date& operator+=(int days) { m_serial += days; return *this; }
    Date& operator-=(int days) { m_serial -= days; return *this; }
    Date& operator++() { ++m_serial; return *this; }
    constexpr auto operator<=>(const Date&) const = default;

    QString toString() const;  // "dd/mm/yyyy"
    QString toIso() const;     // "yyyy-mm-dd", the stored form
    static std::optional<Date> fromIso(QStringView text);

private:
    std::int32_t m_serial = 0;
};

std::ostream& operator<<(std::ostream& os, Date d);

// A date with a time of day, kept where the program stores one (file stamps,
// installation log). Seconds since midnight.
struct DateTime {
    Date date;
    int seconds = 0;
    auto operator<=>(const DateTime&) const = default;
    QString toIso() const;  // "yyyy-mm-dd hh:mm:ss"
    static std::optional<DateTime> fromIso(QStringView text);
};

std::ostream& operator<<(std::ostream& os, const DateTime& d);

// ---- dates -------------------------------------------------------------------------------

// Rolls over like the classic DateSerial: month 13 is January of the next year,
// day 0 is the last day of the previous month. Years 0-99 are taken literally.
Date DateSerial(int year, int month, int day);
// Adds months keeping the day of the month, clipped to the target month's length
// (31/01 + 1 month = 28/02 or 29/02).
Date DateAddMonths(Date d, int months);
Date DateAddYears(Date d, int years);
// Month difference counts calendar-month boundaries: (y*12+m) of b minus that of a.
int DateDiffMonths(Date a, Date b);
int DateDiffYears(Date a, Date b);
inline int DateDiffDays(Date a, Date b) { return b - a; }
inline int Day(Date d) { return d.day(); }
inline int Month(Date d) { return d.month(); }
inline int Year(Date d) { return d.year(); }
int DaysInMonth(int year, int month);

// Parses a date typed by the user: "d/m/yyyy", "dd/mm/yy", "dd-mm-yyyy", "dd.mm.yyyy",
// "ddmmyyyy".
// Two-digit years complete as 00-29 -> 2000-2029, 30-99 -> 1930-1999. Returns nothing
// for anything that is not a real calendar date.
std::optional<Date> ParseDate(QStringView text);

// ---- numbers -----------------------------------------------------------------------------

// Banker's rounding (halves to even) to the given number of decimals. Halves are
// judged on the decimal value the user sees (15 significant digits), not on the
// binary approximation: Round(2.675, 2) = 2.68, Round(1.005, 2) = 1, Round(0.125, 2) = 0.12.
// Negative decimals raise Error(InvalidArgument).
double Round(double value, int decimals = 0);
// Conversions rounding halves to even; out of range raises Error(Overflow).
std::int16_t CInt(double value);
std::int32_t CLng(double value);
double Int(double value);  // largest whole number not above the value (Int(-2.5) = -3)
double Fix(double value);  // whole part towards zero (Fix(-2.5) = -2)
// Rounds halves away from zero, as the display masks and the euro conversion do
// (halves judged as in Round).
double RoundHalfUp(double value, int decimals);
// Single-precision value as stored in a SINGLE column.
inline double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

// The number a text begins with: blanks skipped anywhere ("1 2" is 12), "." as
// decimal separator, an optional exponent ("E" or "D"), "&H" hexadecimal and "&O"
// octal (up to &HFFFF a 16-bit value, so "&HFFFF" is -1); 0 when the text begins
// with no digit. A result beyond the double range raises Error(Overflow).
double Val(QStringView text);
// True when the whole text (blanks trimmed) reads as a number with the Italian
// separators: "," decimal, "." thousands, optional leading sign. A "." must group
// exactly three digits ("1.234" is 1234, "1.5" is not a number), so a decimal
// typed with a point is refused rather than read a thousand times too large.
bool IsNumeric(QStringView text);
// Parses a text accepted by IsNumeric; nothing otherwise.
std::optional<double> ParseNumber(QStringView text);
// Upper-case hexadecimal; a negative value as its 8-digit two's complement (16
// digits below the 32-bit range).
QString Hex(long long value);
// Number as text with a leading blank for non-negative values ("-" otherwise):
// at most 15 significant digits as the classic conversion writes them (0.1 + 0.2 gives
// " .3"), "." decimal, no leading zero (" .5"), "E+15" style beyond 1E15 and below 1E-4.
QString Str(double value);

// ---- formats -----------------------------------------------------------------------------

// Number masks: "0", "#", "," (thousands, shown "."), "." (decimals, shown ","),
// "%" and literal text; up to three sections split by ";" (positive;negative;zero).
// Halves are rounded away from zero. "#,##0.00": 1234.5 -> "1.234,50", -0.004 -> "-0,00";
// Decimal places run up to the last "0" after the point; "#" places beyond it are
// shown only when not zero ("0.0#": 1.5 -> "1,5", 1.25 -> "1,25"). Scaling commas
// are not supported. An empty mask gives the 15-digit form with "," decimal ("0,5").
QString Format(double value, QStringView mask);
// The decimals a number mask always shows ("#,##0.00" 2, "#,##0" 0), so a value
// rounded to them (halves away from zero) is exactly the value shown; -1 when the
// mask shows a varying number of decimals ("0.0#"), a percentage, no digit at all,
// or is empty.
int MaskDecimals(QStringView mask);
// Date masks, letters in either case: d, dd, ddd, dddd, m, mm, mmm, mmmm (Italian
// names: "mmmm yyyy" -> "gennaio 2024"), yy, yyyy; other characters as they are,
// "\x" and "text" as literals. "dd/mm/yyyy", "mm/yyyy", "yyyymmdd", "dd/mm/yy".
QString Format(Date value, QStringView mask);

// ---- variant -----------------------------------------------------------------------------

// The loosely typed value that key stores, registry values and record fields hand
// around. Empty (nothing read) and Null (a database Null) are distinct from 0 and "".
class Variant {
public:
    enum class Type { Empty, Null, Bool, Int, Double, Date, DateTime, String };

    Variant() = default;
    static Variant null() { Variant v; v.m_value = NullTag{}; return v; }
    Variant(bool v) : m_value(v) {}
    Variant(int v) : m_value(static_cast<long long>(v)) {}
    Variant(long v) : m_value(static_cast<long long>(v)) {}
    Variant(long long v) : m_value(v) {}
    Variant(double v) : m_value(v) {}
    Variant(Date v) : m_value(v) {}
    Variant(DateTime v) : m_value(v) {}
    Variant(const QString& v) : m_value(v) {}
    Variant(const char* v) : m_value(QString::fromUtf8(v)) {}

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Double || type() == Type::Bool; }

    // Conversions follow the classic rules: Empty is 0 / "" / False; Null raises
    // RuntimeError(InvalidUseOfNull) except in toString (gives "");
    // True is -1 as a number. Text to number: ParseNumber (Italian), else the exponent
    // form toString writes ("1E+20", "1,5E-05"), else Error(TypeMismatch): a "." is
    // never a decimal point, as for every number a user types; whole numbers round
    // halves to even and toInt raises Error(Overflow) outside 32 bits. Text to date:
    // ISO "yyyy-mm-dd", else ParseDate, else Error(TypeMismatch). toString writes
    // numbers with "," decimal (Format with no mask), dates "dd/mm/yyyy",
    // booleans "True"/"False".
    bool toBool() const;
    long long toLongLong() const;
    int toInt() const;
    double toDouble() const;
    Date toDate() const;
    QString toString() const;
    // A DateTime as it is, a text in the stored form "yyyy-mm-dd hh:mm:ss", anything
    // else as toDate() at midnight.
    DateTime toDateTime() const {
        if (const auto* dt = std::get_if<DateTime>(&m_value)) return *dt;
        if (const auto* text = std::get_if<QString>(&m_value))
            if (auto dt = DateTime::fromIso(*text)) return *dt;
        return DateTime{toDate(), 0};
    }

    bool operator==(const Variant& other) const = default;

private:
    struct EmptyTag { bool operator==(const EmptyTag&) const = default; };
    struct NullTag { bool operator==(const NullTag&) const = default; };
    std::variant<EmptyTag, NullTag, bool, long long, double, Date, DateTime, QString> m_value;
};

std::ostream& operator<<(std::ostream& os, const Variant& v);

}  // namespace vb
