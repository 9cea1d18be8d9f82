#pragma once

// A file's bytes as a digest, for tests that a file was left exactly as it was;
// "(missing)" when there is no such file.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>

namespace fixture {

inline QByteArray checksum(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

}  // namespace fixture
