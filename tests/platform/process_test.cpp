#include "platform/process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Running, and not merely waiting to be reaped.
bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

bool gone(qint64 pid) {
    QElapsedTimer t;
    t.start();
    while (alive(pid) && t.elapsed() < 5000)
        QThread::msleep(20);
    return !alive(pid);
}

TEST(Process, AStopReachesOnlyTheProcessOfTheIdKeptFromItsStart) {
    qint64 first = 0, second = 0;
    ASSERT_TRUE(process::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, {}, &first));
    ASSERT_TRUE(process::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, {}, &second));
    ASSERT_GT(first, 0);
    ASSERT_NE(first, second);
    EXPECT_TRUE(process::stop(first));
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(alive(second));
    EXPECT_TRUE(process::stop(second));
    EXPECT_TRUE(gone(second));
    EXPECT_FALSE(process::stop(0));
}

// Only a web page reaches the desktop: any other scheme would open a local file or start
// the program registered for it.
TEST(Process, TheDesktopIsHandedOnlyHttpAndHttpsAddresses) {
    std::vector<QString> handed;
    process::setUrlOpener([&](const QString& a) {
        handed.push_back(a);
        return true;
    });
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"http://www.vor.example/AggVor.shtm", true},
        {"HTTPS://example.org/AggVor.shtm", true},
        {"file:///home/utente/DATABASE/VOR_CONTO.MDB", false},
        {"javascript:alert(1)/AggVor.shtm", false},
        {"smb://server/condivisa/AggVor.shtm", false},
        {"ftp://example.org/AggVor.shtm", false},
        {"www.vor.example/AggVor.shtm", false},
        {"http:///AggVor.shtm", false},
        {"/AggVor.shtm", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        handed.clear();
        EXPECT_EQ(process::isWebAddress(QLatin1String(c.address)), c.opened);
        EXPECT_EQ(process::openUrl(QLatin1String(c.address)), c.opened);
        EXPECT_EQ(handed.size(), c.opened ? 1u : 0u);
    }
    process::setUrlOpener({});
}

}  // namespace
