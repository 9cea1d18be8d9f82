#include "movements/frmVORMoviStampa.h"

#include "engine/date_limits.h"
#include "engine/movement_types.h"
#include "movements/bar_progress.h"
#include "movements/listing_data.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "schema/date_bounds.h"
#include "shell/modVORComune.h"
#include "shell/option_buttons.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

std::vector<grid::Column> listColumns(bool types) {
    std::vector<grid::Column> cols(4);
    cols[0].caption = QStringLiteral("T.O.");
    cols[1].caption = QStringLiteral("Descrizione Operazione");
    cols[2].caption = QStringLiteral("S");
    cols[3].caption = QStringLiteral("N");
    cols[1].field = QStringLiteral("Descrizione");
    cols[2].field = QStringLiteral("Selezionato");
    cols[2].checkBox = true;
    cols[2].align = Qt::AlignCenter;
    if (types) {
        cols[0].field = QStringLiteral("Codice");
        cols[3].field = QStringLiteral("TIM_ID");
    }
    cols[0].width = 50;
    cols[1].width = 230;
    cols[2].width = 30;
    cols[3].width = 36;
    for (int c : {0, 1, 3}) cols[std::size_t(c)].locked = true;
    return cols;
}

constexpr shell::WindowFrame kFrame{.minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnMain};

}  // namespace

frmVORMoviStampa::frmVORMoviStampa(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORMoviStampa"));
    setWindowTitle(QStringLiteral("VOR - Limiti di Stampa Movimenti"));

    Frame1 = new QGroupBox(this);
    auto* dates = new QGridLayout;
    for (int k = 0; k < 2; ++k) {
        DTPicker1[k] = new datepicker::DTPicker(Frame1);
        DTPicker1[k]->setObjectName(QStringLiteral("DTPicker1_%1").arg(k));
        DTPicker1[k]->setMinDate(schema::kFirstAcceptedDate);
        DTPicker1[k]->setMaxDate(schema::kLastAcceptedDate);
        dates->addWidget(new QLabel(k == 0 ? QStringLiteral("Data Inizio") : QStringLiteral("Data Fine"), Frame1), 0, k);
        dates->addWidget(DTPicker1[k], 1, k);
        // Only the calendar's close-up sets OK: a date typed leaves it as it stands.
        connect(DTPicker1[k], &datepicker::DTPicker::CloseUp, this, [this] { dateChiuse(); });
    }
    Option1 = new shell::OptionButtons(
        {QStringLiteral("Data &Contabile"), QStringLiteral(" Data &Valuta"), QStringLiteral(" Data &Disponibilità")}, Frame1);
    Check1 = new QCheckBox(QStringLiteral("Tabulato Compatto"), Frame1);
    Check1->setChecked(true);
    ProgressBar1 = new QProgressBar(Frame1);
    ProgressBar1->hide();
    cmdOK = new QPushButton(QStringLiteral("&OK"), Frame1);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* f1 = new QVBoxLayout(Frame1);
    f1->addLayout(dates);
    f1->addWidget(Option1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check1);
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    f1->addLayout(bottom);
    f1->addWidget(ProgressBar1);

    Frame4 = new QGroupBox(QStringLiteral(" Tipi di Operazione da Escludere "), this);
    TDBGrid1 = new grid::DataGrid(Frame4);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setColumns(listColumns(true));
    (new QVBoxLayout(Frame4))->addWidget(TDBGrid1);
    Frame2 = new QGroupBox(QStringLiteral(" Causali da Includere "), this);
    TDBGrid2 = new grid::DataGrid(Frame2);
    TDBGrid2->setObjectName(QStringLiteral("TDBGrid2"));
    TDBGrid2->setColumns(listColumns(false));
    (new QVBoxLayout(Frame2))->addWidget(TDBGrid2);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(Frame1);
    outer->addWidget(Frame4, 1);
    outer->addWidget(Frame2, 1);

    connect(Option1, &shell::OptionButtons::clicked, this, [this](int k) { nTipo = short(k); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    shell::applyFrame(this, kFrame);
}

frmVORMoviStampa::~frmVORMoviStampa() = default;

void frmVORMoviStampa::showEvent(QShowEvent* event) {
    if (!m_loaded) Form_Load();
    QDialog::showEvent(event);
}

void frmVORMoviStampa::Form_Load() {
    m_loaded = true;
    ok = false;
    support::Ambiente env;
    const db::ConnectionPtr conto = env.ConnConto();
    vb::Date primo = DTPicker1[0]->Value(), ultimo = DTPicker1[1]->Value();
    long numero = 0;
    const bool letti = engine::DateLimite_Contabili(conto.get(), prompt::current(), primo, ultimo, numero, {}, {},
                                                    QStringLiteral("Estrazione Date Limite Movimenti"));
    if (!letti) numero = 0;  // after the box nothing can be listed
    cmdOK->setEnabled(numero > 0);
    if (numero > 0) {
        DTPicker1[0]->setValue(primo);
        DTPicker1[1]->setValue(ultimo);
    }
    // A listing number without a layout of its own keeps the dialog as designed.
    const bool designed = nStampa < 0 || nStampa > 2;
    const bool byType = nStampa == 0 || designed;
    Option1->button(2)->setVisible(byType);
    Check1->setVisible(byType);
    if (!byType) Check1->setChecked(false);
    Frame4->setVisible(byType);
    Frame2->setVisible(nStampa == 1 || designed);
    try {
        if (nStampa == 0) {
            setWindowTitle(QStringLiteral("VOR - Stampa per Tipo Movimento"));
            db::ConnectionPtr interno = env.ConnInterno();
            if (interno) m_list = std::make_shared<wa::WorkArea>(engine::TipoMovimenti_Carica(*interno));
            TDBGrid1->setWorkArea(m_list);
        } else if (nStampa == 1) {
            setWindowTitle(QStringLiteral("VOR - Stampa per Causale"));
            if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
            // A failed read keeps the rows read before it: "OK" then writes those, and
            // the listing never picks its causals from the table an earlier one left.
            m_list = std::make_shared<wa::WorkArea>(movimenti::WorkAreaCausaliStampa());
            try {
                movimenti::Causali_Leggi(*conto, *m_list);
            } catch (const vb::Error& e) {
                prompt::showError(e, QStringLiteral("Lettura Tabella Causali"));
            }
            TDBGrid2->setWorkArea(m_list);
        } else if (nStampa == 2) {
            setWindowTitle(QStringLiteral("VOR - Stampa Competenze Dettagliate"));
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORMoviStampa"));
    }
    Option1->choose(0);
    nTipo = 0;
    // Hidden frames leave no room behind: the dialog fits what its layout shows.
    layout()->activate();
    if (byType || nStampa == 1 || designed) resize(std::max(sizeHint().width(), 420), 560);
    else resize(std::max(sizeHint().width(), 420), minimumSizeHint().height());
    modVORComune::Form_Centra(this, true);  // again, now that the layout has its size
}

void frmVORMoviStampa::dateChiuse() {
    cmdOK->setEnabled(DTPicker1[0]->Value() <= DTPicker1[1]->Value());
}

void frmVORMoviStampa::cmdOK_Click() {
    if (!TDBGrid1->commitEdit() || !TDBGrid2->commitEdit())
        return;  // the refused cell stays in edit: nothing is printed without it
    di = DTPicker1[0]->Value();
    df = DTPicker1[1]->Value();
    sTipo = QStringLiteral(" ");
    const int scelta = Option1->chosen();
    support::Ambiente env;
    const db::ConnectionPtr conto = env.ConnConto();
    if (nStampa == 0 && m_list) sTipo = engine::TipoMovimenti_Selezione(*m_list);
    // What the listing prints, read as every run reads it, before anything is written for
    // it; the sort by availability date reads and checks the same movements itself.
    if (nStampa >= 0 && nStampa <= 2 && !(nStampa == 0 && scelta == 2)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
            movimenti::Tabulato_Controlla(*conto, *env.internalConnection(), nStampa, scelta, di, df, sTipo);
        } catch (const vb::Error& e) {
            QApplication::restoreOverrideCursor();
            prompt::showError(e, QStringLiteral("Lettura Movimenti da Stampare"));
            return;  // the dialog stays open: nothing printed from what cannot be read
        }
        QApplication::restoreOverrideCursor();
    }
    if (nStampa == 0 && m_list) {
        if (scelta == 2) {
            // The bar's moves hold clicks and keys back: a second "OK" would empty and refill
            // the sort table inside this filling, and the dialog closed by its close box
            // meanwhile would still end on "OK", the listing printed all the same.
            movimenti::BarProgress bar(ProgressBar1);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents();  // the pointer shows before the movements are read
            try {
                if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
                movimenti::DataDisponibilita_Ordina(*conto, di, df, sTipo, bar);
            } catch (const vb::Error& e) {
                bar.finished();
                QApplication::restoreOverrideCursor();
                prompt::showError(e, QStringLiteral("Ordinamento per Data Disponibilita\r\n"));
                // The dialog stays open: the listing would print the sort table's old rows as this period's.
                return;
            }
            QApplication::restoreOverrideCursor();
        }
    } else if (nStampa == 1 && m_list) {
        try {
            if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase di conto aperto"));
            movimenti::CausaliPrint_Scrivi(*conto, *m_list);
        } catch (const vb::Error& e) {
            prompt::showError(e, QStringLiteral("Scrittura Tabella Causali per Stampa"));
            // The dialog stays open: the listing would pick its causals from an old or half-written table.
            return;
        }
    }
    nCompatto = Check1->isChecked() ? -1 : 0;
    nTipo = short(scelta == 0 ? 0 : scelta == 1 ? 1 : 2);
    ok = true;
    accept();
}
