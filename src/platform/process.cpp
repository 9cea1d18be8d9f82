#include "platform/process.h"

#include <QProcess>
#include <QUrl>

#include <signal.h>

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
};

QtStarter& qtStarter() {
    static QtStarter s;
    return s;
}

Starter* g_current = nullptr;
UrlOpener g_urlOpener;

}  // namespace

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme.compare(u"http", Qt::CaseInsensitive) == 0 || scheme.compare(u"https", Qt::CaseInsensitive) == 0);
}

bool Starter::openUrl(const QString& address) {
    return g_urlOpener && isWebAddress(address) ? g_urlOpener(address) : false;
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
