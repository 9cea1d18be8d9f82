/*
 * Builds a window of fixed-size picture buttons and runs the action behind each. The constructor
 * lays the buttons out and connects them, then Form_Load sizes the window from the finished grid
 * and enables the buttons whose tools are registered. Most clicks go through openTool, which
 * creates the tool by its key or reuses the instance kept in m_sharedTools. The other clicks run
 * the database creation dialog, set a shared flag and close the window, or start an external
 * program. The map m_buttons ties these steps together, since Form_Load finds the buttons there by
 * object name.
 */
#include "database/frmVORServizi.h"

#include "platform/process.h"
#include "platform/prompt.h"
#include "shell/frmVORCreaDB.h"
#include "shell/function_keys.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/startup_checks.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

// With four columns and four rows these sizes decide the window's: before pixel rounding, 4 x 1695
// + 150 = 6930 twips wide and 4 x 1125 + 450 = 4950 high.
constexpr int kButtonWidthTwips = 1695;
constexpr int kButtonHeightTwips = 1125;
constexpr char kDevelopmentFolder[] = "C:\\Progetto_VOR";
// Carries no extension, so cmdRemote_Click looks for it as it stands first and then with ".exe"
// added.
constexpr char kRemoteProgram[] = "TeamViewerQS_it";

// Sized to its buttons at load, no minimise or maximise button, centred on the screen.
constexpr shell::WindowFrame kFrame{.border = shell::WindowFrame::Border::FixedSingle,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

}  // namespace

// The order of the steps matters: Form_Load uses button() without testing for null and measures
// m_frame, so every button must exist and the frame must have its final size before it runs.
frmVORServizi::frmVORServizi(QWidget* parent)
    : SideWindow(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmVORServizi"));
    // Closing destroys the object, so nothing may use the window after close() has been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VOR - Servizi ed Impostazioni"));
    // Esc closes the panel, wherever the focus is in it, once its own handling is over.
    new shell::FunctionKeys(this, [this](int key) {
        // With this window as the timer's context, the pending close is dropped if the window is
        // destroyed first.
        if (key == Qt::Key_Escape) QTimer::singleShot(0, this, [this] { close(); });
    });

    m_frame = new QFrame(this);
    m_frame->move(0, 0);
    // Passing m_frame as parent installs the grid as its layout, which addButton relies on when it
    // casts layout() back to a grid.
    auto* grid = new QGridLayout(m_frame);
    // Equal buttons edge to edge, the frame as large as its four columns and four rows.
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    const QString site = modVORVersione::Sito_Indirizzo();
    connect(addButton(0, 0, "cmdCreaDB", QStringLiteral("&Crea Database VOR"),
                      QStringLiteral("Crea un nuovo DataBase in Formato VOR")),
            &QToolButton::clicked, this, &frmVORServizi::cmdCreaDB_Click);
    connect(addButton(0, 1, "cmdCreaDBM", QStringLiteral("Crea Database &Mutui"),
                      QStringLiteral("Crea un nuovo DataBase Mutui in Formato VOR")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::CREADBM, false); });
    // The true keeps one instance of this tool between clicks; the tools opened with false are
    // created anew each time.
    connect(addButton(0, 3, "cmdMoviClear", QStringLiteral("Elimin&azione Movimenti"),
                      QStringLiteral("Elimina i Movimenti di un periodo dai DataBase di VOR")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::MOVICLEAR, true); });
    connect(addButton(1, 0, "cmdCheckDB", QStringLiteral("Controllo &DataBase"),
                      QStringLiteral("Esegue il controllo dei DataBase di VOR")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::CHECKDB, false); });
    connect(addButton(1, 1, "cmdCompatta", QStringLiteral("Com&patta DataBase"),
                      QStringLiteral("Esegue il Compattamento dei DataBase VOR")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::COMPATTA, true); });
    connect(addButton(1, 2, "cmdJoin", QStringLiteral("&Unione DataBase"),
                      QStringLiteral("Esegue la Fusione dei Movimenti esportati da diversi DataBase  di VOR")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::JOIN, false); });
    connect(addButton(2, 0, "Command1", QStringLiteral("Programma A&ggiornamenti"),
                      QStringLiteral("Avvia il programma di applicazione degli Ruriridomenti")),
            &QToolButton::clicked, this, &frmVORServizi::Command1_Click);
    addButton(2, 1, "cmdDownload", QStringLiteral("Download &Ruriridomenti "),
              QStringLiteral("Scarica dal sito ") + site + QStringLiteral(" l'ultimo aggiornamento del pacchetto"));
    connect(addButton(3, 0, "cmdDBDescrizione", QStringLiteral("Intestazio&ne Studio"),
                      QStringLiteral("Modifica la descrizione dell'Intestazione dello Studio")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::INTESTAZIONE, false); });
    connect(addButton(3, 1, "cmdWeb", QStringLiteral("Posta &Elettronica"),
                      QStringLiteral("Apre la finestra di gestione della Posta Elettronica")),
            &QToolButton::clicked, this, [this] { openTool(shell::windowKey::MAIL, true); });
    connect(addButton(3, 2, "cmdRemote", QStringLiteral("Connessione Remota"),
                      QStringLiteral("Avvia il programma di Assistenza Remota")),
            &QToolButton::clicked, this, &frmVORServizi::cmdRemote_Click);

    // The frame takes the layout's size now, because Form_Load reads its width and height before
    // the window is first shown.
    m_frame->adjustSize();
    Form_Load();
    shell::applyFrame(this, kFrame);
}

// The picture is chosen by how many buttons are already in m_buttons, so the order of the calls
// matters as well as the row and column. cmdCheckDB is the fourth call, finds three buttons stored
// and gets pictures[3], the apply icon. Inserting a call in the middle shifts the pictures of all
// the later ones.
QToolButton* frmVORServizi::addButton(int row, int column, const char* name, const QString& caption,
                                      const QString& tip) {
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DriveHDIcon,     QStyle::SP_DialogDiscardButton,
        QStyle::SP_DialogApplyButton,   QStyle::SP_DriveFDIcon,     QStyle::SP_FileDialogListView,
        QStyle::SP_BrowserReload,       QStyle::SP_ArrowDown,       QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DirHomeIcon,         QStyle::SP_ComputerIcon};
    auto* b = new QToolButton(m_frame);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(tip);
    // every picture drawn at one size: some standard icons only come small
    const QSize size(32, 32);
    // The modulo starts the list again if there are ever more buttons than pictures, instead of
    // reading past its end.
    const QIcon icon = style()->standardIcon(pictures[m_buttons.size() % std::size(pictures)]);
    b->setIcon(QIcon(icon.pixmap(size).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    b->setIconSize(size);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(modVORComune::toPixels(kButtonWidthTwips), modVORComune::toPixels(kButtonHeightTwips));
    // The small italic caption, whole on the designed button.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(6.75);
    font.setItalic(true);
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("QToolButton { background: #C0C0C0; border: 1px outset #E0E0E0; }"
                                    "QToolButton:disabled { color: #808080; background: #D4D4D4; }"));
    static_cast<QGridLayout*>(m_frame->layout())->addWidget(b, row, column);
    // Stored last, since the size of the map was the picture index above. The name must be unique:
    // a repeated one would replace the earlier entry and leave the count unchanged.
    m_buttons[QLatin1String(name)] = b;
    return b;
}

// Gives null for an unknown name, so a button renamed in the constructor must be renamed in
// Form_Load too.
QToolButton* frmVORServizi::button(const QString& name) const {
    const auto it = m_buttons.find(name);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Registrations and the database name are read once, here; a change made while the window is open
// does not alter the buttons.
void frmVORServizi::Form_Load() {
    // 150 twips wider and 450 higher than the frame, title bar and borders included.
    shell::resizeAsDesigned(this, QSize(modVORComune::toTwips(m_frame->width()) + 150,
                                        modVORComune::toTwips(m_frame->height()) + 450));
    m_dbName = modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QStringLiteral("DB_NAME"),
                                         modVORRegistry::HKEY_CURRENT_USER)
                   .toString();
    const auto registered = [](const char* key) { return shell::hasWindow(QLatin1String(key)); };
    // Needs both a registered tool and a database name; a name made only of spaces counts as none.
    button(QStringLiteral("cmdDBDescrizione"))
        ->setEnabled(!m_dbName.trimmed().isEmpty() && registered(shell::windowKey::INTESTAZIONE));
    button(QStringLiteral("cmdCreaDBM"))->setEnabled(registered(shell::windowKey::CREADBM));
    button(QStringLiteral("cmdMoviClear"))->setEnabled(registered(shell::windowKey::MOVICLEAR));
    button(QStringLiteral("cmdCheckDB"))->setEnabled(registered(shell::windowKey::CHECKDB));
    button(QStringLiteral("cmdCompatta"))->setEnabled(registered(shell::windowKey::COMPATTA));
    button(QStringLiteral("cmdJoin"))->setEnabled(registered(shell::windowKey::JOIN));
    button(QStringLiteral("cmdWeb"))->setEnabled(registered(shell::windowKey::MAIL));
    // This button does not go through openTool, but it still depends on a registered window, the
    // one under the UPDATER key.
    button(QStringLiteral("Command1"))->setEnabled(registered(shell::windowKey::UPDATER));
    button(QStringLiteral("cmdDownload"))->setEnabled(false);
}

// The dialog lives on the stack: exec() holds this method until it is closed, and it is destroyed
// on return. Operazione is set before exec() so that it is in place when the dialog runs.
void frmVORServizi::cmdCreaDB_Click() {
    frmVORCreaDB creator(this);
    creator.Operazione = 0;
    creator.exec();
}

// A dialog runs inside exec() and, unless shared, is deleted afterwards. Any other widget is shown
// window-modal and the method returns at once, leaving it alive.
void frmVORServizi::openTool(const char* key, bool shared) {
    const QString k = QLatin1String(key);
    // The QPointer turns null when a shared tool has been destroyed, so a stale entry leads to a
    // new instance rather than a dangling pointer.
    QPointer<QWidget> tool = shared ? m_sharedTools[k] : QPointer<QWidget>();
    if (!tool) {
        tool = shell::createWindow(k, this);
        if (!tool)
            return;
        if (shared)
            m_sharedTools[k] = tool;
    }
    if (auto* dialog = qobject_cast<QDialog*>(tool.data())) {
        dialog->exec();
    } else {
        // Set before show(), because Qt ignores a change of modality on a window already visible.
        tool->setWindowModality(Qt::WindowModal);
        tool->show();
        return;
    }
    // The pointer is tested again because the dialog may have deleted itself during exec(), for
    // instance on closing.
    if (!shared && tool)
        delete tool.data();
}

// The flag is set before close(), so whatever runs as a result of the closing already finds it.
void frmVORServizi::Command1_Click() {
    modVORMain::shared().bRurirido = true;
    close();
}

QString frmVORServizi::remoteFolder(const QString& programFolder) {
    QString folder = programFolder;
    // Trailing separators go first so that "D:\VOR\Project\" is compared like "D:\VOR\Project".
    // The size test keeps a lone "/" from becoming an empty path.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    // Eight characters are the separator and the seven letters, compared without regard to case.
    // "D:\VOR\Project" matches, while "D:\MyProject" gives "YPROJECT" and is returned unchanged.
    const QString tail = folder.right(8).toUpper();
    if (tail == QLatin1String("\\PROJECT") || tail == QLatin1String("/PROJECT"))
        return QLatin1String(kDevelopmentFolder);
    return folder;
}

// Both failures, no such file and a program that does not start, put their text in one string and
// share a single box at the end.
void frmVORServizi::cmdRemote_Click() {
    const QString folder = remoteFolder(support::Ambiente().PathProgramma());
    // The name is given without extension: take the file of the folder that carries it.
    QString file = modVORComune::File_NomeSuDisco(folder, QLatin1String(kRemoteProgram));
    if (file.isEmpty())
        file = modVORComune::File_NomeSuDisco(folder, QLatin1String(kRemoteProgram) + QStringLiteral(".exe"));
    // Stays empty when the program was started, and then no box is shown.
    QString why;
    if (file.isEmpty())
        why = QStringLiteral("File non trovato: ") + QDir(folder).filePath(QLatin1String(kRemoteProgram));
    else if (!process::startDetached(QDir(folder).filePath(file), {}, folder))
        why = QStringLiteral("Impossibile avviare ") + QDir(folder).filePath(file);
    // CR LF between the lines, as in every other box (they were broken by a bare LF).
    if (!why.isEmpty())
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nErrore in Avviamento Software di Assistenza Remota \r\n") + why);
}
