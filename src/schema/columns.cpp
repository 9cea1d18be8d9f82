/*
 * Looks a column up by name with a linear scan that ignores case and returns a pointer into the
 * table's own descriptors.
 */
#include "schema/columns.h"

#include <algorithm>
#include <cctype>

namespace schema {

const Column* Table::find(std::string_view column) const {
    auto sameName = [column](const Column& c) {
        std::string_view n(c.name);
        return n.size() == column.size()
               && std::equal(n.begin(), n.end(), column.begin(), [](char a, char b) {
                      // The casts keep toupper defined for characters that are negative as plain
                      // char.
                      return std::toupper(static_cast<unsigned char>(a))
                             == std::toupper(static_cast<unsigned char>(b));
                  });
    };
    auto it = std::find_if(columns.begin(), columns.end(), sameName);
    return it == columns.end() ? nullptr : &*it;
}

}  // namespace schema
