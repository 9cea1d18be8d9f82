// The mailbox listing of 2,000 messages from the loopback IMAP server of the tests,
// against a floor of the same items fetched with one command over libcurl's connection
// and nothing parsed, the two timed in turn (bar 3). Prints the times, their ratio, the commands one listing sends for 20 and for
// 2,000 messages (the same), and the peak memory.

#include "bench_timing.h"
#include "common/imap_server.h"
#include "platform/mail.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <curl/curl.h>

#include <poll.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kMessages = 2000;
const QString kPassword = QStringLiteral("bench");

std::unique_ptr<fixture::ImapServer> g_server;

mail::Account account() {
    return {QString(), g_server->url(), QStringLiteral("studio"), QString(), kPassword};
}

void fill(int from, int to) {
    for (int uid = from; uid <= to; ++uid)
        g_server->put(uid, "From: Studio Rossi <rossi@example.org>\r\nTo: studio@example.org\r\nSubject: VOR Archivi " +
                               QByteArray::number(uid) +
                               "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                               "--b\r\nContent-Type: text/plain\r\n\r\nArchivio\r\n--b\r\nContent-Type: application/zip\r\n"
                               "Content-Disposition: attachment; filename=\"KXK.ZIP\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\nUEsFBg==\r\n--b--\r\n",
                       uid % 3 == 0);
}

int commandsOfOneListing() {
    const qsizetype before = g_server->commands().size();
    std::vector<mail::Summary> list;
    if (const mail::Result r = mail::listInbox(account(), false, list); !r.ok()) {
        std::fprintf(stderr, "listing failed: %ld %s\n", r.number, qPrintable(r.description));
        return -1;
    }
    return int(g_server->commands().size() - before);
}

// Sends a command and reads until its tagged line, looking at nothing else.
void raw(CURL* curl, const char* command, const char* done) {
    size_t n = 0;
    curl_easy_send(curl, command, std::strlen(command), &n);
    QByteArray got;
    char buffer[65536];
    while (!got.contains(done)) {
        const CURLcode c = curl_easy_recv(curl, buffer, sizeof buffer, &n);
        if (c == CURLE_AGAIN) {
            curl_socket_t s = CURL_SOCKET_BAD;
            curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &s);
            pollfd fd{static_cast<int>(s), POLLIN, 0};
            ::poll(&fd, 1, 5000);
            continue;
        }
        if (c != CURLE_OK || n == 0) {
            std::fprintf(stderr, "floor failed: %s\n", curl_easy_strerror(c));
            return;
        }
        // Only the tail can hold the end: keep a few bytes, drop the rest unread.
        got = got.right(16) + QByteArray(buffer, qsizetype(n));
    }
}

void listInbox() {
    std::vector<mail::Summary> list;
    const mail::Result r = mail::listInbox(account(), false, list);
    if (!r.ok() || list.size() != size_t(kMessages))
        std::fprintf(stderr, "listing failed: %ld %s\n", r.number, qPrintable(r.description));
    benchmark::DoNotOptimize(list.data());
}

// The same items through libcurl's connection, nothing parsed.
void listFloor() {
    CURL* curl = curl_easy_init();
    const QByteArray url = (g_server->url() + QStringLiteral("/INBOX")).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, "studio");
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "bench");
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    if (curl_easy_perform(curl) == CURLE_OK) {
        raw(curl, "V1 EXAMINE INBOX\r\n", "\nV1 ");
        raw(curl, "V2 UID FETCH 1:* (UID FLAGS INTERNALDATE BODYSTRUCTURE BODY.PEEK[HEADER.FIELDS (FROM SUBJECT)])\r\n",
            "\nV2 ");
        raw(curl, "V3 LOGOUT\r\n", "\nV3 ");
    }
    curl_easy_cleanup(curl);
}

void BM_List(benchmark::State& state) {
    for (auto _ : state) listInbox();
}

void BM_ListFloor(benchmark::State& state) {
    for (auto _ : state) listFloor();
}

BENCHMARK(BM_List)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_server = std::make_unique<fixture::ImapServer>(QStringLiteral("studio"), kPassword);
    if (!g_server->started())
        return 1;
    fill(1, 20);
    const int few = commandsOfOneListing();
    fill(21, kMessages);
    const int many = commandsOfOneListing();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("commands per listing: %d for 20 messages, %d for %d\n", few, many, kMessages);
    benchdata::compare("listing", listInbox, "floor", listFloor);
    g_server.reset();
    benchdata::printPeakMemory();
    return 0;
}
