#pragma once

// Work-area layouts declared once: each field stands on one line beside the enum value
// that indexes it, and a static_assert over the list (inOrder) stops the build when the
// enum and the list drift apart. A field that is a stored column takes its name, type
// and width from the schema (column), so a layout cannot misspell or mistype it.
//
//   constexpr schema::LayoutField kFields[] = {
//       schema::column(Codice, VOR_Causali::table, VOR_Causali::Codice),
//       schema::own(Stato, "Stato", wa::FieldType::Int32),
//   };
//   static_assert(schema::inOrder(kFields, FieldCount));

#include "platform/workarea.h"
#include "schema/columns.h"

#include <span>
#include <string_view>
#include <vector>

namespace schema {

struct LayoutField {
    int index;  // the enum value of the field: its position in the layout
    const char* name;
    wa::FieldType type;
    int size = 0;  // text width
};

// The work-area type a stored column reads as. A Variant column has none.
constexpr wa::FieldType fieldType(Kind kind) {
    switch (kind) {
    case Kind::Text: return wa::FieldType::Text;
    case Kind::Short:
    case Kind::Long: return wa::FieldType::Int32;
    case Kind::Counter: return wa::FieldType::Int64;
    case Kind::Single: return wa::FieldType::Float;
    case Kind::Double: return wa::FieldType::Double;
    case Kind::Date: return wa::FieldType::Date;
    case Kind::Boolean: return wa::FieldType::Bool;
    case Kind::Variant: break;
    }
    throw "a Variant column has no work-area type";
}

// The one conversion of a stored column into a work-area field.
constexpr LayoutField column(int index, const Column& c) {
    return {index, c.name, fieldType(c.kind), c.kind == Kind::Text ? c.size : 0};
}

// The field of a stored column. In a constexpr layout a name the table lacks does not
// compile.
constexpr LayoutField column(int index, const Table& table, const char* name) {
    for (const Column& c : table.columns)
        if (std::string_view(c.name) == name) return column(index, c);
    throw "no such column in the table";
}

// A field of the work area's own.
constexpr LayoutField own(int index, const char* name, wa::FieldType type, int size = 0) {
    return {index, name, type, size};
}

// Every field stands at the position its index names, and there are `count` of them.
constexpr bool inOrder(std::span<const LayoutField> fields, int count) {
    if (static_cast<int>(fields.size()) != count) return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].index != static_cast<int>(i)) return false;
    return true;
}

// The field list of a layout, in order.
std::vector<wa::FieldDef> fieldDefs(std::span<const LayoutField> fields);

}  // namespace schema
