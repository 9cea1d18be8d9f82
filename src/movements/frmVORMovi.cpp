#include "movements/frmVORMovi.h"

#include "engine/error_boxes.h"
#include "engine/movement_types.h"
#include "movements/bar_progress.h"
#include "movements/cell_checks.h"
#include "movements/date_change.h"
#include "movements/frmVORCBX.h"
#include "movements/ledger_popup.h"
#include "movements/movements_print.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_model.h"
#include "platform/prompt.h"
#include "reference/causali_store.h"
#include "schema/date_bounds.h"
#include "shell/account_database.h"
#include "shell/beep_prompt.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

using namespace movimenti;

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::MOVI_CONTO, "frmVORMovi", "VOR_MOVI",
    {.widthTwips = 15000, .heightTwips = 9000, .place = shell::WindowFrame::Place::Maximised}};

const QString kAttenzione = QStringLiteral("Attenzione !!\r\n");

// Design widths of the fifteen columns, twips (the reason and the note take the
// screen's own, see Form_Load).
constexpr int kDesignWidths[NumColonne] = {450, 450, 450, 650, 1800, 1800, 1800, 1800, 1050, 3000, 0, 1800, 3000, 300, 800};

// The work-area field of each column; the state column shows the row status.
constexpr int kFieldOf[NumColonne] = {Movi::XXX_Giorno,     Movi::XXX_GiornoV,    Movi::XXX_MeseV,
                                      Movi::XXX_AnnoV,      Movi::XXX_VLTotaleD,  Movi::XXX_VLTotaleA,
                                      Movi::XXX_VETotaleD,  Movi::XXX_VETotaleA,  Movi::XXX_TipoM,
                                      Movi::XXX_CauDescrizione, Movi::XXX_CausaleID, Movi::XXX_Operazione,
                                      Movi::Descrizione,    wa::StatusKey,        Movi::XXX_ID};

bool isAmount(int col) { return col >= ColVLDare && col <= ColVEAvere; }

std::vector<grid::Column> columns(const std::shared_ptr<wa::WorkArea>& causali,
                                  const std::shared_ptr<wa::WorkArea>& tipi) {
    const wa::WorkArea layout = WorkAreaMovi();
    const char* captions[NumColonne] = {"GG", "GG", "MM", "ANNO", "Importo Dare  £", "Importo Avere £",
                                        "Importo Dare €", "Importo Avere €", "Tipo Mov.", "Causale", "Causale",
                                        "Data Disponibilità", "Note", "S", "N.O."};
    std::vector<grid::Column> cols(NumColonne);
    for (int c = 0; c < NumColonne; ++c) {
        if (kFieldOf[c] != wa::StatusKey)
            cols[c].field = layout.fieldDef(kFieldOf[c]).name;
        cols[c].caption = QString::fromUtf8(captions[c]);
        cols[c].width = modVORComune::toPixels(kDesignWidths[c]);
    }
    for (int c : {ColGiorno, ColGiornoV, ColMeseV, ColAnnoV})
        cols[c].align = Qt::AlignCenter;
    cols[ColGiorno].maxLength = cols[ColGiornoV].maxLength = cols[ColMeseV].maxLength = 2;
    cols[ColAnnoV].maxLength = 4;
    cols[ColVLDare].currency = cols[ColVLAvere].currency = grid::Currency::Lire;
    cols[ColVEDare].currency = cols[ColVEAvere].currency = grid::Currency::Euro;
    cols[ColTipo].maxLength = 12;
    cols[ColTipo].align = Qt::AlignCenter;
    cols[ColCausale].maxLength = 64;
    cols[ColNote].maxLength = 32;
    cols[ColCausaleID].visible = false;
    cols[ColCausaleID].locked = true;
    cols[ColOperazione].valueTexts = {{vb::Variant(false), QStringLiteral("Contab.")},
                                      {vb::Variant(true), QStringLiteral("Valuta")}};
    cols[ColOperazione].align = Qt::AlignCenter;
    cols[ColStato].rowState = true;
    cols[ColStato].pictures = grid::rowStatePictures();
    cols[ColStato].align = Qt::AlignCenter;
    cols[ColStato].locked = true;
    cols[ColID].locked = true;

    auto listaTipi = std::make_shared<grid::DropDownList>();
    listaTipi->area = tipi;
    listaTipi->valueField = QStringLiteral("Codice");
    grid::Column c1, c2;
    c1.field = QStringLiteral("Codice");
    c1.caption = QStringLiteral("Tipo Mov");
    c1.width = 70;
    c2.field = QStringLiteral("Descrizione");
    c2.caption = QStringLiteral("Descrizione");
    c2.width = 260;
    listaTipi->columns = {c1, c2};
    cols[ColTipo].list = listaTipi;

    auto listaCausali = std::make_shared<grid::DropDownList>();
    listaCausali->area = causali;
    listaCausali->valueField = QStringLiteral("Descrizione");
    const char* captionsCau[] = {"Breve", "Descrizione", "Codice", "S", "Data"};
    const char* fieldsCau[] = {"TMB_Codice", "Descrizione", "TMB_ID", "TMB_Segno", "TMB_Operazione"};
    const int widthsCau[] = {50, 280, 60, 25, 45};
    for (int i = 0; i < 5; ++i) {
        grid::Column c;
        c.field = QString::fromLatin1(fieldsCau[i]);
        c.caption = QString::fromLatin1(captionsCau[i]);
        c.width = widthsCau[i];
        listaCausali->columns.push_back(c);
    }
    listaCausali->columns[4].checkBox = true;
    cols[ColCausale].list = listaCausali;
    return cols;
}

QString formatted(double value, bool lire) {
    const support::Ambiente env;
    return vb::Format(value, lire ? env.FormatoLire() : env.FormatoEuro());
}

QString registryKeyOfDatabase() { return QStringLiteral("SOFTWARE\\VOR\\") + modVORMain::shared().sNomeDB; }

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmVORMovi::frmVORMovi(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("Registrazione Movimenti su CC"));

    m_header = new QFrame(this);  // frmTestata
    m_header->setFrameShape(QFrame::StyledPanel);
    buildHeader(m_header);

    m_causali = causali::newWorkArea();
    m_tipiLista = std::make_shared<wa::WorkArea>(engine::WorkAreaTipiMovimento());
    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdDataGrid1"));
    m_grid->setColumns(columns(m_causali, m_tipiLista));
    m_grid->setAllowEdits(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(m_header);
    outer->addWidget(m_grid, 1);

    // The legend of the state column: a stored row, one changed, one being added.
    auto* legend = new QHBoxLayout;
    const std::pair<int, const char*> states[] = {{1, "Normal"}, {2, "Edit"}, {0, "Insert"}};
    for (int i = 0; i < 3; ++i) {
        auto* picture = new QLabel(this);
        picture->setPixmap(grid::rowStatePictures()[std::size_t(states[i].first)].second.pixmap(16, 16));
        auto* caption = new QLabel(QString::fromLatin1(states[i].second), this);
        caption->setObjectName(QStringLiteral("lblgrid1_%1").arg(i));
        legend->addWidget(picture);
        legend->addWidget(caption);
        legend->addSpacing(12);
    }
    legend->addStretch(1);
    outer->addLayout(legend);

    connectGrid();
    // The two panels of the pop-up menu float over the grid, outside the layout.
    m_frame1 = new PannelloCambiaData(this);
    m_frame1->registra = [this](vb::Date data) { cambiaData(data); };
    m_frame2 = new PannelloRicerca(this);
    m_frame2->vai = [this](long long numero, vb::Date data) { vaiA(numero, data); };
    connect(this, &frmVORMovi::popUpRequested, this, &frmVORMovi::PopUp);
    connect(m_picker, &datepicker::DTPicker::Change, this, [this] { m_bDataCambiata = true; });
    // The month taken (left, Enter, close-up, or before a verb) is read before anything goes on.
    connect(m_picker, &datepicker::DTPicker::Taken, this, &frmVORMovi::cmdLeggi_Click);
    m_picker->setChoosesView(true);
    Form_Load();
}

frmVORMovi::~frmVORMovi() {
    // Deleted with the focus in the month box, the box's leaving comes once this window's
    // members are gone: it reads no month then.
    m_picker->disconnect(this);
    QObject::disconnect(qApp, nullptr, this, nullptr);
}

shell::Verbs frmVORMovi::offeredVerbs() const {
    using shell::Verb;
    // No Fine: the ledger is closed with its close box; the toolbar's close and Esc end
    // in the main window's report of a verb the window lacks.
    return Verb::Stampa | Verb::AddNew | Verb::Edit | Verb::Update | Verb::Delete | Verb::Prossimo |
           Verb::Precedente | Verb::Valuta;
}

QToolButton* frmVORMovi::UpDown1(int index, bool up) const { return m_updown[std::size_t(index)][up ? 1 : 0]; }

// ---- layout ---------------------------------------------------------------------------------

void frmVORMovi::buildHeader(QFrame* header) {
    // Two rows, so that the header fits a 1024-pixel screen: the month, the balances and
    // the buttons; under them the options.
    auto* rows = new QVBoxLayout(header);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    row->setSpacing(14);

    // The month picker with its two steppers under it.
    auto* monthBox = new QGridLayout;
    monthBox->setVerticalSpacing(2);
    auto* lblData = new QLabel(QStringLiteral("MM/AAAA(F2)"), header);
    m_picker = new datepicker::DTPicker(header);
    m_picker->setObjectName(QStringLiteral("DTPicker1"));
    m_picker->setMonthOnly(true);
    m_picker->setToolTip(QStringLiteral("Mese e Anno dei Movimenti (F2)"));
    monthBox->addWidget(lblData, 0, 0, 1, 4);
    monthBox->addWidget(m_picker, 1, 0, 1, 4);
    const char* names[2] = {"Anno", "Mese"};
    for (int index : {1, 0}) {
        auto* caption = new QLabel(QString::fromLatin1(names[index]), header);
        const int col = index == 1 ? 0 : 2;
        auto* pair = new QHBoxLayout;
        pair->setSpacing(0);
        for (int up : {0, 1}) {
            auto* b = new QToolButton(header);
            b->setArrowType(up ? Qt::RightArrow : Qt::LeftArrow);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setToolTip(QString::fromLatin1(up ? "%1 successivo" : "%1 precedente").arg(QString::fromLatin1(names[index])));
            b->setAccessibleName(b->toolTip());  // an arrow only
            pair->addWidget(b);
            m_updown[std::size_t(index)][std::size_t(up)] = b;
            connect(b, &QToolButton::clicked, this, [this, index, up] {
                if (up)
                    UpDown1_UpClick(index);
                else
                    UpDown1_DownClick(index);
            });
        }
        monthBox->addWidget(caption, 2, col);
        monthBox->addLayout(pair, 2, col + 1);
    }
    row->addLayout(monthBox);

    // The balance panel, with the progress bar over its second row while a save runs.
    auto* balance = new QGridLayout;
    balance->setHorizontalSpacing(10);
    balance->setVerticalSpacing(2);
    const char* headings[] = {"DARE", "AVERE", "SALDO", "N.O."};
    for (int i = 0; i < 4; ++i) {
        auto* h = new QLabel(QString::fromLatin1(headings[i]), header);
        h->setAlignment(Qt::AlignCenter);
        QFont bold = h->font();
        bold.setBold(true);
        h->setFont(bold);
        balance->addWidget(h, 0, i + 1);
    }
    balance->addWidget(new QLabel(QStringLiteral("Inizio Mese"), header), 1, 0);
    balance->addWidget(new QLabel(QStringLiteral("Fine Mese"), header), 2, 0);
    constexpr int kPlace[8][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {1, 4}, {2, 4}};
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(header);
        l->setObjectName(QStringLiteral("lblSaldo%1").arg(i));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(i >= 6 ? 60 : 130);
        balance->addWidget(l, kPlace[i][0], kPlace[i][1]);
        m_lblSaldo[std::size_t(i)] = l;
    }
    m_progress = new QProgressBar(header);
    m_progress->setVisible(false);
    balance->addWidget(m_progress, 2, 1, 1, 4);
    row->addLayout(balance);

    // The buttons.
    auto* buttons = new QVBoxLayout;
    m_cmdSaldo = new QPushButton(QStringLiteral("&Saldo Contabile"), header);
    m_cmdControlloInput = new QPushButton(QStringLiteral("&Controllo E/C"), header);
    m_cmdDataContabile = new QPushButton(QStringLiteral("Imposta Data Contabile"), header);
    m_cmdSaldo->setEnabled(shell::hasWindow(QLatin1String(shell::windowKey::MOVI_SALDI)));
    m_cmdControlloInput->setEnabled(shell::hasWindow(QLatin1String(shell::windowKey::MOVI_CONTROLLOEC)));
    for (QPushButton* b : {m_cmdSaldo, m_cmdControlloInput, m_cmdDataContabile}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    connect(m_cmdSaldo, &QPushButton::clicked, this, &frmVORMovi::cmdSaldo_Click);
    connect(m_cmdControlloInput, &QPushButton::clicked, this, &frmVORMovi::cmdControlloInput_Click);
    connect(m_cmdDataContabile, &QPushButton::clicked, this, &frmVORMovi::cmdDataContabile_Click);
    row->addLayout(buttons);
    row->addStretch(1);

    // The options and the maximum days.
    auto* options = new QHBoxLayout;
    options->setSpacing(14);
    options->addStretch(1);
    m_check1 = new QCheckBox(QStringLiteral("Accetta Movimenti senza Causale"), header);
    m_check1->setVisible(false);
    m_check2 = new QCheckBox(QStringLiteral("Non Controllare il Segno delle Causali"), header);
    m_check2->setToolTip(
        QStringLiteral("Consente (se Impostato) di Inibire il Controllo dei Segni (Dare/Avere) delle Causali"));
    m_check3 = new QCheckBox(QStringLiteral("Salvataggio dei  dati senza Conferma"), header);
    m_check3->setToolTip(QStringLiteral("Consente (se Impostato) di salvare i Dati senza Conferma dell'Operatore"));
    auto* maxRow = new QHBoxLayout;
    auto* lblMax = new QLabel(QStringLiteral("Max Delta GG Data Oper./Valuta"), header);
    m_txtMaxGiorni = new QLineEdit(header);
    m_txtMaxGiorni->setObjectName(QStringLiteral("txtMaxGiorni"));
    m_txtMaxGiorni->setAlignment(Qt::AlignRight);
    m_txtMaxGiorni->setMaximumWidth(60);
    m_txtMaxGiorni->setToolTip(QStringLiteral("Indica il numero Massimo di Delta Giorni tra Data Valuta e Data  "
                                              "Operazione (se Superata viene richiesta Conferma)"));
    maxRow->addWidget(lblMax);
    maxRow->addWidget(m_txtMaxGiorni);
    options->addWidget(m_check2);
    options->addWidget(m_check3);
    options->addLayout(maxRow);
    rows->addLayout(options);

    for (QWidget* w : std::initializer_list<QWidget*>{m_picker->lineEdit(), m_check2, m_check3, m_txtMaxGiorni, m_cmdSaldo,
                                                      m_cmdControlloInput, m_cmdDataContabile})
        w->installEventFilter(this);
}

void frmVORMovi::setOption(QCheckBox* box, const char* value) {
    connect(box, &QCheckBox::toggled, this, [value](bool ticked) {
        modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, QLatin1String(value), ticked ? -1 : 0,
                                   modVORRegistry::REG_DWORD, modVORRegistry::HKEY_CURRENT_USER);
    });
    const vb::Variant stored = modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QLatin1String(value),
                                                         modVORRegistry::HKEY_CURRENT_USER);
    const bool ticked = !stored.isNull() && !stored.toString().isEmpty() && vb::Val(stored.toString()) != 0;
    box->setChecked(ticked);  // a change writes the value back
}

void frmVORMovi::Form_Load() {
    try {
        // The initial ticks; the stored ones follow, each change written back.
        m_check1->setChecked(true);
        m_check3->setChecked(true);
        setOption(m_check1, "FL_CAUSALI");
        m_check1->setChecked(true);  // always accepted without a reason code
        setOption(m_check2, "FL_SEGNO");
        setOption(m_check3, "FL_SALVA");

        modVORMain::SharedState& s = modVORMain::shared();
        const vb::Variant ultima =
            modVORRegistry::Reg_Leggi(registryKeyOfDatabase(), QStringLiteral("MOV_DATAULTIMA"), modVORRegistry::HKEY_CURRENT_USER);
        s.sPeriodoDal = ultima.isNull() ? QString() : ultima.toString();
        const std::optional<vb::Date> data = s.sPeriodoDal.isEmpty() ? std::nullopt : vb::ParseDate(s.sPeriodoDal);
        const vb::Date today = vb::Today();
        m_picker->setValue(data ? *data : vb::Date::fromYmd(today.year(), today.month(), 1));
        m_nMese = m_picker->Value().month();
        m_nAnno = m_picker->Value().year();
        m_bDataCambiata = false;
        m_txtMaxGiorni->setText(QString::number(s.nMaxGiorni));

        // The small screen takes smaller fonts, widths and rows.
        std::vector<int> widths(std::begin(kDesignWidths), std::end(kDesignWidths));
        const QScreen* screen = QGuiApplication::primaryScreen();
        const bool small = screen && screen->size() == QSize(800, 600);
        widths[ColCausale] = widths[ColNote] = small ? 2500 : 3000;
        QFont font = m_grid->font();
        font.setPointSize(small ? 8 : 10);
        m_grid->setFont(font);
        m_grid->verticalHeader()->setDefaultSectionSize(modVORComune::toPixels(small ? 240 : 280));
        for (int c = 0; c < NumColonne; ++c) {
            grid::Column col = m_grid->column(c);
            col.width = modVORComune::toPixels(widths[std::size_t(c)]);
            m_grid->setColumn(c, col);
        }
        GrigliaImposta(m_grid, widths);
        shell::GrigliaFormatta(*m_grid);
        FormImposta();
        // After the form's own rule: the month picker shows no highlight, the option boxes do.
        m_focusWatch.start([this](QWidget*, QWidget* now) {
            support::Utilita utilita;
            if (now == m_picker->lineEdit()) {
                utilita.FocusRipristina(this);
            } else if (now == m_check2 || now == m_check3) {
                const support::Ambiente ambiente;
                utilita.FocusEvidenzia(this, ambiente.FocusColore1(), ambiente.FocusColore2());
            }
        });
        m_grid->setAllowEdits(false);
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

// ---- activation and closing -----------------------------------------------------------------

void frmVORMovi::activated() {
    modVORMain::SharedState& s = modVORMain::shared();
    if (s.bCausali && s.objCausali && s.objCausali.data() != this)
        modVORMain::closeWorkingWindow(s.objCausali.data());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
    if (m_bCausaliAperte && mese())
        Causali_Apri();
    m_bSalva = true;
    WorkingForm::activated();
}

bool frmVORMovi::firstActivation() {
    QCoreApplication::processEvents();
    if (!Causali_Apri())
        return false;
    QCoreApplication::processEvents();
    if (!TipoMovimenti_Apri())
        return false;
    Movimenti_Periodo();
    m_bLire = support::Ambiente().ValutaLire();
    if (!Movimenti_Leggi())
        return false;
    m_cmdDataContabile->setEnabled(m_rows && m_rows->recordCount() > 0);
    return true;
}

void frmVORMovi::unloading() {
    if (m_controlloEC)
        delete m_controlloEC.data();
    m_bAddNewFlag = m_bEditFlag = m_bSalva = false;
    setModified(false);
}

bool frmVORMovi::askToSave() {
    if (m_grid->isEditing() && !m_grid->commitEdit())
        return false;  // a refused cell keeps the window open: closed, what is typed would be lost
    if (!bDaSalvare())
        return true;
    // A save that fails keeps the window open: closing, the rows typed would be lost.
    if (m_check3->isChecked())
        return salva();
    return domandaSalvataggio() != Esito::Fallito;
}

void frmVORMovi::Fine() { modVORMain::closeWorkingWindow(this); }

// ---- reference lists --------------------------------------------------------------------------

bool frmVORMovi::Causali_Apri() {
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        const std::shared_ptr<wa::WorkArea> fresh = causali::loadForLedger(*interno);
        *m_causali = std::move(*fresh);  // the drop-down keeps its work area
        return true;
    } catch (const vb::Error& e) {
        *m_causali = std::move(*causali::newWorkArea());  // the list read before goes: nothing offered
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Apertura Tabella Causali"));
        return false;
    }
}

bool frmVORMovi::TipoMovimenti_Apri() {
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        *m_tipiLista = engine::TipoMovimenti_Carica(*interno);
        m_tipi = tipiDaLista(*m_tipiLista);
        m_tipiLista->moveFirst();
        return true;
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMovi.Open Tipo Movimenti "));
        return false;
    }
}

void frmVORMovi::Movimenti_Periodo() {
    modVORMain::setStatusPanel(4, QString());
    try {
        const support::Ambiente env;
        const db::ConnectionPtr conto = env.ConnConto();
        if (conto) {
            const shell::MovementSpan span = shell::movementSpan(*conto);
            if (span.count > 0) {
                m_nMovimentiConto = span.count;
                m_dPrimaData = vb::Format(span.first, env.FormatoData());
                m_dUltimaData = vb::Format(span.last, env.FormatoData());
            }
        }
    } catch (const vb::Error& e) {
        // A booking date the movements' reader refuses is named where the period shows,
        // never shown as stored; any other failure keeps what was found before.
        if (e.number() == vb::ErrorCode::InvalidArgument) {
            modVORMain::setStatusPanel(4, e.description());
            return;
        }
    }
    modVORMain::setStatusPanel(4, shell::movementsText(m_nMovimentiConto, m_dPrimaData, m_dUltimaData));
}

// ---- the month --------------------------------------------------------------------------------

bool frmVORMovi::Movimenti_Leggi() {
    std::shared_ptr<Mese> letto;
    std::optional<schema::SaldoMese> riportato;
    try {
        const BusyCursor busy;
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        // One yield before the month is counted; the bar then moves by movement read
        // without letting events in.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        BarProgress bar(m_progress, /*yield=*/false);
        letto = std::make_shared<Mese>(movimenti::Movimenti_Leggi(*conto, m_tipi, m_nAnno, m_nMese, bar, &riportato));
    } catch (const vb::Error& e) {
        // The start of the month read stands; its end is not known: the labels of the month
        // shown before would read as this month's end.
        if (riportato) {
            mostraInizioMese(*riportato);
            for (int i : {3, 4, 5, 7}) m_lblSaldo[std::size_t(i)]->clear();
        }
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMovi.Movimenti_Leggi "));
        // The month before is closed as the read begins: the grid is bound to no rows.
        m_grid->setWorkArea(nullptr);
        m_rows.reset();
        m_mese.reset();
        return false;
    }
    mostraMese(std::move(letto));
    return true;
}

void frmVORMovi::mostraMese(std::shared_ptr<Mese> letto) {
    // The month opens all the same, its unreadable cells empty, for them to be corrected.
    if (!letto->illeggibili.isEmpty())
        engine::showStandardError(prompt::current(), movimenti::erroreIlleggibili(*letto),
                                  QStringLiteral("Lettura Movimenti"));
    // A panel left open would stand at a row of the month before.
    m_frame1->chiudi();
    m_frame2->chiudi();
    m_grid->setWorkArea(nullptr);
    m_mese = std::move(letto);
    m_rows = std::shared_ptr<wa::WorkArea>(m_mese, &m_mese->rstMovi);
    // The picker shows the month on screen, whatever was typed into it meanwhile; the month
    // edited is not taken from the picker: after a save with the picker on another month
    // (a year the stepper refused), the rows read would be saved into that month next time.
    if (m_picker->Value().month() != m_nMese || m_picker->Value().year() != m_nAnno)
        m_picker->setValue(vb::Date::fromYmd(m_nAnno, m_nMese, 1));
    m_bDataCambiata = false;
    mostraInizioMese();
    mostraFineMese();
    m_grid->setWorkArea(m_rows);
    shell::GrigliaFormatta(*m_grid, m_bLire);
    applyKeptWidths();
    Edit();
    setSaveState(m_bSalva);
    m_grid->setFocus();
}

void frmVORMovi::mostraInizioMese() {
    if (m_mese)
        mostraInizioMese(m_mese->prec);
}

void frmVORMovi::mostraInizioMese(const schema::SaldoMese& p) {
    const bool lire = support::Ambiente().ValutaLire();
    const double dare = lire ? p.vlDare : p.veDare, avere = lire ? p.vlAvere : p.veAvere;
    m_lblSaldo[0]->setText(formatted(dare, lire));
    m_lblSaldo[1]->setText(formatted(avere, lire));
    m_lblSaldo[2]->setText(formatted(avere - dare, lire));
    m_lblSaldo[6]->setText(QString::number(p.movimenti));
}

void frmVORMovi::mostraFineMese() {
    if (!m_mese)
        return;
    const bool lire = support::Ambiente().ValutaLire();
    const schema::SaldoMese& p = m_mese->prec;
    const Totali& t = m_mese->tMese;
    const double dare = lire ? p.vlDare + t.vlDare : p.veDare + t.veDare;
    const double avere = lire ? p.vlAvere + t.vlAvere : p.veAvere + t.veAvere;
    m_lblSaldo[3]->setText(formatted(dare, lire));
    m_lblSaldo[4]->setText(formatted(avere, lire));
    m_lblSaldo[5]->setText(formatted(avere - dare, lire));
    m_lblSaldo[7]->setText(QString::number(m_mese->nMovimentiMese));
}

void frmVORMovi::Valuta() {
    m_bLire = support::Ambiente().ValutaLire();
    mostraInizioMese();
    mostraFineMese();
    shell::GrigliaFormatta(*m_grid, m_bLire);
    applyKeptWidths();
}

// ---- row verbs --------------------------------------------------------------------------------

void frmVORMovi::Edit() {
    if (!m_rows)
        return;
    m_bEditFlag = true;
    m_bAddNewFlag = false;
    m_grid->setAllowEdits(true);
    if (m_rows->recordCount() == 0) {
        AddNew();
    } else if (m_lblID != 0) {
        const long long id = m_lblID;
        m_rows->moveFirst();
        if (!m_rows->find([id](const wa::RowRef& r) { return r.getInt(Movi::XXX_ID) == id; }))
            m_rows->moveLast();
        m_grid->syncReloaded();  // the month just read, or a verb past the commit step
    }
    m_lblID = 0;
    setSaveState(m_bSalva);
}

void frmVORMovi::AddNew() {
    if (!m_mese)
        return;
    try {
        m_bAddNewFlag = true;
        m_bEditFlag = false;
        Movimenti_AggiungiRiga(*m_mese, m_modello, m_nGiornoValutaNuovo, m_picker->Value().month(),
                               m_picker->Value().year());
        // Added by a verb past the commit step, or by Enter once its cell passed the check.
        m_grid->syncReloaded();
        if (m_grid->currentColumn() < 0)
            m_grid->placeCursor(m_grid->currentRow(), ColGiorno);
        setSaveState(m_bSalva);
        m_grid->setAllowEdits(true);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Aggiunta Movimento"));
    }
}

void frmVORMovi::Delete() {
    if (!m_rows || m_rows->recordCount() == 0)
        return;
    try {
        // What is typed or pending in the row goes with it: committed, a refused value held
        // up the move off the row, and Esc then brought the deleted row back to be saved.
        m_grid->dropRowCells(m_rows->absolutePosition());
        setModified(true);
        if (m_rows->status() != wa::StatusDeleted)
            movimenti::deletionToggle(*m_mese);
        if (m_rows->absolutePosition() + 1 < m_rows->recordCount())
            m_rows->moveNext();
        else
            m_rows->moveFirst();
        m_grid->syncReloaded();  // the row's cells went with it
        // The month-end labels follow the totals at once: they would still count the
        // removed row until the next commit.
        mostraFineMese();
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, formName() + QStringLiteral(".Delete"),
                                      vb::Str(double(e.number())) + QLatin1Char(' ') + e.description(), QString());
    }
}

void frmVORMovi::deletionToggle() {
    if (!m_grid->allowEdits() || !m_rows || m_rows->recordCount() == 0)
        return;
    if (m_rows->status() != wa::StatusDeleted) {
        QApplication::beep();
        const QString text = kAttenzione + QStringLiteral("Questa Operazione Elimina la Registrazione Numero ") +
                             m_grid->text(ColID) + QStringLiteral(" del Giorno ") + m_grid->text(ColGiorno) +
                             QStringLiteral("/") + vb::Format(m_picker->Value(), QStringLiteral("mm/yyyy")) +
                             QStringLiteral("\r\nConferma Eliminazione ?\r\n(La Registrazione potrà essere "
                                            "Ripristinata prima del Salvataggio su Disco)");
        if (prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"), text, 1) ==
            prompt::Yes) {
            // The row goes without what is typed or pending in it (see Delete).
            m_grid->dropRowCells(m_rows->absolutePosition());
            movimenti::deletionToggle(*m_mese);
        }
    } else {
        movimenti::deletionToggle(*m_mese);
    }
    setModified(true);
    m_grid->viewport()->update();
    mostraFineMese();
}

void frmVORMovi::Rurirido() {
    if (!m_mese)
        return;
    try {
        setModified(true);
        m_bSalva = true;
        movimenti::Rurirido(*m_mese, m_bLire);
        if (m_rows->getText(Movi::XXX_TipoM) == QLatin1String("CBX"))
            Movimenti_Dettaglio();
        m_modello = modelloDa(*m_mese);
        m_grid->viewport()->update();
        mostraFineMese();
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMovi.Rurirido "));
    }
}

void frmVORMovi::Movimenti_Dettaglio() {
    try {
        const Dettaglio x = dettaglioDi(*m_mese, m_bLire);
        frmVORCBX dlg(this);
        dlg.bValuta = m_bLire;
        dlg.VInteressiD = x.interessiD;
        dlg.VInteressiA = x.interessiA;
        dlg.VSpese = x.spese;
        dlg.VCms = x.cms;
        dlg.VTotale = x.totale;
        dlg.exec();
        // Only a breakdown confirmed with OK is kept: Annulla changes nothing. Written back
        // after Annulla, a stored breakdown would be rounded to the currency's decimals
        // unasked, and a missing one stored as four zeros, which every run would take for
        // the movement's parts (its amount counted as 0).
        if (!dlg.bModificato)
            return;
        Dettaglio parti = x;
        parti.interessiD = dlg.VInteressiD;
        parti.interessiA = dlg.VInteressiA;
        parti.spese = dlg.VSpese;
        parti.cms = dlg.VCms;
        dettaglioScrivi(*m_mese, m_bLire, parti);
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORMovi.Movimenti_Dettaglio "));
    }
}

// ---- save -----------------------------------------------------------------------------------

void frmVORMovi::Update() { salva(); }

bool frmVORMovi::salva() {
    if (m_bInSalvataggio || !m_mese)
        return false;
    // What is typed passes the check of leaving its cell, the twin amount included.
    if (!m_grid->finishEdit())
        return false;  // the refused cell stays in edit
    if (!righeValide())
        return false;
    modVORMain::setSalva_Button(false);
    QCoreApplication::processEvents();
    m_bInSalvataggio = true;
    const bool addNew = m_bAddNewFlag, edit = m_bEditFlag;
    modVORMain::SharedState& s = modVORMain::shared();
    SaveOptions options = opzioniSalvataggio();
    // Over the month's rows, one step a row; the save lets events in only at its start
    // and its end.
    BarProgress bar(m_progress, /*yield=*/false);
    options.progress = &bar;
    try {
        const BusyCursor busy;
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        Movimenti_Salva(*conto, m_tipi, *m_mese, options);
    } catch (const vb::Error& e) {
        // Nothing was stored: every row stays as typed, with its state.
        modVORMain::setSalva_Button(m_bSalva);
        m_bInSalvataggio = false;
        // No line break after the operation.
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Salvataggio Movimenti"));
        return false;
    }
    if (options.nMaxGiorni)
        s.nMaxGiorni = static_cast<std::int32_t>(*options.nMaxGiorni);
    setModified(false);
    // The picker's month: a save on the way to another month opens the window there next time.
    // A new account has no key of its own until a settings window makes it; till then the
    // month is not kept and the window opens on today's.
    modVORRegistry::Reg_Scrivi(registryKeyOfDatabase(), QStringLiteral("MOV_DATAULTIMA"),
                               vb::Format(m_picker->Value(), QStringLiteral("dd/mm/yyyy")),
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    // A movement sought in another month is for the read that follows this save: reading
    // the saved month again would take it and the grid would not stand on it.
    const long long cercato = std::exchange(m_lblID, 0);
    const bool letto = Movimenti_Leggi();
    m_lblID = cercato;
    if (!letto) {
        // The rows are stored: none of them may be written a second time.
        m_grid->setWorkArea(nullptr);
        m_rows.reset();
        m_mese.reset();
    }
    m_bAddNewFlag = addNew;
    m_bEditFlag = edit;
    m_bSalva = m_rows && m_rows->recordCount() > 0;
    Movimenti_Periodo();
    setSaveState(m_bSalva);
    m_bInSalvataggio = false;
    return true;
}

SaveOptions frmVORMovi::opzioniSalvataggio() const {
    SaveOptions options;
    options.bLire = m_bLire;
    const double typed = vb::Val(m_txtMaxGiorni->text().trimmed());
    if (typed >= 0 && typed != modVORMain::shared().nMaxGiorni)
        options.nMaxGiorni = static_cast<long long>(vb::Round(typed, 0));
    return options;
}

frmVORMovi::Esito frmVORMovi::domandaSalvataggio() {
    if (!modVORMain::Modifiche_DaSalvare())
        return Esito::NonSalvato;
    return salva() ? Esito::Salvato : Esito::Fallito;
}

// ---- month choice -----------------------------------------------------------------------------

void frmVORMovi::cmdLeggi_Click() {
    // Its questions take the focus from the picker, which asks for a read again.
    if (m_bInSalvataggio || m_bLeggendo)
        return;
    const QScopedValueRollback busy(m_bLeggendo, true);
    try {
        const int mese = m_picker->Value().month(), anno = m_picker->Value().year();
        if (mese == m_nMese && anno == m_nAnno && !m_bDataCambiata)
            return;
        if (m_grid->isEditing() && !m_grid->commitEdit()) {
            m_picker->refuseTaken();  // the verb waiting for the month does not run either
            return;
        }
        if (bDaSalvare()) {
            const bool saved = m_check3->isChecked() ? salva() : domandaSalvataggio() != Esito::Fallito;
            if (!saved) {
                // The month stays on screen with its changes: read over, they would be lost.
                m_picker->setValue(vb::Date::fromYmd(m_nAnno, m_nMese, 1));
                m_bDataCambiata = false;
                m_picker->refuseTaken();
                return;
            }
            setModified(false);  // changes declined twice are dropped
        }
        m_nMese = mese;
        m_nAnno = anno;
        m_bDataCambiata = false;
        support::Ambiente env;
        if (env.ValutaLire() != (anno < 2002)) {
            if (!modVORMain::toggleCurrency())
                env.setValutaLire(anno < 2002);
        }
        m_bLire = env.ValutaLire();
        Movimenti_Leggi();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Lettura Movimenti"));
    }
}

void frmVORMovi::step(int index, int direction) {
    const vb::Date d = index == 1 ? vb::DateAddMonths(m_picker->Value(), direction)
                                  : vb::DateAddYears(m_picker->Value(), direction);
    m_picker->setValue(d);
    const int first = schema::kFirstAcceptedDate.year(), last = schema::kLastAcceptedDate.year();
    if (d.year() < first || d.year() > last) {
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        kAttenzione + QStringLiteral("Anno di Registrazione fuori limiti (%1-%2)").arg(first).arg(last));
        return;
    }
    cmdLeggi_Click();
}

void frmVORMovi::UpDown1_UpClick(int index) { step(index, 1); }
void frmVORMovi::UpDown1_DownClick(int index) { step(index, -1); }

void frmVORMovi::Prossimo() {
    m_picker->setValue(vb::DateAddMonths(m_picker->Value(), 1));
    cmdLeggi_Click();
}

void frmVORMovi::Precedente() {
    m_picker->setValue(vb::DateAddMonths(m_picker->Value(), -1));
    cmdLeggi_Click();
}

// ---- header buttons -----------------------------------------------------------------------------

void frmVORMovi::cmdSaldo_Click() {
    const QString key = QLatin1String(shell::windowKey::MOVI_SALDI);
    if (!shell::hasWindow(key))
        return;
    if (m_grid->isEditing() && !m_grid->commitEdit())
        return;
    // The question is asked also with saving without confirmation ticked; whatever its
    // outcome the check opens, what was not saved staying pending in the grid.
    if (bDaSalvare())
        domandaSalvataggio();
    std::unique_ptr<QWidget> w(shell::createWindow(key, this));
    if (auto* dlg = qobject_cast<QDialog*>(w.get())) {
        dlg->exec();
        // The check may have corrected movements and rebuilt the balances brought forward:
        // left unread, the grid would show the amounts it corrected, and a save of such a row
        // would write the old amount back.
        if (!bDaSalvare())
            Movimenti_Leggi();
    }
}

void frmVORMovi::cmdControlloInput_Click() {
    const QString key = QLatin1String(shell::windowKey::MOVI_CONTROLLOEC);
    if (!m_controlloEC)
        m_controlloEC = shell::createWindow(key, this);
    if (auto* dlg = qobject_cast<QDialog*>(m_controlloEC.data()))
        dlg->exec();
}

void frmVORMovi::cmdCodH_Click(int) {
    modVORMain::SharedState& s = modVORMain::shared();
    if (s.bCausali)
        return;
    if (modVORMain::openWorkingWindow(QLatin1String(shell::windowKey::CAUSALI)))
        m_bCausaliAperte = true;
}

void frmVORMovi::cmdDataContabile_Click() {
    QApplication::beep();
    if (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                        kAttenzione + QStringLiteral("Questa Operazione Modifica l'impostazione della Data di "
                                                     "Riferimento, proseguire ?")) != prompt::Yes)
        return;
    // The month is read again after the reset: what is typed and not saved would be lost
    // without a word. It is saved first, as at a change of month; a failed save resets nothing.
    if (m_grid->isEditing() && !m_grid->commitEdit())
        return;
    if (bDaSalvare()) {
        const bool saved = m_check3->isChecked() ? salva() : domandaSalvataggio() != Esito::Fallito;
        if (!saved)
            return;
        setModified(false);  // changes declined twice are dropped
    }
    try {
        const BusyCursor busy;
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        BarProgress bar(m_progress, /*yield=*/false);  // over the movements, without a yield
        movimenti::Movimenti_ImpostaDataContabile(*conto, bar);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Imposta Data Contabile"));
        return;
    }
    Movimenti_Leggi();
}

// ---- pop-up menu and its panels ----------------------------------------------------------------

void frmVORMovi::PopUp(QPoint globalPos) {
    if (!m_grid->allowEdits() || !m_rows || m_rows->recordCount() == 0)
        return;
    PopUpComandi comandi;
    comandi.elimina = [this] { deletionToggle(); };
    comandi.cambiaData = [this] {
        if (!m_rows || m_rows->recordCount() == 0)
            return;
        // The row's booking date: its day in the month shown, kept inside the month (a day
        // the month lacks would be an impossible date, a run-time error).
        const int giorno = std::clamp(int(vb::Val(m_grid->text(ColGiorno))), 1, vb::DaysInMonth(m_nAnno, m_nMese));
        m_frame1->apri(*m_grid, m_grid->currentRow(), vb::Date::fromYmd(m_nAnno, m_nMese, giorno));
    };
    comandi.cerca = [this] {
        if (!m_rows || m_rows->recordCount() == 0)
            return;
        m_frame2->apri(*m_grid, m_grid->currentRow(), m_rows->getInt(Movi::XXX_ID));
    };
    const bool eliminata = m_rows->status() == wa::StatusDeleted;
    m_popUp = Movimenti_TastoDestro(*m_frame1, eliminata, comandi, this, globalPos);
}

void frmVORMovi::cambiaData(vb::Date data) {
    if (!m_mese || !m_rows || m_rows->recordCount() == 0)
        return;
    const long long id = m_rows->getInt(Movi::XXX_ID);  // 0: a row not stored, which moves nothing
    if (m_grid->isEditing() && !m_grid->commitEdit())
        return;
    // The pending changes first, without asking: their save writes each changed row's
    // booking date from its day cell, which would bring the movement back afterwards.
    // The window's own save, so that a failure keeps every row on screen and moves nothing.
    if (bDaSalvare() && !salva())
        return;
    std::shared_ptr<Mese> letto;
    std::optional<vb::Error> errore;  // the move failed after the month was read again
    try {
        const BusyCursor busy;
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto || !m_mese)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        CambioData cambio = Movimenti_CambiaData(*conto, m_tipi, *m_mese, false, opzioniSalvataggio(), id, data);
        letto = std::make_shared<Mese>(std::move(cambio.mese));
        errore = std::move(cambio.errore);
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, formName() + QStringLiteral(".Movimenti_CambiaData "));
        return;
    }
    // A movement kept in the month is stood on again.
    if (data.year() == m_nAnno && data.month() == m_nMese)
        m_lblID = id;
    mostraMese(std::move(letto));
    // Also when nothing was pending to save: a first or last movement moved to another
    // date would leave the status bar's period on a date no movement has any more.
    Movimenti_Periodo();
    if (errore)
        engine::showRuntimeMessage(prompt::current(), *errore, formName() + QStringLiteral(".Movimenti_CambiaData "));
}

void frmVORMovi::vaiA(long long numero, vb::Date data) {
    if (m_grid->isEditing() && !m_grid->commitEdit())
        return;
    // Found in the month shown, the month is read again all the same: its pending changes
    // are offered to the save first, as for any other month.
    if (data.year() == m_nAnno && data.month() == m_nMese) m_bDataCambiata = true;
    m_lblID = numero;
    m_picker->setValue(vb::Date::fromYmd(data.year(), data.month(), 1));
    cmdLeggi_Click();
    if (m_nAnno != data.year() || m_nMese != data.month() || m_lblID != 0)
        m_lblID = 0;  // the month was not left: the number is not for the next read
}

QMenu* frmVORMovi::popUpMenu() const { return m_popUp.data(); }

void frmVORMovi::Stampa() { movimenti::Stampa(this); }

// ---- grid events --------------------------------------------------------------------------------

void frmVORMovi::selectWholeCell() {
    QTimer::singleShot(0, m_grid, [grid = m_grid] {
        if (grid->isEditing())
            grid->selectCellText(0, int(grid->currentCellText().size()));
    });
}

CellaContesto frmVORMovi::contesto() const {
    CellaContesto ctx;
    ctx.nMese = m_nMese;
    ctx.nAnno = m_nAnno;
    ctx.bLire = m_bLire;
    ctx.maxGiorni = m_txtMaxGiorni->text();
    ctx.check1 = m_check1->isChecked();
    ctx.check2 = m_check2->isChecked();
    return ctx;
}

bool frmVORMovi::righeValide() {
    if (!m_rows)
        return true;
    const grid::WorkAreaModel* model = m_grid->tableModel();
    for (int r = 0; r < m_rows->recordCount(); ++r) {
        if (m_rows->rowAt(r).status() != wa::StatusChanged)
            continue;
        CellaContesto ctx = contesto();
        for (int c = 0; c < NumColonne; ++c)
            ctx.testi[std::size_t(c)] = model->text(r, c);
        // A refused cell is left in the work area as typed when the save commits it:
        // every changed row passes the checks of its cells again, whichever were left.
        shell::BeepBeforeBox conBeep(prompt::current());  // a refusal beeps, then shows its box
        const RigaEsito e = Riga_Controlla(ctx, conBeep);
        if (e.anno)
            m_grid->tableModel()->setValue(r, ColAnnoV, vb::Variant(int(vb::Val(*e.anno))));
        if (e.colonna < 0)
            continue;
        // Not into another cell than the refused one: a cell left refused keeps the keyboard.
        if (m_grid->setCurrentRow(r) && m_grid->setCurrentColumn(e.colonna)) {
            m_grid->setFocus();
            m_grid->editCurrentCell();
            selectWholeCell();
        }
        return false;
    }
    return true;
}

void frmVORMovi::onBeforeRowColChange(bool& cancel) {
    if (!m_rows || m_rows->recordCount() == 0)
        return;
    const int col = m_grid->currentColumn();
    if (col < 0)
        return;
    CellaContesto ctx = contesto();
    for (int c = 0; c < NumColonne; ++c)
        ctx.testi[std::size_t(c)] = m_grid->text(c);
    // A row not yet stored takes its reason code's reference date: by its state (0) no new
    // row would, as any cell committed marks it changed (a row typed without passing its
    // type cell would otherwise not be saved).
    ctx.rigaNuova = m_rows->getInt(Movi::XXX_ID) == 0;
    shell::BeepBeforeBox conBeep(prompt::current());  // every box of a check beeps first
    const CellaEsito e = Cella_Controlla(col, ctx, m_causali.get(), conBeep);
    // Once, after the pair of amounts is checked; keys typed meanwhile wait for the move,
    // or they would land in the cell being left.
    if (col == ColVLAvere || col == ColVEAvere)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    for (int c = 0; c < NumColonne; ++c) {
        const auto& text = e.nuoviTesti[std::size_t(c)];
        if (!text)
            continue;
        if (c == ColAnnoV)
            m_grid->setValue(c, vb::Variant(int(vb::Val(*text))));
        else if (isAmount(c))
            m_grid->setValue(c, vb::Variant(support::Utilita().TestoInDouble(*text)));
    }
    if (e.operazione)
        m_grid->setValue(ColOperazione, vb::Variant(*e.operazione));
    switch (e.filtro) {
    case FiltroCausali::Invariato: break;
    case FiltroCausali::Nessuno: m_causali->clearFilter(); break;
    case FiltroCausali::NonAvere:
        m_causali->setFilter([](const wa::RowRef& r) { return r.getText(causali::TMB_Segno) != QLatin1String("A"); });
        break;
    case FiltroCausali::NonDare:
        m_causali->setFilter([](const wa::RowRef& r) { return r.getText(causali::TMB_Segno) != QLatin1String("D"); });
        break;
    }
    if (col == ColCausale && !e.cancel) {
        // The reason's id follows its text: the one of that description, 0 for a text of the user's own.
        const QString testo = ctx.testi[ColCausale].trimmed();
        wa::WorkArea tutte = m_causali->clone();
        const bool found = !testo.isEmpty() && tutte.find([&testo](const wa::RowRef& r) {
            return r.getText(causali::Descrizione).compare(testo, Qt::CaseInsensitive) == 0;
        });
        m_grid->setValue(ColCausaleID, vb::Variant(found ? tutte.getInt(causali::TMB_ID) : 0LL));
    }
    int next = e.prossimaColonna;
    // The amount columns of the currency not shown are hidden: their twins take the move.
    // Moved into a hidden column, the keys typed next would go into a cell the user cannot see.
    if (next >= 0 && isAmount(next) && !m_grid->column(next).visible)
        next += m_bLire ? -2 : 2;
    if (next >= 0)
        m_grid->placeCursor(m_grid->currentRow(), next);  // the check's own move
    if (e.cancel) {
        cancel = true;
        QTimer::singleShot(0, m_grid, [this] {
            m_grid->editCurrentCell();
            selectWholeCell();
        });
    }
    m_grid->viewport()->update();
    mostraFineMese();
}

void frmVORMovi::onAfterColUpdate(int col) {
    if (!m_mese || m_rows->recordCount() == 0)
        return;
    // The value day last typed into a row not yet stored is the next new row's (such a row is
    // Changed from its first cell on, see below, so its id tells it).
    if (m_rows->getInt(Movi::XXX_ID) == 0)
        m_nGiornoValutaNuovo = int(m_rows->getInt(Movi::XXX_GiornoV));
    // A new row becomes Changed at any cell, not only at its type: the save skips New rows, so
    // one typed without passing through its type cell would be lost. No letter is typed into the
    // next cell after the type either: it would replace the reason the row already holds.
    movimenti::cellaConfermata(*m_mese);
    Q_UNUSED(col);
    setModified(true);
    m_grid->viewport()->update();
    mostraFineMese();
    selectWholeCell();
}

void frmVORMovi::onKey(int& key) {
    try {
        onKeyColumn(key);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Pressione Tasto Colonna ") + QString::number(m_grid->currentColumn()));
    }
}

void frmVORMovi::onKeyColumn(int& key) {
    const int col = m_grid->currentColumn();
    switch (key) {
    case Qt::Key_F2:
        key = 0;
        m_picker->lineEdit()->setFocus();
        return;
    case Qt::Key_F5:
        key = 0;
        // The reason-code editor opens beside a ledger of its normal size, not over a maximised one.
        QApplication::processEvents();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && (sub->isMaximized() || sub->isMinimized()))
            sub->showNormal();
        cmdCodH_Click(0);
        return;
    case Qt::Key_PageUp:
        key = 0;
        UpDown1_UpClick(1);
        return;
    case Qt::Key_PageDown:
        key = 0;
        UpDown1_DownClick(1);
        return;
    case Qt::Key_Escape:
        // The ledger opens each new row's cell for typing: there too Esc is the window's
        // (elsewhere the window takes it before the grid). Esc and F10 are passed on once,
        // not by the grid's handler and the window's both: a second Esc would reach the
        // main window's FINE after this window had gone and close whichever window is
        // active then.
        key = 0;
        functionKey(Qt::Key_Escape);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: return;
    }
    if (!m_rows || m_rows->recordCount() == 0)
        return;
    if (isAmount(col)) {
        if (m_grid->currentCellText().trimmed().isEmpty())
            m_grid->setCurrentCellText(formatted(0, col == ColVLDare || col == ColVLAvere));
    } else if (col == ColTipo) {
        if (m_rows->status() == wa::StatusNew) {
            movimenti::cellaConfermata(*m_mese);
            setModified(true);
        }
    } else if (col == ColNote && (m_bAddNewFlag || m_bEditFlag)) {
        key = 0;
        // The note meets its check before the row is confirmed and the next one stood on, or added.
        if (!m_grid->finishEdit())
            return;
        Rurirido();
        if (!m_rows)
            return;
        const int next = m_grid->currentRow() + 1;
        if (next < m_rows->recordCount())
            m_grid->placeCursor(next);
        else
            AddNew();
        m_grid->placeCursor(m_grid->currentRow(), ColGiorno);
        m_grid->editCurrentCell();
        selectWholeCell();
    }
}

void frmVORMovi::connectGrid() {
    connect(m_grid, &grid::DataGrid::beforeColUpdate, this, [this](int col, bool&) {
        // Type codes are stored in capitals: "cbx" is the complex movement as well.
        if (col == ColTipo)
            m_grid->setCurrentCellText(m_grid->currentCellText().trimmed().toUpper());
    });
    connect(m_grid, &grid::DataGrid::beforeRowColChange, this, &frmVORMovi::onBeforeRowColChange);
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, &frmVORMovi::onAfterColUpdate);
    // Esc put a refused amount's row back: the month's totals follow it.
    connect(m_grid, &grid::DataGrid::cellRestored, this, [this](int) {
        m_grid->viewport()->update();
        mostraFineMese();
    });
    connect(m_grid, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) { onKey(key); });
    connect(m_grid, &grid::DataGrid::rowDoubleClicked, this, [this](int) { deletionToggle(); });
    // Typing into a removed movement brings it back changed, so what is typed is stored
    // with it, and the month's totals count it again.
    connect(m_grid, &grid::DataGrid::deletedRowEdit, this, [this](int, bool& restore) {
        deletionToggle();
        restore = m_rows && m_rows->status() != wa::StatusDeleted;
    });
    connect(m_grid, &grid::DataGrid::mouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
        if (button == Qt::RightButton && m_grid->allowEdits())
            emit popUpRequested(m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_grid, &grid::DataGrid::dropDownClosed, this, [this](int col, bool chosen) {
        if (col != ColCausale || !chosen)
            return;
        // The chosen reason code is confirmed, then brings its id and its reference date:
        // a refused text leaves the row's own id and date beside it.
        if (!m_grid->commitEdit())
            return;
        m_grid->setValue(ColCausaleID, vb::Variant(m_causali->getInt(causali::TMB_ID)));
        m_grid->setValue(ColOperazione, vb::Variant(m_causali->getBool(causali::TMB_Operazione)));
    });
    connect(m_grid, &grid::DataGrid::dataError, this, [](long number, const QString&, bool& show) {
        if (number == 6156)
            show = false;
    });
    connect(m_grid, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        switch (col) {
        case ColGiorno: text = QStringLiteral("Giorno dell'Operazione Contabile "); break;
        case ColGiornoV:
        case ColMeseV:
        case ColAnnoV: text = QStringLiteral("Data di Valuta "); break;
        case ColVLDare:
        case ColVEDare: text = QStringLiteral("Importo dell'Operazione di Addebito in Conto"); break;
        case ColVLAvere:
        case ColVEAvere: text = QStringLiteral("Importo dell'Operazione di Accredito in Conto"); break;
        case ColTipo: text = QStringLiteral("Tipo Operazione "); break;
        case ColCausale: text = QStringLiteral("Causale dell'Operazione"); break;
        case ColOperazione:
            text = QStringLiteral("E' la Data di Riferimento dell'Operazione, Spunta Settata indica Data di Valuta");
            break;
        case ColNote: text = QStringLiteral("Note Aggiuntive all'Operazione"); break;
        case ColStato:
            // The current row's state, wherever the pointer rests.
            if (m_rows && m_rows->recordCount() > 0)
                text = modVORMain::Stato_Descrizione(int(m_rows->status()));
            break;
        case ColID:
            text = QStringLiteral("E' il numero progressivo dell'Operazione, è aggiornato al momento del salvatagggio");
            break;
        default: break;
        }
    });
}

// ---- header keys ----------------------------------------------------------------------------------

bool frmVORMovi::maxGiorniValido() {
    const QString text = m_txtMaxGiorni->text().trimmed();
    // A number as the user writes it (the same reading as the search box's).
    if (vb::IsNumeric(text) && vb::Val(text) >= 0)
        return true;
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    kAttenzione + QStringLiteral("Valore ") + text + QStringLiteral(" NON Valido"));
    return false;
}

void frmVORMovi::functionKey(int key) {
    QWidget* focus = QApplication::focusWidget();
    // A maximum of days that is no number keeps the window until it is mended.
    if (focus == m_txtMaxGiorni && !maxGiorniValido())
        return;
    // Esc in the search panel's box closes the panel only.
    if (key == Qt::Key_Escape && m_frame2->isVisible() && focus == m_frame2->box()) {
        m_frame2->chiudi();
        return;
    }
    WorkingForm::functionKey(key);
}

bool frmVORMovi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2) {
            m_picker->lineEdit()->setFocus();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (watched == m_picker->lineEdit() || watched == m_txtMaxGiorni || watched == m_check2 ||
             watched == m_check3)) {
            if (watched == m_txtMaxGiorni && !maxGiorniValido())
                return true;
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_txtMaxGiorni) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !maxGiorniValido())
            QTimer::singleShot(0, m_txtMaxGiorni, [box = m_txtMaxGiorni] {
                box->setFocus();
                box->selectAll();
            });
    }
    return WorkingForm::eventFilter(watched, event);
}
