#pragma once

// The maker signs each file it publishes with its Ed25519 key and publishes the
// signature beside it: the 64 signature bytes in base64, in a file of their own. A file
// is trusted only when that signature verifies against the maker's public key, which
// the installation is given as PEM text; without a key nothing verifies.

#include <QByteArray>
#include <QString>

namespace signature {

enum class Check {
    Valid,
    NoKey,          // no key given
    BadKey,         // not an Ed25519 public key in PEM
    BadSignature,   // not base64 of 64 bytes, or not the signature of these bytes by this key
    Unreadable,     // the file or its signature cannot be read
};

Check verify(const QByteArray& data, const QByteArray& signatureBase64, const QString& publicKeyPem);
// Reads the file and its signature file whole and verifies them.
Check verifyFile(const QString& file, const QString& signatureFile, const QString& publicKeyPem);

}  // namespace signature
