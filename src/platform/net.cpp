#include "platform/net.h"

#include <QSaveFile>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace net {

namespace {

std::mutex g_limitsMutex;
Limits g_limits;

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    QSaveFile* file = nullptr;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
    qint64 maxBytes = kMaxDownloadBytes;
    qint64 received = 0;
    bool tooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    if (n > t->maxBytes - t->received) {
        t->tooLarge = true;
        return 0;  // libcurl stops with a write error; the partial file is discarded
    }
    t->received += n;
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;  // libcurl stops with a write error
    }
    return size * count;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

}  // namespace

QString tooLargeText(qint64 maxBytes) {
    return QStringLiteral("Download interrotto: il file supera la dimensione massima di %1 byte").arg(maxBytes);
}

Limits defaultLimits() {
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

void setDefaultLimits(const Limits& limits) {
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

Result download(const QString& url, const QString& path, const Limits& limits, const std::atomic<bool>* cancel) {
    initialiseOnce();
    Result r;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        r.curlCode = CURLE_WRITE_ERROR;
        r.description = file.errorString();
        return r;
    }
    Transfer t{&file, false, cancel, std::max<qint64>(limits.maxBytes, 0), 0, false};

    CURL* curl = curl_easy_init();
    if (!curl) {
        r.curlCode = CURLE_FAILED_INIT;
        r.description = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return r;  // the save file is discarded unchanged
    }
    char error[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
    // Fewer than one byte a second for the stall limit ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallSeconds));
    // a declared length over the ceiling is refused before any byte is written
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.httpStatus);
    curl_easy_cleanup(curl);

    r.curlCode = code;
    if (code != CURLE_OK) {
        r.description = error[0] ? QString::fromUtf8(error).trimmed() : QString::fromUtf8(curl_easy_strerror(code));
        if (t.writeFailed)
            r.description = file.errorString();
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.tooLarge = true;
            r.description = tooLargeText(t.maxBytes);
        }
        return r;  // the save file goes uncommitted: nothing of the body is left
    }
    if (r.httpStatus >= 400) {
        r.description = QStringLiteral("HTTP %1").arg(r.httpStatus);
        return r;
    }
    if (!file.commit()) {
        r.curlCode = CURLE_WRITE_ERROR;
        r.description = file.errorString();
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace net
