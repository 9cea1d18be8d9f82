#include "common/loopback_http.h"
#include "common/python_site.h"
#include "common/signing.h"
#include "platform/settings.h"
#include "update_core/signed_download.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const net::Limits kShort{2, 1};

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(SignedDownload, OnlyAConfirmedArchiveIsStored) {
    fixture::PythonSite site;
    ASSERT_TRUE(site.started());
    fixture::LoopbackHttp silent;
    silent.answer("/download/vor/KX16170309.ZIP", {200, {}, -1, true});
    fixture::LoopbackHttp endless;
    endless.answer("/download/vor/KX16170310.ZIP", {200, "PK\x03\x04 new program files"});
    fixture::LoopbackHttp::Answer withoutEnd;
    withoutEnd.endless = true;
    endless.answer("/download/vor/KX16170310.ZIP.SIG", withoutEnd);
    QString downSite;
    {
        fixture::LoopbackHttp gone;
        downSite = gone.url(QString());
    }
    const fixture::SigningKey maker, other;
    const QString published = QDir(site.folder()).filePath("download/vor/");
    auto publish = [&](const char* name, const QByteArray& bytes, const QByteArray& sig) {
        write(published + name + QStringLiteral(".ZIP"), bytes);
        if (!sig.isNull())
            write(published + name + QStringLiteral(".ZIP.SIG"), sig);
    };
    const QByteArray archive("PK\x03\x04 new program files");
    publish("KX16170301", archive, maker.signBase64(archive));
    publish("KX16170302", archive + "tampered", maker.signBase64(archive));
    publish("KX16170303", archive, maker.signBase64("PK\x03\x04 another archive"));
    publish("KX16170304", archive, other.signBase64(archive));
    publish("KX16170305", archive, maker.signBase64(archive));
    publish("KX16170306", archive, QByteArray());  // no signature published

    struct Case {
        QString site;
        const char* name;
        QString key;
        bool stored;
        const char* note;
    } cases[] = {
        {site.url(), "KX16170301", maker.publicPem(), true, "good archive and signature"},
        {site.url(), "KX16170302", maker.publicPem(), false, "tampered archive"},
        {site.url(), "KX16170303", maker.publicPem(), false, "another archive's signature"},
        {site.url(), "KX16170304", maker.publicPem(), false, "signed by another key"},
        {site.url(), "KX16170305", QString(), false, "no key set"},
        {site.url(), "KX16170306", maker.publicPem(), false, "no .SIG"},
        {site.url(), "KX16170307", maker.publicPem(), false, "404"},
        {downSite, "KX16170308", maker.publicPem(), false, "server down"},
        {silent.url(QString()), "KX16170309", maker.publicPem(), false, "a server that never answers"},
        {endless.url(QString()), "KX16170310", maker.publicPem(), false, "a signature without end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        QTemporaryDir folder;
        const QString zip = QString::fromLatin1(c.name) + QStringLiteral(".ZIP");
        const update::SignedDownload r = update::downloadSigned(
            update::archiveAddress(c.site, QString::fromLatin1(c.name)), folder.path(), zip, c.key, kShort);
        EXPECT_EQ(r.stored, c.stored) << r.description.toStdString();
        const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (c.stored) {
            EXPECT_EQ(left, QStringList({zip, zip + ".SIG"}));
            EXPECT_EQ(read(QDir(folder.path()).filePath(zip)), archive);
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();  // nothing, not even a part
            EXPECT_FALSE(r.description.isEmpty());
        }
    }
}

TEST(SignedDownload, AConfirmedArchiveReplacesAnOldCopy) {
    fixture::PythonSite site;
    ASSERT_TRUE(site.started());
    const fixture::SigningKey maker;
    const QByteArray archive("PK\x03\x04 v1.6");
    write(QDir(site.folder()).filePath("download/vor/KX16170315.ZIP"), archive);
    write(QDir(site.folder()).filePath("download/vor/KX16170315.ZIP.SIG"), maker.signBase64(archive));
    QTemporaryDir folder;
    write(QDir(folder.path()).filePath("KX16170315.ZIP"), "old");
    EXPECT_TRUE(update::downloadSigned(update::archiveAddress(site.url(), "KX16170315"), folder.path(),
                                       "KX16170315.ZIP", maker.publicPem(), kShort)
                    .stored);
    EXPECT_EQ(read(QDir(folder.path()).filePath("KX16170315.ZIP")), archive);
}

TEST(SignedDownload, TheKeyComesFromTheMachineSettings) {
    EXPECT_EQ(update::updatePublicKey(), QString());
    const fixture::SigningKey maker;
    registry::Key key;
    ASSERT_EQ(registry::createKey(registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\VOR\\STARTUP", &key), registry::Success);
    ASSERT_EQ(registry::setValue(key, "UPDATE_PUBLIC_KEY", registry::Value::sz(registry::storedText(maker.publicPem()))),
              registry::Success);
    const QString read = update::updatePublicKey();
    registry::setValue(key, "UPDATE_PUBLIC_KEY", registry::Value::sz(registry::storedText(QString())));
    EXPECT_EQ(signature::verify("x", maker.signBase64("x"), read), signature::Check::Valid);
}

}  // namespace
