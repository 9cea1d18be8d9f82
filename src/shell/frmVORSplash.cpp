/*
 * Shows the launcher window, from which the user enters one of the two sides, opens the services
 * or the web page, or ends the program. Show() keeps a single instance in s_instance, loading it
 * once and running the activation step on every call. That step matters only while the shared flag
 * bRurirido is set: it then starts the updater and leaves through the same exit path as the exit
 * button. Opening a side closes the launcher, while the services and the web page leave it up. The
 * exit path closes the other windows first, then the internal database, then the shared objects,
 * and itself last.
 */
#include "shell/frmVORSplash.h"

#include "platform/process.h"
#include "platform/prompt.h"
#include "shell/activation.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "shell/startup_checks.h"
#include "shell/services.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

// Becomes null by itself when the window is destroyed, but unload() clears it earlier, as soon as
// the launcher starts to close.
QPointer<frmVORSplash> frmVORSplash::s_instance;

namespace {

using modVORComune::toPixels;

// Colours as the window was designed (&H00BBGGRR&).
const QColor Blue(0x00, 0x00, 0xFF);
const QColor LightBlue(0xC0, 0xC0, 0xFF);

// Borderless, no title-bar buttons, centred on the screen when it loads.
constexpr shell::WindowFrame kFrame{.widthTwips = 7770,
                                    .heightTwips = 5160,
                                    .border = shell::WindowFrame::Border::None,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

QFont makeFont(const QString& family, double points, bool bold, bool italic) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Converts a rectangle given in twips, the unit of the design figures below; each of the four
// values is converted on its own.
QRect twips(int left, int top, int width, int height) {
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// The product picture: the name on a dark ground over a rising interest curve.
QPixmap productPicture(QSize size) {
    QPixmap pm(size);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0, QColor(0x10, 0x18, 0x50));
    ground.setColorAt(1, Qt::black);
    p.fillRect(pm.rect(), ground);

    QPainterPath curve;
    const int w = size.width(), h = size.height();
    // Pixel rows count downwards, so the curve rises by going to smaller values: with a height of
    // 300 it starts at row 186 and ends at row 66.
    curve.moveTo(16, h * 0.62);
    curve.cubicTo(w * 0.35, h * 0.60, w * 0.55, h * 0.40, w - 16, h * 0.22);
    p.setPen(QPen(QColor(0xFF, 0xC8, 0x40), 3));
    p.drawPath(curve);
    p.setPen(QPen(QColor(0x50, 0x60, 0xA0), 1, Qt::DotLine));
    // A dotted line every 24 pixels across the band of the curve. With a height of 300 the rows
    // run from 60 up to, but not including, 198: 60, 84, 108, 132, 156 and 180.
    for (int y = int(h * 0.2); y < int(h * 0.66); y += 24)
        p.drawLine(16, y, w - 16, y);

    p.setPen(Qt::white);
    p.setFont(makeFont(QStringLiteral("Arial"), 44, true, false));
    p.drawText(QRect(0, 20, w, 70), Qt::AlignCenter, QStringLiteral("VOR"));
    p.setFont(makeFont(QStringLiteral("Arial"), 14, true, true));
    p.setPen(LightBlue);
    p.drawText(QRect(0, 86, w, 30), Qt::AlignCenter, QStringLiteral("Velarbo"));
    return pm;
}

// Builds one button of the right-hand column; only the top differs in position. The height of 1005
// twips is also the step between the tops passed in (75, 1080, 2085 and so on), so the buttons
// touch without overlapping. Changing the height means changing those tops too.
QToolButton* choiceButton(QWidget* parent, const char* name, int top, const QString& caption,
                          const QString& tooltip, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(twips(5820, top, 1905, 1005));
    b->setText(caption);
    b->setToolTip(tooltip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFont(makeFont(QStringLiteral("Arial"), 9.75, true, true));
    b->setStyleSheet(QStringLiteral("QToolButton { background-color: #C0C0FF; color: black;"
                                    " border: 2px outset #E0E0FF; }"
                                    "QToolButton:pressed { border-style: inset; }"
                                    "QToolButton:focus { border-color: #FFFFFF; }"));
    return b;
}

}  // namespace

frmVORSplash::frmVORSplash() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmVORSplash"));
    // close() therefore also destroys the window, so it has to be created with new. Qt defers that
    // deletion to the event loop, which lets a click handler finish after it has called unload().
    setAttribute(Qt::WA_DeleteOnClose);
    // Qt counts no tool window when it decides that the last window has closed: the
    // launcher must count, or closing a side (or the services) behind it would end the
    // program. Only "Esci" ends it.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowTitle(QStringLiteral("VOR - Velarbo"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Blue);
    setPalette(pal);

    const QRect pictureArea = twips(60, 75, 5715, 4995);
    m_picture = new QLabel(this);
    m_picture->setGeometry(pictureArea);
    m_picture->setPixmap(productPicture(pictureArea.size()));

    // The version panel sits at the bottom of the picture, above the text box.
    auto* panel = new QFrame(m_picture);
    // Measured from the corner of the picture, its parent, not of the window. Its bottom edge is
    // at 75 + 3420 + 840 = 4335 twips in the window, just above the text box at 4380.
    panel->setGeometry(twips(600, 3420, 4515, 840));
    panel->setAutoFillBackground(true);
    QPalette panelPal = panel->palette();
    panelPal.setColor(QPalette::Window, LightBlue);
    panel->setPalette(panelPal);
    panel->setStyleSheet(QStringLiteral("QFrame { background-color: #C0C0FF; border: 5px solid #0000FF; }"
                                        "QLabel { border: none; background: transparent; }"));
    auto* caption = new QLabel(QStringLiteral("Versione Programma"), panel);
    caption->setGeometry(5, 5, panel->width() - 10, 20);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFont(makeFont(QStringLiteral("Arial"), 8.25, true, false));
    lblPgmVersione = new QLabel(panel);
    lblPgmVersione->setObjectName(QStringLiteral("lblPgmVersione"));
    // Starts under the caption (5 + 20 pixels); the 30 taken off the height are those 25 plus the
    // 5 pixels of the bottom border.
    lblPgmVersione->setGeometry(5, 25, panel->width() - 10, panel->height() - 30);
    lblPgmVersione->setAlignment(Qt::AlignCenter);
    lblPgmVersione->setFont(makeFont(QStringLiteral("Arial"), 9.75, true, false));
    lblPgmVersione->setStyleSheet(QStringLiteral("color: #FF0000;"));
    lblPgmVersione->setToolTip(QStringLiteral("E' il numero di Versione del pacchetto in uso"));

    // This box overlaps the lower part of the picture. Both are children of the window and Qt
    // stacks later siblings on top, so it must be created after m_picture to be seen.
    txtWWW = new QLineEdit(QStringLiteral(" "), this);
    txtWWW->setObjectName(QStringLiteral("txtWWW"));
    txtWWW->setGeometry(twips(30, 4380, 5415, 615));
    txtWWW->setReadOnly(true);
    txtWWW->setFont(makeFont(QStringLiteral("Tahoma"), 15.75, true, true));
    txtWWW->setStyleSheet(QStringLiteral("QLineEdit { background-color: #C0C0C0; color: #00C000; }"));

    cmdOK = choiceButton(this, "cmdOK", 75, QStringLiteral("Entra in &VOR"),
                         QStringLiteral("Accesso al Programma di Velarbo"), QStyle::SP_ComputerIcon);
    cmdMutui = choiceButton(this, "cmdMutui", 1080, QStringLiteral("Entra in &Mutui"),
                            QStringLiteral("Accesso al Programma di Dunesco"), QStyle::SP_DirHomeIcon);
    cmdDB = choiceButton(this, "cmdDB", 2085, QStringLiteral("&Servizi "),
                         QStringLiteral("Accesso al Programma di Gestione Servizi"), QStyle::SP_DriveHDIcon);
    cmdWeb = choiceButton(this, "cmdWeb", 3090, QStringLiteral("&Internet"), modVORVersione::Sito_Indirizzo(),
                          QStyle::SP_DriveNetIcon);
    cmdEsci = choiceButton(this, "cmdEsci", 4095, QStringLiteral("Es&ci"),
                           QStringLiteral("Uscita dall'Applicazione"), QStyle::SP_DialogCloseButton);

    connect(cmdOK, &QToolButton::clicked, this, &frmVORSplash::cmdOK_Click);
    connect(cmdMutui, &QToolButton::clicked, this, &frmVORSplash::cmdMutui_Click);
    connect(cmdDB, &QToolButton::clicked, this, &frmVORSplash::cmdDB_Click);
    connect(cmdWeb, &QToolButton::clicked, this, &frmVORSplash::cmdWeb_Click);
    connect(cmdEsci, &QToolButton::clicked, this, &frmVORSplash::cmdEsci_Click);
    shell::applyFrame(this, kFrame);
    // Pins the current size, so it has to come after applyFrame().
    setFixedSize(size());
}

// The comparison matters because unload() may already have cleared the pointer and a later Show()
// may have stored a new launcher there, which must not be lost.
frmVORSplash::~frmVORSplash() {
    if (s_instance == this)
        s_instance = nullptr;
}

frmVORSplash* frmVORSplash::instance() {
    return s_instance.data();
}

// Returns nullptr while the program is exiting, so a window closed by the exit loop cannot bring
// the launcher back. The result is read again from s_instance at the end because Form_Activate()
// may have started the updater and unloaded this window; the caller then gets nullptr too.
frmVORSplash* frmVORSplash::Show() {
    if (!s_instance) {
        s_instance = new frmVORSplash;
        s_instance->Form_Load();
    }
    frmVORSplash* w = s_instance;
    if (w->m_exiting)
        return nullptr;
    // Activated here: the window system's own activation that follows is not a second one.
    w->m_leftForAnotherWindow = false;
    w->show();
    w->raise();
    w->activateWindow();
    w->Form_Activate();
    return s_instance.data();
}

bool frmVORSplash::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) {
        // Left for a box or for another program, coming back is no activation: closing the
        // box about the missing updater would show it again without end.
        if (shell::leftForAnotherWindow(this))
            m_leftForAnotherWindow = true;
    } else if (e->type() == QEvent::WindowActivate && m_leftForAnotherWindow) {
        // Cleared before Form_Activate(), which may show a box of its own. The base class handles
        // the event first, since the activation step may close this window.
        m_leftForAnotherWindow = false;
        const bool handled = QWidget::event(e);
        Form_Activate();
        return handled;
    }
    return QWidget::event(e);
}

// Needs the finished constructor, because the version text goes into lblPgmVersione.
void frmVORSplash::Form_Load() {
    modVORComune::Form_Centra(this, false);
    modVORVersione::Avvio_Verifica([this](const QString& version) { lblPgmVersione->setText(version); });
}

// Does nothing unless bRurirido is set. The flag is left as it is, so a later activation tries the
// updater again.
void frmVORSplash::Form_Activate() {
    modVORMain::SharedState& s = modVORMain::shared();
    if (!s.bRurirido || m_exiting)
        return;
    const QString folder = support::Ambiente().PathProgramma();
    const QString& updater = modVORMain::UpdaterFile;
    bool started = false;
    try {
        // The updater is started under the name found on disk, with the program folder as its
        // working directory. An empty name, a failed start and an exception all lead to the same
        // message below.
        if (const QString name = modVORComune::File_NomeSuDisco(folder, updater); !name.isEmpty())
            started = process::startDetached(QDir(folder).filePath(name), {}, folder);
    } catch (...) {
        started = false;
    }
    if (started) {
        cmdEsci_Click();
        return;
    }
    // The box names the updater as the users know it, whatever its file is called here.
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Programma di Ruriridomento VOR_RURIRIDO.EXE\r\n Non presente su ") + folder);
}

// The pointer is cleared before closing: deletion is deferred, so otherwise a Show() in the
// meantime would raise the closing window instead of making a new one.
void frmVORSplash::unload() {
    if (s_instance == this)
        s_instance = nullptr;
    close();
}

void frmVORSplash::cmdOK_Click() {
    // Without a bank side to go to, the launcher stays.
    if (!shell::services::frmVORMain())
        return;
    // Closed only after the other side is open. In the reverse order the launcher could be the
    // last window Qt counts, and closing it would end the program.
    unload();
}

void frmVORSplash::cmdMutui_Click() {
    if (!shell::services::frmZELMain())
        return;
    unload();
}

void frmVORSplash::cmdDB_Click() { shell::services::frmVORServizi(); }

QString frmVORSplash::updateNotesAddress() {
    return modVORVersione::Sito_Indirizzo() + QStringLiteral("/AggVor.shtm");
}

void frmVORSplash::cmdWeb_Click() {
    // The setting may hold any text: only a web page is handed to the desktop (a path or
    // a command would be opened or run).
    const QString address = process::webAddress(updateNotesAddress());
    if (address.isEmpty()) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Indirizzo del sito non valido: ") + modVORVersione::Sito_Indirizzo() +
                            QStringLiteral("\r\nSi apre solo un indirizzo http:// o https://"));
        return;
    }
    // Failing to open the page is passed over silently, and the launcher stays as it was.
    try {
        process::openUrl(address);
    } catch (...) {
    }
}

void frmVORSplash::cmdEsci_Click() {
    if (m_exiting)
        return;
    // Set before any window is closed, because each close can run other code: a second click, an
    // activation or a Show() then returns at once.
    m_exiting = true;
    // Every other window first, each through its own unload; one that refuses
    // stays and goes with the program.
    try {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            QPointer<QWidget> guard(w);
            if (!guard || w == this || !w->isVisible())
                continue;
            const Qt::WindowType type = w->windowType();
            if (type == Qt::Popup || type == Qt::ToolTip)
                continue;
            w->close();
        }
    } catch (...) {
    }
    try {
        support::Ambiente().closeInternal();
    } catch (...) {
    }
    // Released only now because the windows closed above may still use these objects while they
    // unload.
    modVORMain::SharedState& s = modVORMain::shared();
    s.oAmbiente.reset();
    s.oRegistro.reset();
    s.oMessaggi.reset();
    s.oUtilita.reset();
    s.oChiavi.reset();
    unload();
    // Only asks the event loop to stop; the program ends once this handler has returned to it.
    QCoreApplication::exit(0);
}
