/*
 * Turns typed filter cells into two results built in step: a readable expression and a predicate
 * tested on rows. FilterGet takes the columns in order and, by field type, appends one text part
 * and one condition together, so both describe the same columns. For whole numbers leadingNumber
 * reads the figure and integerCondition makes the comparison. A cell that gives nothing just
 * leaves the switch, while a throw abandons the whole filter.
 */
#include "database/search_filter.h"

#include "platform/error.h"
#include "platform/vb.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <limits>

namespace database {

namespace {

using Predicate = wa::WorkArea::Predicate;

// The leading number of a text with "." as the decimal point, blanks skipped.
std::optional<double> leadingNumber(const QString& text) {
    // Reading ends at the first character that fits nowhere: "1 250,7" gives 1250.
    QString digits;
    bool seenPoint = false, seenDigit = false;
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        if ((c == u'-' || c == u'+') && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit()) {
            digits += c;
            seenDigit = true;
        } else if (c == u'.' && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    // A lone "-" or "." gives no number rather than 0.
    if (!seenDigit)
        return std::nullopt;
    return digits.toDouble();
}

// The lambdas copy field and n because they run after FilterGet has returned. A Null matches under
// no operator, "<" included.
Predicate integerCondition(int field, const QString& op, long long n) {
    if (op == u">") return [=](const wa::RowRef& r) { return !r.isNull(field) && r.getInt(field) > n; };
    if (op == u"<") return [=](const wa::RowRef& r) { return !r.isNull(field) && r.getInt(field) < n; };
    if (op == u"=") return [=](const wa::RowRef& r) { return !r.isNull(field) && r.getInt(field) == n; };
    return [=](const wa::RowRef& r) { return !r.isNull(field) && r.getInt(field) >= n; };
}

}  // namespace

FilterResult FilterGet(std::vector<ColumnFilter>& columns) {
    QStringList parts;
    std::vector<Predicate> conditions;
    for (ColumnFilter& c : columns) {
        const QString t = c.text.trimmed();
        if (t.isEmpty())
            continue;
        switch (c.type) {
        case wa::FieldType::Int32:
        case wa::FieldType::Int64: {
            QString op = QStringLiteral(">=");
            QString number = t;
            // One character is taken as the operator: ">=5" leaves "=5", which has no leading
            // number and so adds no condition.
            if (t.startsWith(u'>') || t.startsWith(u'<') || t.startsWith(u'=')) {
                op = t.left(1);
                number = t.mid(1);
            }
            if (!vb::IsNumeric(number))
                break;
            const std::optional<double> v = leadingNumber(number);
            if (!v)
                break;
            const double rounded = std::nearbyint(*v);  // halves to even
            // Tested before the cast, since converting a double too large for the integer type is
            // undefined. Int64 columns are held to 32 bits too.
            if (rounded > std::numeric_limits<std::int32_t>::max() || rounded < std::numeric_limits<std::int32_t>::min())
                throw vb::RuntimeError(vb::ErrorCode::Overflow);
            const long long n = static_cast<long long>(rounded);
            // The rounded number is both shown and compared: ">2.5" becomes ">2", so a 3 passes.
            parts << c.fieldName + op + QString::number(n);
            conditions.push_back(integerCondition(c.field, op, n));
            break;
        }
        case wa::FieldType::Date:
        case wa::FieldType::DateTime: {
            const QChar last = t.back();
            if (!last.isDigit() && last != u'/') {
                // Changes the caller's own cell, and the column adds no condition in this call:
                // "12/0x" becomes "12/0".
                c.text.chop(1);
                break;
            }
            if (t.size() != 10)
                break;
            // Positions 2 and 5 can be read because the length is known to be 10 here.
            if (t[2] != u'/' || t[5] != u'/') {
                c.text.clear();
                break;
            }
            const std::optional<vb::Date> day = vb::ParseDate(t);
            if (!day)
                break;
            const vb::Date d = *day;
            const int field = c.field;
            parts << c.fieldName + QStringLiteral("=#") + d.toString() + u'#';
            conditions.push_back([=](const wa::RowRef& r) { return !r.isNull(field) && r.getDate(field) == d; });
            break;
        }
        case wa::FieldType::Text: {
            if (t == u"*")
                break;
            const bool contains = t.startsWith(u'*');
            const QString word = contains ? t.mid(1) : t;
            // The leading star is already off: "*ros" looks for "ros", while "ro*si" and "**" are
            // refused.
            if (word.contains(u'*'))
                throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Filtro non valido: ") + t);
            QString quoted = t;
            // Quotes are doubled for the expression text alone; the condition compares with the
            // word as typed.
            quoted.replace(u'\'', QStringLiteral("''"));
            parts << c.fieldName + QStringLiteral(" LIKE '") + quoted + QStringLiteral("*'");
            const int field = c.field;
            conditions.push_back([=](const wa::RowRef& r) {
                const QString& value = r.getText(field);
                return contains ? value.contains(word, Qt::CaseInsensitive) : value.startsWith(word, Qt::CaseInsensitive);
            });
            break;
        }
        default:
            break;
        }
    }
    FilterResult result;
    result.expression = parts.join(QStringLiteral(" AND "));
    // The predicate keeps its own copy of the conditions, and a row fails at the first one it does
    // not meet.
    if (!conditions.empty())
        result.predicate = [conditions](const wa::RowRef& r) {
            for (const auto& p : conditions)
                if (!p(r))
                    return false;
            return true;
        };
    return result;
}

}  // namespace database
