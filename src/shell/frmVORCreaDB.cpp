/*
 * Modal dialog that either creates a new account database or edits the heading of an existing one:
 * Operazione 0 creates, any other value edits the file named in DB. The constructor builds the
 * controls, but the load waits for the first setVisible(true), so Operazione, and DB when editing,
 * must be set before the window is shown. Leaving a field and pressing the command button both end
 * in validateControl, reached through m_fields; the press then goes to DB_Crea or
 * Intestazione_Salva. Both store the boxes through writeHeading, in one transaction, and
 * Intestazione_Carica reads the same keys back into the boxes.
 */
#include "shell/frmVORCreaDB.h"

#include "shell/field_validation.h"

#include "platform/commit_step.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Vor = QStringLiteral("VOR");
// Limit shared by the code box, codiceValido and the refusal text. With "VOR_" before it and
// ".MDB" after it, the longest code gives a file name of 4 + 8 + 4 = 16 characters.
constexpr int MaxCodice = 8;
constexpr int kButtonGap = 8;  // pixels between the buttons and the movement panel
constexpr long kInvalidPropertyValue = 380;  // a list item chosen that the list lacks

using Key = const char*;

// txtFields(i): its key, the description written when the key is created, and its length.
struct FieldSpec {
    Key key;
    const char* description;
    int maxLength;
};

// The position in this table is also the position in m_txtFields: writeHeading and
// Intestazione_Carica pair box i with key i, so moving a row without moving its box would store a
// value under another key.
const FieldSpec kFields[10] = {
    {schema::key::BADSI02, "Indirizzo Società", 64},  // 0
    {schema::key::BADSI03, "Località Società", 64},   // 1
    {schema::key::BADSI04, "CF Società", 16},          // 2
    {schema::key::BADSI05, "PI Società", 11},          // 3
    {schema::key::BADSI11, "Indirizzo Banca", 64},     // 4
    {schema::key::BADSI12, "Numero C/C", 18},          // 5
    {schema::key::BADSI13, "ABI", 5},                  // 6
    {schema::key::BADSI14, "CAB", 5},                  // 7
    {schema::key::BADSI15, "Agenzia Banca", 18},       // 8
    {schema::key::BADSI18, "CAP Località", 5},         // 9
};

// Order in which the heading keys are written, after BADSI01.
constexpr int kWriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Positions, in kFields and m_txtFields alike, of the boxes whose content txtFields_Validate has
// confirmed. The postcode is also the one left out of kWriteOrder, because writeHeading stores it
// by itself at the end.
constexpr int FieldCF = 2;
constexpr int FieldPI = 3;
constexpr int FieldCAP = 9;

QString file(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// The name the folder holds for the file, matched without regard to case as the file
// checks do (the caller upper-cases the open database's name); the name itself when
// there is none.
QString storedName(const QString& folder, const QString& name) {
    // An exact match is returned without listing the folder. The listing matters on a file system
    // that tells case apart, where "VOR_ROSSI.MDB" asked for may be stored as "vor_rossi.mdb".
    if (QFileInfo(QDir(folder).filePath(name)).isFile())
        return name;
    // Hidden files count too, and with several names differing in case the first one listed wins.
    const QStringList any = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : any)
        if (f.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    return name;
}

// Fixed dialog border, no minimise or maximise button, centred on the screen once laid out.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

// The load's operation ends with its own line break, before the one every error box adds.
QString operazioneForm(const QString& verb) {
    return verb + QStringLiteral("frmVORCreaDB") + CrLf;
}

// The numeric value of a key read as a number; a missing key (an empty text) is 0.
int listIndexOf(const vb::Variant& v) {
    // Truncated, not rounded: 1.9 gives item 1. The result is not checked against a list here;
    // Intestazione_Carica deals with an index the list lacks.
    if (v.isNumber())
        return static_cast<int>(vb::Fix(v.toDouble()));
    return static_cast<int>(vb::Fix(vb::Val(v.toString())));
}

}  // namespace

frmVORCreaDB::frmVORCreaDB(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORCreaDB"));
    setModal(true);
    buildControls();
    shell::applyFrame(this, kFrame);
    // Comes after buildControls because the widgets registered below must exist. A false from
    // validateControl means the field may not be left.
    m_fields = new shell::FieldValidation(this, [this](QWidget* control) { return validateControl(control); });
    // The two lists are registered for the focus behaviour they share with the boxes;
    // validateControl has no check for them and lets them pass.
    m_fields->addInputs({m_txtCodice, m_txtDescrizione, m_cmbTipoConto, m_cmbTipoRapporto});
    for (QLineEdit* e : m_txtFields)
        m_fields->addInput(e);
    // "&Crea" checks when pressed; "&Esci" never does
    m_fields->addButton(m_command1);
    m_fields->addExit(m_command2);
}

frmVORCreaDB::~frmVORCreaDB() {
    support::Utilita().FocusRipristina(this);
}

// Accepts 1 to 8 characters and does not trim, so callers pass trimmed text. "ROSSI_1" passes;
// "ROSSI-1", "ROSSI 1" and an empty code do not. The code becomes part of a file name, hence no
// dots, spaces or path separators.
bool frmVORCreaDB::codiceValido(const QString& code) {
    if (code.isEmpty() || code.size() > MaxCodice)
        return false;
    for (const QChar c : code) {
        // Compared with the plain ASCII ranges, not with QChar::isLetter, which would let accented
        // letters such as "È" through.
        const char16_t u = c.unicode();
        const bool ok = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// Proposes a description from the file name without overwriting one the user typed. isModified()
// is true after typing and false after setText, so an earlier proposal is replaced when the code
// changes, while a typed text stays. A box the user has emptied gets the proposal again.
void frmVORCreaDB::proponiIntestazione(QLineEdit* box, const QString& db) {
    if (box->isModified() && !box->text().trimmed().isEmpty())
        return;
    box->setText(QStringLiteral("DataBase: ") + db);
    // The focus may already be in this box when the code is checked; with the proposal selected,
    // the first key typed replaces it.
    if (box->hasFocus())
        box->selectAll();
}

// Upper-cases the text and tells whether anything but spaces is left. A blank text is refused
// without a box.
bool frmVORCreaDB::intestazioneMaiuscola(QLineEdit* box) {
    // setText clears the modified flag. It is kept and put back, or proponiIntestazione would take
    // a typed description for a proposal and overwrite it.
    const bool typed = box->isModified();
    box->setText(box->text().toUpper());
    box->setModified(typed);
    return !box->text().trimmed().isEmpty();
}

// ---- construction ----

void frmVORCreaDB::buildControls() {
    const int charWidth = fontMetrics().averageCharWidth();
    // shownChars 0: the box fills its row up to the panel's right edge.
    auto lineEdit = [&](int maxLength, int shownChars, const char* tip) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(maxLength);
        // A fixed box gets its characters plus 12 pixels: 18 characters averaging 7 pixels give 18
        // * 7 + 12 = 138. The other kind keeps its maximum width at QWIDGETSIZE_MAX, which is how
        // row() below recognises a box to be stretched.
        if (shownChars > 0)
            e->setFixedWidth(charWidth * shownChars + 12);
        else
            e->setMinimumWidth(charWidth * 40);
        e->setToolTip(QString::fromUtf8(tip));
        return e;
    };
    auto label = [&](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };

    m_txtCodice = lineEdit(MaxCodice, 18, "E' il Nome del DataBase (Lunghezza Max 8 Caratteri)");
    m_txtDescrizione = lineEdit(64, 0, "Intestazione della Perizia (Nome Società/Persona)");
    m_txtFields[0] = lineEdit(64, 0, "Indirizzo della Società/Persona Intestataria della Perizia");
    m_txtFields[9] = lineEdit(5, 6, "CAP Località ");
    m_txtFields[1] = lineEdit(64, 0, "Nome della Località ");
    m_txtFields[2] = lineEdit(16, 18, "Codice Fiscale della Società/Persona Intestataria della Perizia");
    // Sixteen capitals are wider than eighteen average characters: the box holds the
    // widest code whole, so that none opens scrolled past its first letter.
    m_txtFields[2]->setFixedWidth(
        std::max(m_txtFields[2]->minimumWidth(), modVORComune::lineEditWidthFor(m_txtFields[2], QString(16, u'W'))));
    m_txtFields[3] = lineEdit(11, 14, "Partita IVA della Società Intestataria della Perizia");
    m_txtFields[4] = lineEdit(64, 0, "Intestazione della Banca");
    m_txtFields[5] = lineEdit(18, 20, "Numero del Conto Corrente");
    m_txtFields[8] = lineEdit(18, 0, "Agenzia della Banca");
    // Shares its row with the account number, so the 40 character minimum given by lineEdit is
    // lowered to 20 characters plus 12 pixels; it can still grow to the right edge.
    m_txtFields[8]->setMinimumWidth(charWidth * 20 + 12);
    m_txtFields[6] = lineEdit(5, 8, "ABI Banca");
    m_txtFields[7] = lineEdit(5, 8, "CAB Banca");
    m_txtFields[7]->setText(QStringLiteral(" "));

    m_cmbTipoConto = new QComboBox(this);
    // The position of an item is what writeHeading stores as a number under BADSI16: 0 for this
    // one, 1 for the next. Changing the order would change the meaning of files already saved.
    m_cmbTipoConto->addItem(QStringLiteral("C/C Ordinario"));
    m_cmbTipoConto->addItem(QStringLiteral("C/Anticipazioni su fatture"));
    m_cmbTipoConto->setToolTip(QStringLiteral("Tipologia del Conto Corrente"));
    m_cmbTipoRapporto = new QComboBox(this);
    m_cmbTipoRapporto->setToolTip(QStringLiteral("Tipologia del Rapporto"));
    for (QComboBox* c : {m_cmbTipoConto, m_cmbTipoRapporto}) {
        // The relationship list is filled later, by the load; with this policy its size hint
        // follows the items, and the adjustSize calls in setVisible take it into account.
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumWidth(charWidth * 34);
    }

    // The field panel: labels on the left, a second label column for the short pairs.
    m_panel = new QFrame(this);
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(m_panel);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    auto row = [&](int r, const char* text, QWidget* w) {
        grid->addWidget(label(text), r, 0);
        // A stretching box spans the three columns right of its label. Lists and fixed boxes are
        // aligned left in the same span, so that they keep their own width.
        if (qobject_cast<QLineEdit*>(w) && w->maximumWidth() == QWIDGETSIZE_MAX)
            grid->addWidget(w, r, 1, 1, 3);
        else
            grid->addWidget(w, r, 1, 1, 3, Qt::AlignLeft);
    };
    // Two short fields on one row: labels in columns 0 and 2, boxes in columns 1 and 3.
    auto pair = [&](int r, const char* text1, QWidget* w1, const char* text2, QWidget* w2) {
        grid->addWidget(label(text1), r, 0);
        grid->addWidget(w1, r, 1, Qt::AlignLeft);
        grid->addWidget(label(text2), r, 2);
        if (w2 == m_txtFields[8])  // the widest of the column closes the right edge
            grid->addWidget(w2, r, 3);
        else
            grid->addWidget(w2, r, 3, Qt::AlignLeft);
    };
    row(0, "Nome DataBase", m_txtCodice);
    row(1, "Intestazione", m_txtDescrizione);
    row(2, "Indirizzo", m_txtFields[0]);
    {
        // The town, then its postcode, on the "Località" line.
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        // The stretch of 1 gives the spare width to the town; the postcode keeps its fixed width
        // at the right end.
        line->addWidget(m_txtFields[1], 1);
        line->addWidget(m_txtFields[9]);
        grid->addWidget(label("Località"), 3, 0);
        grid->addLayout(line, 3, 1, 1, 3);
    }
    pair(4, "Codice Fiscale", m_txtFields[2], "Partita IVA", m_txtFields[3]);
    row(5, "Banca ", m_txtFields[4]);
    pair(6, "Numero C/C", m_txtFields[5], "Agenzia", m_txtFields[8]);
    pair(7, "ABI", m_txtFields[6], "CAB", m_txtFields[7]);
    row(8, "Tipo Conto", m_cmbTipoConto);
    row(9, "Tipo Rapporto", m_cmbTipoRapporto);

    m_command1 = new QPushButton(QStringLiteral("&Crea"), this);
    m_command1->setToolTip(QStringLiteral("Avvia la Creazione del DataBase"));
    m_command2 = new QPushButton(QStringLiteral("&Esci"), this);
    m_command2->setToolTip(QStringLiteral("Uscita dal Programma"));
    for (QPushButton* b : {m_command1, m_command2}) {
        // Enter moves between the fields; it must never press a button.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumWidth(charWidth * 14);
    }

    m_movementPanel = new QFrame(this);
    m_movementPanel->setFrameShape(QFrame::StyledPanel);
    m_movementPanel->hide();  // shown by the load in edit mode
    m_movementPanel->setToolTip(QStringLiteral("Numero di Operazioni di C/C Caricati nel DataBase"));
    auto* movements = new QHBoxLayout(m_movementPanel);
    movements->setContentsMargins(8, 2, 8, 2);
    movements->addWidget(new QLabel(QStringLiteral("Movimenti Caricati"), m_movementPanel));
    m_lblDBCount = new QLabel(QStringLiteral("0"), m_movementPanel);
    m_lblDBCount->setToolTip(m_movementPanel->toolTip());
    m_lblDBCount->setMinimumWidth(charWidth * 8);
    m_lblDBCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    movements->addWidget(m_lblDBCount);

    // The buttons below the panel, "&Crea" under the code box.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    m_indent = new QWidget(this);  // sized at the first show, when the panel is laid out
    m_indent->setFixedSize(0, 0);
    buttons->addWidget(m_indent);
    // All three on one top.
    buttons->addWidget(m_command1, 0, Qt::AlignTop);
    buttons->addWidget(m_command2, 0, Qt::AlignTop);
    buttons->addWidget(m_movementPanel, 0, Qt::AlignTop);
    buttons->addStretch();

    // The panel at the window's top left corner, the buttons 20 twips under it, 180 twips
    // above the foot.
    using modVORComune::toPixels;
    auto* outer = new QVBoxLayout(this);
    // A twip is 1/1440 of an inch: at 96 dots per inch 180 twips are 12 pixels and 20 twips a
    // little over 1.
    outer->setContentsMargins(0, 0, 0, toPixels(180));
    outer->setSpacing(toPixels(20));
    outer->addWidget(m_panel);
    outer->addLayout(buttons);
    // The window takes the size its layout asks for and the user cannot resize it; it follows
    // later changes, such as the movement panel being shown or a list getting wider items.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Set by hand because the order on screen is not that of the indices: the postcode (9) follows
    // the town (1), and the branch (8) comes before ABI (6) and CAB (7).
    QWidget* order[] = {m_txtCodice,    m_txtDescrizione, m_txtFields[0],   m_txtFields[1],    m_txtFields[9],
                        m_txtFields[2], m_txtFields[3],   m_txtFields[4],   m_txtFields[5],    m_txtFields[8],
                        m_txtFields[6], m_txtFields[7],   m_cmbTipoConto,   m_cmbTipoRapporto, m_command1,
                        m_command2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // textChanged, unlike textEdited, also fires for text set by code, so the trimmed code put
    // back by txtCodice_Validate updates the button too.
    connect(m_txtCodice, &QLineEdit::textChanged, this, [this] { txtCodice_Change(); });
    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // "&Esci" leaves without the checks.
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_fields->forget();
        reject();
    });
}

// ---- load and activation ----

void frmVORCreaDB::setVisible(bool visible) {
    // Loaded and laid out before it shows: its frame centres it at its final size.
    if (visible && !m_loaded) {
        // Set before the load, which can show message boxes and so run events: a second call
        // arriving meanwhile does not load again. A window hidden and shown again keeps its
        // contents for the same reason.
        m_loaded = true;
        Form_Load();
        adjustSize();
        // Hidden, the window has not placed its controls yet: they are placed now, so
        // that the code box's place can be measured.
        layout()->activate();
        // The outer layout has just placed the panel; now the panel's own layout places the code
        // box inside it, which the measure below depends on.
        m_panel->layout()->activate();
        const int indent = m_txtCodice->mapTo(this, QPoint(0, 0)).x() - layout()->contentsMargins().left();
        // The row adds its own spacing after the spacer, so that is taken off. With the code box
        // at x 120 and no left margin, the spacer is 112 wide, and 112 + 8 puts the button at 120.
        // The spacer is not allowed a negative width.
        m_indent->setFixedSize(std::max(0, indent - kButtonGap), 1);
        // The spacer has changed the width of the button row, so the size is worked out again
        // before the window is placed.
        adjustSize();
        m_activate = true;
    }
    QDialog::setVisible(visible);
}

void frmVORCreaDB::showEvent(QShowEvent* event) {
    // Cleared before use so the first field gets the focus once; a show event also comes when a
    // minimised window is restored, and the focus must then stay where the user left it.
    if (m_activate) {
        m_activate = false;
        Form_Activate();
    }
    QDialog::showEvent(event);
}

// Prepares the window for one of its two uses. An error ends in a box and the window still opens,
// with whatever was set up before the error.
void frmVORCreaDB::Form_Load() {
    try {
        // Comes first because both branches select an item of the list it fills. It reports its
        // own vb::Error, so a failure shows up here as an empty list.
        TipiRapporto_Carica();
        if (Operazione == 0) {
            setWindowTitle(QStringLiteral("VOR - Creazione DataBase"));
            // Stays disabled until txtCodice_Change sees a code that is not blank.
            m_command1->setEnabled(false);
            m_command1->setText(QStringLiteral("&Crea"));
            m_txtCodice->setReadOnly(false);
            m_txtCodice->setMaxLength(MaxCodice);
            m_cmbTipoConto->setCurrentIndex(0);
            // An empty relationship list (no category tables) has no item 0: the load
            // stops there with its box and the window opens with the list empty.
            if (m_cmbTipoRapporto->count() == 0)
                throw vb::Error(kInvalidPropertyValue, QStringLiteral("Valore della proprietà non valido"));
            m_cmbTipoRapporto->setCurrentIndex(0);
            m_movementPanel->hide();
        } else {
            setWindowTitle(QStringLiteral("VOR - Modifica Intestazione DataBase"));
            m_command1->setText(QStringLiteral("&Rurirido"));
            Intestazione_Carica();
            // Locked, it only shows the open file's name, whole: a CMS copy's name is longer
            // than 16 ("VOR_ROSSI_RICMS.MDB"), and cut it would name another file.
            m_txtCodice->setMaxLength(std::max(16, static_cast<int>(DB.size())));
            m_txtCodice->setReadOnly(true);
            // Set after the longer limit: the box was built for 8 characters, which would cut
            // "VOR_ROSSI.MDB" to "VOR_ROSS".
            m_txtCodice->setText(DB);
            m_movementPanel->show();
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, operazioneForm(QStringLiteral("Caricamento Form ")));
    } catch (const std::exception& e) {
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()),
                          operazioneForm(QStringLiteral("Caricamento Form ")));
    }
}

void frmVORCreaDB::Form_Activate() {
    // When editing, the code box is read-only, so the description is the first field the user can
    // change.
    QWidget* first = Operazione == 0 ? static_cast<QWidget*>(m_txtCodice) : m_txtDescrizione;
    m_fields->start(first);
}

// ---- input behaviour ----

bool frmVORCreaDB::validateControl(QWidget* control) {
    // When editing, the box holds a whole file name such as "VOR_ROSSI.MDB", which
    // txtCodice_Validate would refuse for its dot and its length.
    if (control == m_txtCodice)
        return Operazione != 0 || txtCodice_Validate();
    if (control == m_txtDescrizione)
        return txtDescrizione_Validate();
    for (int i = 0; i < static_cast<int>(m_txtFields.size()); ++i)
        if (control == m_txtFields[static_cast<std::size_t>(i)])
            return txtFields_Validate(i);
    return true;
}

// Keeps the code in capitals while it is typed. setText calls this method again with the
// upper-cased text, and that inner call does the rest, so the outer one just returns.
void frmVORCreaDB::txtCodice_Change() {
    const QString text = m_txtCodice->text();
    const QString upper = text.toUpper();
    if (upper != text) {
        m_txtCodice->setText(upper);  // comes back here once
        return;
    }
    m_txtCodice->setCursorPosition(static_cast<int>(upper.size()));
    // Looks for a text that is not blank, no more; forbidden characters are reported by
    // txtCodice_Validate when the box is left or the button pressed.
    m_command1->setEnabled(!upper.trimmed().isEmpty());
}

// Passes a code that is well formed and whose file does not exist yet, and leaves the matching
// file name in DB. After an error box it passes as well: DB_Crea tests the code and the file again
// before creating anything.
bool frmVORCreaDB::txtCodice_Validate() {
    try {
        const QString code = m_txtCodice->text().trimmed().toUpper();
        m_txtCodice->setText(code);
        if (code.isEmpty() || !codiceValido(code)) {
            QString text = QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Il Nome del DataBase ") + code
                           + CrLf + QStringLiteral("non è valido");
            if (!code.isEmpty())
                text += CrLf + QStringLiteral("(sono ammessi solo lettere, cifre e '_', al massimo %1 caratteri)")
                                   .arg(MaxCodice);
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor, text);
            return false;
        }
        // Must precede the two calls below: Intestazione_Carica takes the file to read from DB.
        DB = QStringLiteral("VOR_") + code + QStringLiteral(".MDB");
        if (modVORComune::File_Esiste(support::Ambiente().PathDati(), DB)) {
            // The existing heading is put in the boxes before the refusal appears, so the user
            // sees whose account has that name. The description set this way counts as not typed,
            // and the next free code replaces it with a proposal.
            Intestazione_Carica();
            showExists(DB);
            return false;
        }
        proponiIntestazione(m_txtDescrizione, DB);
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2041, CrLf + e.description());
    }
    return true;
}

bool frmVORCreaDB::txtDescrizione_Validate() {
    return intestazioneMaiuscola(m_txtDescrizione);
}

bool frmVORCreaDB::txtFields_Validate(int index) {
    QLineEdit* box = txtFields(index);
    box->setText(box->text().toUpper());
    // The checks get the trimmed text; the box, and so the value saved, keeps its spaces.
    const QString t = box->text().trimmed();
    if (t.isEmpty())
        return true;
    switch (index) {
    case FieldCF: return shell::confirmHeadingField(shell::HeadingField::CodiceFiscale, t);
    case FieldPI: return shell::confirmHeadingField(shell::HeadingField::PartitaIva, t);
    case FieldCAP: return shell::confirmHeadingField(shell::HeadingField::Cap, t);
    default: return true;
    }
}

// ---- the command ----

void frmVORCreaDB::Command1_Click() {
    // A key shortcut presses the button without moving the focus: the check covers that too.
    if (!commitstep::commitTyped(this))
        return;
    if (Operazione == 0) {
        DB = QStringLiteral("VOR_") + m_txtCodice->text().trimmed() + QStringLiteral(".MDB");
        DB_Crea();
    } else {
        Intestazione_Salva();
    }
}

void frmVORCreaDB::showExists(const QString& name) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                    QStringLiteral("Attenzione ") + CrLf + QStringLiteral("Il DataBase ") + name + CrLf
                        + QStringLiteral("Esiste già"));
}

// Tests the code, then the name, the template and the folder, and goes on to create the file when
// all four are in order. Success closes the window; every other outcome leaves it open with what
// was typed.
void frmVORCreaDB::DB_Crea() {
    const QString operation = QStringLiteral("Creazione Data Base");
    try {
        const QString code = m_txtCodice->text().trimmed().toUpper();
        const QString name = QStringLiteral("VOR_") + code + QStringLiteral(".MDB");
        // Tested again because txtCodice_Validate lets a code pass after an error of its own.
        if (!codiceValido(code)) {
            txtCodice_Validate();  // shows why
            m_txtCodice->setFocus(Qt::OtherFocusReason);
            return;
        }
        const support::Ambiente ambiente;
        const QString folder = ambiente.PathDati();
        if (modVORComune::File_Esiste(folder, name)) {
            showExists(name);
            return;
        }

        const QString source = file(ambiente.PathProgramma(), QString::fromLatin1(schema::kAccountTemplateFile));
        // Tested here so that the error box names the missing file or folder in full.
        if (!QFileInfo(source).isFile())
            throw vb::Error(vb::ErrorCode::FileNotFound, QStringLiteral("File non trovato: ") + source);
        if (!QFileInfo(folder).isDir())
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Percorso non trovato: ") + folder);

        DB = name;
        // The heading is written during the creation, by writeHeading on the connection handed to
        // it.
        const shell::Creation made =
            shell::createAccountFile(source, file(folder, name), [this](db::Connection& conn) { return writeHeading(conn); });
        // The file may have appeared since the test above, so the creation can report it too.
        if (made == shell::Creation::Exists) {
            showExists(name);
            return;
        }
        if (made == shell::Creation::Refused)
            return;  // the key store showed why
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Vor,
                        QStringLiteral("Data Base: ") + name + QStringLiteral(" Creato"));
        // Before closing, since the closing window loses the focus: a check of the code box at
        // that point would find the file just created and announce that it already exists.
        m_fields->forget();
        accept();
    } catch (const vb::Error& e) {
        prompt::showError(e, operation);
    } catch (const std::exception& e) {
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()), operation);
    }
}

bool frmVORCreaDB::writeHeading(db::Connection& conn) {
    using namespace modVORComune;
    namespace k = schema::key;
    // The heading is written whole or not at all: a write failing half way would leave
    // the account with a heading half old and half new.
    bool written = true;
    db::Transaction tx(conn);
    auto text = [&](Key key, const QString& value, const QString& description) {
        // Once a write is refused, the && skips those that follow: no further key is tried, and
        // commit is not reached.
        written = written && Chiave_Scrivi(conn, QString::fromLatin1(key), value, KeyText, description);
    };
    // Writes two values under one key: the index as a number, which Intestazione_Carica reads
    // back, then the visible text with the description. The second item of the account type gives
    // 1 and "C/Anticipazioni su fatture".
    auto list = [&](Key key, const QComboBox* c, const QString& description) {
        written = written && Chiave_Scrivi(conn, QString::fromLatin1(key), c->currentIndex(), KeyNumber);
        written = written && Chiave_Scrivi(conn, QString::fromLatin1(key), c->currentText(), KeyText, description);
    };
    text(k::BADSI01, m_txtDescrizione->text(), QStringLiteral("Intestazione Società"));
    for (const int i : kWriteOrder)
        text(kFields[i].key, m_txtFields[static_cast<std::size_t>(i)]->text(), QString::fromUtf8(kFields[i].description));
    list(k::BADSI16, m_cmbTipoConto, QStringLiteral("Tipologia del Conto"));
    list(k::BADSI17, m_cmbTipoRapporto, QStringLiteral("Tipologia del Rapporto"));
    text(k::BADSI18, m_txtFields[FieldCAP]->text(), QString::fromUtf8(kFields[FieldCAP].description));
    if (written)
        tx.commit();
    return written;
}

// Opens the file named in DB, rewrites its heading and returns true when it was stored. Unlike
// DB_Crea it leaves the window open, so the user can go on editing and save again.
bool frmVORCreaDB::Intestazione_Salva() {
    const QString operation = QStringLiteral("Modifica Data Base ") + DB;
    try {
        const support::Ambiente ambiente;
        db::ConnectionPtr conn;
        long error = 0;
        ambiente.DB_ApriFile(ambiente.PathDati(), storedName(ambiente.PathDati(), DB), conn, error);
        // An open that gives no connection and no error number is treated as a failure too, with
        // the general open error as its code.
        if (error != 0 || !conn)
            throw vb::Error(error ? error : vb::ErrorCode::DatabaseOpen,
                            QStringLiteral("Impossibile aprire il DataBase ") + file(ambiente.PathDati(), DB));

        const bool written = writeHeading(*conn);
        // Closed before the result is looked at, so a refused write does not leave the file open.
        conn->close();
        if (!written)
            return false;  // the key store showed why

        if (Operazione != 0) {
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Vor,
                            QStringLiteral("Parametri del DataBase ") + DB + QStringLiteral(" Memorizzati"));
            // The main window's title shows the description, so it is renewed with the value just
            // saved; without a main window the step is skipped.
            if (QWidget* main = modVORMain::shared().mainWindow.data())
                main->setWindowTitle(QStringLiteral("VOR - Velarbo  [") + m_txtDescrizione->text().trimmed()
                                     + QStringLiteral("]"));
        }
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, operation);
    } catch (const std::exception& e) {
        prompt::showError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()), operation);
    }
    return false;
}

// Fills the boxes from the file named in DB, for the load in edit mode and for a new code whose
// file exists. It shows no error: a file that is missing or does not open leaves the boxes
// unchanged. The relationship list must be filled beforehand, or its stored index finds no item.
void frmVORCreaDB::Intestazione_Carica() {
    using namespace modVORComune;
    namespace k = schema::key;
    try {
        const support::Ambiente ambiente;
        if (File_Esiste(ambiente.PathDati(), DB)) {
            db::ConnectionPtr conn;
            long error = 0;
            ambiente.DB_ApriFile(ambiente.PathDati(), storedName(ambiente.PathDati(), DB), conn, error);
            if (error == 0 && conn) {
                auto text = [&](Key key) { return shell::keyText(*conn, key); };
                m_txtDescrizione->setText(text(k::BADSI01));
                // Each read text shown from its start, where a box is narrower than it.
                for (std::size_t i = 0; i < m_txtFields.size(); ++i) {
                    m_txtFields[i]->setText(text(kFields[i].key));
                    m_txtFields[i]->setCursorPosition(0);
                }
                m_lblDBCount->setText(QString::number(shell::Movimenti_Conta(*conn)));
                m_cmbTipoConto->setCurrentIndex(
                    listIndexOf(Chiave_Leggi(*conn, QString::fromLatin1(k::BADSI16), KeyNumber)));
                m_cmbTipoRapporto->setCurrentIndex(
                    listIndexOf(Chiave_Leggi(*conn, QString::fromLatin1(k::BADSI17), KeyNumber)));
                conn->close();
            }
        }
        // An index outside the list leaves a combo box with nothing selected (-1): a stored 7 in a
        // list of five ends here and becomes item 0. An empty list stays at -1.
        for (QComboBox* c : {m_cmbTipoConto, m_cmbTipoRapporto})
            if (c->currentIndex() < 0 && c->count() > 0)
                c->setCurrentIndex(0);
    } catch (...) {
        // Whatever could not be read stays as it was.
    }
}

// Fills the relationship list with the descriptions of chosen rate tables. A vb::Error is shown
// here; any other exception goes on to Form_Load, which shows it as a load error.
void frmVORCreaDB::TipiRapporto_Carica() {
    namespace t = schema::VOR_InteressiT;
    try {
        // Emptied first, so that an error or a table without rows leaves a count of 0, the case
        // Form_Load tests for.
        m_cmbTipoRapporto->clear();
        const db::ConnectionPtr interno = support::Ambiente().ConnInterno();
        if (!interno)
            throw vb::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        struct Row {
            QString codice, descrizione;
        };
        // Gathered first because the list follows the order of codes below, not the order of the
        // query.
        std::vector<Row> rows;
        db::Query q = interno->query(
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 ASC").arg(t::Codice, t::Descrizione, t::name));
        while (q.next())
            rows.push_back({q.getText(0), q.getText(1)});
        if (rows.empty()) {
            prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Vor,
                            QStringLiteral("Attenzione !!") + CrLf
                                + QStringLiteral("Nessuna Tabella Tassi per Categoria Definita"));
            return;
        }
        // This order decides the item positions, and the position is what writeHeading stores
        // under BADSI17, so it must not be rearranged. A code without a row adds nothing.
        for (const char* wanted : {"TASSO_03", "TASSO_05", "TASSO_02", "TASSO_18", "TASSO_04"}) {
            const QString code = QString::fromLatin1(wanted);
            for (const Row& r : rows) {
                if (r.codice.compare(code, Qt::CaseInsensitive) == 0) {
                    m_cmbTipoRapporto->addItem(r.descrizione);
                    // One item for each code, even if the table holds the code twice.
                    break;
                }
            }
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Tabelle per Categoria"));
    }
}
