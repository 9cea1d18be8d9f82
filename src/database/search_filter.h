#pragma once

// The filter row of the database search: each column's typed text becomes a typed
// condition on the list (never a parsed expression), and the expression text that
// the warning box shows is written beside it.
//
// By the kind of the column's field, T being the trimmed text:
//  - whole numbers: ">", "<" or "=" first is the operator, else ">=" with the whole
//    text; a number read with "." as the decimal point, rounded halves to even;
//  - dates: a last character other than a digit or "/" is taken away; ten characters
//    with "/" third and sixth give that day; ten without both "/" empty the text;
//    any other length is a date being typed and gives nothing yet;
//  - texts: "*" alone gives nothing; otherwise the values that begin with T, or that
//    contain it when T starts with "*"; no regard to case.

#include "platform/workarea.h"

#include <QString>

#include <vector>

namespace database {

struct ColumnFilter {
    int field = -1;          // the work area's field
    QString fieldName;       // for the expression text
    wa::FieldType type = wa::FieldType::Text;
    QString text;            // the filter cell's text; a date's may be changed
};

struct FilterResult {
    QString expression;           // conditions joined by " AND "; empty: none
    wa::WorkArea::Predicate predicate;  // empty when there is no condition
};

// Builds the conditions of the columns in order. Raises vb::Error for a filter the
// list refuses: a "*" inside a text, a count beyond 32 bits.
FilterResult FilterGet(std::vector<ColumnFilter>& columns);

}  // namespace database
