#include "elaboration/frmVORTipoMovimento.h"

#include "engine/movements.h"
#include "platform/grid.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "shell/window_frame.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Mov = engine::Mov;

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.widthTwips = 9765, .heightTwips = 4785, .minimizeButton = false,
                                    .maximizeButton = false, .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORTipoMovimento::frmVORTipoMovimento(std::shared_ptr<wa::WorkArea> movimenti, QWidget* parent)
    : QDialog(parent), m_set(std::move(movimenti)) {
    shell::applyFrame(this, kFrame);
    setWindowTitle(QStringLiteral("VOR -Visualizzazione Movimenti"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    setFont(tahoma);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    cmdSelezione = new QPushButton(QStringLiteral("&Seleziona Tutto"), this);
    cmdDeseleziona = new QPushButton(QStringLiteral("&Deseleziona Tutto"), this);
    // Picture buttons with a smaller caption.
    tahoma.setPointSizeF(6.75);
    cmdSelezione->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    cmdDeseleziona->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    for (QPushButton* b : {cmdSelezione, cmdDeseleziona}) b->setFont(tahoma);
    top->addWidget(cmdSelezione, 0, 0);
    top->addWidget(cmdDeseleziona, 0, 1);
    auto box = [this] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setStyleSheet(QStringLiteral("background: #e0e0e0; color: #0000c0;"));
        return e;
    };
    txtMovimentiTotali = box();
    txtTotale = box();
    txtMovimentiSelezionati = box();
    txtMovimentiVisualizzati = box();
    // The upper band at the design's widths, so that the list keeps its 9765 twips.
    using modVORComune::toPixels;
    for (QPushButton* b : {cmdSelezione, cmdDeseleziona}) b->setFixedWidth(toPixels(1575));
    for (QLineEdit* e : {txtMovimentiTotali, txtMovimentiSelezionati, txtMovimentiVisualizzati}) e->setFixedWidth(toPixels(765));
    txtTotale->setFixedWidth(toPixels(1215));
    top->setHorizontalSpacing(4);
    Label2 = new QLabel(QStringLiteral("Importo Totale"), this);
    top->addWidget(new QLabel(QStringLiteral("Movimenti Totali"), this), 0, 2);
    top->addWidget(txtMovimentiTotali, 0, 3);
    top->addWidget(Label2, 0, 4);
    top->addWidget(txtTotale, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Movimenti Selezionati"), this), 1, 2);
    top->addWidget(txtMovimentiSelezionati, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Movimenti Visualizzati"), this), 1, 4);
    top->addWidget(txtMovimentiVisualizzati, 1, 5);
    outer->addLayout(top);
    auto* scelte1 = new QHBoxLayout;
    auto* scelte2 = new QHBoxLayout;
    auto* g1 = new QButtonGroup(this);
    auto* g2 = new QButtonGroup(this);
    const char* c1[3] = {"&Tutti i Movimenti", "Movimenti &Semplici", "Movimenti &CBX"};
    const char* c2[3] = {"&Movimenti Dare e Avere", "Solo Movimenti &Dare", "Solo Movimenti &Avere"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(c1[i]), this);
        Option2[i] = new QRadioButton(QString::fromUtf8(c2[i]), this);
        g1->addButton(Option1[i], i);
        g2->addButton(Option2[i], i);
        scelte1->addWidget(Option1[i]);
        scelte2->addWidget(Option2[i]);
    }
    Option1[0]->setToolTip(QStringLiteral("Visualizza i Movimenti imessi direttamente o estratti da Movimenti CBX "));
    Option2[0]->setToolTip(QStringLiteral("Visualizza tutti i Movimenti in Dare ed Avere"));
    Option2[1]->setToolTip(QStringLiteral("Visualizza i Movimenti in Dare (-)"));
    Option2[2]->setToolTip(QStringLiteral("Visualizza i soli Movimenti in Avere (+)"));
    Option1[0]->setChecked(true);
    Option2[1]->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("Visualizza solo i Movimenti Selezionati"), this);
    Check1->setLayoutDirection(Qt::RightToLeft);
    scelte1->addStretch();
    scelte2->addStretch();
    // Right, under the end of the second row, as designed: beside it the row would pass
    // the window's 9765 twips.
    auto* solo = new QHBoxLayout;
    solo->addStretch();
    solo->addWidget(Check1);
    outer->addLayout(scelte1);
    outer->addLayout(scelte2);
    outer->addLayout(solo);
    outer->setSpacing(2);

    grdDataGrid1 = new grid::DataGrid(this);
    std::vector<grid::Column> cols(8);
    cols[0].field = QStringLiteral("MvB_Stato");
    cols[0].checkBox = true;
    cols[0].width = 28;
    cols[1] = {.field = QStringLiteral("DataRuriridomento"), .caption = QStringLiteral("Data Contabile"), .mask = QStringLiteral("dd/mm/yyyy")};
    cols[2] = {.field = QStringLiteral("MvB_DataValuta"), .caption = QStringLiteral("Data Valuta"), .mask = QStringLiteral("dd/mm/yyyy")};
    cols[3] = {.field = QStringLiteral("MvB_VLImporto"), .caption = QStringLiteral("Importo  £"), .currency = grid::Currency::Lire};
    cols[4] = {.field = QStringLiteral("MvB_VEImporto"), .caption = QStringLiteral("Importo €"), .currency = grid::Currency::Euro};
    // The sign and the kind of row as pictures, in place of their values.
    cols[5] = {.field = QStringLiteral("MvB_Segno"), .width = 28,
               .pictures = {{vb::Variant(QStringLiteral("D")), grid::dotPicture(Qt::red, 9)},
                            {vb::Variant(QStringLiteral("A")), grid::dotPicture(QColor(0, 160, 0), 9)}}};
    cols[6] = {.field = QStringLiteral("Descrizione"), .caption = QStringLiteral("Descrizione"), .width = 260};
    cols[7] = {.field = QStringLiteral("MvB_CBX"), .width = 28,
               .pictures = {{vb::Variant(false), grid::dotPicture(Qt::gray, 5)},
                            {vb::Variant(true), grid::dotPicture(QColor(0, 0, 255), 9)}}};
    for (int i = 1; i < 8; ++i) cols[i].locked = true;
    grdDataGrid1->setColumns(cols);
    shell::fitHeadings(*grdDataGrid1);  // every heading whole
    grdDataGrid1->setAllowEdits(true);
    outer->addWidget(grdDataGrid1, 1);

    if (m_set) {
        // Views of every extracted row, the parts of complex closing movements included,
        // whatever the caller's own filter shows; that filter stays while the list is open.
        m_tutti = std::make_shared<wa::WorkArea>(m_set->clone());
        m_lista = std::make_shared<wa::WorkArea>(m_set->clone());
    }
    connect(cmdSelezione, &QPushButton::clicked, this, [this] { FiltraSet(TiM, true); });
    connect(cmdDeseleziona, &QPushButton::clicked, this, [this] { FiltraSet(TiM, false); });
    connect(g1, &QButtonGroup::idClicked, this, [this] { Filtra(); });
    connect(g2, &QButtonGroup::idClicked, this, [this] { Filtra(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Filtra(); });
    connect(grdDataGrid1, &grid::DataGrid::afterColUpdate, this, [this](int) { conta(); });
}

frmVORTipoMovimento::~frmVORTipoMovimento() = default;

bool frmVORTipoMovimento::event(QEvent* e) {
    // Each activation counts and filters again: a row whose mark changed leaves or joins
    // the list then.
    if (e->type() == QEvent::WindowActivate) Filtra();
    return QDialog::event(e);
}

// The list has no cancel button: Esc leaves it open.
void frmVORTipoMovimento::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmVORTipoMovimento::done(int result) {
    if (m_set) m_set->clearFilter();
    QDialog::done(result);
}

void frmVORTipoMovimento::Carica() {
    switch (TiM) {
    case 2:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Competenze Bancarie (2)'"));
        Label2->setText(QStringLiteral("Totale Competenze"));
        break;
    case 3:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Spese (3)'"));
        Label2->setText(QStringLiteral("Totale Spese"));
        break;
    case 7:
        setWindowTitle(QStringLiteral("VOR - Selezione Movimenti Tipo 'Comm. Max Scoperto (7)'"));
        Label2->setText(QStringLiteral("Totale Commissioni"));
        break;
    default:
        break;
    }
    modVORComune::Form_Centra(this, false);
    Filtra();
}

// Counts and the total cover every movement of the type, whatever the list shows.
void frmVORTipoMovimento::conta() {
    int totali = 0, selezionati = 0;
    Totale = 0;
    if (m_tutti) {
        const bool lire = support::Ambiente().ValutaLire();
        const int fImporto = lire ? Mov::MvB_VLImporto : Mov::MvB_VEImporto;
        for (int pos = 0; pos < m_tutti->recordCount(); ++pos) {
            const wa::RowRef r = m_tutti->rowAt(pos);
            if (r.getInt(Mov::MvB_TipoOperazione) != TiM) continue;
            ++totali;
            if (!r.getBool(Mov::MvB_Stato)) continue;
            ++selezionati;
            Totale += r.getText(Mov::MvB_Segno) == u"D" ? r.getDouble(fImporto) : -r.getDouble(fImporto);
        }
        const support::Ambiente env;
        txtTotale->setText(vb::Format(Totale, lire ? env.FormatoLire() : env.FormatoEuro()));
    }
    txtMovimentiTotali->setText(QString::number(totali));
    txtMovimentiSelezionati->setText(QString::number(selezionati));
    MovimentiOFF = totali - selezionati;
}

void frmVORTipoMovimento::Filtra() {
    const shell::Hourglass busy;
    conta();
    if (!m_lista) return;
    const int tipo = TiM;
    const bool soloSelezionati = Check1->isChecked();
    const int cbx = Option1[1]->isChecked() ? 0 : Option1[2]->isChecked() ? 1 : -1;
    const int segno = Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0;
    m_lista->setFilter([=](const wa::RowRef& r) {
        if (r.getInt(Mov::MvB_TipoOperazione) != tipo) return false;
        if (soloSelezionati && !r.getBool(Mov::MvB_Stato)) return false;
        if (cbx == 0 && r.getBool(Mov::MvB_CBX)) return false;
        if (cbx == 1 && !r.getBool(Mov::MvB_CBX)) return false;
        if (segno == 1 && r.getText(Mov::MvB_Segno) != u"D") return false;
        if (segno == 2 && r.getText(Mov::MvB_Segno) == u"D") return false;
        return true;
    });
    grdDataGrid1->setWorkArea(m_lista);
    shell::GrigliaFormatta(*grdDataGrid1);
    txtMovimentiVisualizzati->setText(QString::number(m_lista->recordCount()));
}

void frmVORTipoMovimento::FiltraSet(int tipo, bool stato) {
    if (!m_tutti) return;
    const shell::Hourglass busy;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int cbx = Option1[1]->isChecked() ? 0 : Option1[2]->isChecked() ? 1 : -1;
    for (int pos = 0; pos < m_tutti->recordCount(); ++pos) {
        const wa::RowRef r = m_tutti->rowAt(pos);
        if (r.getInt(Mov::MvB_TipoOperazione) != tipo) continue;
        const bool isCbx = r.getBool(Mov::MvB_CBX);
        if ((cbx == 0 && isCbx) || (cbx == 1 && !isCbx)) continue;
        m_tutti->setValueAt(pos, Mov::MvB_Stato, vb::Variant(stato));
    }
    Filtra();
}
