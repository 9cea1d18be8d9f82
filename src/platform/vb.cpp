/*
 * Provides Basic-style date, number and text conversions with Italian text forms, and a Variant
 * that converts between its types through them. Dates are day serials counted from 30/12/1899 and
 * become year, month and day only through the two calendar functions. Rounding is decided on
 * decimal digits, and both Round and the number masks share that code. Masks are first parsed into
 * tokens and then filled with digits. Input that cannot be converted either gives an empty
 * optional or throws an Error, depending on the function.
 */
#include "platform/vb.h"

#include "platform/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace vb {

// Only builds the error; the caller has to throw it. A number outside the table gets an empty
// message.
Error RuntimeError(long number) {
    struct Entry {
        long number;
        const char* text;
    };
    static constexpr Entry kTesti[] = {
        {ErrorCode::Overflow, "Overflow"},
        {ErrorCode::DivisionByZero, "Divisione per zero"},
        {ErrorCode::TypeMismatch, "Tipo non corrispondente"},
        {ErrorCode::InvalidUseOfNull, "Utilizzo non valido di Null"},
    };
    for (const Entry& e : kTesti)
        if (e.number == number) return Error(number, QString::fromUtf8(e.text));
    return Error(number, QString());
}

namespace {

// ---- calendar ------------------------------------------------------------------------------

// Proleptic Gregorian day numbers (days since 01/01/1970), after H. Hinnant's
// days_from_civil / civil_from_days.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Rounds towards minus infinity: year -1 belongs to era -1, where plain division would give 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 here. (153 * n + 2) / 5 is the number of days before month n: 31 for April
    // (n = 1), 61 for May (n = 2).
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves day 0 from 1 March of year 0 to
    // 01/01/1970.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Ymd {
    int y;
    int m;
    int d;
};

// Inverse of daysFromCivil, with the same March-based years and 400-year eras.
constexpr Ymd civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days collected so far, so that dividing by 365 gives the right year even
    // on the last day of a leap year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted with the previous March-based year, so the calendar year is one
    // higher.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day number of serial 0. Adding it to a serial gives the input of civilFromDays; 01/01/1900 is
// serial 2, as the assertion below checks.
constexpr std::int64_t kEpoch = daysFromCivil(1899, 12, 30);
static_assert(daysFromCivil(1900, 1, 1) - kEpoch == 2);

constexpr bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1 to 12; nothing here checks it. The result is narrowed to the 32-bit
// serial.
Date fromYmdUnchecked(std::int64_t y, int m, int d) {
    return Date(static_cast<std::int32_t>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpoch));
}

// Splits a month count (year*12 + month-1) back into year and month without
// truncation surprises for negative counts.
void splitMonths(std::int64_t months, std::int64_t& year, int& month) {
    // Rounds the year down for negative counts: -1 gives year -1 and month 12, -12 gives year -1
    // and month 1.
    year = months >= 0 ? months / 12 : -((-months + 11) / 12);
    month = static_cast<int>(months - year * 12) + 1;
}

// Writes the last two digits only, 7 as "07". The value must not be negative.
void put2(QString& out, int v) {
    out += QChar(u'0' + (v / 10) % 10);
    out += QChar(u'0' + v % 10);
}

void put4(QString& out, int v) {
    // Years outside four digits are written in full with their sign, so the text is then not the
    // fixed ten characters of a normal date.
    if (v < 0 || v > 9999) {
        out += QString::number(v);
        return;
    }
    out += QChar(u'0' + v / 1000);
    out += QChar(u'0' + (v / 100) % 10);
    put2(out, v % 100);
}

// Accepts ASCII digits only. The callers rely on that when they subtract '0' or narrow the
// character to char.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Reads exactly n digits at pos; -1 when any is not a digit.
int digitsAt(QStringView s, qsizetype pos, int n) {
    // The caller must have checked that pos + n lies within the text. No caller asks for more than
    // 8 digits, so v cannot overflow.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = s[pos + i];
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Returns a view into the caller's text, which must outlive the result.
QStringView trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// "hh:mm:ss" -> seconds since midnight.
std::optional<int> parseTime(QStringView s) {
    // The length is tested first, which keeps the fixed positions below within the text.
    if (s.size() != 8 || s[2] != u':' || s[5] != u':')
        return std::nullopt;
    const int h = digitsAt(s, 0, 2);
    const int m = digitsAt(s, 3, 2);
    const int sec = digitsAt(s, 6, 2);
    if (h < 0 || m < 0 || sec < 0 || h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return h * 3600 + m * 60 + sec;
}

const char16_t* const kMonthNames[12] = {u"gennaio", u"febbraio", u"marzo",     u"aprile",  u"maggio",   u"giugno",
                                         u"luglio",  u"agosto",   u"settembre", u"ottobre", u"novembre", u"dicembre"};
// Starts with Sunday, to match weekday() - 1 as index.
const char16_t* const kDayNames[7] = {u"domenica", u"lunedì",  u"martedì", u"mercoledì",
                                      u"giovedì",  u"venerdì", u"sabato"};

// ---- decimal rounding --------------------------------------------------------------------------

enum class Halves { ToEven, AwayFromZero };

// A non-negative value rounded to a number of decimals, as decimal digits:
// `scaled` is the rounded value times 10^decimals, without leading zeros ("" for 0).
//
// The decision is taken on the value as the user sees it: the double's
// 15-significant-digit form, so 2.675 (stored as 2.67499999...) and 1.005 are
// halves, and a computed 0.12500000000000003 is a half too. Only when the wanted
// decimals reach beyond 15 significant digits is the full 17-digit form used, so
// large figures are never changed by a rounding that should leave them alone.
std::string roundedDigits(double absValue, int decimals, Halves halves) {
    if (absValue == 0 || !std::isfinite(absValue))
        return {};
    char buf[48];
    // Fills mantissa with exactly `precision` digits, without the point, and exp10 with the power
    // of ten of the first one. For 2.675 and 15 digits that is "267500000000000" and 0.
    auto digitsOf = [&](int precision, std::string& mantissa, int& exp10) {
        auto res = std::to_chars(buf, buf + sizeof buf, absValue, std::chars_format::scientific, precision - 1);
        const char* e = std::find(buf, res.ptr, 'e');
        mantissa.clear();
        for (const char* p = buf; p != e; ++p)
            if (*p != '.')
                mantissa += *p;
        // from_chars does not accept a leading "+", so it is stepped over; a "-" is kept.
        std::from_chars(e + (e[1] == '+' ? 2 : 1), res.ptr, exp10);
    };
    std::string digits;
    int exp10 = 0;
    digitsOf(15, digits, exp10);
    // For 2.675 with 2 decimals this is 3: "267" is kept and the "5" after it decides. For 0.004
    // it is 0, so nothing is kept and the first digit decides.
    long long keep = static_cast<long long>(exp10) + 1 + decimals;  // digits left of the cut
    if (keep >= 15) {
        digitsOf(17, digits, exp10);
        keep = static_cast<long long>(exp10) + 1 + decimals;
        // The cut lies at or beyond the last digit, so there is nothing to round. Zeros fill the
        // places up to 10^decimals.
        if (keep >= 17)
            return digits + std::string(static_cast<std::size_t>(keep - 17), '0');
    }
    // The value is below a tenth of the last wanted decimal, so it rounds to 0.
    if (keep < 0)
        return {};
    const auto k = static_cast<std::size_t>(keep);
    bool up;
    if (digits[k] != '5') {
        up = digits[k] > '5';
    } else if (digits.find_first_not_of('0', k + 1) != std::string::npos) {
        up = true;
    } else if (halves == Halves::AwayFromZero) {
        up = true;
    } else {
        // An exact half goes up only when the last kept digit is odd: 2.675 becomes 2.68, while
        // 2.5 becomes 2. With no kept digit that digit counts as 0, which is even, so 0.5 becomes
        // 0.
        up = k > 0 && ((digits[k - 1] - '0') % 2 == 1);
    }
    digits.resize(k);
    if (up) {
        // Carries through trailing nines. 9.995 with 2 decimals keeps "999", which turns into
        // "000" and then gets a leading 1: "1000", that is 10.00.
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    const auto nz = digits.find_first_not_of('0');
    return nz == std::string::npos ? std::string() : digits.substr(nz);
}

// Reads the digits back as decimal text, "268" with 2 decimals as "268e-2", so the result is the
// double nearest to 2.68. A zero result loses its sign.
double fromScaledDigits(const std::string& scaled, int decimals, bool negative) {
    if (scaled.empty())
        return 0.0;
    std::string text = scaled + "e-" + std::to_string(decimals);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return negative ? -v : v;
}

constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

double roundTo(double value, int decimals, Halves halves) {
    if (decimals < 0)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("Invalid procedure call or argument"));
    // NaN, infinities and both zeros come back unchanged, but only after the check on decimals.
    if (!std::isfinite(value) || value == 0)
        return value;
    const bool negative = value < 0;
    const double a = std::fabs(value);
    // Fast path: far enough from a half that the digit-string decision (above)
    // cannot differ. 2e-14 of the scaled value covers the 15-digit window and
    // the error of the scaling product.
    if (decimals < static_cast<int>(kPow10.size())) {
        const double s = a * kPow10[static_cast<std::size_t>(decimals)];
        // The tolerance below grows with s and is 0.2 at this limit, so larger values go straight
        // to the digit string.
        if (s < 1e13) {
            const double fl = std::floor(s);
            const double f = s - fl;
            // 2.675 * 100 lies within about 1e-13 of 267.5 while the tolerance is about 5e-12, so
            // that value is left to the digit string. 2.67 scales to about 267 and is settled
            // here.
            if (std::fabs(f - 0.5) > s * 2e-14 + 1e-300) {
                // Both operands are whole numbers that a double holds exactly, so this single
                // division gives the double nearest to the decimal result.
                const double r = (f > 0.5 ? fl + 1 : fl) / kPow10[static_cast<std::size_t>(decimals)];
                // A negative value that rounds to nothing returns plain 0, not -0.
                return r == 0 ? 0.0 : (negative ? -r : r);
            }
        }
    }
    return fromScaledDigits(roundedDigits(a, decimals, halves), decimals, negative);
}

// ---- number text ---------------------------------------------------------------------------

// Text of a double as the classic conversions write it: at most 15 significant digits
// (0.1 + 0.2 gives "0.3"), no trailing zeros; fixed notation for 1e-4 <= |v| < 1e15,
// "1E+15" style otherwise. With exact set, the shortest text that reads back as the
// same double (for diagnostics).
std::string shortestText(double v, bool leadingZero, bool exact = false) {
    // Catches -0 as well, which would otherwise be written with a sign.
    if (v == 0)
        return "0";
    if (!exact && std::isfinite(v)) {
        char digits[40];
        // Going through 15 digits and back drops the noise of earlier arithmetic, so the shortest
        // text of the new value has at most 15 digits. It happens before the choice of notation,
        // since rounding can lift a value to 1e15.
        std::snprintf(digits, sizeof digits, "%.15g", v);
        v = std::strtod(digits, nullptr);
    }
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v < 0 ? "-Inf" : "Inf";
    char buf[64];
    const double a = std::fabs(v);
    const bool fixed = a >= 1e-4 && a < 1e15;
    auto res = std::to_chars(buf, buf + sizeof buf, v, fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string s(buf, res.ptr);
    if (!fixed) {
        const auto e = s.find('e');
        s[e] = 'E';
    }
    if (!leadingZero) {
        // Only a zero that is the whole integer part is removed: "0.5" becomes ".5" and "-0.5"
        // becomes "-.5", but in "10.5" the match at position 1 follows a "1" and stays.
        const auto p = s.find("0.");
        if (p == 0 || (p == 1 && s[0] == '-'))
            s.erase(p, 1);
    }
    return s;
}

// Italian number: optional sign, digits either plain or grouped in threes by ".",
// optional "," with decimals. At least one digit.
std::optional<double> parseItalian(QStringView text) {
    const QStringView s = trimmed(text);
    // Collects the number in the form from_chars reads: no grouping, and a "." for the decimals. A
    // "+" is dropped here because from_chars does not accept it.
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(s.size()));
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            ascii += '-';
        ++i;
    }
    int intDigits = 0;
    int group = 0;        // digits since the last "." (or the start)
    bool grouped = false;
    // "1.234" passes and means 1234. "1234.567" fails at the point because four digits precede it,
    // and "1.23" fails after the loop because its last group is short.
    while (i < s.size()) {
        const QChar c = s[i];
        if (isDigit(c)) {
            ascii += static_cast<char>(c.unicode());
            ++intDigits;
            ++group;
        } else if (c == u'.') {
            // a thousands separator needs 1-3 digits before the first one and exactly 3 between
            if (group == 0 || group > 3 || (grouped && group != 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            break;
        }
        ++i;
    }
    if (grouped && group != 3)
        return std::nullopt;
    int fracDigits = 0;
    if (i < s.size() && s[i] == u',') {
        ascii += '.';
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ascii += static_cast<char>(s[i].unicode());
            ++fracDigits;
            ++i;
        }
    }
    // Refuses anything left over, as in "12a" or "1,5,2", and text without a digit such as "", "-"
    // or ",". Both ",5" and "5," are accepted.
    if (i != s.size() || intDigits + fracDigits == 0)
        return std::nullopt;
    double v = 0;
    const char* b = ascii.data();
    if (*b == '-')
        ++b;
    auto res = std::from_chars(b, ascii.data() + ascii.size(), v);
    // A number beyond the range of a double is refused here, not turned into infinity.
    if (res.ec != std::errc())
        return std::nullopt;
    return ascii[0] == '-' ? -v : v;
}

// A number in exponent form with "," as decimal mark, as toString writes values beyond
// 15 digits ("1E+20", "-1,5E-05"). A "." is refused: it never marks decimals.
std::optional<double> parseExponent(QStringView text) {
    const QStringView s = trimmed(text);
    std::string ascii;
    bool exponent = false;
    for (QChar c : s) {
        if (c.unicode() > 127 || c == u'.')
            return std::nullopt;
        exponent = exponent || c == u'E' || c == u'e';
        ascii += c == u',' ? '.' : static_cast<char>(c.unicode());
    }
    // Plain numbers are left to parseItalian, so this function accepts nothing that lacks an E.
    if (!exponent)
        return std::nullopt;
    std::size_t i = 0;
    const bool negative = i < ascii.size() && ascii[i] == '-';
    if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+'))
        ++i;
    // digits or a point first: no "inf", "nan" or second sign
    if (i == ascii.size() || !((ascii[i] >= '0' && ascii[i] <= '9') || ascii[i] == '.'))
        return std::nullopt;
    double v = 0;
    // "1E" parses as 1 and stops before the E; the test on res.ptr then refuses it, since the
    // whole text must be used.
    auto res = std::from_chars(ascii.data() + i, ascii.data() + ascii.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        return std::nullopt;
    return negative ? -v : v;
}

// [[noreturn]] matters to the switches in Variant: their Null and mismatch branches call these
// helpers with no break or return after them.
[[noreturn]] void typeMismatch() { throw RuntimeError(ErrorCode::TypeMismatch); }
[[noreturn]] void invalidUseOfNull() { throw RuntimeError(ErrorCode::InvalidUseOfNull); }
[[noreturn]] void overflow() { throw RuntimeError(ErrorCode::Overflow); }

// ---- number masks --------------------------------------------------------------------------

struct MaskToken {
    enum Kind { Zero, Hash, Point, Literal } kind;
    // Filled for Literal only; the other kinds take their text from the number.
    QString text;
};

struct NumberMask {
    std::vector<MaskToken> tokens;
    bool grouping = false;
    bool percent = false;
    // Counts the "0" and "#" before the point.
    int intSlots = 0;
    // Counts the slots from the first "0" up to the point: 1 for "#,##0", 3 for "0##".
    int minIntDigits = 0;
    int decimals = 0;
    // Position of the last "0" among the decimals: 1 for "0.0#", but 2 for "0.#0".
    int requiredDecimals = 0;
};

// Splits at ";" outside quotes and escapes.
std::vector<QStringView> splitSections(QStringView mask) {
    // The result has at least one section, even for an empty mask, so callers may use index 0
    // unchecked. The sections are views into the mask.
    std::vector<QStringView> out;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'\\') {
            // Steps over the escaped character, so an escaped ";" does not split and an escaped
            // quote does not open a quoted part.
            ++i;
        } else if (!quoted && c == u';') {
            out.push_back(mask.mid(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(mask.mid(start));
    return out;
}

NumberMask parseNumberMask(QStringView section) {
    NumberMask m;
    bool afterPoint = false;
    bool seenZero = false;
    // Neighbouring literal characters are joined into one token.
    auto literal = [&](QString t) {
        if (!m.tokens.empty() && m.tokens.back().kind == MaskToken::Literal)
            m.tokens.back().text += t;
        else
            m.tokens.push_back({MaskToken::Literal, std::move(t)});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'0' || c == u'#') {
            const bool zero = c == u'0';
            m.tokens.push_back({zero ? MaskToken::Zero : MaskToken::Hash, {}});
            if (afterPoint) {
                ++m.decimals;
                if (zero)
                    m.requiredDecimals = m.decimals;
            } else {
                ++m.intSlots;
                seenZero = seenZero || zero;
                if (seenZero)
                    ++m.minIntDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            m.tokens.push_back({MaskToken::Point, {}});
        } else if (c == u',') {
            // thousands grouping; a comma among the decimals means nothing
            if (!afterPoint)
                m.grouping = true;
        } else if (c == u'%') {
            // The sign is shown where it stands in the mask, and it also makes applyNumberMask
            // multiply the value by 100.
            m.percent = true;
            literal(QStringLiteral("%"));
        } else if (c == u'\\') {
            if (i + 1 < section.size())
                literal(QString(section[++i]));
        } else if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the section. The loop's own increment then
            // steps past the closing quote.
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1).toString());
            i = stop;
        } else {
            literal(QString(c));
        }
    }
    return m;
}

// Takes the absolute value; the sign is written only when minus is set, ahead of everything else
// in the mask.
QString applyNumberMask(const NumberMask& m, double absValue, bool minus) {
    const double v = m.percent ? absValue * 100 : absValue;
    // Masks round halves away from zero, unlike Round: 2.5 is shown as "3" by the mask "0", while
    // Round gives 2.
    const std::string scaled = roundedDigits(v, m.decimals, Halves::AwayFromZero);
    std::string intDigits;
    std::string frac(static_cast<std::size_t>(m.decimals), '0');
    // 1234.5 with two decimals is scaled to "123450" and splits into "1234" and "50". With 0.05
    // the scaled text is just "5", which is set right-aligned into "00" to give "05" and leaves no
    // integer digits.
    if (scaled.size() > static_cast<std::size_t>(m.decimals)) {
        intDigits = scaled.substr(0, scaled.size() - static_cast<std::size_t>(m.decimals));
        frac = scaled.substr(intDigits.size());
    } else {
        frac.replace(frac.size() - scaled.size(), scaled.size(), scaled);
    }
    // decimals beyond the last "0" of the mask are shown only when not zero
    std::size_t shownFrac = frac.size();
    while (shownFrac > static_cast<std::size_t>(m.requiredDecimals) && frac[shownFrac - 1] == '0')
        --shownFrac;
    if (intDigits.size() < static_cast<std::size_t>(m.minIntDigits))
        intDigits.insert(0, static_cast<std::size_t>(m.minIntDigits) - intDigits.size(), '0');

    // Integer digits fill the slotText from the right; the leftmost slot takes the rest.
    auto digitText = [&](std::size_t from, std::size_t to) {  // [from, to) of intDigits
        QString t;
        for (std::size_t i = from; i < to; ++i) {
            t += QChar(intDigits[i]);
            // Grouping counts places from the units digit of the whole number, not within [from,
            // to), so the points fall correctly even when each slot takes a single digit.
            const std::size_t fromRight = intDigits.size() - 1 - i;
            if (m.grouping && fromRight > 0 && fromRight % 3 == 0)
                t += u'.';
        }
        return t;
    };
    std::vector<QString> slotText(static_cast<std::size_t>(m.intSlots));
    std::size_t remaining = intDigits.size();
    // 12345 in the mask "00/00" fills the slots with "12", "3", "4" and "5" and shows as "123/45".
    // When digits run out, the slots that remain stay empty.
    for (int j = m.intSlots - 1; j >= 0; --j) {
        if (j == 0) {
            slotText[0] = digitText(0, remaining);
        } else if (remaining > 0) {
            slotText[static_cast<std::size_t>(j)] = digitText(remaining - 1, remaining);
            --remaining;
        }
    }

    QString out;
    if (minus)
        out += u'-';
    int intSlot = 0;
    std::size_t fracSlot = 0;
    bool afterPoint = false;
    for (const MaskToken& t : m.tokens) {
        switch (t.kind) {
        case MaskToken::Literal:
            out += t.text;
            break;
        case MaskToken::Point:
            if (m.intSlots == 0)  // ".00" still shows the whole part
                out += digitText(0, intDigits.size());
            afterPoint = true;
            // The comma is written even when no decimal follows it: 5 in the mask "0.##" gives
            // "5,".
            out += u',';
            break;
        case MaskToken::Zero:
        case MaskToken::Hash:
            if (!afterPoint) {
                out += slotText[static_cast<std::size_t>(intSlot++)];
            } else {
                if (fracSlot < shownFrac)
                    out += QChar(frac[fracSlot]);
                // The slot is counted even when its digit is hidden, to keep slots and decimals in
                // step.
                ++fracSlot;
            }
            break;
        }
    }
    return out;
}

}  // namespace

// ---- Date ------------------------------------------------------------------------------------

bool Date::isValidYmd(int year, int month, int day) {
    // The month is tested before DaysInMonth is used as the limit for the day. The year has no
    // limit here.
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// Refuses impossible dates with an error, where DateSerial carries the excess into the next month
// or year.
Date Date::fromYmd(int year, int month, int day) {
    if (!isValidYmd(year, month, day))
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("%1/%2/%3 is not a date").arg(day).arg(month).arg(year));
    return fromYmdUnchecked(year, month, day);
}

// Each of these three getters converts the serial anew, so code that needs several parts calls
// civilFromDays once instead.
int Date::year() const { return civilFromDays(m_serial + kEpoch).y; }
int Date::month() const { return civilFromDays(m_serial + kEpoch).m; }
int Date::day() const { return civilFromDays(m_serial + kEpoch).d; }

int Date::weekday() const {
    // serial 1 (31/12/1899) was a Sunday
    const int r = (m_serial - 1) % 7;
    // The remainder takes the sign of the serial, so serial 0 gives -1, is lifted to 6 and returns
    // 7, a Saturday.
    return (r < 0 ? r + 7 : r) + 1;
}

QString Date::toString() const {
    const Ymd c = civilFromDays(m_serial + kEpoch);
    QString out;
    out.reserve(10);
    put2(out, c.d);
    out += u'/';
    put2(out, c.m);
    out += u'/';
    put4(out, c.y);
    return out;
}

QString Date::toIso() const {
    const Ymd c = civilFromDays(m_serial + kEpoch);
    QString out;
    out.reserve(10);
    put4(out, c.y);
    out += u'-';
    put2(out, c.m);
    out += u'-';
    put2(out, c.d);
    return out;
}

std::optional<Date> Date::fromIso(QStringView text) {
    // "yyyy-mm-dd", optionally followed by a time of day, which is dropped
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // The time must be valid even though it is dropped: "2024-01-31 25:00:00" is refused.
    if (text.size() > 10 && !((text[10] == u' ' || text[10] == u'T') && parseTime(text.mid(11))))
        return std::nullopt;
    const int y = digitsAt(text, 0, 4);
    const int m = digitsAt(text, 5, 2);
    const int d = digitsAt(text, 8, 2);
    if (y < 0 || m < 0 || d < 0 || !isValidYmd(y, m, d))
        return std::nullopt;
    return fromYmdUnchecked(y, m, d);
}

std::ostream& operator<<(std::ostream& os, Date d) { return os << d.toString().toStdString(); }

QString DateTime::toIso() const {
    QString out = date.toIso();
    out += u' ';
    // seconds counts from midnight, so 3725 is written as 01:02:05.
    put2(out, seconds / 3600);
    out += u':';
    put2(out, seconds / 60 % 60);
    out += u':';
    put2(out, seconds % 60);
    return out;
}

std::optional<DateTime> DateTime::fromIso(QStringView text) {
    // Passes the date part alone, so the time is parsed only once, below. The length test that
    // follows allows a bare date or a date with a full time, nothing between.
    const auto d = Date::fromIso(text.left(10));
    if (!d || (text.size() > 10 && text.size() != 19))
        return std::nullopt;
    if (text.size() == 10)
        return DateTime{*d, 0};
    if (text[10] != u' ' && text[10] != u'T')
        return std::nullopt;
    const auto s = parseTime(text.mid(11));
    if (!s)
        return std::nullopt;
    return DateTime{*d, *s};
}

std::ostream& operator<<(std::ostream& os, const DateTime& d) { return os << d.toIso().toStdString(); }

// ---- dates -----------------------------------------------------------------------------------

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month that does not exist, which leaves no valid day in it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Unlike the classic function, years 0-99 are taken literally: every caller
// passes a full year.
Date DateSerial(int year, int month, int day) {
    std::int64_t y = 0;
    int m = 0;
    // Month and day may lie outside their usual range. Month 0 of 2024 is December 2023, and
    // because the day is added to the first of the month, day 0 of March 2024 is 29/02/2024. The
    // 64-bit count keeps large arguments from overflowing.
    splitMonths(static_cast<std::int64_t>(year) * 12 + (static_cast<std::int64_t>(month) - 1), y, m);
    return fromYmdUnchecked(y, m, 1) + (day - 1);
}

Date DateAddMonths(Date d, int months) {
    const Ymd c = civilFromDays(d.serial() + kEpoch);
    std::int64_t y = 0;
    int m = 0;
    splitMonths(static_cast<std::int64_t>(c.y) * 12 + (c.m - 1) + months, y, m);
    // The day is cut to the length of the target month: 31/01/2024 plus one month is 29/02/2024.
    // Going back a month then gives 29/01, so adding and subtracting do not always cancel out.
    return fromYmdUnchecked(y, m, std::min(c.d, DaysInMonth(static_cast<int>(y), m)));
}

// 29 February plus one year gives 28 February, by the same cut.
Date DateAddYears(Date d, int years) { return DateAddMonths(d, years * 12); }

// Counts month boundaries and ignores the days: 31/01 to 01/02 is 1, while 01/01 to 31/01 is 0.
// The result is negative when b is in an earlier month.
int DateDiffMonths(Date a, Date b) { return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month()); }

// Compares calendar years only, so 31/12 to the following 01/01 already counts as 1.
int DateDiffYears(Date a, Date b) { return b.year() - a.year(); }

std::optional<Date> ParseDate(QStringView text) {
    const QStringView s = trimmed(text);
    int d = -1;
    int m = -1;
    int y = -1;
    // Eight digits are read as ddmmyyyy. Text of the same length with separators, such as
    // "01/02/24", fails digitsAt and goes to the other branch.
    if (s.size() == 8 && digitsAt(s, 0, 8) >= 0) {
        d = digitsAt(s, 0, 2);
        m = digitsAt(s, 2, 2);
        y = digitsAt(s, 4, 4);
    } else {
        // d[d] sep m[m] sep yy[yy], the same separator twice
        qsizetype i = 0;
        // Reads digits from i and moves i past them; -1 means too few digits, or a three-digit
        // year. Digits beyond maxLen stay unread, and the separator or end check that follows
        // refuses them.
        auto number = [&](int minLen, int maxLen, bool twoOrFour) {
            const qsizetype start = i;
            while (i < s.size() && isDigit(s[i]) && i - start < maxLen)
                ++i;
            const auto len = static_cast<int>(i - start);
            if (len < minLen || (twoOrFour && len == 3))
                return -1;
            const int v = digitsAt(s, start, len);
            // Two-digit years turn at 30: "29" is 2029, "30" is 1930.
            return twoOrFour && len == 2 ? (v < 30 ? 2000 + v : 1900 + v) : v;
        };
        d = number(1, 2, false);
        if (d < 0 || i >= s.size())
            return std::nullopt;
        const QChar sep = s[i];
        if (sep != u'/' && sep != u'-' && sep != u'.')
            return std::nullopt;
        ++i;
        m = number(1, 2, false);
        if (m < 0 || i >= s.size() || s[i] != sep)
            return std::nullopt;
        ++i;
        y = number(2, 4, true);
        if (y < 0 || i != s.size())
            return std::nullopt;
    }
    // Two-digit years already have their century by now, so this refuses only four-digit text such
    // as "0024".
    if (y < 100 || !Date::isValidYmd(y, m, d))
        return std::nullopt;
    return fromYmdUnchecked(y, m, d);
}

// ---- numbers ---------------------------------------------------------------------------------

double Round(double value, int decimals) { return roundTo(value, decimals, Halves::ToEven); }

// The half is judged on the decimal digits and goes away from zero: 2.5 gives 3 and -2.5 gives -3.
double RoundHalfUp(double value, int decimals) { return roundTo(value, decimals, Halves::AwayFromZero); }

std::int16_t CInt(double value) {
    const double r = Round(value, 0);
    // Rounding comes first, so 32767.4 still fits and 32767.5 does not. The test is written
    // negated so that NaN, which fails every comparison, ends in the overflow as well.
    if (!(r >= -32768 && r <= 32767))
        overflow();
    return static_cast<std::int16_t>(r);
}

std::int32_t CLng(double value) {
    const double r = Round(value, 0);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        overflow();
    return static_cast<std::int32_t>(r);
}

// Rounds down, so -2.5 gives -3. Adding 0.0 turns a -0 into plain 0.
double Int(double value) { return std::floor(value) + 0.0; }

// Cuts towards zero, so -2.5 gives -2. Here the added 0.0 matters for values such as -0.5, whose
// trunc is -0.
double Fix(double value) { return std::trunc(value) + 0.0; }

double Val(QStringView text) {
    // Blanks, tabs and line ends are skipped anywhere, as the classic Val does.
    std::string a;
    a.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        // The first character outside ASCII ends the number; what was read before it still counts.
        if (c.unicode() > 127)
            break;
        a += static_cast<char>(c.unicode());
    }
    if (a.size() >= 2 && a[0] == '&' && (a[1] == 'H' || a[1] == 'h' || a[1] == 'O' || a[1] == 'o')) {
        const bool hex = a[1] == 'H' || a[1] == 'h';
        std::uint64_t v = 0;
        for (std::size_t i = 2; i < a.size(); ++i) {
            const char c = a[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            if (!hex && digit > 7)
                break;
            v = v * (hex ? 16 : 8) + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps v small enough that the 64-bit product can never
            // wrap.
            if (v > 0xFFFFFFFFu)
                overflow();
        }
        // the literal's type decides the sign: up to 16 bits is an Integer, else a Long
        if (v <= 0xFFFF)
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        // The size of the value decides, not the number of digits written: "&HFFFF" and
        // "&H0000FFFF" are both -1, "&H10000" is 65536 and "&HFFFFFFFF" is -1 again.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    // sign, digits, ".", digits, exponent (E or D)
    std::size_t i = 0;
    if (i < a.size() && (a[i] == '+' || a[i] == '-'))
        ++i;
    // The sign stays out of the range given to from_chars, which does not accept "+", and is
    // applied at the end.
    const std::size_t mantissaStart = i;
    std::size_t digits = 0;
    while (i < a.size() && a[i] >= '0' && a[i] <= '9')
        ++i, ++digits;
    if (i < a.size() && a[i] == '.') {
        ++i;
        while (i < a.size() && a[i] >= '0' && a[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    std::size_t end = i;
    if (i < a.size() && (a[i] == 'E' || a[i] == 'e' || a[i] == 'D' || a[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < a.size() && (a[j] == '+' || a[j] == '-'))
            ++j;
        const std::size_t expStart = j;
        while (j < a.size() && a[j] >= '0' && a[j] <= '9')
            ++j;
        // An exponent counts only when it has digits, so "1E" and "1E+" read as 1. Writing "e"
        // over the letter lets from_chars accept a "D" and lets the range check below find it.
        if (j > expStart) {
            a[i] = 'e';
            end = j;
        }
    }
    double v = 0;
    auto res = std::from_chars(a.data() + mantissaStart, a.data() + end, v);
    if (res.ec == std::errc::result_out_of_range) {
        // too large is an overflow; too small reads as 0
        const auto e = a.find('e', mantissaStart);
        // With no exponent find returns npos, which is past end and so an overflow. "1E400"
        // overflows too, while "1E-400" returns 0.
        if (e >= end || a[e + 1] != '-')
            overflow();
        return 0.0;
    }
    return a[0] == '-' ? -v : v;
}

bool IsNumeric(QStringView text) { return parseItalian(text).has_value(); }

std::optional<double> ParseNumber(QStringView text) { return parseItalian(text); }

QString Hex(long long value) {
    unsigned long long u;
    if (value >= 0)
        u = static_cast<unsigned long long>(value);
    else if (value >= std::numeric_limits<std::int32_t>::min())
        u = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    else
        u = static_cast<unsigned long long>(value);
    return QString::number(u, 16).toUpper();
}

// Uses a point and no leading zero, and a blank takes the place of the sign: 0.5 gives " .5" and
// -0.5 gives "-.5".
QString Str(double value) {
    const std::string s = shortestText(value + 0.0, false);
    return QString::fromLatin1(value >= 0 || std::isnan(value) ? " " + s : s);
}

// ---- formats ---------------------------------------------------------------------------------

QString Format(double value, QStringView mask) {
    if (mask.isEmpty()) {
        QString s = QString::fromLatin1(shortestText(value + 0.0, true));
        return s.replace(u'.', u',');
    }
    const std::vector<QStringView> sections = splitSections(mask);
    // The section follows the sign of the value before rounding, so a small
    // negative shows as "-0,00".
    QStringView section = sections[0];
    bool minus = value < 0;
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        // The second section has to show the sign by itself: -5 with "0.00;(0.00)" gives "(5,00)".
        // When that section is empty, the first one is used with a minus.
        minus = false;
    } else if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    return applyNumberMask(parseNumberMask(section), std::fabs(value), minus);
}

// Returns -1 when the first section does not fix the number of decimals: "#,##0.00" gives 2, but
// "0.0#" and "0%" give -1.
int MaskDecimals(QStringView mask) {
    if (mask.isEmpty())
        return -1;
    const NumberMask m = parseNumberMask(splitSections(mask)[0]);
    if (m.percent || m.intSlots + m.decimals == 0 || m.decimals != m.requiredDecimals)
        return -1;
    return m.decimals;
}

QString Format(Date value, QStringView mask) {
    const Ymd c = civilFromDays(value.serial() + kEpoch);
    QString out;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c0 = mask[i];
        const char16_t lower = c0.toLower().unicode();
        // Letters count in either case, and the length of the run picks the form. "m" is always
        // the month here; other letters are copied as they are.
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            qsizetype n = 1;
            while (i + n < mask.size() && mask[i + n].toLower() == c0.toLower())
                ++n;
            i += n;
            if (lower == u'd') {
                if (n == 1)
                    out += QString::number(c.d);
                else if (n == 2)
                    put2(out, c.d);
                else if (n == 3)
                    out += QStringView(kDayNames[value.weekday() - 1]).left(3);
                else
                    out += QStringView(kDayNames[value.weekday() - 1]);
            } else if (lower == u'm') {
                if (n == 1)
                    out += QString::number(c.m);
                else if (n == 2)
                    put2(out, c.m);
                else if (n == 3)
                    out += QStringView(kMonthNames[c.m - 1]).left(3);
                else
                    out += QStringView(kMonthNames[c.m - 1]);
            } else {
                // One or two letters write the last two digits of the year, three or more the
                // whole year.
                if (n <= 2)
                    put2(out, c.y % 100);
                else
                    put4(out, c.y);
            }
        } else if (c0 == u'\\') {
            if (i + 1 < mask.size())
                out += mask[i + 1];
            i += 2;
        } else if (c0 == u'"') {
            const qsizetype end = mask.indexOf(u'"', i + 1);
            // As in the number masks, an unclosed quote takes the rest of the mask.
            const qsizetype stop = end < 0 ? mask.size() : end;
            out += mask.mid(i + 1, stop - i - 1);
            i = stop + 1;
        } else {
            out += c0;
            ++i;
        }
    }
    return out;
}

// ---- Variant ---------------------------------------------------------------------------------

bool Variant::toBool() const {
    switch (type()) {
    case Type::Empty: return false;
    case Type::Null: invalidUseOfNull();
    case Type::Bool: return std::get<bool>(m_value);
    case Type::Int: return std::get<long long>(m_value) != 0;
    case Type::Double: return std::get<double>(m_value) != 0;
    case Type::Date: return std::get<Date>(m_value).serial() != 0;
    case Type::DateTime: {
        const auto& dt = std::get<DateTime>(m_value);
        return dt.date.serial() != 0 || dt.seconds != 0;
    }
    case Type::String: {
        const QStringView s = trimmed(std::get<QString>(m_value));
        if (s.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
        // Other text must be a number, so "0" is false and "-1" is true; text that is no number,
        // the empty one included, throws a type mismatch.
        return toDouble() != 0;
    }
    }
    return false;
}

long long Variant::toLongLong() const {
    switch (type()) {
    case Type::Empty: return 0;
    case Type::Null: invalidUseOfNull();
    case Type::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case Type::Int: return std::get<long long>(m_value);
    case Type::Date: return std::get<Date>(m_value).serial();
    default: {
        // Reached by Double, DateTime and String. Halves go to the even number, so 2.5 gives 2.
        const double r = Round(toDouble(), 0);
        // 2^63 itself is out of range; every double below it converts exactly
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
            overflow();
        return static_cast<long long>(r);
    }
    }
}

int Variant::toInt() const {
    // These types may carry a fraction and are rounded and range-checked by CLng; the others are
    // whole already and need only the range check.
    if (type() == Type::Double || type() == Type::DateTime || type() == Type::String)
        return CLng(toDouble());
    const long long v = toLongLong();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        overflow();
    return static_cast<int>(v);
}

double Variant::toDouble() const {
    switch (type()) {
    case Type::Empty: return 0;
    case Type::Null: invalidUseOfNull();
    case Type::Bool: return std::get<bool>(m_value) ? -1 : 0;
    case Type::Int: return static_cast<double>(std::get<long long>(m_value));
    case Type::Double: return std::get<double>(m_value);
    case Type::Date: return std::get<Date>(m_value).serial();
    case Type::DateTime: {
        const auto& dt = std::get<DateTime>(m_value);
        // The time becomes a fraction of a day, so noon adds 0.5.
        return dt.date.serial() + dt.seconds / 86400.0;
    }
    case Type::String: {
        const QString& s = std::get<QString>(m_value);
        // The Italian form is tried first, so "1.234" is 1234. Only text it refuses, such as
        // "1,5E+03", reaches parseExponent.
        if (auto v = parseItalian(s))
            return *v;
        if (auto v = parseExponent(s))
            return *v;
        typeMismatch();
    }
    }
    return 0;
}

Date Variant::toDate() const {
    auto fromNumber = [](double v) {
        // Drops the time of day by cutting towards zero: 45000.75 gives serial 45000. NaN fails
        // the range test and overflows.
        const double f = std::trunc(v);
        if (!(f >= std::numeric_limits<std::int32_t>::min() && f <= std::numeric_limits<std::int32_t>::max()))
            overflow();
        return Date(static_cast<std::int32_t>(f));
    };
    switch (type()) {
    case Type::Empty: return Date();
    case Type::Null: invalidUseOfNull();
    case Type::Bool: return Date(std::get<bool>(m_value) ? -1 : 0);
    case Type::Int: return fromNumber(static_cast<double>(std::get<long long>(m_value)));
    case Type::Double: return fromNumber(std::get<double>(m_value));
    case Type::Date: return std::get<Date>(m_value);
    case Type::DateTime: return std::get<DateTime>(m_value).date;
    case Type::String: {
        const QStringView s = trimmed(std::get<QString>(m_value));
        // ISO text may carry a time, which is dropped; the day-first forms of ParseDate take none.
        if (auto d = Date::fromIso(s))
            return *d;
        if (auto d = ParseDate(s))
            return *d;
        typeMismatch();
    }
    }
    return Date();
}

QString Variant::toString() const {
    switch (type()) {
    case Type::Empty:
    // Null gives an empty text here, while the other conversions throw on it.
    case Type::Null: return QString();
    case Type::Bool: return std::get<bool>(m_value) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int: return QString::number(std::get<long long>(m_value));
    case Type::Double: return Format(std::get<double>(m_value), u"");
    case Type::Date: return std::get<Date>(m_value).toString();
    case Type::DateTime: {
        // a date-time at midnight reads as the bare date
        const auto& dt = std::get<DateTime>(m_value);
        if (dt.seconds == 0)
            return dt.date.toString();
        // Position 10 of the ISO text is the blank after the date, so this appends " hh:mm:ss".
        return dt.date.toString() + dt.toIso().mid(10);
    }
    case Type::String: return std::get<QString>(m_value);
    }
    return QString();
}

std::ostream& operator<<(std::ostream& os, const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Empty: return os << "Empty";
    case Variant::Type::Null: return os << "Null";
    case Variant::Type::Bool: return os << (v.toBool() ? "True" : "False");
    case Variant::Type::Int: return os << v.toLongLong();
    // Writes the exact form, so 0.1 + 0.2 shows as 0.30000000000000004 and differs visibly from
    // 0.3.
    case Variant::Type::Double: return os << shortestText(v.toDouble(), true, true) << " (double)";
    case Variant::Type::Date: return os << "#" << v.toDate() << "#";
    case Variant::Type::DateTime: return os << "#" << v.toString().toStdString() << "#";
    case Variant::Type::String: return os << '"' << v.toString().toStdString() << '"';
    }
    return os;
}

}  // namespace vb
