#include "platform/mail.h"
#include "platform/mail_curl.h"
#include "platform/net.h"

#include <QUrl>

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace mail {

namespace detail {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long numberFor(CURLcode code) {
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return LoginDenied;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return Unreachable;
    case CURLE_USE_SSL_FAILED:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NotSecure;
    default:
        return Failure;
    }
}

void setCommonOptions(CURL* curl, const char* protocols, Transport transport, char* errorBuffer,
                      const QByteArray& user, const QByteArray& password) {
    const net::Limits limits = net::defaultLimits();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     transport == Transport::Plain ? static_cast<long>(CURLUSESSL_TRY) : static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
}

Result failure(CURLcode code, const char* errorBuffer) {
    return {numberFor(code),
            errorBuffer[0] ? QString::fromUtf8(errorBuffer).trimmed() : QString::fromUtf8(curl_easy_strerror(code))};
}

}  // namespace detail

namespace {

using detail::initialiseCurl;

bool loopback(const QString& host) {
    if (host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

struct Upload {
    const QByteArray* data;
    qsizetype sent = 0;
};

size_t readBody(char* buffer, size_t size, size_t count, void* user) {
    auto* u = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, static_cast<size_t>(u->data->size() - u->sent));
    std::memcpy(buffer, u->data->constData() + u->sent, n);
    u->sent += static_cast<qsizetype>(n);
    return n;
}

}  // namespace

Transport transportFor(const QString& url) {
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty())
        return Transport::Refused;
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("smtps") || scheme == QLatin1String("imaps"))
        return Transport::Tls;
    if (scheme == QLatin1String("smtp") || scheme == QLatin1String("imap"))
        return loopback(u.host()) ? Transport::Plain : Transport::StartTls;
    return Transport::Refused;
}

QString bareAddress(const QString& address) {
    const QString a = address.trimmed();
    return a.startsWith(QLatin1String("SMTP:"), Qt::CaseInsensitive) ? a.mid(5).trimmed() : a;
}

Result send(const Account& account, const Message& message) {
    const QString scheme = QUrl(account.smtp).scheme().toLower();
    const Transport transport = transportFor(account.smtp);
    if (transport == Transport::Refused || !scheme.startsWith(QLatin1String("smtp")))
        return {NotSecure, QStringLiteral("Indirizzo del server di posta in uscita non valido: ") + account.smtp};

    QByteArray mime;
    const Result built = buildMessage(message, account.sender, mime);
    if (!built.ok())
        return built;

    initialiseCurl();
    CURL* curl = curl_easy_init();
    if (!curl)
        return {Failure, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))};
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray url = account.smtp.toUtf8();
    const QByteArray user = account.user.toUtf8();
    QByteArray password = account.password.toUtf8();
    const QByteArray from = QByteArrayLiteral("<") + bareAddress(account.sender).toUtf8() + '>';
    std::vector<QByteArray> recipients;
    curl_slist* rcpt = nullptr;
    for (const QStringList* list : {&message.to, &message.cc})
        for (const QString& a : *list) {
            recipients.push_back(QByteArrayLiteral("<") + bareAddress(a).toUtf8() + '>');
            rcpt = curl_slist_append(rcpt, recipients.back().constData());
        }
    Upload upload{&mime};

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    detail::setCommonOptions(curl, "smtp,smtps", transport, error, user, password);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    password.fill('\0');
    if (code == CURLE_OK)
        return {};
    return detail::failure(code, error);
}

}  // namespace mail
