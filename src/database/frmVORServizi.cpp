#include "database/frmVORServizi.h"

#include "shell/frmVORSplash.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
QPointer<frmVORServizi> g_instance;
}

frmVORServizi::frmVORServizi(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmVORServizi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VOR - Servizi ed Impostazioni"));
    resize(600, 400);
}

QWidget* frmVORServizi::open() {
    if (!g_instance)
        g_instance = new frmVORServizi;
    g_instance->show();
    g_instance->raise();
    g_instance->activateWindow();
    return g_instance;
}

void frmVORServizi::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted())
        frmVORSplash::Show();
}
