/*
 * Shows and edits the letterhead of the studio: six text boxes and a check box that says whether
 * to print it. Each show reads the stored values into the controls through
 * IntestazioneStudio_Carica, and the first button writes them back through
 * IntestazioneStudio_Salva. Both start from shown(), which gathers the current state of the
 * controls into one Letterhead. FieldValidation calls validateField for the text boxes, which
 * turns their text to capitals and decides whether it is accepted. The dialog stays open after a
 * save; the second button leaves without saving.
 */
#include "reports/frmVORIntestazioneStudio.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "reports/letterhead_store.h"
#include "schema/keystore.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// Indexes into m_txtFields, also used in the object names "txtFields0" to "txtFields4". They do
// not follow the screen, where Cap stands before Localita, so the tab order is set by hand below.
enum Field { Indirizzo = 0, Localita = 1, CodiceFiscale = 2, PartitaIva = 3, Cap = 4 };

const QString Vor = QStringLiteral("VOR");

}  // namespace

// Its frame as designed: the frame of the fields, 100 twips more, and the buttons below.
constexpr shell::WindowFrame kFrame{.widthTwips = 6855 + 100,
                                    .heightTwips = 1815 + 795 + 500,
                                    .border = shell::WindowFrame::Border::FixedSingle,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true, .heightWithFrame = true};

frmVORIntestazioneStudio::frmVORIntestazioneStudio(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORIntestazioneStudio"));
    setWindowTitle(QStringLiteral("VOR - Intestazione Studio"));
    setModal(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);

    // Places in twips, within the borderless frame of the fields.
    const auto at = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(modVORComune::toPixels(left), modVORComune::toPixels(top), modVORComune::toPixels(width),
                       modVORComune::toPixels(height));
    };
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    at(frame, 0, 0, 6855, 1815);
    auto box = [frame, &at](const char* name, int maxLength, int left, int top, int width) {
        auto* e = new QLineEdit(frame);
        e->setObjectName(QLatin1String(name));
        // The limit also applies to setText, so a stored value that is longer appears cut to this
        // length.
        e->setMaxLength(maxLength);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        e->setFont(f);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,192,192); color: rgb(0,0,255); }"));
        at(e, left, top, width, 360);
        return e;
    };
    m_txtDescrizione = box("txtDescrizione", 64, 1200, 60, 5625);
    m_txtFields[Indirizzo] = box("txtFields0", 64, 1200, 420, 5625);
    // Cap ends at 1200 + 675 = 1875 and Localita starts at 1890 on the same line. Localita ends at
    // 1890 + 4935 = 6825, level with the boxes of 5625 that start at 1200.
    m_txtFields[Cap] = box("txtFields4", 5, 1200, 780, 675);
    m_txtFields[Localita] = box("txtFields1", 64, 1890, 780, 4935);
    m_txtFields[CodiceFiscale] = box("txtFields2", 16, 1200, 1140, 2235);
    m_txtFields[PartitaIva] = box("txtFields3", 11, 4590, 1140, 2235);
    m_check1 = new QCheckBox(QStringLiteral("Stampa l'intestazione negli allegati"), frame);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    at(m_check1, 1200, 1560, 4185, 255);
    const auto label = [frame, &at](const char* name, const char* text, int left, int top, int width) {
        // The captions are read as UTF-8 because one holds an accented letter; the object names
        // are plain ASCII.
        auto* l = new QLabel(QString::fromUtf8(text), frame);
        l->setObjectName(QLatin1String(name));
        at(l, left, top, width, 255);
    };
    // each label as wide as the room before its box
    label("lblDescrizione", "Intestazione", 30, 135, 1170);
    label("lblFields0", "Indirizzo", 30, 480, 1170);
    label("lblFields1", "Località", 30, 840, 1170);
    label("lblFields2", "Codice Fiscale", 30, 1200, 1170);
    label("lblFields3", "Partita IVA", 3660, 1200, 930);

    auto button = [this, &at](const char* name, const char* caption, QStyle::StandardPixmap picture, int left) {
        auto* b = new QPushButton(style()->standardIcon(picture), QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter in a text box from pressing a button and so saving or leaving by accident.
        b->setAutoDefault(false);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(6.75);
        b->setFont(f);
        // The buttons belong to the dialog, not to the frame, and start 20 twips below it: 1835 +
        // 795 = 2630, within the window height of 3110.
        at(b, left, 1815 + 20, 1215, 795);
        return b;
    };
    m_command1 = button("Command1", "&Rurirido", QStyle::SP_DialogSaveButton, 0);
    m_command2 = button("Command2", "&Esci", QStyle::SP_DialogCloseButton, 1215);
    shell::applyFrame(this, kFrame);

    // Screen order, with Cap between Indirizzo and Localita. A new control has to be added here to
    // get its place in the tab chain.
    QWidget* order[] = {m_txtDescrizione,           m_txtFields[Indirizzo],  m_txtFields[Cap], m_txtFields[Localita],
                        m_txtFields[CodiceFiscale], m_txtFields[PartitaIva], m_check1,         m_command1,
                        m_command2};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_fields = new shell::FieldValidation(this, [this](QWidget* f) { return validateField(f); });
    m_fields->addInput(m_txtDescrizione);
    for (QLineEdit* e : m_txtFields)
        m_fields->addInput(e);
    m_fields->addButton(m_command1);
    m_fields->addExit(m_command2);

    connect(m_command1, &QPushButton::clicked, this, [this] {
        // The field being typed is committed first; if that is refused, nothing is saved.
        if (commitstep::commitTyped(this))
            IntestazioneStudio_Salva();
    });
    // Leaves without asking about unsaved changes. The pending validation is dropped first, so a
    // field with unacceptable text does not hold the user back.
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_fields->forget();
        reject();
    });
}

frmVORIntestazioneStudio::~frmVORIntestazioneStudio() { support::Utilita().FocusRipristina(this); }

void frmVORIntestazioneStudio::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // There is no loaded flag here: each show reads the store again and replaces text left over
    // from an earlier showing. The first field is started only afterwards, when its text is in
    // place.
    IntestazioneStudio_Carica();
    m_fields->start(m_txtDescrizione);
}

void frmVORIntestazioneStudio::closeEvent(QCloseEvent* event) {
    m_fields->forget();
    QDialog::closeEvent(event);
}

// Takes the texts exactly as they stand, outer blanks included. The load uses the result as its
// fallback and the save as the values to write.
reports::Letterhead frmVORIntestazioneStudio::shown() const {
    reports::Letterhead l;
    l.nome = m_txtDescrizione->text();
    l.indirizzo = m_txtFields[Indirizzo]->text();
    l.localita = m_txtFields[Localita]->text();
    l.codiceFiscale = m_txtFields[CodiceFiscale]->text();
    l.partitaIva = m_txtFields[PartitaIva]->text();
    l.cap = m_txtFields[Cap]->text();
    l.stampa = m_check1->isChecked();
    return l;
}

void frmVORIntestazioneStudio::IntestazioneStudio_Carica() {
    // The load fills the fields in order and stops at a failing read: the fields read
    // before it show their new text, the others keep what they showed.
    reports::Letterhead l = shown();
    try {
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        // The values arrive through the reference to l, so those read before an error survive it.
        // If the connection itself fails, l still equals the screen and the lines below change
        // nothing.
        reports::loadLetterhead(*interno, l);
    } catch (const vb::Error&) {
        // silent, as the load's failures are
    }
    m_txtDescrizione->setText(l.nome);
    m_txtFields[Indirizzo]->setText(l.indirizzo);
    m_txtFields[Localita]->setText(l.localita);
    m_txtFields[CodiceFiscale]->setText(l.codiceFiscale);
    m_txtFields[PartitaIva]->setText(l.partitaIva);
    m_txtFields[Cap]->setText(l.cap);
    m_check1->setChecked(l.stampa);
}

void frmVORIntestazioneStudio::IntestazioneStudio_Salva() {
    reports::Letterhead l = shown();
    QString failedKey;
    try {
        // All seven keys or none, and no confirmation after a failed write: going on
        // past a failing key and confirming would report a failure as success.
        reports::saveLetterhead(*support::Ambiente().internalConnection(), l, &failedKey);
    } catch (const vb::Error& e) {
        // A key that could not be written tells so in the key store's own box.
        if (!failedKey.isEmpty()) {
            // A filled failedKey means that the write of one particular key failed, and the
            // message names it. If it is empty, the error came from elsewhere, such as the
            // connection, and the general box below is used.
            modVORComune::reportKeyWriteFailure(e, failedKey);
            return;
        }
        // No line break after the operation.
        const QString operation = QStringLiteral("Modifica Intestazione Studio ");
        // chopped(2) removes the last two characters whatever they are, so it relies on
        // standardErrorText ending with a two-character line break.
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                        prompt::standardErrorText(e.number(), e.description(), operation).chopped(2));
        return;
    }
    prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Vor,
                    QStringLiteral("Parametri di Intestazione dello Studio Memorizzati"));
}

// Returns true when the field may be left. Anything that is not a line edit passes untouched;
// Indirizzo and Localita pass with any text, even empty, once it is in capitals.
bool frmVORIntestazioneStudio::validateField(QWidget* field) {
    auto* box = qobject_cast<QLineEdit*>(field);
    if (!box)
        return true;
    box->setText(box->text().toUpper());
    // The trimmed copy serves the tests alone; the box keeps its blanks. A name made only of
    // blanks therefore counts as empty and is refused.
    const QString t = box->text().trimmed();
    if (box == m_txtDescrizione)
        return !t.isEmpty();  // no message: the name is needed
    // These three leave the verdict to confirmHeadingField, which gets the trimmed capitals and
    // the kind of field to judge.
    if (box == m_txtFields[CodiceFiscale])
        return shell::confirmHeadingField(shell::HeadingField::CodiceFiscale, t);
    if (box == m_txtFields[PartitaIva])
        return shell::confirmHeadingField(shell::HeadingField::PartitaIva, t);
    if (box == m_txtFields[Cap])
        return shell::confirmHeadingField(shell::HeadingField::Cap, t);
    return true;
}
