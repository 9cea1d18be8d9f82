#include "common/loopback_http.h"
#include "platform/net.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const net::Limits kShort{2, 1};

TEST(Download, OnlyAWholeSuccessfulAnswerReachesTheFile) {
    fixture::LoopbackHttp site;
    const QByteArray body(100000, 'z');
    site.answer("/whole", {200, body});
    site.answer("/error", {500, "<html>server error</html>"});
    site.answer("/cut", {200, body, 5000});
    site.answer("/silent", {200, {}, -1, true});

    struct Case {
        const char* path;
        bool ok;
        const char* note;
    } cases[] = {
        {"/whole", true, "stored"},
        {"/missing", false, "404: the error page is not the file"},
        {"/error", false, "500"},
        {"/cut", false, "body stops half way: the stall limit ends it"},
        {"/silent", false, "connection taken, never answered"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const QString path = dir.filePath("VERSION.TXT");
        QFile::remove(path);
        {
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("previous");
        }
        const net::Result r = net::download(site.url(c.path), path, kShort);
        EXPECT_EQ(r.ok, c.ok) << r.description.toStdString();
        EXPECT_EQ(readAll(path), c.ok ? body : QByteArray("previous"));
        if (!c.ok) {
            EXPECT_FALSE(r.description.isEmpty());
        }
        // No partial file is left beside it either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"VERSION.TXT"});
    }
}

// A body over the ceiling stops there, whether the server declares its length or sends
// without end: the transfer fails saying why, and nothing of the body is left.
TEST(Download, StopsAtTheSizeCeiling) {
    fixture::LoopbackHttp site;
    constexpr qint64 kCeiling = 1 << 20;
    site.answer("/exact", {200, QByteArray(kCeiling, 'e')});
    site.answer("/declared", {200, QByteArray(kCeiling + 1, 'd')});
    fixture::LoopbackHttp::Answer endless;
    endless.endless = true;
    site.answer("/endless", endless);

    struct Case {
        const char* path;
        bool ok;
    } cases[] = {{"/exact", true}, {"/declared", false}, {"/endless", false}};
    QTemporaryDir dir;
    const QString path = dir.filePath("KX16170315.ZIP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QFile::remove(path);
        {
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("previous");
        }
        const net::Result r = net::download(site.url(c.path), path, {2, 1, kCeiling});
        EXPECT_EQ(r.ok, c.ok) << r.description.toStdString();
        EXPECT_EQ(r.tooLarge, !c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.description,
                      QStringLiteral("Download interrotto: il file supera la dimensione massima di 1048576 byte"));
            EXPECT_EQ(readAll(path), QByteArray("previous"));
        } else {
            EXPECT_EQ(QFileInfo(path).size(), kCeiling);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"KX16170315.ZIP"});
    }
}

TEST(Download, AServerThatIsDownOrACancelFailsWithoutAFile) {
    QTemporaryDir dir;
    QString url;
    {
        fixture::LoopbackHttp gone;
        url = gone.url("/x");
    }
    const net::Result down = net::download(url, dir.filePath("A"), kShort);
    EXPECT_FALSE(down.ok);
    EXPECT_NE(down.curlCode, 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("A")));

    fixture::LoopbackHttp site;
    site.answer("/slow", {200, QByteArray(1000, 'a'), 10});
    const std::atomic<bool> cancel{true};
    const net::Result cancelled = net::download(site.url("/slow"), dir.filePath("B"), {2, 30}, &cancel);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_FALSE(QFile::exists(dir.filePath("B")));
}

}  // namespace
