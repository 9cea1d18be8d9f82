#include "update_core/signed_download.h"

#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace update {

namespace {

QString describe(signature::Check c) {
    switch (c) {
    case signature::Check::Valid: return QString();
    case signature::Check::NoKey: return QStringLiteral("nessuna chiave pubblica del produttore impostata");
    case signature::Check::BadKey: return QStringLiteral("chiave pubblica del produttore non valida");
    case signature::Check::BadSignature: return QStringLiteral("firma non valida");
    case signature::Check::Unreadable: return QStringLiteral("file non leggibile");
    }
    return QString();
}

// rename() replaces the destination in one step; both lie in the same folder's tree.
bool moveOver(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

QString updatePublicKey() {
    registry::Key key;
    if (registry::openKey(registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\VOR\\STARTUP"), key) !=
        registry::Success)
        return QString();
    registry::Value v;
    if (registry::queryValue(key, QStringLiteral("UPDATE_PUBLIC_KEY"), v) != registry::Success ||
        v.type != registry::REG_SZ)
        return QString();
    return registry::textFromStored(v.text);
}

QString downloadFolderAddress(const QString& site) {
    // Slashes, not the backslashes of the old address: the transfer layer takes a
    // backslash for part of the host name, and every archive would fail to download.
    return site + QStringLiteral("/download/vor/");
}

QString archiveAddress(const QString& site, const QString& baseName) {
    return downloadFolderAddress(site) + baseName + QStringLiteral(".ZIP");
}

SignedDownload downloadSigned(const QString& url, const QString& folder, const QString& fileName,
                              const QString& publicKeyPem, const net::Limits& limits) {
    SignedDownload r;
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".download-XXXXXX")));
    if (!work.isValid()) {
        r.description = work.errorString();
        return r;
    }
    const QString file = work.filePath(fileName);
    const QString sig = file + QStringLiteral(".SIG");
    r.transfer = net::download(url, file, limits);
    if (r.transfer.ok) {
        // a signature is one short line
        net::Limits signatureLimits = limits;
        signatureLimits.maxBytes = std::min<qint64>(limits.maxBytes, kMaxSignatureBytes);
        r.transfer = net::download(url + QStringLiteral(".SIG"), sig, signatureLimits);
    }
    if (!r.transfer.ok) {
        r.description = r.transfer.description;
        return r;
    }
    r.check = signature::verifyFile(file, sig, publicKeyPem);
    if (r.check != signature::Check::Valid) {
        r.description = describe(r.check);
        return r;
    }
    const QDir dir(folder);
    // The signature goes first: should the archive then fail to move, the archive left
    // there no longer matches it and the updater refuses it.
    if (!moveOver(sig, dir.filePath(fileName + QStringLiteral(".SIG"))) || !moveOver(file, dir.filePath(fileName))) {
        r.description = QStringLiteral("impossibile salvare ") + dir.filePath(fileName);
        return r;
    }
    r.stored = true;
    return r;
}

}  // namespace update
