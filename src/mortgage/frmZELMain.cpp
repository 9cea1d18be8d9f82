#include "mortgage/frmZELMain.h"

#include "shell/frmVORSplash.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<frmZELMain> g_instance;
}

frmZELMain::frmZELMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmZELMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZEL - Dunesco"));
    resize(1051, 491);  // 15765 x 7365 twips
}

QWidget* frmZELMain::open() {
    if (!g_instance)
        g_instance = new frmZELMain;
    g_instance->show();
    g_instance->raise();
    g_instance->activateWindow();
    return g_instance;
}

void frmZELMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        frmVORSplash::Show();
}
