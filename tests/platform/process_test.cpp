#include "platform/process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// Every running copy of one executable is stopped, started by whoever: a process of
// another executable is left alone, and a program that is not there stops nothing.
TEST(Process, StoppingAProgramReachesEveryRunningCopyOfItsExecutableOnly) {
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("NUBEX.EXE"));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), program));
    qint64 first = 0, second = 0, other = 0;
    ASSERT_TRUE(process::startDetached(program, {QStringLiteral("30")}, {}, &first));
    ASSERT_TRUE(process::startDetached(program, {QStringLiteral("30")}, {}, &second));
    ASSERT_TRUE(process::startDetached(QStringLiteral("sleep"), {QStringLiteral("30")}, {}, &other));
    // A started process takes its executable a moment after the start.
    QElapsedTimer t;
    t.start();
    const QString real = QFileInfo(program).canonicalFilePath();
    const auto runs = [&](qint64 pid) { return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) == real; };
    while (!(runs(first) && runs(second)) && t.elapsed() < 5000)
        QThread::msleep(20);

    EXPECT_EQ(process::stopAll(program), 2);
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(gone(second));
    EXPECT_TRUE(alive(other));
    EXPECT_EQ(process::stopAll(folder.filePath(QStringLiteral("MANCA.EXE"))), 0);
    EXPECT_TRUE(process::stop(other));
    EXPECT_TRUE(gone(other));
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
        const char* handedAs = nullptr;  // when not the address itself
    } cases[] = {
        {"http://www.vor.example/AggVor.shtm", true},
        {"HTTPS://example.org/AggVor.shtm", true},
        {"file:///home/utente/DATABASE/VOR_CONTO.MDB", false},
        {"javascript:alert(1)/AggVor.shtm", false},
        {"smb://server/condivisa/AggVor.shtm", false},
        {"ftp://example.org/AggVor.shtm", false},
        {"www.vor.example/AggVor.shtm", true, "http://www.vor.example/AggVor.shtm"},
        {"./AggVor.shtm", false},
        {"http:///AggVor.shtm", false},
        {"/AggVor.shtm", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        handed.clear();
        EXPECT_EQ(process::isWebAddress(QLatin1String(c.address)), c.opened);
        EXPECT_EQ(process::openUrl(QLatin1String(c.address)), c.opened);
        ASSERT_EQ(handed.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(handed[0], QLatin1String(c.handedAs ? c.handedAs : c.address));
            EXPECT_EQ(process::webAddress(QLatin1String(c.address)), handed[0]);
        }
    }
    process::setUrlOpener({});
}

}  // namespace
