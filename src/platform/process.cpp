#include "platform/process.h"

#include <QProcess>

#include <utility>

namespace process {

namespace {

class QtStarter : public Starter {
public:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder) override {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

QtStarter& qtStarter() {
    static QtStarter s;
    return s;
}

Starter* g_current = nullptr;
UrlOpener g_urlOpener;

}  // namespace

bool Starter::openUrl(const QString& address) {
    return g_urlOpener ? g_urlOpener(address) : false;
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
