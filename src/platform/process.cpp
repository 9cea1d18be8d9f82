#include "platform/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

#include <utility>

namespace process {

namespace {

class QtStarter : public Starter {
public:
    bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                       qint64* pid) override {
        return QProcess::startDetached(program, arguments, workingFolder, pid);
    }

    bool stop(qint64 pid) override {
        return pid > 0 && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
    }

    // Each process's executable is the link /proc/<id>/exe; only this user's processes
    // let it be read, and only those are looked at.
    int stopAll(const QString& program) override {
        const QString target = QFileInfo(program).canonicalFilePath();
        if (target.isEmpty())
            return 0;
        const uint me = ::getuid();
        const qint64 self = QCoreApplication::applicationPid();
        int signalled = 0;
        const QDir proc(QStringLiteral("/proc"));
        for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            const qint64 pid = entry.toLongLong(&numeric);
            if (!numeric || pid <= 0 || pid == self || QFileInfo(proc.filePath(entry)).ownerId() != me)
                continue;
            if (QFile::symLinkTarget(proc.filePath(entry) + QStringLiteral("/exe")) == target && stop(pid))
                ++signalled;
        }
        return signalled;
    }
};

QtStarter& qtStarter() {
    static QtStarter s;
    return s;
}

Starter* g_current = nullptr;
UrlOpener g_urlOpener;

}  // namespace

QString webAddress(const QString& address) {
    const auto isWeb = [](const QUrl& url) {
        const QString scheme = url.scheme();
        return url.isValid() && !url.host().isEmpty() &&
               (scheme.compare(u"http", Qt::CaseInsensitive) == 0 ||
                scheme.compare(u"https", Qt::CaseInsensitive) == 0);
    };
    const QUrl url(address, QUrl::StrictMode);
    if (isWeb(url))
        return address;
    // Without a scheme: a host and its path, unless it starts as a path does.
    if (url.isValid() && url.scheme().isEmpty() && !address.isEmpty() && !address.startsWith(u'/') &&
        !address.startsWith(u'\\') && !address.startsWith(u'.')) {
        const QString withScheme = QStringLiteral("http://") + address;
        if (isWeb(QUrl(withScheme, QUrl::StrictMode)))
            return withScheme;
    }
    return {};
}

bool isWebAddress(const QString& address) {
    return !webAddress(address).isEmpty();
}

bool Starter::openUrl(const QString& address) {
    const QString web = webAddress(address);
    return g_urlOpener && !web.isEmpty() ? g_urlOpener(web) : false;
}

void setUrlOpener(UrlOpener opener) {
    g_urlOpener = std::move(opener);
}

Starter& current() {
    return g_current ? *g_current : qtStarter();
}

void setCurrent(Starter* s) {
    g_current = s;
}

}  // namespace process
