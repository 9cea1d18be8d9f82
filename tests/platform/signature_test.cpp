/*
 * Checks that a base64 signature is accepted only for the exact bytes and the key pair that made
 * it. The first test passes byte arrays straight to verify, the second goes through verifyFile
 * with files in a temporary folder. Each outcome is a Check value, so a missing key, an unusable
 * key, a wrong signature and an unreadable file stay distinguishable.
 */
#include "common/signing.h"
#include "platform/signature.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using signature::Check;

TEST(Signature, OnlyTheMakersSignatureOfTheseBytesVerifies) {
    const fixture::SigningKey maker, other;
    const QByteArray archive("PK\x03\x04 the archive bytes");
    const QByteArray sig = maker.signBase64(archive);
    QByteArray tampered = archive;
    // Index 5 is the t of "the", after four header bytes and a space. Writing through the copy
    // detaches it, so archive keeps its bytes.
    tampered[5] = 'X';
    QString oneLine = maker.publicPem();
    oneLine.remove(u'\n');

    // Signature text that is empty, malformed or cut short counts as BadSignature, not as an error
    // of its own; only the key column leads to NoKey or BadKey.
    struct Case {
        QByteArray data, sig;
        QString key;
        Check expected;
        const char* note;
    } cases[] = {
        {archive, sig, maker.publicPem(), Check::Valid, "good"},
        {archive, sig + "\r\n", maker.publicPem(), Check::Valid, "signature file with its line end"},
        {archive, sig, oneLine, Check::Valid, "key that lost its line breaks"},
        {tampered, sig, maker.publicPem(), Check::BadSignature, "tampered bytes"},
        {archive, maker.signBase64("another archive"), maker.publicPem(), Check::BadSignature, "another file's signature"},
        {archive, sig, other.publicPem(), Check::BadSignature, "another key"},
        {archive, sig, QString(), Check::NoKey, "no key set"},
        {archive, sig, QStringLiteral("  \n"), Check::NoKey, "blank key"},
        {archive, sig, QStringLiteral("-----BEGIN PUBLIC KEY-----\nnot a key\n-----END PUBLIC KEY-----\n"),
         Check::BadKey, "not a key"},
        {archive, "", maker.publicPem(), Check::BadSignature, "empty signature"},
        {archive, "@@@@", maker.publicPem(), Check::BadSignature, "not base64"},
        {archive, sig.left(40), maker.publicPem(), Check::BadSignature, "short signature"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(signature::verify(c.data, c.sig, c.key), c.expected);
    }
}

TEST(Signature, FilesAreReadWholeAndAMissingSignatureIsUnreadable) {
    const fixture::SigningKey maker;
    QTemporaryDir dir;
    // The signature covers all 300000 bytes, so a read that stopped early would fail to verify.
    const QByteArray archive(300000, 'q');
    // The file closes when f goes out of scope, so the bytes are written out before verifyFile
    // opens it.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("A.ZIP", archive);
    write("A.ZIP.SIG", maker.signBase64(archive));
    EXPECT_EQ(signature::verifyFile(dir.filePath("A.ZIP"), dir.filePath("A.ZIP.SIG"), maker.publicPem()), Check::Valid);
    EXPECT_EQ(signature::verifyFile(dir.filePath("A.ZIP"), dir.filePath("B.ZIP.SIG"), maker.publicPem()),
              Check::Unreadable);
    // Both files exist here, so the result can only come from the key.
    EXPECT_EQ(signature::verifyFile(dir.filePath("A.ZIP"), dir.filePath("A.ZIP.SIG"), QString()), Check::NoKey);
}

}  // namespace
