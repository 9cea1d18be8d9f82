#include "elaboration/frmVORRiepilogoSel.h"

#include "shell/modVORComune.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

#include <algorithm>

namespace {
// The chosen option reads red, the other blue.
const char* const kScelto = "color: #c00000; font-weight: bold;";
const char* const kNonScelto = "color: #0000c0;";
}  // namespace

frmVORRiepilogoSel::frmVORRiepilogoSel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Selezione Riepilogo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QGridLayout(this);
    Option1[0] = new QPushButton(QStringLiteral("Riepilogo &Totali "), this);
    Option1[1] = new QPushButton(QStringLiteral("Riepilogo &Estratto Conto"), this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setDefault(true);
    cmdOK->setMinimumHeight(60);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setCheckable(true);
        // Wide enough for the chosen option's bold caption.
        QFont bold = Option1[i]->font();
        bold.setBold(true);
        Option1[i]->setMinimumWidth(
            std::max(160, QFontMetrics(bold).horizontalAdvance(Option1[i]->text().remove(QLatin1Char('&'))) + 24));
        group->addButton(Option1[i], i);
        layout->addWidget(Option1[i], i, 0);
    }
    layout->addWidget(cmdOK, 0, 1, 2, 1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { Option1_Click(id); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    Option1[1]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[0]->setChecked(true);
    Option1_Click(0);
    adjustSize();
    setFixedSize(sizeHint());
    modVORComune::Form_Centra(this, true);
}

void frmVORRiepilogoSel::Option1_Click(int index) {
    Option1[iReport]->setStyleSheet(QString::fromLatin1(kNonScelto));
    Option1[index]->setStyleSheet(QString::fromLatin1(kScelto));
    Option1[index]->setChecked(true);
    iReport = index;
}

void frmVORRiepilogoSel::cmdOK_Click() {
    ok = true;
    accept();
}
