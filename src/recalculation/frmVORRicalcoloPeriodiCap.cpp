#include "recalculation/frmVORRicalcoloPeriodiCap.h"

#include "platform/commit_step.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/beep_prompt.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace K = recalc::capitalizzazione;

namespace {

const char* const kHelp[] = {
    "Inserire per ogni periodo di capitalizzazione la data (Mese ed Anno) di ",
    "Fine del Periodo. La data di Inizio è calcolata automaticamente a partire ",
    "dalla data del primo movimento immesso o a partire dalla data di fine del ",
    "periodo precedente.",
    "Nel caso la data di fine periodo non coincidesse con una data utile per ",
    "la capitalizzazione (Trimestre, Semestre, Anno), la capitalizzazione partirà ",
    "dal prossimo periodo utile. ",
    "Ai fini del calcolo sarà comunque considerato il periodo immesso. ",
    "Dopo l'immissione di ogni periodo, confermarlo premendo 'Invio'. ",
    "La capitalizzazione scelta per l'ultimo periodo immesso è applicata fino ",
    "alla data dell'ultimo movimento.",
};

std::vector<grid::Column> columns() {
    using modVORComune::toPixels;
    std::vector<grid::Column> c(5);
    c[K::ColData].field = QStringLiteral("XXX_DataRuriridomento");
    c[K::ColData].caption = QStringLiteral("Data Variazione");
    c[K::ColData].visible = false;
    c[K::ColMese].field = QStringLiteral("XXX_MesePartenza");
    c[K::ColMese].caption = QStringLiteral("MM");
    c[K::ColMese].width = toPixels(600);
    c[K::ColAnno].field = QStringLiteral("XXX_AnnoPartenza");
    c[K::ColAnno].caption = QStringLiteral("AA");
    c[K::ColAnno].width = toPixels(800);
    c[K::ColCodice].field = QStringLiteral("XXX_Capitalizzazione");
    c[K::ColCodice].caption = QStringLiteral("Periodicità Capitalizzazione");
    c[K::ColCodice].width = toPixels(2600);
    for (int code = 0; code <= 3; ++code) {
        c[K::ColCodice].valueTexts.push_back({code, K::testoPeriodicita(code)});
        c[K::ColCodice].dropDown << K::testoPeriodicita(code);
    }
    c[K::ColStato].caption = QStringLiteral("S");
    c[K::ColStato].rowState = true;
    c[K::ColStato].pictures = grid::rowStatePictures();
    c[K::ColStato].align = Qt::AlignCenter;
    c[K::ColStato].width = toPixels(400);
    return c;
}

// Its frame as designed: closed from its title bar only; centred over the main window
// when it opens.
constexpr shell::WindowFrame kFrame{.widthTwips = 6000,
                                    .heightTwips = 5200,
                                    .minimizeButton = false,
                                    .maximizeButton = false};
constexpr int kAltezzaIstruzioni = 2000;  // twips

}  // namespace

frmVORRicalcoloPeriodiCap::frmVORRicalcoloPeriodiCap(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("VOR - Gestione Periodicità Capitalizzazione"));
    shell::applyFrame(this, kFrame);
    auto* layout = new QVBoxLayout(this);
    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setColumns(columns());
    shell::fitHeadings(*TDBGrid1);  // every heading whole
    // A resize goes to the grid alone: the instructions keep their height and the window
    // its width.
    layout->addWidget(TDBGrid1, 1);
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    QString help;
    for (const char* line : kHelp) help += QString::fromUtf8(line) + QLatin1Char('\n');
    Text1->setPlainText(help);
    Text1->setFixedHeight(modVORComune::toPixels(kAltezzaIstruzioni));
    layout->addWidget(Text1, 0);
    resize(modVORComune::toPixels(kFrame.widthTwips), modVORComune::toPixels(kFrame.heightTwips));
    setFixedWidth(width());

    connect(TDBGrid1, &grid::DataGrid::beforeRowColChange, this, [this](bool& cancel) { verificaCella(cancel); });
    connect(TDBGrid1, &grid::DataGrid::afterColUpdate, this, [this](int) {
        m_editor.modificata = true;
        TDBGrid1->selectCellText(0, TDBGrid1->currentCellText().size());
    });
    connect(TDBGrid1, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) { invio(key); });
    connect(TDBGrid1, &grid::DataGrid::rowDoubleClicked, this, [this](int row) {
        if (!m_editor.periodi || row < 0 || row >= m_editor.periodi->recordCount()) return;
        TDBGrid1->dropRowCells(row);  // the span goes without what is typed or pending in it
        K::Cap_Elimina(m_editor, row);
        // Refused, the cell left keeps the keyboard; the rows show the span gone all the same.
        (void)TDBGrid1->syncFromWorkArea();
    });
    connect(TDBGrid1, &grid::DataGrid::focusGained, this, [this] {
        // After a failed read no proposal: saved, it would replace the stored spans the
        // read could not show (the save rewrites the whole table).
        if (m_editor.periodi && m_editor.periodi->recordCount() == 0 && !m_letturaFallita) {
            K::Cap_AggiungiRiga(m_editor);
            TDBGrid1->syncReloaded();  // no rows before: nothing typed
        }
        // Refused, the cell left keeps the keyboard, its text as the refusal left it.
        if (!TDBGrid1->setCurrentColumn(K::ColMese)) return;
        TDBGrid1->selectCellText(0, TDBGrid1->currentCellText().size());
    });
    connect(TDBGrid1, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        switch (col) {
        case K::ColData: text = QStringLiteral("Data Fine Periodo di Capitalizzazione"); break;
        case K::ColMese: text = QStringLiteral("Mese Fine Periodo di Capitalizzazione"); break;
        case K::ColAnno: text = QStringLiteral("Anno Fine Periodo di Capitalizzazione"); break;
        case K::ColCodice: text = QStringLiteral("Periodicita' della Capitalizzazione"); break;
        case K::ColStato: {
            const int r = TDBGrid1->currentRow();
            if (r < 0) break;
            switch (m_editor.periodi->rowAt(r).status()) {
            case wa::StatusNew: text = QStringLiteral("Nuova Periodicità"); break;
            case wa::StatusRead: text = QStringLiteral("Periodicità OK"); break;
            case wa::StatusChanged: text = QStringLiteral("Periodicità Modificata"); break;
            default: break;
            }
            break;
        }
        default: break;
        }
    });
    connect(TDBGrid1, &grid::DataGrid::dataError, this, [](long number, const QString&, bool& show) {
        if (number == 6156) show = false;
    });
}

int frmVORRicalcoloPeriodiCap::exec() {
    Cap_Apri();
    modVORComune::Form_Centra(this, true);
    return QDialog::exec();
}

void frmVORRicalcoloPeriodiCap::Cap_Apri() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        // A read that fails part-way keeps the rows read before it; the grid stays unbound.
        m_letturaFallita = true;
        K::Cap_Apri(*conto, m_editor, AnnoInizio, meseInizio, AnnoFine, meseFine);
        m_letturaFallita = false;
        TDBGrid1->setWorkArea(m_editor.periodi);
        shell::GrigliaFormatta(*TDBGrid1);
        TDBGrid1->setAllowEdits(true);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Tabella Periodi di Capitalizzazioni"));
    }
}

void frmVORRicalcoloPeriodiCap::verificaCella(bool& cancel) {
    const int row = TDBGrid1->currentRow(), col = TDBGrid1->currentColumn();
    if (row < 0 || !m_editor.periodi) return;
    shell::BeepBeforeBox conBeep(prompt::current());  // a refusal beeps, then shows its box
    const K::CellaEsito e = K::Cap_VerificaCella(m_editor, row, col, TDBGrid1->currentCellText(), conBeep);
    if (e.nuovoTesto) TDBGrid1->setCurrentCellText(*e.nuovoTesto);
    cancel = e.rifiuta;
    if (e.rifiuta) {
        if (e.prossimaColonna >= 0) TDBGrid1->placeCursor(row, e.prossimaColonna);  // the check's own move
        TDBGrid1->editCurrentCell();
    }
    TDBGrid1->selectCellText(0, TDBGrid1->currentCellText().size());
}

void frmVORRicalcoloPeriodiCap::invio(int& key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (TDBGrid1->currentColumn() != K::ColStato) return;
    key = 0;
    const int row = TDBGrid1->currentRow();
    // The span confirmed is a verb: whatever is typed or pending in the window passes first.
    if (row < 0 || !commitstep::commitTyped(this)) return;
    const int next = K::Cap_Conferma(m_editor, row);
    TDBGrid1->syncReloaded();
    TDBGrid1->placeCursor(next, K::ColMese);
}

bool frmVORRicalcoloPeriodiCap::Update() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        if (!TDBGrid1->finishEdit()) return false;  // the refused cell stays in edit
        const shell::Hourglass clessidra;
        K::Update(*conto, m_editor);
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Scrittura Tabella Periodicità Capitalizzazione"));
        return false;
    }
}

void frmVORRicalcoloPeriodiCap::reject() {
    if (m_editor.modificata &&
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2100, QString(), QString(), QString()) == prompt::Yes &&
        !Update())
        return;  // the edits stay for another try: closed, they would be lost
    QDialog::reject();
}
