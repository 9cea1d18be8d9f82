#include "database/frmVORServizi.h"

frmVORServizi::frmVORServizi(QWidget* parent) : SideWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmVORServizi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VOR - Servizi ed Impostazioni"));
    resize(600, 400);
}
