/*
 * Moves single values between the settings store and vb::Variant. Reg_Scrivi and Reg_Leggi open
 * the key themselves and pass it to the value procedures, which pick the conversion from the type.
 */
#include "shell/modVORRegistry.h"

namespace modVORRegistry {

long Reg_ScriviValore(const registry::Key& key, const QString& name, long type, const vb::Variant& value) {
    if (type == REG_SZ)
        return registry::setValue(key, name, registry::Value::sz(registry::storedText(value.toString())));
    // The number passes through a double and is then rounded: 2.5 is stored as 2, 3.5 as 4.
    if (type == REG_DWORD)
        return registry::setValue(key, name, registry::Value::dword(vb::CLng(value.toDouble())));
    return 0;
}

long Reg_LeggiValore(const registry::Key& key, const QString& name, vb::Variant& value) {
    registry::Value stored;
    const long status = registry::queryValue(key, name, stored);
    if (status != registry::Success)
        return status;
    // The terminator is dropped only when there is one: a text stored without it
    // would lose its last letter.
    if (stored.type == registry::REG_SZ)
        value = registry::textFromStored(stored.text);
    else if (stored.type == registry::REG_DWORD)
        value = static_cast<long long>(stored.number);
    else
        return -1;
    return status;
}

long Reg_CreaChiave(const QString& keyPath, registry::Hive hive) {
    return registry::createKey(hive, keyPath);
}

long Reg_Scrivi(const QString& keyPath, const QString& name, const vb::Variant& value, long type,
                registry::Hive hive) {
    registry::Key key;
    registry::openKey(hive, keyPath, key);  // a missing key leaves key closed: the write then fails
    return Reg_ScriviValore(key, name, type, value);
}

// The status is dropped and value starts out Empty, so a missing key, a missing value and a stored
// type that is not handled all look alike to the caller.
vb::Variant Reg_Leggi(const QString& keyPath, const QString& name, registry::Hive hive) {
    vb::Variant value;
    registry::Key key;
    if (registry::openKey(hive, keyPath, key) == registry::Success)
        Reg_LeggiValore(key, name, value);
    return value;
}

}  // namespace modVORRegistry
