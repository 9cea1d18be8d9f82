#pragma once

// Calendar quarters by serial number: year x 4 + 0 (January to March) ... 3 (October to
// December), so that consecutive quarters have consecutive serials across a year's end.
// The granted-credit rows are stored under this serial: every reader and writer of them
// numbers quarters here.

#include "platform/vb.h"

namespace engine {

inline int Trimestre_Seriale(vb::Date date) { return 4 * date.year() + (date.month() - 1) / 3; }
// Year and first and last month of a serial's quarter.
inline int Trimestre_Anno(int serial) { return serial / 4; }
inline int Trimestre_MeseInizio(int serial) { return 3 * (serial - 4 * Trimestre_Anno(serial)) + 1; }
inline int Trimestre_MeseFine(int serial) { return Trimestre_MeseInizio(serial) + 2; }

}  // namespace engine
