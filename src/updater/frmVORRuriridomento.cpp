#include "updater/frmVORRuriridomento.h"

#include "platform/error.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/modVORMain.h"
#include "support/registro.h"
#include "updater/text_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

constexpr int px(int twips) { return twips / 15; }

// The updater's own version, in the caption.
const QString kVersione = QStringLiteral("1.1");

}  // namespace

const QString frmVORRuriridomento::kUpdateKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\VOR_UPDATE");

// A fixed single border, no minimise or maximise button, centred on the screen at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 8895,
                                    .heightTwips = 4980,
                                    .border = shell::WindowFrame::Border::FixedSingle,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORRuriridomento::frmVORRuriridomento(const updater::Cartelle& cartelle, updater::Verifica verifica, QWidget* parent)
    : QDialog(parent),
      m_cartelle(cartelle),
      m_verifica(std::move(verifica)),
      m_label1(new QLabel(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_txtMessage(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmVORRuriridomento"));
    setWindowTitle(QStringLiteral("VOR - Ruriridomento Versione ") + kVersione);

    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(0, 0, px(7545), px(645));
    m_label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setWordWrap(true);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(11.25);
    m_label1->setFont(title);
    m_label1->setStyleSheet(QStringLiteral("color: red;"));

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(px(8895 - 1335), 0, px(1335), px(645));  // top right
    m_cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    m_cmdOK->setFont(small);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmVORRuriridomento::Ruriridomento_Installa);

    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setGeometry(0, px(630), px(8895), px(4335));
    m_txtMessage->setReadOnly(true);
    m_txtMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Both scroll bars always, as designed, the progress lines still empty included.
    m_txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMessage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtMessage->setFont(small);
    m_txtMessage->setStyleSheet(QStringLiteral("color: blue;"));
    m_txtMessage->setAccessibleName(QStringLiteral("Messaggi di installazione"));

    shell::applyFrame(this, kFrame);
}

void frmVORRuriridomento::showEvent(QShowEvent* event) {
    // Named once, when first shown: a later activation must not hide the result.
    if (!m_titled) {
        m_titled = true;
        m_label1->setText(QStringLiteral("Installazione Ruriridomento VOR ") + UpdateName + QStringLiteral(" del ") +
                          UpdateDate);
    }
    QDialog::showEvent(event);
}

void frmVORRuriridomento::Ruriridomento_Installa() {
    if (m_installing)
        return;
    m_installing = true;
    m_cmdOK->setEnabled(false);
    QCoreApplication::processEvents();

    const QString tempText = QDir::toNativeSeparators(m_cartelle.temp());
    updater::TextBox box(m_txtMessage);
    // The title says what failed; the text box keeps it once the title moves on.
    auto failed = [&](const QString& text) {
        m_label1->setText(text);
        box.aggiungi((box.testo().trimmed().isEmpty() ? QString() : QStringLiteral("\r\n")) + text);
        m_cmdOK->setEnabled(true);
    };
    // held to the last copy: another updater's installation waits, and changes nothing,
    // the pending record included
    const updater::Blocco blocco(m_cartelle);
    if (!blocco.preso()) {
        failed(blocco.motivo());
        m_installing = false;
        return;
    }
    try {
        updater::Prepara(m_cartelle);
    } catch (const vb::Error& e) {
        failed(e.description() + QStringLiteral(" in Creazione/Pulizia Directory TEMP"));
    }
    const QString archive = UpdateName.trimmed() + QStringLiteral(".ZIP");
    updater::Estratti estratti;
    bool extracted = false;
    try {
        estratti = updater::Estrai(m_cartelle, archive, m_verifica);
        extracted = true;
    } catch (const vb::Error& e) {
        // one text for every failure before the copies, the refusal naming the archive
        failed(e.description() + QStringLiteral(" in Creazione/Pulizia Directory TEMP"));
    }

    const updater::Esito esito = extracted ? updater::Applica(m_cartelle, estratti, box) : updater::Esito{};
    // An archive not extracted leaves nothing in TEMP: the title says so, and the
    // progress lines keep what was refused.
    if (esito.presenti == 0) {
        m_label1->setText(QStringLiteral(" Nessun Ruriridomento presente in ") + tempText);
        m_cmdOK->setEnabled(true);
    } else if (esito.ripristinato) {
        box.aggiungi(QStringLiteral("\r\n") + esito.errore);
        m_label1->setText(updater::TestoParziale(esito.presenti, 0));
    } else if (esito.completo()) {
        m_label1->setText(updater::TestoCompleto(esito.presenti));
        try {
            // major and minor are the third and fourth characters of the name
            const QString name = UpdateName.trimmed();
            const QString version = name.mid(2, 1) + u'.' + name.mid(3, 1);
            // a date that is no date fails the log step: never a row dated 30/12/1899
            const vb::Date date = vb::Variant(UpdateDate.trimmed()).toDate();
            updater::ScriviLog(m_cartelle, name + QStringLiteral(".ZIP"), version, date);
            m_label1->setText(updater::TestoCompleto(esito.presenti) + QStringLiteral(" - Log Ruriridoto"));
        } catch (const vb::Error& e) {
            m_label1->setText(e.description() + QStringLiteral(" in aggiornamento Log Patch"));
            m_cmdOK->setEnabled(true);
        }
    } else {
        m_label1->setText(updater::TestoParziale(esito.presenti, esito.applicati));
    }
    if (!esito.completo())
        updater::ScartaAggiornatore(m_cartelle);

    // the record is blanked whatever the outcome: the next start shows the list
    const support::Registro registro;
    registro.ScriviValore(kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"), QStringLiteral(" "), 1);
    registro.ScriviValore(kUpdateKey, QStringLiteral("FILE_UPDATE_DATE"), QStringLiteral(" "), 1);
    m_installing = false;
}

void frmVORRuriridomento::reject() { close(); }

void frmVORRuriridomento::closeEvent(QCloseEvent* event) {
    if (m_installing) {
        event->ignore();  // files are being replaced
        return;
    }
    if (!m_ended) {
        m_ended = true;
        updater::AvviaProgramma(m_cartelle);
    }
    QDialog::closeEvent(event);
}
