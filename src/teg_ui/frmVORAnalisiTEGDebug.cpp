#include "teg_ui/frmVORAnalisiTEGDebug.h"

#include "platform/grid.h"
#include "support/ambiente.h"
#include "teg/day_rows.h"

#include <QVBoxLayout>

frmVORAnalisiTEGDebug::frmVORAnalisiTEGDebug(QWidget* parent) : QDialog(parent) {
    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setAllowEdits(false);
    auto* l = new QVBoxLayout(this);
    l->addWidget(TDBGrid1);
    resize(1000, 560);
}

void frmVORAnalisiTEGDebug::setRows(wa::WorkArea rows) {
    namespace G = teg::G;
    setWindowTitle(QStringLiteral("Dettaglio Calcolo ") + Titolo);
    m_rows = std::make_shared<wa::WorkArea>(std::move(rows));
    // The capitalised interest only where more than one row carries a capitalisation.
    int capitalisations = 0;
    const int cap = m_rows->field(G::name(G::XXX_Capitalizzazione));
    for (int i = 0; i < m_rows->recordCount(); ++i)
        if (m_rows->rowAt(i).getDouble(cap) != 0) ++capitalisations;
    const support::Ambiente env;
    const QString amounts = bValuta ? env.FormatoLire() : env.FormatoEuro();
    const auto pick = [this](int lire, int euro) { return G::name(bValuta ? lire : euro); };
    std::vector<grid::Column> cols;
    const auto add = [&cols](const QString& field, const char* caption, const QString& mask, int width) {
        grid::Column c;
        c.field = field;
        c.caption = QString::fromUtf8(caption);
        c.mask = mask;
        c.width = width;
        c.locked = true;
        if (!mask.isEmpty()) c.align = Qt::AlignRight;
        cols.push_back(c);
    };
    add(G::name(G::XXX_DataValuta), "Data", {}, 90);
    add(pick(G::XXX_VLTotali, G::XXX_VETotali), "Movimenti\ndel Giorno", amounts, 110);
    add(pick(G::XXX_VLSaldiNC, G::XXX_VESaldiNC), "Saldo senza\nCapitalizzazione", amounts, 120);
    if (capitalisations >= 2)
        add(pick(G::XXX_VLInteressiCap, G::XXX_VEInteressiCap), "Interessi\nCapitalizzati", {}, 110);
    add(pick(G::XXX_VLSaldi, G::XXX_VESaldi), "Saldo", amounts, 120);
    add(G::name(G::XXX_Giorni), "Giorni\nValuta", QStringLiteral("0"), 60);
    add(pick(G::XXX_VLNumeriD, G::XXX_VENumeriD), "Numeri\nDebitori", amounts, 130);
    add(pick(G::XXX_VLNumeriC, G::XXX_VENumeriC), "Numeri\nCreditori", amounts, 130);
    add(G::name(G::XXX_PInteresseD), "Tasso\nDebito", QStringLiteral("##0.0000"), 70);
    add(G::name(G::XXX_PInteresseC), "Tasso\nCredito", QStringLiteral("##0.0000"), 70);
    add(pick(G::XXX_VLInteresseD, G::XXX_VEInteresseD), "Interessi\nDebito", amounts, 110);
    add(pick(G::XXX_VLInteresseC, G::XXX_VEInteresseC), "Interessi\nCredito", amounts, 110);
    TDBGrid1->setWorkArea(m_rows);
    TDBGrid1->setColumns(cols);
    if (m_rows->recordCount() > 0) TDBGrid1->setCurrentRow(m_rows->recordCount() - 1);
}
