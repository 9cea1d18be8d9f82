#pragma once

// The registry helpers: every setting the program keeps in the settings store goes
// through these five procedures. Results are the store's status codes (0 = success);
// callers never test them: a failed write is lost, a failed read gives Empty.
//
// Texts are stored with a terminator; reading drops a terminator only when one is
// there, so a text stored by another program without one is read whole.

#include "platform/settings.h"
#include "platform/vb.h"

#include <QString>

namespace modVORRegistry {

using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;
inline constexpr long REG_SZ = 1;
inline constexpr long REG_DWORD = 4;

// type 1: the value as text; type 4: the value as a 32-bit integer (halves to even;
// out of range raises vb::Error(Overflow)). Any other type: nothing stored, 0.
long Reg_ScriviValore(const registry::Key& key, const QString& name, long type, const vb::Variant& value);
// value: the text (REG_SZ) or the number (REG_DWORD). A missing value returns its
// status and leaves value untouched; a stored type other than 1 or 4 returns -1.
long Reg_LeggiValore(const registry::Key& key, const QString& name, vb::Variant& value);
// Creates the key (and the keys above it), or opens it when it exists.
long Reg_CreaChiave(const QString& keyPath, registry::Hive hive);
// Writes into an existing key; a key never created stays so and nothing is stored.
long Reg_Scrivi(const QString& keyPath, const QString& name, const vb::Variant& value, long type,
                registry::Hive hive);
// Empty when the key or the value is missing.
vb::Variant Reg_Leggi(const QString& keyPath, const QString& name, registry::Hive hive);

}  // namespace modVORRegistry
