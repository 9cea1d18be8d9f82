#include "platform/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace registry {

namespace {

// Key paths and value names become single QSettings keys: "/" is QSettings' own
// separator and "%" our escape, so both are escaped; a token beginning with "%"
// and not an escape is one of ours.
const QString KeyMarker = QStringLiteral("%key");         // present in every created key
const QString DefaultValue = QStringLiteral("%default");  // the value without a name

QString escape(const QString& s) {
    QString out = s;
    out.replace(u'%', QStringLiteral("%25"));
    out.replace(u'/', QStringLiteral("%2F"));
    return out;
}

QString unescape(const QString& s) {
    QString out = s;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"), Qt::CaseInsensitive);
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

QString valueToken(const QString& name) {
    return name.isEmpty() ? DefaultValue : escape(name);
}

// The components of a key path, without empty ones ("A\\B\" is "A\B").
QStringList components(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts);
}

QString encodeValue(const Value& v) {
    if (v.type == REG_SZ)
        return QStringLiteral("REG_SZ:") + v.text;
    if (v.type == REG_DWORD)
        return QStringLiteral("REG_DWORD:") + QString::number(v.number);
    return QString::number(v.type) + u':' + v.text;
}

bool decodeValue(const QString& stored, Value& v) {
    const qsizetype colon = stored.indexOf(u':');
    if (colon < 0)
        return false;
    const QString tag = stored.left(colon);
    const QString data = stored.mid(colon + 1);
    if (tag == QLatin1String("REG_SZ")) {
        v = Value::sz(data);
        return true;
    }
    if (tag == QLatin1String("REG_DWORD")) {
        bool ok = false;
        const int n = data.toInt(&ok);
        if (!ok)
            return false;
        v = Value::dword(n);
        return true;
    }
    bool ok = false;
    const uint type = tag.toUInt(&ok);
    if (!ok)
        return false;
    v = Value{type, data, 0};
    return true;
}

bool validHive(Hive h) {
    return h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE;
}

// Key names compare without regard to case, as the registry's do, except a component that
// names a folder of this file system (it holds a "/"): folder names here tell case apart, so
// /opt/vor and /opt/VOR are two installations and must not share one installation key.
bool sameComponent(const QString& stored, const QString& wanted) {
    const Qt::CaseSensitivity cs = wanted.contains(u'/') ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return stored.compare(wanted, cs) == 0;
}

// The stored group of a key path, compared component by component; empty when missing.
QString findGroup(QSettings& s, const QString& path) {
    const QStringList wanted = components(path);
    const QStringList groups = s.childGroups();
    for (const QString& g : groups) {
        const QStringList stored = components(unescape(g));
        if (stored.size() != wanted.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; same && i < wanted.size(); ++i)
            same = sameComponent(stored[i], wanted[i]);
        if (same)
            return g;
    }
    return {};
}

// The stored entry of a value name inside the current group; empty when missing.
QString findValue(QSettings& s, const QString& name) {
    const QStringList keys = s.childKeys();
    for (const QString& k : keys) {
        const bool reserved = k == KeyMarker || k == DefaultValue;
        if (name.isEmpty() ? k == DefaultValue : !reserved && unescape(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return {};
}

long syncStatus(QSettings& s) {
    s.sync();
    return s.status() == QSettings::NoError ? Success : AccessDenied;
}

}  // namespace

QString hiveFile(Hive hive) {
    const QString base = hive == HKEY_CURRENT_USER    ? QStringLiteral("HKEY_CURRENT_USER.ini")
                         : hive == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE.ini")
                                                      : QString();
    if (base.isEmpty())
        return {};
    const QString moved = qEnvironmentVariable("VOR_REGISTRY_DIR");
    if (!moved.isEmpty())
        return QDir(moved).filePath(base);
    if (hive == HKEY_CURRENT_USER)
        return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
            .filePath(QStringLiteral("VOR/") + base);
    return QDir(QCoreApplication::applicationDirPath()).filePath(base);
}

long createKey(Hive hive, const QString& path, Key* opened) {
    const QStringList parts = components(path);
    if (!validHive(hive) || parts.isEmpty())
        return InvalidParameter;
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    QString found;
    // Like the registry, creating a key creates the keys above it.
    for (int i = 1; i <= parts.size(); ++i) {
        const QString sub = parts.mid(0, i).join(u'\\');
        found = findGroup(s, sub);
        if (found.isEmpty()) {
            found = escape(sub);
            s.setValue(found + u'/' + KeyMarker, QString());
        }
    }
    const long status = syncStatus(s);
    if (status == Success && opened)
        *opened = Key{hive, unescape(found)};
    return status;
}

long openKey(Hive hive, const QString& path, Key& opened) {
    if (!validHive(hive) || components(path).isEmpty())
        return InvalidParameter;
    QSettings s(hiveFile(hive), QSettings::IniFormat);
    const QString found = findGroup(s, path);
    if (found.isEmpty())
        return FileNotFound;
    opened = Key{hive, unescape(found)};
    return Success;
}

bool keyExists(Hive hive, const QString& path) {
    Key k;
    return openKey(hive, path, k) == Success;
}

long setValue(const Key& key, const QString& name, const Value& value) {
    if (!key.isOpen())
        return InvalidHandle;
    QSettings s(hiveFile(key.hive), QSettings::IniFormat);
    const QString group = findGroup(s, key.path);
    if (group.isEmpty())
        return InvalidHandle;  // deleted behind the handle's back
    s.beginGroup(group);
    QString entry = findValue(s, name);
    if (entry.isEmpty())
        entry = valueToken(name);
    s.setValue(entry, encodeValue(value));
    s.endGroup();
    return syncStatus(s);
}

long queryValue(const Key& key, const QString& name, Value& value) {
    if (!key.isOpen())
        return InvalidHandle;
    QSettings s(hiveFile(key.hive), QSettings::IniFormat);
    const QString group = findGroup(s, key.path);
    if (group.isEmpty())
        return FileNotFound;
    s.beginGroup(group);
    const QString entry = findValue(s, name);
    if (entry.isEmpty())
        return FileNotFound;
    Value read;
    if (!decodeValue(s.value(entry).toString(), read))
        return FileNotFound;  // a hand-edited entry we cannot read counts as missing
    value = read;
    return Success;
}

QString storedText(const QString& text) {
    return text + QChar(u'\0');
}

QString textFromStored(const QString& stored) {
    if (stored.endsWith(QChar(u'\0')))
        return stored.left(stored.size() - 1);
    return stored;
}

}  // namespace registry
