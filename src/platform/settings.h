#pragma once

// The settings store that stands in for the registry. Two hives, keys addressed by
// backslash-separated paths, values of type REG_SZ (text) and REG_DWORD (32-bit
// integer), names compared without regard to case but kept as first written; a key
// component that is a folder of this file system (it holds a "/") keeps its case.
//
// Each hive is an INI file written through QSettings:
//   HKEY_CURRENT_USER   <config folder>/VOR/HKEY_CURRENT_USER.ini
//   HKEY_LOCAL_MACHINE  <program folder>/HKEY_LOCAL_MACHINE.ini
// The environment variable VOR_REGISTRY_DIR, when set, holds both files (tests).
//
// The store keeps values as the registry does, raw: a REG_SZ is the text exactly as
// its writer handed it, terminator included when the writer stored one. The program's
// own writers store the terminator (storedText) and its readers drop one terminator
// when present (textFromStored), so a text written by another program without one
// reads back whole. Results are the registry's status codes (0 = success).

#include <QString>

#include <cstdint>

namespace registry {

using Hive = std::uint32_t;
inline constexpr Hive HKEY_CURRENT_USER = 0x80000001u;
inline constexpr Hive HKEY_LOCAL_MACHINE = 0x80000002u;

inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_DWORD = 4;

// Status codes, as the registry returns them.
inline constexpr long Success = 0;
inline constexpr long FileNotFound = 2;      // key or value missing
inline constexpr long AccessDenied = 5;      // the hive's file cannot be written
inline constexpr long InvalidHandle = 6;     // operation on a key that is not open
inline constexpr long InvalidParameter = 87; // unknown hive, empty key path

// An open key: the hive and the key path as found in the store.
struct Key {
    Hive hive = 0;
    QString path;
    bool isOpen() const { return hive != 0; }
};

struct Value {
    std::uint32_t type = 0;
    QString text;            // REG_SZ (and any other type): the stored characters
    std::int32_t number = 0; // REG_DWORD

    static Value sz(const QString& stored) { return Value{REG_SZ, stored, 0}; }
    static Value dword(std::int32_t n) { return Value{REG_DWORD, QString(), n}; }
};

// Creates the key and every missing key above it, or opens it when it exists.
long createKey(Hive hive, const QString& path, Key* opened = nullptr);
// Opens an existing key; FileNotFound when it was never created.
long openKey(Hive hive, const QString& path, Key& opened);
bool keyExists(Hive hive, const QString& path);

long setValue(const Key& key, const QString& name, const Value& value);
// FileNotFound when the value (or the key) is missing; value is then untouched.
long queryValue(const Key& key, const QString& name, Value& value);

// The text as the program stores a REG_SZ: with its terminator.
QString storedText(const QString& text);
// The text a stored REG_SZ stands for: one trailing terminator dropped when present.
QString textFromStored(const QString& stored);

// The INI file that holds a hive.
QString hiveFile(Hive hive);

}  // namespace registry
