#include "platform/mail_attachments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace mail {

namespace {

constexpr qsizetype kMaxNameBytes = 200;  // below the file systems' 255, room for " (n)"

QString shortened(const QString& name) {
    if (name.toUtf8().size() <= kMaxNameBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxNameBytes)
        stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate())
        stem.chop(1);
    return stem + extension;
}

}  // namespace

QString safeFileName(const QString& name) {
    QString base = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    QString clean;
    for (QChar c : base)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
            clean += c;
    clean = shortened(clean.trimmed());
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QStringLiteral("allegato");
    return clean;
}

QString runFolder() {
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("vor-posta-XXXXXX")));
    return folder.path();
}

QStringList saveAttachments(const std::vector<Attachment>& attachments, const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const Attachment& a : attachments) {
        const QString name = safeFileName(a.fileName);
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString extension = dot > 0 ? name.mid(dot) : QString();
        QString path = dir.filePath(name);
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = dir.filePath(stem + QStringLiteral(" (%1)").arg(n) + extension);
        QFile f(path);
        // NewOnly: never through a file or link that appeared meanwhile.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(a.data) == a.data.size() && f.flush())
            paths << path;
        else
            paths << QString();
    }
    return paths;
}

}  // namespace mail
