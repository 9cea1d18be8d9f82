#pragma once

// Transfers over the network through libcurl, blocking the calling thread. Each one is
// bounded: a connection that does not open within the connect limit, or a transfer that
// moves no byte for the stall limit, fails. An HTTP status of 400 or more is a failure,
// so an error page is never taken for the file asked for. A body larger than the size
// ceiling is refused, whether the server declares it or just keeps sending.

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace net {

// Well above any update archive: a server that sends without end fills no disk.
inline constexpr qint64 kMaxDownloadBytes = qint64(512) << 20;

struct Limits {
    int connectSeconds = 20;
    int stallSeconds = 30;
    qint64 maxBytes = kMaxDownloadBytes;
};

// The limits transfers use unless given others; tests shorten them.
Limits defaultLimits();
void setDefaultLimits(const Limits& limits);

struct Result {
    bool ok = false;
    // libcurl's code (0 when the transfer itself went through) and the HTTP status.
    int curlCode = 0;
    long httpStatus = 0;
    // libcurl's description, or "HTTP " and the status.
    QString description;
    // The body passed the size ceiling: the transfer stopped there.
    bool tooLarge = false;
};

// The description of a transfer stopped at the ceiling.
QString tooLargeText(qint64 maxBytes);

// Stores the resource at url in the file at path. The file appears under its name only
// once complete: a failed or cancelled transfer leaves what was there before. cancel,
// when given, stops the transfer as soon as it turns true.
Result download(const QString& url, const QString& path, const Limits& limits = defaultLimits(),
                const std::atomic<bool>* cancel = nullptr);

}  // namespace net
