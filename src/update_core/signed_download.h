#pragma once

// Update archives come from the maker's site with their signature beside them
// (<name>.ZIP.SIG). Both are fetched into a private folder of their own and only a pair
// that the maker's key confirms is stored in the update folder; nothing else ever
// appears there, neither a partial file nor an unconfirmed one.

#include "platform/net.h"
#include "platform/signature.h"

#include <QString>

namespace update {

// The maker's public key (PEM): the value UPDATE_PUBLIC_KEY of "SOFTWARE\VOR\STARTUP" in
// HKEY_LOCAL_MACHINE. Empty while none is set, and then nothing is confirmed.
QString updatePublicKey();

// The download folder of the site (scheme and host) and an archive's address in it.
QString downloadFolderAddress(const QString& site);
QString archiveAddress(const QString& site, const QString& baseName);

// The most a signature file may hold.
inline constexpr qint64 kMaxSignatureBytes = 64 * 1024;

struct SignedDownload {
    bool stored = false;
    net::Result transfer;  // of the file that failed, or of the signature
    signature::Check check = signature::Check::Unreadable;
    QString description;   // what went wrong, for a label
};

// Fetches url and url + ".SIG" and, once the key confirms them, stores them in folder
// as fileName and fileName + ".SIG", replacing files of those names. The archive may not
// pass the ceiling of the limits, the signature that of kMaxSignatureBytes.
SignedDownload downloadSigned(const QString& url, const QString& folder, const QString& fileName,
                              const QString& publicKeyPem, const net::Limits& limits = net::defaultLimits());

}  // namespace update
