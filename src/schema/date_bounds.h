#pragma once

// The range of dates the program accepts for movements, periods and month pickers:
// 01/01/1970 to 31/12/2099. Movements booked outside it are offered for deletion when
// an account database is displayed. Use these two everywhere a date range is bounded.

#include "platform/vb.h"

namespace schema {

inline constexpr vb::Date kFirstAcceptedDate{25569};  // 01/01/1970
inline constexpr vb::Date kLastAcceptedDate{73050};   // 31/12/2099

}  // namespace schema
