#include "platform/process.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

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

}  // namespace

bool Starter::openUrl(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

Starter& current() {
    return g_current ? *g_current : qtStarter();
}

void setCurrent(Starter* s) {
    g_current = s;
}

}  // namespace process
