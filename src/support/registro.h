#pragma once

// The registry object: reads and writes values of the current user's hive of the
// settings store, with the program's text convention (terminator stored on write,
// dropped on read).

#include "platform/vb.h"

#include <QString>

namespace support {

class Registro {
public:
    // The value (a text or a number); Empty when the key or the value is missing.
    vb::Variant LeggiValore(const QString& keyPath, const QString& name) const;
    // type 1 (REG_SZ) or 4 (REG_DWORD); creates the key when missing. Returns the
    // store's status; any other type stores nothing and returns 0.
    long ScriviValore(const QString& keyPath, const QString& name, const vb::Variant& value,
                      long type = 1) const;
};

}  // namespace support
