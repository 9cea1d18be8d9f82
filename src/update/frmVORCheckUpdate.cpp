/*
 * Offers a newer update archive in a small dialog and acts on the answer. The caller fills in the
 * name, the date and the message number before showing the window, because the offer text is built
 * from them at show time. Accepting runs download, registry record and shared flag in that order,
 * and a failed download stops the chain with the window still open. The other choice only sets the
 * reminder flag. Both answers close with accept(), so the outcome is read from
 * modVORMain::shared() and not from the dialog's result; closing by the frame's box sets neither
 * flag.
 */
#include "update/frmVORCheckUpdate.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/startup_checks.h"
#include "support/ambiente.h"
#include "update_core/signed_download.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Lives under HKEY_CURRENT_USER, where Ruriridomento_Registra leaves the name and date of the
// archive to install.
const QString kUpdateKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\VOR_UPDATE");

// Controls are laid out in twips, 1440 to the inch, and must add up to the frame: cmdOK starts at
// 7560 and is 1335 wide, so it ends at 8895, the width given in kFrame.
QRect twips(int left, int top, int width, int height) {
    using modVORComune::toPixels;
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

// The update folder of the program folder, as the disk spells it.
QString updateFolder() {
    const QString p = support::Ambiente().PathProgramma();
    const QString found = modVORComune::File_NomeSuDisco(p, QStringLiteral("RURIRIDO"));
    // An empty result means no such entry on disk; the default spelling is then returned and
    // DownLoad_UpDate creates the folder.
    return QDir(p).filePath(found.isEmpty() ? QStringLiteral("RURIRIDO") : found);
}

}  // namespace

// A fixed dialog frame with its close box alone, centred on the screen at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 8895,
                                    .heightTwips = 1485,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORCheckUpdate::frmVORCheckUpdate(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(this)),
      cmdOK(new QToolButton(this)) {
    setObjectName(QStringLiteral("frmVORCheckUpdate"));
    setWindowTitle(QStringLiteral("VOR - Ruriridomenti"));
    setFont(QFont(QStringLiteral("Tahoma")));

    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(0, 0, 7545, 1005));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);

    // Both radio buttons share this dialog as parent, which is what makes Qt treat them as
    // mutually exclusive. Option1[1] stays null, so a loop over the array must test each pointer.
    Option1[0] = new QRadioButton(QStringLiteral("SI "), this);
    Option1[0]->setObjectName(QStringLiteral("Option1_0"));
    Option1[0]->setGeometry(twips(30, 1020, 4125, 435));
    Option1[2] = new QRadioButton(QStringLiteral("RICORDAMELO ALLA PROSSIMA SESSIONE"), this);
    Option1[2]->setObjectName(QStringLiteral("Option1_2"));
    Option1[2]->setGeometry(twips(4470, 1020, 4395, 435));

    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(7560, 0, 1335, 1005));
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setAccessibleName(QStringLiteral("OK"));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    cmdOK->setIconSize(QSize(32, 32));
    cmdOK->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    setTabOrder(Option1[0], Option1[2]);
    setTabOrder(Option1[2], cmdOK);
    connect(cmdOK, &QToolButton::clicked, this, [this] { cmdOK_Click(); });
    shell::applyFrame(this, kFrame);
}

// The offer's text is set here and not in the constructor, since the caller assigns the public
// fields after construction.
void frmVORCheckUpdate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activate();
    // The first control that takes the focus is the accept option, which that selects.
    Option1[0]->setFocus();
    Option1[0]->setChecked(true);
}

void frmVORCheckUpdate::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange also arrives when the window loses the focus, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

// May run many times, at the show and at each return to the window; it only rewrites the same
// texts, and does nothing unless nMessaggio is 1.
void frmVORCheckUpdate::activate() {
    if (nMessaggio != 1)
        return;
    Label1->setText(QStringLiteral("Vi e' un nuovo aggiornamento disponibile (") + UpdateName + QStringLiteral(" del ") +
                    UpdateDate + QStringLiteral(")") + CrLf + QStringLiteral("si vuole scaricarlo e installarlo ?") +
                    CrLf + QStringLiteral("(l'installazione partirà automaticamente a fine programma VOR)"));
    Option1[0]->setVisible(true);
    Option1[0]->setText(QStringLiteral("SCARICA E INSTALLA L'RURIRIDOMENTO"));
}

void frmVORCheckUpdate::cmdOK_Click() {
    modVORMain::SharedState& s = modVORMain::shared();
    if (Option1[0]->isChecked()) {
        if (nMessaggio != 1)
            return;
        // On failure the label already holds the reason and the window stays open, so the user can
        // press OK again or pick the reminder.
        if (!DownLoad_UpDate(UpdateName))
            return;
        // Recorded only once the archive is confirmed and stored, so that the pending update never
        // names a file that did not arrive.
        Ruriridomento_Registra();
        s.bRurirido = true;
        accept();
        return;
    }
    s.bRicordaProssima = true;
    accept();
}

bool frmVORCheckUpdate::DownLoad_UpDate(const QString& name) {
    // Override cursors stack in Qt, so this one needs exactly one restore on each way out: one in
    // the catch block, one before the last return.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString site = modVORVersione::Sito_Indirizzo();
    const QString from = update::downloadFolderAddress(site);
    bool done = false;
    try {
        const QString folder = updateFolder();
        if (!modVORComune::Cartella_Esiste(folder) && !QDir().mkpath(folder))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile creare la cartella ") + folder);
        Label1->setText(QStringLiteral("Download Ruriridomento VOR ") + UpdateName + QStringLiteral(" del ") +
                        UpdateDate + QStringLiteral(" da ") + from);
        // Lets the label repaint before the download starts.
        QCoreApplication::processEvents();
        // Nothing unconfirmed is ever stored: the archive and its signature wait in a
        // private folder until the maker's key confirms them.
        const update::SignedDownload r = update::downloadSigned(update::archiveAddress(site, name), folder,
                                                                name + QStringLiteral(".ZIP"), update::updatePublicKey());
        done = r.stored;
        if (!done)
            // an archive stopped at the size ceiling says so on a line of its own
            Label1->setText(QStringLiteral("Errori in Download - Nessun Ruriridomento Scaricato ") +
                            (r.transfer.tooLarge ? CrLf + r.description : QString()));
    } catch (const vb::Error& e) {
        QApplication::restoreOverrideCursor();
        Label1->setText(e.description() + QStringLiteral(" in Download Ruriridomenti da ") + from);
        return false;
    }
    QApplication::restoreOverrideCursor();
    return done;
}

// A registry failure is shown and goes no further: cmdOK_Click still sets bRurirido and closes the
// window.
void frmVORCheckUpdate::Ruriridomento_Registra() {
    using namespace modVORRegistry;
    try {
        Reg_CreaChiave(kUpdateKey, HKEY_CURRENT_USER);
        Reg_Scrivi(kUpdateKey, QStringLiteral("FILE_UPDATE_NAME"), UpdateName, REG_SZ, HKEY_CURRENT_USER);
        Reg_Scrivi(kUpdateKey, QStringLiteral("FILE_UPDATE_DATE"), UpdateDate, REG_SZ, HKEY_CURRENT_USER);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Richiesta Ruriridomento ") + UpdateName);
    }
}
