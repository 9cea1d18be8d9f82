/*
 * Converts a declared layout to work-area field definitions in the same order; the index is not
 * copied, so position alone carries it.
 */
#include "schema/layout.h"

namespace schema {

std::vector<wa::FieldDef> fieldDefs(std::span<const LayoutField> fields) {
    std::vector<wa::FieldDef> defs;
    defs.reserve(fields.size());
    for (const LayoutField& f : fields) defs.push_back({QString::fromLatin1(f.name), f.type, f.size});
    return defs;
}

}  // namespace schema
