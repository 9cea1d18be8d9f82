/*
 * Checks a detached Ed25519 signature with OpenSSL and reports every outcome as a Check value.
 * verifyFile loads the two files and hands their bytes to verify, which obtains the key from
 * readKey, decodes the signature and runs the verification. The steps run in a fixed order, so the
 * result names the first one that failed. Key and context are held by unique_ptr, which frees them
 * on every return path.
 */
#include "platform/signature.h"

#include <QFile>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace signature {

namespace {

constexpr qsizetype kSignatureBytes = 64;

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The key of the PEM text. Only the base64 between the markers is read, so a key that
// lost its line breaks on the way into the settings is still the same key.
std::unique_ptr<EVP_PKEY, KeyFree> readKey(const QString& pem) {
    static const QString begin = QStringLiteral("-----BEGIN PUBLIC KEY-----");
    static const QString end = QStringLiteral("-----END PUBLIC KEY-----");
    const qsizetype b = pem.indexOf(begin);
    const qsizetype e = pem.indexOf(end);
    // A missing end marker gives e = -1, which is below any found b, so this test covers it too.
    if (b < 0 || e < b)
        return nullptr;
    QString body = pem.mid(b + begin.size(), e - b - begin.size());
    // The strict decoding below fails on any character outside the base64 alphabet, white space
    // included.
    body.remove(QChar(u' ')).remove(QChar(u'\r')).remove(QChar(u'\n')).remove(QChar(u'\t'));
    const auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return nullptr;
    const auto* p = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    std::unique_ptr<EVP_PKEY, KeyFree> key(d2i_PUBKEY(nullptr, &p, decoded.decoded.size()));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

}  // namespace

Check verify(const QByteArray& data, const QByteArray& signatureBase64, const QString& publicKeyPem) {
    if (publicKeyPem.trimmed().isEmpty())
        return Check::NoKey;
    const auto key = readKey(publicKeyPem);
    if (!key)
        return Check::BadKey;
    const auto sig = QByteArray::fromBase64Encoding(signatureBase64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!sig || sig.decoded.size() != kSignatureBytes)
        return Check::BadSignature;
    std::unique_ptr<EVP_MD_CTX, ContextFree> ctx(EVP_MD_CTX_new());
    // The digest argument stays null because Ed25519 does its own hashing; OpenSSL then accepts
    // only the one-shot EVP_DigestVerify.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return Check::BadSignature;
    const int ok = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.decoded.constData()),
                                    static_cast<size_t>(sig.decoded.size()),
                                    reinterpret_cast<const unsigned char*>(data.constData()),
                                    static_cast<size_t>(data.size()));
    // A negative result means an error, so only exactly 1 counts as a match.
    return ok == 1 ? Check::Valid : Check::BadSignature;
}

Check verifyFile(const QString& file, const QString& signatureFile, const QString& publicKeyPem) {
    if (publicKeyPem.trimmed().isEmpty())
        return Check::NoKey;
    QFile f(file), s(signatureFile);
    if (!f.open(QIODevice::ReadOnly) || !s.open(QIODevice::ReadOnly))
        return Check::Unreadable;
    // A signature file is one short line; anything long is not one.
    const QByteArray sig = s.read(4096);
    const QByteArray data = f.readAll();
    // A failed read returns short or empty data, so errors are looked up after both reads.
    if (f.error() != QFileDevice::NoError || s.error() != QFileDevice::NoError)
        return Check::Unreadable;
    return verify(data, sig, publicKeyPem);
}

}  // namespace signature
