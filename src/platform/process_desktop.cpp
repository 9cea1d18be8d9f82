#include "platform/process_desktop.h"

#include "platform/process.h"

#include <QDesktopServices>
#include <QUrl>

namespace process {

void useDesktop() {
    setUrlOpener([](const QString& address) { return QDesktopServices::openUrl(QUrl(address)); });
}

}  // namespace process
