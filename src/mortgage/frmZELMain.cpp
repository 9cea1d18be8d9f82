#include "mortgage/frmZELMain.h"

frmZELMain::frmZELMain(QWidget* parent) : SideWindow(parent) {
    setObjectName(QStringLiteral("frmZELMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZEL - Dunesco"));
    resize(1051, 491);  // 15765 x 7365 twips
}

void frmZELMain::refreshLoaded() {}
