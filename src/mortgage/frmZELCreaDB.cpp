#include "mortgage/frmZELCreaDB.h"
#include "mortgage/typing_limit_ui.h"

#include "mortgage/frmZELInteressi.h"
#include "mortgage/frmZELMain.h"
#include "mortgage/locked_fields_ui.h"
#include "mortgage/mortgage_file.h"

#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/databases.h"
#include "schema/date_bounds.h"
#include "shell/account_database.h"
#include "shell/field_validation.h"
#include "shell/frmVORCreaDB.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Vor = QStringLiteral("VOR");
const QString Zel = QStringLiteral("ZEL");
constexpr int MaxCodice = 8;

// txtFields indexes.
constexpr int FieldCF = 2, FieldPI = 3, FieldCAP = 9, FieldImporto = 10, FieldAnni = 11, FieldTasso = 12,
              FieldRateIniziali = 13, FieldTassoIniziale = 14, FieldNumeroRate = 15, FieldMora = 20,
              FieldSpeseMora = 21;
constexpr int kAmountFields[] = {FieldImporto, 16, 17, 18, 19, FieldSpeseMora};

// The longest duration the years check takes and the most instalments in a year (monthly):
// the count's box holds their product whole (99 years monthly are 1188; three characters
// showed "118").
constexpr int kMaxAnni = 99, kMaxRatePerAnno = 12;
constexpr int digits(int n) { return n < 10 ? 1 : 1 + digits(n / 10); }

const QStringList& kTipiTasso = mortgage::rateTypes();

QString mortgageFolder() {
    return support::Ambiente().PathProgramma() + QStringLiteral("/DATABASEMUTUI");
}

// The folder of the mortgage db that the main window holds open, wherever it was
// opened from; the mortgage folder when it holds none of that name. A file of the same
// name in the mortgage folder may be another mortgage: read and saved there, its record
// would be shown as the open one's and overwritten with it.
QString openMortgageFolder(const QString& db) {
    if (const db::ConnectionPtr conn = support::Ambiente().ConnConto()) {
        const QFileInfo open(conn->path());
        if (open.fileName().compare(db, Qt::CaseInsensitive) == 0)
            return open.absolutePath();
    }
    return mortgageFolder();
}

bool numeric(const QString& text) { return vb::IsNumeric(text); }

QString rateText(double v) { return vb::Format(v, support::Ambiente().FormatoTassi()); }

using mortgage::TypingLimit;

}  // namespace

frmZELCreaDB::frmZELCreaDB(QWidget* parent)
    : QDialog(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmZELCreaDB"));
    // Centred on the screen by its load, once its controls are filled.
    shell::applyFrame(this, {.border = shell::WindowFrame::Border::FixedDialog,
                             .minimizeButton = false,
                             .maximizeButton = false});
    setModal(true);
    buildControls();
    m_fields = new shell::FieldValidation(this, [this](QWidget* control) { return validateControl(control); });
    m_fields->addInputs({m_txtCodice, m_txtDescrizione, m_txtFields[0], m_txtFields[1], m_txtFields[9],
                         m_txtFields[2], m_txtFields[3], m_txtFields[4], m_txtFields[5], m_option1[0],
                         m_option1[1], m_txtFields[10], m_txtFields[11], m_cmbFrequenza, m_cmbTipoMutuo,
                         m_txtFields[12], m_txtFields[13], m_cmbRateIniziali, m_cmbTipoTassoIniziale, m_txtFields[14], m_txtFields[16],
                         m_txtFields[17], m_txtFields[18], m_txtFields[19], m_txtFields[20], m_option2[0],
                         m_option2[1]});
    m_fields->addDateBox(m_picker1);
    m_fields->addDateBox(m_picker2);
    // The viewer buttons and "&Crea" check on their press; "&Esci" and the plan never do
    // (the plan takes the fields as they stand).
    for (QWidget* b : {static_cast<QWidget*>(m_cmdInteressi[0]), static_cast<QWidget*>(m_cmdInteressi[1]),
                       static_cast<QWidget*>(m_command1)})
        m_fields->addButton(b);
    m_fields->addExit(m_command2);
    m_fields->addExit(m_cmdPiano);
    // After the checks' own highlight: the late-interest options show none.
    m_focusWatch.start([this](QWidget*, QWidget* now) {
        if (now == m_option2[0] || now == m_option2[1])
            support::Utilita().FocusRipristina(this);
    });
}

frmZELCreaDB::~frmZELCreaDB() {
    Form_Unload();
    support::Utilita().FocusRipristina(this);
}

// ---- construction ----

void frmZELCreaDB::buildControls() {
    const int charWidth = fontMetrics().averageCharWidth();
    auto lineEdit = [&](int maxLength, int shownChars, bool right = false) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(maxLength);
        if (shownChars > 0)
            e->setFixedWidth(charWidth * shownChars + 12);
        else
            e->setMinimumWidth(charWidth * 40);
        if (right)
            e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto label = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto list = [&](const QStringList& items) {
        auto* c = new QComboBox(this);
        c->addItems(items);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return c;
    };

    m_txtCodice = lineEdit(MaxCodice, 18);
    m_txtCodice->setToolTip(QStringLiteral("E' il Nome del DataBase (Lunghezza Max 8 Caratteri)"));
    m_txtDescrizione = lineEdit(64, 0);
    const struct {
        int index, maxLength, shown;
        const char* caption;
    } fields[] = {
        {0, 64, 0, "Indirizzo"},        {1, 64, 0, "Località"},          {9, 5, 6, ""},
        {2, 16, 21, "Codice Fiscale"},  {3, 11, 14, "Partita IVA"},      {4, 64, 0, "Banca "},
        {5, 18, 20, "Codice Mutuo"},    {8, 18, 20, "Agenzia"},          {6, 5, 8, "ABI"},
        {7, 5, 8, "CAB"},               {10, 14, 16, "Importo Mutuo"},   {11, digits(kMaxAnni), 4, "Durata Anni"},
        {15, digits(kMaxAnni * kMaxRatePerAnno), 5, "Num.Rate"},         {12, 5, 8, "Tasso %"},           {13, 2, 4, "Rate Iniziali"},
        {14, 5, 8, "Tasso %"},          {16, 10, 14, "Spese Visura"},    {17, 10, 14, "Spese Istruttoria"},
        {18, 10, 14, "Spese Incasso   (xRata)"}, {19, 10, 14, "Altre Spese"}, {20, 5, 8, "% Int. di Mora"},
        {21, 8, 12, "Spese di Mora (xRata)"},
    };
    for (const auto& f : fields) {
        const auto i = static_cast<std::size_t>(f.index);
        const bool masked = f.index >= FieldImporto && f.index != FieldAnni && f.index != FieldNumeroRate &&
                            f.index != FieldRateIniziali;
        m_txtFields[i] = lineEdit(masked ? 32767 : f.maxLength, f.shown, f.index >= FieldImporto);
        if (masked)
            new TypingLimit(m_txtFields[i], f.maxLength);
        m_lblFields[i] = label(f.caption);
    }
    // The widest code of sixteen capitals shows whole.
    m_txtFields[2]->setFixedWidth(
        std::max(m_txtFields[2]->minimumWidth(), modVORComune::lineEditWidthFor(m_txtFields[2], QString(16, u'W'))));
    m_txtFields[FieldNumeroRate]->setReadOnly(true);
    m_txtFields[FieldNumeroRate]->setFocusPolicy(Qt::NoFocus);
    m_txtFields[FieldRateIniziali]->setText(QStringLiteral("0"));

    auto* currency = new QGroupBox(this);
    auto* currencyRow = new QHBoxLayout(currency);
    currencyRow->setContentsMargins(6, 2, 6, 2);
    m_option1[0] = new QRadioButton(QStringLiteral("Lire"), currency);
    m_option1[1] = new QRadioButton(QStringLiteral("Euro"), currency);
    currencyRow->addWidget(m_option1[0]);
    currencyRow->addWidget(m_option1[1]);
    m_option1[1]->setChecked(true);

    auto* moraBox = new QWidget(this);
    auto* moraRow = new QHBoxLayout(moraBox);
    moraRow->setContentsMargins(0, 0, 0, 0);
    m_option2[1] = new QRadioButton(QStringLiteral("Aggiunta al Tasso  "), moraBox);
    m_option2[0] = new QRadioButton(QStringLiteral("Valore Assoluto"), moraBox);
    moraRow->addWidget(m_option2[1]);
    moraRow->addWidget(m_option2[0]);

    m_picker1 = new datepicker::DTPicker(this);
    m_picker2 = new datepicker::DTPicker(this);
    for (datepicker::DTPicker* p : {m_picker1, m_picker2}) {
        // A mortgage file takes no date past the accounts' last one.
        p->setMinDate(schema::kFirstMortgageDate);
        p->setMaxDate(schema::kLastAcceptedDate);
        p->setMessageTitle(Zel);
        p->setValue(vb::Date::fromYmd(2006, 6, 23));
    }
    m_cmbFrequenza = list({QStringLiteral("Mensile"), QStringLiteral("Trimestrale"), QStringLiteral("Semestrale")});
    m_cmbTipoMutuo = list(kTipiTasso);
    m_cmbTipoMutuo->setToolTip(QStringLiteral("Selezionare la Tipologia di Mutuo (Tasso Fisso/Tasso Variabile)"));
    m_cmbRateIniziali = list({QStringLiteral("Ordinarie"), QStringLiteral("PreAmmortamento")});
    m_cmbTipoTassoIniziale = list(kTipiTasso);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        b->setToolTip(QStringLiteral("Visualizza la Tabella dei Tassi"));
        b->setAccessibleName(i == 0 ? QStringLiteral("Tassi del Tipo di Mutuo")
                                    : QStringLiteral("Tassi del Tasso Iniziale"));
        m_cmdInteressi[i] = b;
    }
    // No entry chosen until the load or the stored record chooses one.
    for (QComboBox* c : {m_cmbFrequenza, m_cmbTipoMutuo, m_cmbRateIniziali, m_cmbTipoTassoIniziale})
        c->setCurrentIndex(-1);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame2"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(m_frame);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    for (QLineEdit* e : m_txtFields)
        e->setParent(m_frame);
    int r = 0;
    auto pairRow = [&](QWidget* l1, QWidget* w1, QWidget* l2 = nullptr, QWidget* w2 = nullptr, QWidget* w3 = nullptr) {
        if (l1) grid->addWidget(l1, r, 0);
        grid->addWidget(w1, r, 1, Qt::AlignLeft);
        if (l2) grid->addWidget(l2, r, 2);
        if (w2) grid->addWidget(w2, r, 3, Qt::AlignLeft);
        if (w3) grid->addWidget(w3, r, 4, Qt::AlignLeft);
        ++r;
    };
    auto wide = [&](QWidget* l, QWidget* w) {
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r, 1, 1, 4);
        ++r;
    };
    m_lblCodice = label("Nome DataBase");
    m_lblCodice->setObjectName(QStringLiteral("lblCodice"));
    pairRow(m_lblCodice, m_txtCodice);
    wide(label("Intestazione"), m_txtDescrizione);
    wide(m_lblFields[0], m_txtFields[0]);
    {
        auto* line = new QHBoxLayout;
        line->addWidget(m_txtFields[1], 1);
        line->addWidget(m_txtFields[FieldCAP]);
        grid->addWidget(m_lblFields[1], r, 0);
        grid->addLayout(line, r, 1, 1, 4);
        ++r;
    }
    pairRow(m_lblFields[2], m_txtFields[2], m_lblFields[3], m_txtFields[3]);
    wide(m_lblFields[4], m_txtFields[4]);
    pairRow(m_lblFields[5], m_txtFields[5], m_lblFields[8], m_txtFields[8]);
    pairRow(m_lblFields[6], m_txtFields[6], m_lblFields[7], m_txtFields[7]);
    pairRow(nullptr, currency, m_lblFields[10], m_txtFields[10]);  // the currency frame has no caption
    pairRow(label("Data Accensione"), m_picker1, label("Data I Scadenza"), m_picker2);
    pairRow(m_lblFields[11], m_txtFields[11], label("Frequenza"), m_cmbFrequenza);
    pairRow(m_lblFields[15], m_txtFields[15]);
    pairRow(label("Tipo di Mutuo"), m_cmbTipoMutuo, m_lblFields[12], m_txtFields[12], m_cmdInteressi[0]);
    pairRow(m_lblFields[13], m_txtFields[13], nullptr, m_cmbRateIniziali);
    pairRow(label("Tasso Iniziale"), m_cmbTipoTassoIniziale, m_lblFields[14], m_txtFields[14], m_cmdInteressi[1]);
    pairRow(m_lblFields[16], m_txtFields[16], m_lblFields[17], m_txtFields[17]);
    pairRow(m_lblFields[18], m_txtFields[18], m_lblFields[19], m_txtFields[19]);
    pairRow(m_lblFields[20], m_txtFields[20], nullptr, moraBox);
    pairRow(m_lblFields[21], m_txtFields[21]);
    // The hidden fields of the record: kept, never shown.
    for (int i : {6, 7, 8, FieldSpeseMora}) {
        m_txtFields[static_cast<std::size_t>(i)]->hide();
        m_lblFields[static_cast<std::size_t>(i)]->hide();
    }
    m_lblFields[FieldCAP]->hide();

    m_lblImportoMutuo = new QLabel(QStringLiteral("Controllo Importo"), this);
    m_lblRateMutuo = new QLabel(QStringLiteral("Controllo Rate"), this);
    m_lblDataMutuo = new QLabel(QStringLiteral("Controllo Data"), this);
    for (QLabel* l : {m_lblImportoMutuo, m_lblRateMutuo, m_lblDataMutuo})
        l->hide();

    m_command1 = new QPushButton(QStringLiteral("&Crea"), this);
    m_command2 = new QPushButton(QStringLiteral("&Esci"), this);
    m_command2->setToolTip(QStringLiteral("Uscita dal Programma"));
    m_cmdPiano = new QPushButton(QStringLiteral("&Piano Ammortamento"), this);
    for (QPushButton* b : {m_command1, m_command2, m_cmdPiano}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(charWidth * 14);
    }
    // The frame and the buttons are placed by placeControls; a change of the frame's
    // contents places them again.
    m_frame->installEventFilter(this);

    // Tab follows the rows as they are shown.
    QWidget* order[] = {m_txtCodice,      m_txtDescrizione,       m_txtFields[0],       m_txtFields[1],
                        m_txtFields[9],   m_txtFields[2],         m_txtFields[3],       m_txtFields[4],
                        m_txtFields[5],   m_option1[0],           m_option1[1],         m_txtFields[10],
                        m_picker1->lineEdit(), m_picker2->lineEdit(), m_txtFields[11],  m_cmbFrequenza,
                        m_cmbTipoMutuo,   m_txtFields[12],        m_cmdInteressi[0],    m_txtFields[13],
                        m_cmbRateIniziali, m_cmbTipoTassoIniziale, m_txtFields[14],     m_cmdInteressi[1],
                        m_txtFields[16],  m_txtFields[17],        m_txtFields[18],      m_txtFields[19],
                        m_txtFields[20],  m_option2[1],           m_option2[0],         m_command1,
                        m_command2,       m_cmdPiano};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_txtCodice, &QLineEdit::textChanged, this, [this] { txtCodice_Change(); });
    connect(m_cmbTipoMutuo, &QComboBox::currentIndexChanged, this, [this] { cmbTipoMutuo_Click(); });
    connect(m_option1[0], &QRadioButton::toggled, this, [this] { Option1_Click(); });
    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_fields->forget();
        reject();
    });
    connect(m_cmdPiano, &QPushButton::clicked, this, [this] { cmdPiano_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(m_cmdInteressi[static_cast<std::size_t>(i)], &QToolButton::clicked, this, [this, i] {
            if (commitstep::commitTyped(this))
                cmdInteressi_Click(i);
        });
}

// ---- load, activation, unload ----

void frmZELCreaDB::showEvent(QShowEvent* event) {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        placeControls();
        modVORComune::Form_Centra(this, false);
        Form_Activate();
    }
    QDialog::showEvent(event);
}

void frmZELCreaDB::placeControls() {
    using modVORComune::toPixels;
    // The frame at the corner; "&Crea" 20 twips under it, aligned with the name's label,
    // "&Esci" right against it; the plan button at the frame's right edge. The window is
    // 100 twips wider than the frame and 450 twips higher than the frame and the buttons.
    m_frame->resize(m_frame->sizeHint());
    m_frame->move(0, 0);
    m_frame->layout()->activate();
    const int top = m_frame->height() + toPixels(20);
    const int left = m_lblCodice->mapTo(this, QPoint(0, 0)).x();
    for (QPushButton* b : {m_command1, m_command2, m_cmdPiano})
        b->resize(b->sizeHint().expandedTo(b->minimumSize()));
    m_command1->move(left, top);
    m_command2->move(m_command1->x() + m_command1->width(), top);
    m_cmdPiano->move(m_frame->width() - m_cmdPiano->width(), top);
    setFixedSize(shell::insideHolding(this, QSize(m_frame->width(), m_frame->height() + m_command1->height()),
                                      QSize(100, 450)));
}

bool frmZELCreaDB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_frame && event->type() == QEvent::LayoutRequest && m_loaded)
        QMetaObject::invokeMethod(
            this,
            [this] {
                const QSize before = size();
                placeControls();
                // Every new size centres the window on the screen again.
                if (size() != before) modVORComune::Form_Centra(this, false);
            },
            Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void frmZELCreaDB::Form_Load() {
    try {
        support::Ambiente env;
        m_sPathDatiSalvato = env.PathDati();
        env.setPathDati(mortgageFolder());
        m_sCartellaDB = Operazione == 0 ? mortgageFolder() : openMortgageFolder(DB);
        m_cmdPiano->setEnabled(false);
        m_nDecimaliLire = 0;
        m_bCaricamento = true;
        m_option1[0]->setChecked(false);
        m_option1[1]->setChecked(true);
        const QString zero = vb::Format(0.0, env.ValutaLire() ? env.FormatoLire() : env.FormatoEuro());
        for (int i : kAmountFields)
            m_txtFields[static_cast<std::size_t>(i)]->setText(zero);
        m_bCaricamento = false;
        for (int i : {FieldTasso, FieldTassoIniziale, FieldMora})
            m_txtFields[static_cast<std::size_t>(i)]->setText(vb::Format(0.0, u"#0.00"));

        if (Operazione == 0) {
            setWindowTitle(QStringLiteral("ZEL - Creazione DataBase"));
            m_command1->setEnabled(false);
            m_command1->setText(QStringLiteral("&Crea"));
            m_txtCodice->setReadOnly(false);
            m_txtCodice->setMaxLength(MaxCodice);
            m_cmbFrequenza->setCurrentIndex(0);
            m_cmbTipoMutuo->setCurrentIndex(0);
            cmbTipoMutuo_Click();
        } else {
            setWindowTitle(QStringLiteral("ZEL - Modifica Intestazione DataBase"));
            m_command1->setText(QStringLiteral("&Rurirido"));
            Parametri_Leggi();
            m_command1->setEnabled(false);
            m_txtCodice->setMaxLength(16);
            m_txtCodice->setReadOnly(true);
            m_txtCodice->setText(DB);
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELCreaDB") + CrLf, Zel);
    }
}

void frmZELCreaDB::Form_Activate() {
    m_fields->start(Operazione == 0 ? m_txtCodice : m_txtDescrizione);
}

void frmZELCreaDB::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frmZELCreaDB::Form_Unload() {
    if (m_unloaded || !m_loaded)
        return;
    m_unloaded = true;
    m_fields->forget();
    support::Ambiente().setPathDati(m_sPathDatiSalvato);
    modVORMain::shared().bMutuoParametri = false;
    frmZELMain::refreshLoaded();
}

// ---- the checks ----

void frmZELCreaDB::warn(const QString& message) {
    prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel,
                    QStringLiteral("Attenzione !!") + CrLf + message);
}

bool frmZELCreaDB::confirm(const QString& message) {
    return prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, Zel,
                           QStringLiteral("Attenzione !!") + CrLf + message + CrLf +
                               QStringLiteral("Si vuole procedere comunque ?"),
                           1) == prompt::Yes;
}

QString frmZELCreaDB::currencyMask() const {
    support::Ambiente env;
    return m_option1[0]->isChecked() ? env.FormatoLire() : env.FormatoEuro();
}

bool frmZELCreaDB::validateControl(QWidget* control) {
    if (control == m_txtCodice)
        return Operazione != 0 || txtCodice_Validate();
    if (control == m_txtDescrizione)
        return txtDescrizione_Validate();
    if (control == m_cmbFrequenza) {
        cmbFrequenza_Validate();
        return true;
    }
    if (control == m_picker1 || control == m_picker1->lineEdit())
        return DTPicker1_Validate();
    if (control == m_picker2 || control == m_picker2->lineEdit())
        return DTPicker2_Validate();
    for (int i = 0; i < static_cast<int>(m_txtFields.size()); ++i)
        if (control == m_txtFields[static_cast<std::size_t>(i)])
            return txtFields_Validate(i);
    return true;
}

bool frmZELCreaDB::txtFields_Validate(int index) {
    QLineEdit* box = txtFields(index);
    box->setText(box->text().toUpper());
    const QString text = box->text();
    const QString t = text.trimmed();
    support::Utilita u;
    switch (index) {
    case FieldCF:
        if (t.isEmpty() || t.size() == 11 || t.size() == 16)
            return true;
        return confirm(QStringLiteral("Lunghezza Codice Fiscale immesso '") + t +
                       QStringLiteral("' NON valida (11/16 caratteri) ") + QString::number(t.size()));
    case FieldPI:
        if (t.isEmpty())
            return true;
        if (!numeric(t))  // the answer ends the check
            return confirm(QStringLiteral("Partita IVA immessa '") + t + QStringLiteral("' NON valida (Numerica)"));
        return t.size() == 11 || confirm(QStringLiteral("Lunghezza Partita IVA immessa '") + t +
                                         QStringLiteral("' NON valida (11 caratteri) ") + QString::number(t.size()));
    case FieldCAP:
        if (t.isEmpty() || (numeric(t) && t.size() == 5))
            return true;
        return confirm(QStringLiteral("CAP '") + t + QStringLiteral("' NON valido"));
    case FieldImporto:
        if (!numeric(text) || u.TestoInDouble(text) <= 0) {
            warn(QStringLiteral("Importo del Mutuo NON valido"));
            return false;
        }
        box->setText(vb::Format(u.TestoInDouble(text), currencyMask()));
        return true;
    case FieldAnni: {
        bool ok = numeric(text);
        try {
            ok = ok && u.TestoInInteger(text) >= 1 && u.TestoInInteger(text) <= kMaxAnni;
        } catch (const vb::Error&) {
            ok = false;  // beyond a whole number's range
        }
        if (!ok)
            warn(QStringLiteral("Durata del Mutuo NON è valida"));
        return ok;
    }
    case FieldTasso:
    case FieldTassoIniziale: {
        const QComboBox* tipo = index == FieldTasso ? m_cmbTipoMutuo : m_cmbTipoTassoIniziale;
        const bool fisso = tipo->currentIndex() == 0;
        const double v = numeric(text) ? u.TestoInSingle(text) : -1;
        // The initial rate stays as typed and may be 0 (instalments free of interest), but a
        // text that is no number, or a negative rate, is refused at typing: stored, every
        // reader of the parameters refuses it by its key, so the mortgage could no longer be
        // read, planned or elaborated; and a negative rate gives the initial instalments
        // negative interest.
        const bool zeroRefused = fisso && index == FieldTasso;
        if (!numeric(text) || v < 0 || (v == 0 && zeroRefused)) {
            warn(fisso ? QStringLiteral("Tasso di Interesse NON è valido") : QStringLiteral("Maggiorazione % NON valida"));
            return false;
        }
        if (index == FieldTasso) {
            box->setText(rateText(v));
            m_pianoAbilitato = true;
            updatePlanButton();
        }
        return true;
    }
    case FieldRateIniziali: {
        if (!numeric(text)) {
            warn(QStringLiteral("Numero Rate Iniziali NON valido"));
            return false;
        }
        int k = -1;
        try {
            k = u.TestoInInteger(text);
        } catch (const vb::Error&) {
        }
        const int rate = static_cast<int>(vb::Val(m_txtFields[FieldNumeroRate]->text()));
        if (k < 0 || k > rate) {
            warn(QStringLiteral("Numero Rate Iniaziali NON valido"));
            return false;
        }
        for (QWidget* w : {static_cast<QWidget*>(m_cmbRateIniziali), static_cast<QWidget*>(m_cmbTipoTassoIniziale),
                           static_cast<QWidget*>(m_txtFields[FieldTassoIniziale])})
            w->setEnabled(k > 0);
        return true;
    }
    case 16:
    case 17:
    case 18:
    case 19:
    case FieldSpeseMora:
        if (!numeric(text) || u.TestoInDouble(text) < 0) {
            warn(QStringLiteral("Importo Spesa NON valido"));
            return false;
        }
        box->setText(vb::Format(u.TestoInDouble(text), currencyMask()));
        return true;
    case FieldMora: {
        const bool ok = numeric(text);
        if (ok)
            box->setText(rateText(u.TestoInDouble(text)));
        if (!ok || u.TestoInDouble(box->text()) < 0 || u.TestoInDouble(box->text()) > 100) {
            warn(QStringLiteral("% di diritti di Mora NON valida"));
            return false;
        }
        return true;
    }
    default:
        return true;
    }
}

void frmZELCreaDB::txtCodice_Change() {
    const QString text = m_txtCodice->text();
    const QString upper = text.toUpper();
    if (upper != text) {
        m_txtCodice->setText(upper);  // comes back here once
        return;
    }
    m_txtCodice->setCursorPosition(static_cast<int>(upper.size()));
    m_command1->setEnabled(!upper.trimmed().isEmpty());
}

void frmZELCreaDB::showInvalidName(const QString& code) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                    QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Il Nome del DataBase ") + code + CrLf +
                        QStringLiteral("non è valido"));
}

void frmZELCreaDB::showExists(const QString& name) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                    QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Il DataBase ") + name + CrLf +
                        QStringLiteral("Esiste già"));
}

bool frmZELCreaDB::txtCodice_Validate() {
    try {
        const QString code = m_txtCodice->text().trimmed().toUpper();
        m_txtCodice->setText(code);
        // The name becomes part of a file name: only what names a file in the folder.
        if (!frmVORCreaDB::codiceValido(code)) {
            showInvalidName(code);
            return false;
        }
        DB = mortgage::databaseFileName(code);
        if (modVORComune::File_Esiste(support::Ambiente().PathDati(), DB)) {
            Parametri_Leggi();
            showExists(DB);
            return false;
        }
        frmVORCreaDB::proponiIntestazione(m_txtDescrizione, DB);
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2041, e.description() + CrLf);
    }
    return true;
}

bool frmZELCreaDB::txtDescrizione_Validate() {
    return frmVORCreaDB::intestazioneMaiuscola(m_txtDescrizione);
}

void frmZELCreaDB::cmbFrequenza_Validate() {
    // The years' leading number whole, fraction and all: 1.5 years monthly are 18.
    const double anni = vb::Val(m_txtFields[FieldAnni]->text());
    const int perAnno = m_cmbFrequenza->currentIndex() == 1 ? 4 : m_cmbFrequenza->currentIndex() == 2 ? 2 : kMaxRatePerAnno;
    // A fraction of a year that makes no whole count (0.9 years monthly, 10.8) showed as
    // "10,8", of which the plan reads 11 instalments and the initial instalments' check 10:
    // the count is the whole number the plan reads from it.
    m_txtFields[FieldNumeroRate]->setText(QString::number(vb::CInt(anni * perAnno)));
}

void frmZELCreaDB::cmbTipoMutuo_Click() {
    const QString caption = m_cmbTipoMutuo->currentIndex() == 0 ? QStringLiteral("Tasso %") : QStringLiteral("Spread %");
    m_lblFields[FieldTasso]->setText(caption);
    m_lblFields[FieldTassoIniziale]->setText(caption);
    m_cmbTipoTassoIniziale->setCurrentIndex(m_cmbTipoMutuo->currentIndex());
    m_cmbRateIniziali->setCurrentIndex(0);
    m_txtFields[FieldTassoIniziale]->setText(m_txtFields[FieldTasso]->text());
}

bool frmZELCreaDB::DTPicker1_Validate() {
    const vb::Date start = m_picker1->Value();
    if (start < vb::Date::fromYmd(1950, 1, 1))
        return false;
    // In creation the start date chooses the currency: Euro from 2002, Lire before.
    if (Operazione == 0)
        setLire(start < vb::Date::fromYmd(2002, 1, 1));
    return true;
}

bool frmZELCreaDB::DTPicker2_Validate() {
    if (m_picker2->Value() < m_picker1->Value()) {
        warn(QStringLiteral("La data di Prima Scadenza deve essere successiva alla Data Accensione"));
        return false;
    }
    return true;
}

void frmZELCreaDB::setLire(bool lire) {
    // The switch converts as a click on the option would.
    m_option1[lire ? 0 : 1]->setChecked(true);
}

void frmZELCreaDB::Option1_Click() {
    if (m_bCaricamento)
        return;
    support::Ambiente env;
    support::Utilita u;
    const bool lire = m_option1[0]->isChecked();
    auto convert = [&](const QString& text) {
        const double v = u.TestoInDouble(text);
        return lire ? vb::Format(vb::Round(u.EuroInLire(v), m_nDecimaliLire), env.FormatoLire())
                    : vb::Format(vb::Round(u.LireInEuro(v), m_nDecimaliLire + 2), env.FormatoEuro());
    };
    // A text that is not yet a number stays as it is (its check reports it when left):
    // converted, what was typed would be lost to a 0.
    for (int i : kAmountFields) {
        QLineEdit* box = m_txtFields[static_cast<std::size_t>(i)];
        if (vb::IsNumeric(box->text()))
            box->setText(convert(box->text()));
    }
    if (vb::IsNumeric(m_lblImportoMutuo->text()))
        m_lblImportoMutuo->setText(convert(m_lblImportoMutuo->text()));
}

void frmZELCreaDB::updatePlanButton() {
    m_cmdPiano->setEnabled(m_pianoAbilitato && openPlan.provided());
}

void frmZELCreaDB::cmdInteressi_Click(int index) {
    const QComboBox* tipo = index == 0 ? m_cmbTipoMutuo : m_cmbTipoTassoIniziale;
    // Each click makes a new viewer, kept in the shared rate-window reference until the next
    // click replaces it (the open flag of the bank side's rate tables is left alone).
    auto& shared = modVORMain::shared();
    auto* previous = qobject_cast<frmZELInteressi*>(shared.objInteressi.data());
    auto* viewer = new frmZELInteressi(this);
    viewer->Elaborazione = static_cast<std::int16_t>(tipo->currentIndex() - 1);
    // Not while the bank side's rate tables are open (the services window beside the bank
    // side): their reference replaced, they would no longer follow the currency toggle and
    // their open flag would stay set once they close.
    if (!shared.bInteressi)
        shared.objInteressi = viewer;
    if (previous && previous->parent() == this)
        delete previous;
    viewer->exec();
    if (shared.objInteressi != viewer)
        delete viewer;
    reactivated();
}

// Back from a window of its own (the viewer, the plan), the window is activated again:
// the focus goes where the activation puts it, and the field left before is checked
// as the focus arrives there.
void frmZELCreaDB::reactivated() {
    (Operazione == 0 ? m_txtCodice : m_txtDescrizione)->setFocus(Qt::ActiveWindowFocusReason);
}

void frmZELCreaDB::cmdPiano_Click() {
    support::Utilita u;
    // Pressed by its key, the button takes the focus as a click gives it, so a date still
    // being typed is left, and taken as typed, as it is before a click: kept in its box,
    // the plan would be drawn from the date shown before it.
    if (!m_cmdPiano->hasFocus())
        m_cmdPiano->setFocus(Qt::ShortcutFocusReason);
    // The plan takes the fields as they stand, checked or not. A text that is no number
    // cannot be read into it at all: that field's own message, instead of a conversion error.
    for (int i : {FieldImporto, FieldAnni, FieldTasso, FieldRateIniziali, FieldTassoIniziale}) {
        QLineEdit* box = m_txtFields[static_cast<std::size_t>(i)];
        if (box->isEnabled() && !numeric(box->text()) && !txtFields_Validate(i)) {
            box->setFocus();
            return;
        }
    }
    // The count is worked out when the frequency list is left, which may not have happened.
    const QString count = m_txtFields[FieldNumeroRate]->text();
    if (!numeric(count)) {
        warn(QStringLiteral("Numero Rate NON valido"));
        m_cmbFrequenza->setFocus();
        return;
    }
    try {
        if (Operazione == 1) {
            // A plan of parameters not yet saved would not be the stored mortgage's. The rate
            // is compared whole, not as a whole number: a plan at 5.40 saved under a stored
            // 5.25 would print and be reckoned on under a rate that is not its own.
            const bool changed =
                u.TestoInDouble(m_txtFields[FieldImporto]->text()) != u.TestoInDouble(m_lblImportoMutuo->text()) ||
                static_cast<float>(u.TestoInSingle(m_txtFields[FieldTasso]->text())) !=
                    static_cast<float>(u.TestoInSingle(m_lblRateMutuo->text())) ||
                m_lblDataMutuo->text() != vb::Format(m_picker1->Value(), support::Ambiente().FormatoData());
            if (changed) {
                warn(QStringLiteral("Salvare i Parametri prima di elaborare il Piano di Ammortamento"));
                return;
            }
        }
        PlanInputs in;
        in.Capitale = u.TestoInDouble(m_txtFields[FieldImporto]->text());
        in.Interesse = u.TestoInSingle(m_txtFields[FieldTasso]->text());
        in.Mesi = u.TestoInInteger(m_txtFields[FieldNumeroRate]->text());
        in.Frequenza = m_cmbFrequenza->currentIndex();
        in.DataAccensione = m_picker1->Value();
        in.DataIScadenza = m_picker2->Value();
        in.Durata = u.TestoInInteger(m_txtFields[FieldAnni]->text());
        in.TabellaTassi = m_cmbTipoMutuo->currentIndex();
        in.sTipoTasso = m_cmbTipoMutuo->currentText();
        in.RateIniziali = u.TestoInInteger(m_txtFields[FieldRateIniziali]->text());
        in.TipoRateIniziali = m_cmbRateIniziali->currentIndex();
        in.sTipoRateIniziali = m_cmbRateIniziali->currentText();
        in.TabellaTassiIniziale = m_cmbTipoTassoIniziale->currentIndex();
        in.InteresseIniziale = u.TestoInSingle(m_txtFields[FieldTassoIniziale]->text());
        in.sTipoTassoIniziale = m_cmbTipoTassoIniziale->currentText();
        in.Operazione = Operazione;
        in.bValuta = m_option1[0]->isChecked();
        openPlan(this, in);
        reactivated();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Piano Ammortamento"), Zel);
    }
}

// ---- the record ----

mortgage::Parameters frmZELCreaDB::parameters() const {
    mortgage::Parameters p;
    auto text = [&](int i) { return m_txtFields[static_cast<std::size_t>(i)]->text(); };
    p.intestazione = m_txtDescrizione->text();
    p.indirizzo = text(0);
    p.localita = text(1);
    p.codiceFiscale = text(2);
    p.partitaIva = text(3);
    p.banca = text(4);
    p.codiceMutuo = text(5);
    p.abi = text(6);
    p.cab = text(7);
    p.agenzia = text(8);
    p.cap = text(9);
    p.durata = text(FieldAnni);
    p.lire = m_option1[0]->isChecked();
    p.importo = text(FieldImporto);
    p.dataAccensione = m_picker1->Value();
    p.frequenza = m_cmbFrequenza->currentIndex();
    p.dataPrimaScadenza = m_picker2->Value();
    p.tipoMutuo = m_cmbTipoMutuo->currentIndex();
    p.tasso = text(FieldTasso);
    p.tipoRateIniziali = m_cmbRateIniziali->currentIndex();
    p.rateIniziali = text(FieldRateIniziali);
    p.tipoTassoIniziale = m_cmbTipoTassoIniziale->currentIndex();
    p.tassoIniziale = text(FieldTassoIniziale);
    p.speseVisura = text(16);
    p.speseIstruttoria = text(17);
    p.speseIncasso = text(18);
    p.altreSpese = text(19);
    p.mora = text(FieldMora);
    p.moraAggiunta = m_option2[1]->isChecked();
    p.speseMora = text(FieldSpeseMora);
    return p;
}

void frmZELCreaDB::Command1_Click() {
    try {
        if (!commitstep::commitTyped(this))
            return;
        for (int i : {FieldImporto, FieldAnni, FieldTasso, FieldRateIniziali}) {
            if (!txtFields_Validate(i)) {
                m_txtFields[static_cast<std::size_t>(i)]->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        if (Operazione == 0) {
            DB = mortgage::databaseFileName(m_txtCodice->text().trimmed());
            DataBase_Crea();
        } else if (Parametri_Scrivi()) {
            m_lblImportoMutuo->setText(m_txtFields[FieldImporto]->text());
            m_lblRateMutuo->setText(m_txtFields[FieldTasso]->text());
            m_lblDataMutuo->setText(vb::Format(m_picker1->Value(), support::Ambiente().FormatoData()));
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Creazione/Modifica DataBase"), Zel);
    }
}

bool frmZELCreaDB::Parametri_Scrivi() {
    const QString operation = QStringLiteral("Modifica Data Base ") + DB;
    try {
        const support::Ambiente env;
        const QString onDisk = modVORComune::File_NomeSuDisco(m_sCartellaDB, DB);
        db::ConnectionPtr conn;
        long error = 0;
        env.DB_ApriFile(m_sCartellaDB, onDisk.isEmpty() ? DB : onDisk, conn, error);
        if (error != 0 || !conn)
            throw vb::Error(error ? error : vb::ErrorCode::DatabaseOpen,
                            QStringLiteral("Impossibile aprire il DataBase ") + DB);
        mortgage::saveParameters(*conn, parameters());
        conn->close();
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Vor,
                        QStringLiteral("Parametri del DataBase ") + DB + QStringLiteral(" Memorizzati"));
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, operation, Zel);
    }
    return false;
}

void frmZELCreaDB::Parametri_Leggi() {
    try {
        const QString& folder = m_sCartellaDB;
        const QString onDisk = modVORComune::File_NomeSuDisco(folder, DB);
        if (onDisk.isEmpty())
            return;
        db::ConnectionPtr conn;
        long error = 0;
        support::Ambiente().DB_ApriFile(folder, onDisk, conn, error);
        if (error != 0 || !conn)
            return;
        const mortgage::StoredParameters stored = mortgage::readParameters(*conn);
        conn->close();
        // A stored value refused stops the reading there, with its box naming the key: the
        // fields after it keep what they showed, and the plan stays off.
        if (stored.rifiuto) prompt::showError(*stored.rifiuto, QStringLiteral("Lettura Parametri"), Zel);
        const mortgage::Parameters& p = stored.values;
        using mortgage::ReadStop;
        auto set = [&](int i, const QString& text) { m_txtFields[static_cast<std::size_t>(i)]->setText(text); };
        m_txtDescrizione->setText(p.intestazione);
        set(0, p.indirizzo);
        set(1, p.localita);
        set(2, p.codiceFiscale);
        set(3, p.partitaIva);
        set(4, p.banca);
        set(5, p.codiceMutuo);
        set(6, p.abi);
        set(7, p.cab);
        set(8, p.agenzia);
        set(9, p.cap);
        if (!stored.has(ReadStop::Heading))
            return;
        set(FieldImporto, p.importo);
        m_lblImportoMutuo->setText(p.importo);
        if (!stored.has(ReadStop::DataAccensione))
            return;
        m_picker1->setValue(p.dataAccensione);
        m_lblDataMutuo->setText(vb::Format(m_picker1->Value(), support::Ambiente().FormatoData()));
        if (!stored.has(ReadStop::Durata))
            return;
        set(FieldAnni, p.durata);
        if (!stored.has(ReadStop::Frequenza))
            return;
        m_cmbFrequenza->setCurrentIndex(p.frequenza);
        cmbFrequenza_Validate();
        if (!stored.has(ReadStop::DataPrimaScadenza))
            return;
        m_picker2->setValue(p.dataPrimaScadenza);
        if (!stored.has(ReadStop::TipoMutuo))
            return;
        m_cmbTipoMutuo->setCurrentIndex(p.tipoMutuo);
        set(FieldTasso, p.tasso);
        m_lblRateMutuo->setText(p.tasso);
        if (!stored.has(ReadStop::TipoRateIniziali))
            return;
        m_cmbRateIniziali->setCurrentIndex(p.tipoRateIniziali);
        set(FieldRateIniziali, p.rateIniziali);
        if (!stored.has(ReadStop::TipoTassoIniziale))
            return;
        m_cmbTipoTassoIniziale->setCurrentIndex(p.tipoTassoIniziale);
        set(FieldTassoIniziale, p.tassoIniziale);
        set(16, p.speseVisura);
        set(17, p.speseIstruttoria);
        set(18, p.speseIncasso);
        set(19, p.altreSpese);
        set(FieldMora, p.mora);
        set(FieldSpeseMora, p.speseMora);
        if (!stored.has(ReadStop::Lire))
            return;
        m_bCaricamento = true;
        m_option1[p.lire ? 0 : 1]->setChecked(true);
        m_bCaricamento = false;
        if (!stored.has(ReadStop::MoraAggiunta))
            return;
        m_option2[p.moraAggiunta ? 1 : 0]->setChecked(true);
        m_pianoAbilitato = true;
        updatePlanButton();
    } catch (const vb::Error&) {
        // Whatever could not be read keeps what it showed.
    }
}

void frmZELCreaDB::DataBase_Crea() {
    const QString operation = QStringLiteral("Creazione Data Base");
    try {
        // Checked again here: a code with path characters would put the file outside the folder.
        const QString code = m_txtCodice->text().trimmed().toUpper();
        if (!frmVORCreaDB::codiceValido(code)) {
            showInvalidName(code);
            m_txtCodice->setFocus(Qt::OtherFocusReason);
            return;
        }
        const QString name = mortgage::databaseFileName(code);
        const support::Ambiente env;
        const QString folder = env.PathDati();
        if (!modVORComune::Cartella_Esiste(folder) && !QDir().mkpath(folder))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Percorso non trovato: ") + folder);
        // A file already there says so: a "Creato" box would report as done a creation
        // that never happened.
        if (modVORComune::File_Esiste(folder, name)) {
            showExists(name);
            return;
        }
        const QString source =
            QDir(env.PathProgramma()).filePath(QString::fromLatin1(schema::kMortgageTemplateFile));
        if (!QFileInfo(source).isFile())
            throw vb::Error(vb::ErrorCode::FileNotFound, QStringLiteral("File non trovato: ") + source);

        DB = name;
        const mortgage::Parameters record = parameters();
        const shell::Creation made =
            shell::createAccountFile(source, QDir(folder).filePath(name), [&](db::Connection& conn) {
                try {
                    mortgage::saveParameters(conn, record);
                    return true;
                } catch (const vb::Error& e) {
                    prompt::showError(e, QStringLiteral("Modifica Data Base ") + DB, Zel);
                    return false;
                }
            });
        if (made == shell::Creation::Exists) {
            showExists(name);
            return;
        }
        if (made == shell::Creation::Refused)
            return;  // no file without its record: "Creato" would report a failed write as success
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Zel,
                        QStringLiteral("Data Base Mutui: ") + name + QStringLiteral(" Creato"));
        accept();
    } catch (const vb::Error& e) {
        prompt::showError(e, operation, Zel);
    } catch (const std::exception& e) {
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()), operation, Zel);
    }
}
