#include "common/kill_harness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace test {

namespace {
constexpr char kReady[] = "vor-kill-child-ready";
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

}  // namespace test
