/*
 * Makes a new Ed25519 key pair in memory through OpenSSL and keeps it for the object's life. The
 * PEM and the signatures come from that one pair, so a signature verifies only against the PEM of
 * the same object.
 */
#pragma once

// An Ed25519 key made for a test, standing in for the maker's: its public half as PEM
// and signatures in base64, as published beside each file.

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace fixture {

class SigningKey {
public:
    SigningKey() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    QString publicPem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char* data = nullptr;
        const long n = BIO_get_mem_data(bio, &data);
        // Copied before BIO_free, because data points into the BIO's own memory.
        const QString pem = QString::fromLatin1(data, n);
        BIO_free(bio);
        return pem;
    }

    QByteArray signBase64(const QByteArray& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so no digest is named and the message is signed in one
        // call.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
        size_t len = 0;
        // A null buffer asks for the length alone: 64 bytes for Ed25519, which come out as 88
        // characters of base64.
        EVP_DigestSign(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<size_t>(data.size()));
        QByteArray sig(static_cast<qsizetype>(len), '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
        EVP_MD_CTX_free(ctx);
        return sig.toBase64();
    }

private:
    // Null at first, so that EVP_PKEY_keygen allocates the key.
    EVP_PKEY* m_key = nullptr;
};

}  // namespace fixture
