/*
 * Moves single values between vb::Variant and the settings store under HKEY_CURRENT_USER,
 * converting by the stored type.
 */
#include "support/registro.h"

#include "platform/settings.h"

namespace support {

// A value of a type other than REG_SZ or REG_DWORD also comes back Empty, so the caller can't tell
// it from a missing one.
vb::Variant Registro::LeggiValore(const QString& keyPath, const QString& name) const {
    registry::Key key;
    if (registry::openKey(registry::HKEY_CURRENT_USER, keyPath, key) != registry::Success)
        return {};
    registry::Value v;
    if (registry::queryValue(key, name, v) != registry::Success)
        return {};
    if (v.type == registry::REG_SZ)
        return registry::textFromStored(v.text);
    if (v.type == registry::REG_DWORD)
        return v.number;
    return {};
}

long Registro::ScriviValore(const QString& keyPath, const QString& name, const vb::Variant& value,
                            long type) const {
    // Tested before createKey, so that a refused type doesn't leave a new, empty key behind.
    if (type != static_cast<long>(registry::REG_SZ) && type != static_cast<long>(registry::REG_DWORD))
        return 0;
    registry::Key key;
    const long created = registry::createKey(registry::HKEY_CURRENT_USER, keyPath, &key);
    if (created != registry::Success)
        return created;
    // The type asked for decides the conversion, not the variant's own: the number 5 written with
    // type 1 is stored as text.
    const registry::Value v = type == static_cast<long>(registry::REG_SZ)
                                  ? registry::Value::sz(registry::storedText(value.toString()))
                                  : registry::Value::dword(vb::CLng(value.toDouble()));
    return registry::setValue(key, name, v);
}

}  // namespace support
