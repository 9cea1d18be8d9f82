#pragma once

// The key store: one row of VOR_TabKeys per key code, on whatever database the
// caller hands over (internal, account or mortgage).
//
// Kinds: 0 number (BAS_Numerico), 1 boolean (BAS_Boolean), 3 date
// (DataRuriridomento), any other value text (BAS_Testo). A row carries one value
// per kind written to it; BAS_Tipo keeps the kind of the write that created it.
//
// Failures show the key-store box (critical, OK, "VOR": "Attenzione !", the error
// number in hex and its description, the operation and the code) and are also
// returned, so a caller may stop where going on would be wrong.

#include "platform/error.h"
#include "platform/vb.h"

#include <QString>

namespace db {
class Connection;
}

namespace modVORComune {

inline constexpr int KeyNumber = 0;
inline constexpr int KeyBoolean = 1;
inline constexpr int KeyText = 2;
inline constexpr int KeyDate = 3;

// Writes the value into the first row of the code (trimmed; compared without regard
// to case). A missing row is created with the code trimmed and in upper case, Attivo
// True, the description trimmed (or "Chiave Generata Automaticamente" when empty),
// BAS_Tipo = kind, BAS_Numerico 0, BAS_Boolean False. DataRuriridomento takes today
// on every write, or the value itself for kind 3. Returns false after a failure,
// which stores nothing.
bool Chiave_Scrivi(db::Connection& conn, const QString& code, const vb::Variant& value, int kind,
                   const QString& description = QString());
// Chiave_Scrivi for a caller that writes many keys: a failure raises vb::Error and
// shows nothing, so the caller stops at the first one and shows one box.
void writeKey(db::Connection& conn, const QString& code, const vb::Variant& value, int kind,
              const QString& description = QString());

// The key's value: an empty text when no row has the code, whatever the kind;
// otherwise kind 0 the number (Null reads 0), 1 the boolean (Null reads False),
// 3 the stored date (Null stays Null), other kinds the text (Null reads " ").
// After a failure *ok is false and the result is the empty text.
vb::Variant Chiave_Leggi(db::Connection& conn, const QString& code, int kind, bool* ok = nullptr);

// The box of a failed read of the code, for a caller that read several keys at once.
void reportKeyReadFailure(const vb::Error& e, const QString& code);
// The box of a failed write of the code (Chiave_Scrivi's), for a caller that used writeKey.
void reportKeyWriteFailure(const vb::Error& e, const QString& code);

}  // namespace modVORComune
