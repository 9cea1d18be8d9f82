#include "reports/frmVORIntestazioneStudio.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "reports/letterhead_store.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

enum Field { Indirizzo = 0, Localita = 1, CodiceFiscale = 2, PartitaIva = 3, Cap = 4 };

const QString Vor = QStringLiteral("VOR");

}  // namespace

frmVORIntestazioneStudio::frmVORIntestazioneStudio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmVORIntestazioneStudio"));
    setWindowTitle(QStringLiteral("VOR - Intestazione Studio"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto box = [this](const char* name, int maxLength, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        e->setFixedWidth(width);
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        e->setFont(f);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192,192,192); color: rgb(0,0,255); }"));
        return e;
    };
    // widths from twips at 15 per pixel
    m_txtDescrizione = box("txtDescrizione", 64, 375);
    m_txtFields[Indirizzo] = box("txtFields0", 64, 375);
    m_txtFields[Cap] = box("txtFields4", 5, 45);
    m_txtFields[Localita] = box("txtFields1", 64, 329);
    m_txtFields[CodiceFiscale] = box("txtFields2", 16, 149);
    m_txtFields[PartitaIva] = box("txtFields3", 11, 149);
    m_check1 = new QCheckBox(QStringLiteral("Stampa l'intestazione negli allegati"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));

    auto* grid = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    grid->addWidget(label("Intestazione"), 0, 0);
    grid->addWidget(m_txtDescrizione, 0, 1, 1, 3);
    grid->addWidget(label("Indirizzo"), 1, 0);
    grid->addWidget(m_txtFields[Indirizzo], 1, 1, 1, 3);
    grid->addWidget(label("Località"), 2, 0);
    auto* townRow = new QHBoxLayout;
    townRow->setSpacing(1);  // postcode and town end where the address ends
    townRow->addWidget(m_txtFields[Cap]);
    townRow->addWidget(m_txtFields[Localita]);
    townRow->addStretch();
    grid->addLayout(townRow, 2, 1, 1, 3);
    grid->addWidget(label("Codice Fiscale"), 3, 0);
    grid->addWidget(m_txtFields[CodiceFiscale], 3, 1);
    grid->addWidget(label("Partita IVA"), 3, 2);
    grid->addWidget(m_txtFields[PartitaIva], 3, 3);
    grid->addWidget(m_check1, 4, 1, 1, 3);

    auto button = [this](const char* name, const char* caption, QStyle::StandardPixmap picture) {
        auto* b = new QPushButton(style()->standardIcon(picture), QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFixedSize(81, 53);
        return b;
    };
    m_command1 = button("Command1", "&Rurirido", QStyle::SP_DialogSaveButton);
    m_command2 = button("Command2", "&Esci", QStyle::SP_DialogCloseButton);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_command1);
    buttons->addWidget(m_command2);
    buttons->addStretch();

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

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
    m_fields->addButton(m_command2);

    connect(m_command1, &QPushButton::clicked, this, [this] {
        if (m_fields->checkPending())
            IntestazioneStudio_Salva();
    });
    connect(m_command2, &QPushButton::clicked, this, [this] {
        m_fields->forget();
        reject();
    });
}

frmVORIntestazioneStudio::~frmVORIntestazioneStudio() { support::Utilita().FocusRipristina(this); }

void frmVORIntestazioneStudio::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    adjustSize();
    modVORComune::Form_Centra(this, false);
    IntestazioneStudio_Carica();
    m_fields->start(m_txtDescrizione);
}

void frmVORIntestazioneStudio::closeEvent(QCloseEvent* event) {
    m_fields->forget();
    QDialog::closeEvent(event);
}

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
    try {
        // All seven keys or none, and no confirmation after a failed write: going on
        // past a failing key and confirming would report a failure as success.
        reports::saveLetterhead(*support::Ambiente().internalConnection(), l);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Modifica Intestazione Studio "));
        return;
    }
    prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Vor,
                    QStringLiteral("Parametri di Intestazione dello Studio Memorizzati"));
}

bool frmVORIntestazioneStudio::validateField(QWidget* field) {
    auto* box = qobject_cast<QLineEdit*>(field);
    if (!box)
        return true;
    box->setText(box->text().toUpper());
    const QString t = box->text().trimmed();
    if (box == m_txtDescrizione)
        return !t.isEmpty();  // no message: the name is needed
    if (box == m_txtFields[CodiceFiscale])
        return shell::confirmHeadingField(shell::HeadingField::CodiceFiscale, t);
    if (box == m_txtFields[PartitaIva])
        return shell::confirmHeadingField(shell::HeadingField::PartitaIva, t);
    if (box == m_txtFields[Cap])
        return shell::confirmHeadingField(shell::HeadingField::Cap, t);
    return true;
}
