#include "recalculation/period_grid_ui.h"

#include "engine/date_limits.h"
#include "platform/commit_step.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/beep_prompt.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QApplication>

namespace recalc {

namespace P = periodi;

namespace {

db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

}  // namespace

PeriodGrid::PeriodGrid(grid::DataGrid* g, vb::Date& inizio, vb::Date& fine, QObject* parent, bool soloGenerali)
    : QObject(parent), m_grid(g), m_inizio(inizio), m_fine(fine), m_soloGenerali(soloGenerali) {
    connect(g, &grid::DataGrid::beforeRowColChange, this, [this](bool& cancel) { verificaCella(cancel); });
    connect(g, &grid::DataGrid::afterColUpdate, this, [this](int col) { dopoAggiornamento(col); });
    connect(g, &grid::DataGrid::rowDoubleClicked, this, [this](int row) { eliminazione(row); });
    connect(g, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) { invio(key); });
    connect(g, &grid::DataGrid::focusGained, this, [this] { Edit(); });
    connect(g, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        if (col == P::ColStato && m_grid->currentRow() >= 0)
            text = modVORMain::Stato_Descrizione(int(m_grid->value(P::ColStato).toLongLong()));
    });
    connect(g, &grid::DataGrid::dataError, this, [](long number, const QString&, bool& show) {
        if (number == 6156) show = false;
    });
    connect(g, &grid::DataGrid::dropDownClosed, this, [this](int col, bool chosen) { sceltaTabella(col, chosen); });
    // The button of a table cell opens the list of rate tables, as F4 does.
    connect(g, &grid::DataGrid::cellButtonClicked, this, [this](int, int col) {
        if (col == P::ColTabellaD || col == P::ColTabellaC) m_grid->openDropDown();
    });
}

void PeriodGrid::caricaTabelle() {
    try {
        P::TabelleTassi_Carica(conto(), *support::Ambiente().internalConnection(), m_tabelle, m_soloGenerali);
    } catch (const vb::Error&) {
        // No box: the list keeps the tables read before the failure, "Nessun Criterio"
        // first, and the grid still loads.
        if (!m_tabelle) m_tabelle = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
                            {QStringLiteral("Descrizione"), wa::FieldType::Text, 64},
                            {QStringLiteral("ID"), wa::FieldType::Int64},
                            {QStringLiteral("Codice"), wa::FieldType::Text, 12}});
    }
}

void PeriodGrid::Periodi_Leggi() {
    const shell::Hourglass clessidra;  // also over the boxes of the read
    try {
        // The booking limits are read only for the default periods of an empty schedule.
        vb::Date primo = m_inizio, ultimo = m_fine;
        bool limitiLetti = false;
        const auto primaRegistrazione = [&] {
            long numero = 0;
            engine::DateLimite_Contabili(support::Ambiente().ConnConto().get(), prompt::current(), primo, ultimo,
                                         numero);
            limitiLetti = true;
            return primo;
        };
        const bool modificati = m_schedule.modificati;
        m_schedule = P::Periodi_Leggi(conto(), *support::Ambiente().internalConnection(), *m_tabelle,
                                      primaRegistrazione, prompt::current());
        m_schedule.modificati = m_schedule.modificati || modificati;
        if (limitiLetti) {
            m_inizio = primo;
            m_fine = ultimo;
        }
        auto list = std::make_shared<grid::DropDownList>();
        list->area = m_tabelle;
        list->valueField = QStringLiteral("Descrizione");
        list->columns.resize(3);
        list->columns[0].field = QStringLiteral("Descrizione");
        list->columns[0].caption = QStringLiteral("Tabelle Tassi");
        list->columns[0].width = modVORComune::toPixels(3500);
        list->columns[1].field = QStringLiteral("ID");
        list->columns[1].caption = QStringLiteral("ID");
        list->columns[2].field = QStringLiteral("Codice");
        list->columns[2].caption = QStringLiteral("Codice");
        std::vector<grid::Column> cols(11);
        const char* fields[] = {"XXX_GGInizio",   "XXX_MMInizio",   "XXX_AAInizio",   "XXX_TabellaDDesc",
                                "XXX_TabellaCDesc", "",             "XXX_DataInizio", "XXX_IDTabellaD",
                                "XXX_IDTabellaC", "XXX_CodTabellaD", "XXX_CodTabellaC"};
        const char* captions[] = {"GG", "MM", "ANNO", "Criterio di Ricalcolo Tassi Debitori",
                                  "Criterio di Ricalcolo Tassi Creditori", "S", "Data Inizio", "ID P", "ID C",
                                  "Codice Passive", "Codice Attive"};
        const int widths[] = {450, 450, 700, 4200, 4200, 400, 1300, 800, 800, 1400, 1400};
        for (int i = 0; i < 11; ++i) {
            cols[i].field = QLatin1String(fields[i]);
            cols[i].caption = QString::fromUtf8(captions[i]);
            cols[i].width = modVORComune::toPixels(widths[i]);
        }
        cols[P::ColTabellaD].list = list;
        cols[P::ColTabellaC].list = list;
        cols[P::ColTabellaD].button = cols[P::ColTabellaC].button = true;
        cols[P::ColStato].rowState = true;
        cols[P::ColStato].pictures = grid::rowStatePictures();
        cols[P::ColStato].align = Qt::AlignCenter;
        cols[P::ColDataInizio].locked = true;
        for (int i = P::ColIDD; i <= P::ColCodC; ++i) cols[i].visible = false;
        m_grid->setColumns(cols);
        m_grid->setWorkArea(m_schedule.periodi);
        shell::GrigliaFormatta(*m_grid);
        Edit();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Tabella Ricalcolo"));
    }
}

void PeriodGrid::AddNew() {
    // What is typed or pending in the window passes before a period is added.
    if (!commitstep::commitTyped(m_grid->window())) return;
    m_aggiuntaRiga = true;
    m_modificaGriglia = false;
    const int pos = P::AddNew(m_schedule, *support::Ambiente().internalConnection(), *m_tabelle, prompt::current());
    m_grid->syncReloaded();
    m_grid->setAllowEdits(true);
    m_grid->placeCursor(pos, P::ColGG);
}

void PeriodGrid::Edit() {
    m_modificaGriglia = true;
    m_aggiuntaRiga = false;
    m_grid->setAllowEdits(true);
    if (m_schedule.periodi->recordCount() == 0) AddNew();
    // Refused, the cell left keeps the keyboard, where it is.
    (void)m_grid->setCurrentColumn(P::ColGG);
}

void PeriodGrid::verificaCella(bool& cancel) {
    const int row = m_grid->currentRow(), col = m_grid->currentColumn();
    if (row < 0) return;
    std::array<QString, 3> testi;
    for (int c = 0; c < 3; ++c) testi[c] = c == col ? m_grid->currentCellText() : m_grid->text(c);
    shell::BeepBeforeBox conBeep(prompt::current());  // a refusal beeps, then shows its box
    const P::CellaEsito e = P::Periodi_VerificaCella(col, testi, m_inizio, m_fine, conBeep);
    if (e.nuovoTesto) m_grid->setCurrentCellText(*e.nuovoTesto);
    cancel = e.rifiuta;
    if (e.rifiuta) {
        if (e.prossimaColonna >= 0) m_grid->placeCursor(row, e.prossimaColonna);  // the check's own move
        m_grid->editCurrentCell();
    } else if (e.data && *e.data != m_schedule.periodi->rowAt(row).getDate(P::XXX_DataInizio)) {
        // Only a start that moves is written: a part passed over leaves the row as read.
        m_schedule.periodi->setValueAt(row, P::XXX_DataInizio, *e.data);
        m_schedule.modificati = true;
    }
    m_grid->selectCellText(0, m_grid->currentCellText().size());
}

void PeriodGrid::dopoAggiornamento(int col) {
    wa::WorkArea& w = *m_schedule.periodi;
    const int row = m_grid->currentRow();
    if (row < 0) return;
    const wa::RowStatus stato = w.rowAt(row).status();
    if (col == P::ColTabellaD && stato == wa::StatusNew) {
        // A new row's credit side follows its debit side until set on its own.
        w.setValueAt(row, P::XXX_TabellaCDesc, w.rowAt(row).value(P::XXX_TabellaDDesc));
        w.setValueAt(row, P::XXX_IDTabellaC, w.rowAt(row).value(P::XXX_IDTabellaD));
        w.setValueAt(row, P::XXX_CodTabellaC, w.rowAt(row).value(P::XXX_CodTabellaD));
    }
    if (col == P::ColTabellaC && stato == wa::StatusNew) w.setStatusAt(row, wa::StatusChanged);
    if (stato == wa::StatusRead || stato == wa::StatusDeleted) w.setStatusAt(row, wa::StatusChanged);
    m_schedule.modificati = true;
    m_grid->syncReloaded();  // within the commit of the cell
    m_grid->selectCellText(0, m_grid->currentCellText().size());
}

void PeriodGrid::eliminazione(int row) {
    if (!m_grid->allowEdits() || row < 0) return;
    wa::WorkArea& w = *m_schedule.periodi;
    if (w.rowAt(row).status() == wa::StatusDeleted) {
        w.setStatusAt(row, wa::StatusChanged);
    } else {
        QApplication::beep();
        const QString text = QStringLiteral("Attenzione !!\r\nQuesta Operazione Elimina il Periodo ") +
                             w.rowAt(row).getDate(P::XXX_DataInizio).toString() +
                             QStringLiteral("\r\nConferma Eliminazione ?\r\n(Il Periodo potrà essere Ripristinato "
                                            "prima del Salvataggio su Disco)");
        if (prompt::current().message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"), text,
                                      1) != prompt::Yes)
            return;
        m_grid->dropRowCells(row);  // the period goes without what is typed or pending in it
        w.setStatusAt(row, wa::StatusDeleted);
    }
    m_schedule.modificati = true;
    // Refused, the cell left keeps the keyboard; the rows show their new state all the same.
    (void)m_grid->syncFromWorkArea();
}

void PeriodGrid::invio(int& key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (m_grid->currentColumn() != P::ColStato || !(m_aggiuntaRiga || m_modificaGriglia)) return;
    key = 0;
    // The period confirmed is a verb: whatever is typed or pending in the window passes first.
    if (!commitstep::commitTyped(m_grid->window()) || !m_grid->commitEdit()) return;
    bool cancel = false;
    verificaCella(cancel);
    if (cancel) return;
    wa::WorkArea& w = *m_schedule.periodi;
    w.setAbsolutePosition(m_grid->currentRow());
    const wa::WorkArea::Bookmark b = w.bookmark();
    w.sort({{P::XXX_DataInizio}});
    w.gotoBookmark(b);
    if (m_aggiuntaRiga) w.moveLast();
    const int next = w.absolutePosition() + 1;
    m_grid->syncReloaded();
    if (next >= w.recordCount()) {
        AddNew();
    } else {
        m_grid->placeCursor(next);
    }
}

void PeriodGrid::sceltaTabella(int col, bool chosen) {
    if (!chosen) return;
    const int row = m_grid->currentRow();
    if (row < 0 || m_tabelle->eof() || m_tabelle->bof()) return;
    wa::WorkArea& w = *m_schedule.periodi;
    if (col == P::ColTabellaD) {
        w.setValueAt(row, P::XXX_IDTabellaD, m_tabelle->getInt(P::ID));
        w.setValueAt(row, P::XXX_CodTabellaD, m_tabelle->getText(P::Codice));
        // The choice is stored at once, so a new row's credit side follows it now and the
        // grid shows what a save would store.
        // Refused, the chosen text stays in edit for the user to mend: nothing more is done with it.
        if (w.rowAt(row).status() == wa::StatusNew && !m_grid->commitEdit()) return;
    } else if (col == P::ColTabellaC) {
        w.setValueAt(row, P::XXX_IDTabellaC, m_tabelle->getInt(P::ID));
        w.setValueAt(row, P::XXX_CodTabellaC, m_tabelle->getText(P::Codice));
    }
    QCoreApplication::processEvents();  // the grid redraws the choice
}

}  // namespace recalc
