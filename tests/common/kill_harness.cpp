#include "common/kill_harness.h"

#include "platform/db.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace test {

namespace {
constexpr char kReady[] = "vor-kill-child-ready";

// Called by the child's trigger: marks the moment, then waits for the kill.
void holdForKill(sqlite3_context* ctx, int, sqlite3_value**) {
    QFile marker(qEnvironmentVariable("VOR_KILL_MARKER"));
    if (marker.open(QIODevice::WriteOnly)) marker.close();
    for (;;) QThread::msleep(50);
    sqlite3_result_null(ctx);
}
}

bool killChildAfter(const QString& childTest, int afterMs, const std::vector<std::pair<QString, QString>>& environment) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOR_KILL_CHILD"), QStringLiteral("1"));
    for (const auto& [name, value] : environment) env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + childTest});
    if (!child.waitForStarted(10000)) {
        ADD_FAILURE() << "the child did not start";
        return false;
    }
    QByteArray out;
    while (!out.contains(kReady)) {
        if (!child.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the child never got ready:\n" << out.constData() << child.readAllStandardError().constData();
            child.kill();
            child.waitForFinished();
            return false;
        }
        out += child.readAllStandardOutput();
    }
    QThread::msleep(static_cast<unsigned long>(afterMs));
    const bool running = child.state() == QProcess::Running;
    child.kill();  // SIGKILL
    child.waitForFinished(20000);
    if (!running) {
        ADD_FAILURE() << "the child ended before it was killed:\n"
                      << child.readAllStandardOutput().constData() << child.readAllStandardError().constData();
        return false;
    }
    return true;
}

bool isKillChild() { return qEnvironmentVariableIsSet("VOR_KILL_CHILD"); }

void childReady() {
    std::fputs(kReady, stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

bool holdAfterInsert(db::Connection& conn, const QString& table, const QString& condition) {
    if (sqlite3_create_function(conn.handle(), "vor_hold", 0, SQLITE_UTF8, nullptr, holdForKill, nullptr, nullptr) !=
        SQLITE_OK)
        return false;
    conn.exec(QStringLiteral("CREATE TEMP TRIGGER hold AFTER INSERT ON %1 WHEN %2 BEGIN SELECT vor_hold(); END")
                  .arg(table, condition));
    return true;
}

bool killHeldSave(const QString& childTest, const QString& accountPath, const QString& markerFolder,
                  const std::vector<std::pair<QString, QString>>& environment) {
    const QString marker = markerFolder + QStringLiteral("/held");
    auto env = environment;
    env.emplace_back(QStringLiteral("VOR_KILL_ACCOUNT"), accountPath);
    env.emplace_back(QStringLiteral("VOR_KILL_MARKER"), marker);
    if (!killChildAfter(childTest, 1500, env)) return false;
    if (!QFile::exists(marker)) {
        ADD_FAILURE() << "the kill did not fall inside the save";
        return false;
    }
    const auto conn = db::Connection::open(accountPath);
    EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    return true;
}

}  // namespace test
