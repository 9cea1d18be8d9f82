#include "shell/frmVORMain.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/frmVORCreaDB.h"
#include "shell/shared_state.h"
#include "shell/modVORRegistry.h"
#include "shell/frmVORSplash.h"
#include "shell/function_keys.h"
#include "shell/services.h"
#include "shell/window_geometry.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_form.h"
#include "shell/working_window.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <vector>

using modVORMain::SharedState;
using modVORMain::shared;

QPointer<frmVORMain> frmVORMain::s_instance;

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString kCaption = QStringLiteral("VOR -Velarbo");
const QString kCaptionClosed = QStringLiteral("VOR - Ornello");

// Sizable, with both title-bar buttons, opened maximised (restored, its design size).
constexpr shell::WindowFrame kFrame{.widthTwips = 9960,
                                    .heightTwips = 7365,
                                    .border = shell::WindowFrame::Border::Sizable,
                                    .minimizeButton = true,
                                    .maximizeButton = true,
                                    .place = shell::WindowFrame::Place::Maximised};

// The toolbar buttons that open working windows (the windows name their button in the
// window table): on when the internal database or an account is open, none of their
// windows is open and at least one of them is registered.
struct OpenerButton {
    const char* key;
    bool needsAccount;  // else the internal database
};
constexpr OpenerButton kOpenerButtons[] = {
    {"INTERESSI", false}, {"MOVIMENTI", true}, {"COMPUTE", true}, {"COMPUTEDC", true}, {"RICALCOLO", true},
};

// The record verbs of the toolbar, passed to the active working window.
struct VerbButton {
    const char* key;
    shell::Verb verb;
    bool onlyWithActiveWindow;  // with no working window active the button does nothing
    bool refreshAfter;
};
constexpr VerbButton kVerbButtons[] = {
    {"PRINT", shell::Verb::Stampa, true, false},      {"NEW", shell::Verb::AddNew, false, false},
    {"EDIT", shell::Verb::Edit, false, false},        {"DELETE", shell::Verb::Delete, false, false},
    {"SALVA", shell::Verb::Update, false, false},     {"NEXT", shell::Verb::Prossimo, true, false},
    {"PREVIOUS", shell::Verb::Precedente, true, false}, {"FIND", shell::Verb::Cerca, true, true},
    {"FINE", shell::Verb::Fine, true, false},
};

const VerbButton* verbButton(const QString& key) {
    for (const VerbButton& v : kVerbButtons)
        if (key == QLatin1String(v.key))
            return &v;
    return nullptr;
}

// A failed toolbar command: reported with message 1012.
struct CommandError {};

// Counts our own handlers, so an activation caused by one of them is not taken for
// the user coming back to the window.
struct HandlerScope {
    explicit HandlerScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~HandlerScope() { --m_depth; }
    int& m_depth;
};

QIcon standardIcon(int pixmap) {
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(pixmap));
}

// The picture of the Lire panel: a small "L." in a circle, drawn here.
QPixmap lirePicture() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 1.2));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("L."));
    return pm;
}

// Two pictures the standard set lacks, drawn here: a pencil (edit) and a magnifier (find).
QIcon pencilIcon() {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(10, 10);
    p.rotate(45);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(QColor(0xF0, 0xC0, 0x30));
    p.drawRect(QRectF(-2.5, -8, 5, 12));
    p.setBrush(QColor(0xE0, 0x80, 0x80));
    p.drawRect(QRectF(-2.5, -9.5, 5, 2));
    p.setBrush(QColor(0xF5, 0xDE, 0xB3));
    p.drawPolygon(QPolygonF({QPointF(-2.5, 4), QPointF(2.5, 4), QPointF(0, 9)}));
    return QIcon(pm);
}

QIcon magnifierIcon() {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(QColor(0xCF, 0xE8, 0xFF));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.setPen(QPen(QColor(0x50, 0x30, 0x10), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    return QIcon(pm);
}

// The program's mark for the window and its MDI children: a white "V" on blue.
QIcon programIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x3F, 0x8F));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4, 4), QPointF(8, 12), QPointF(12, 4)}));
    return QIcon(pm);
}

}  // namespace

// ---- construction ------------------------------------------------------------------------

frmVORMain::frmVORMain(QWidget* parent) : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmVORMain"));
    setWindowTitle(kCaption);
    setWindowIcon(programIcon());
    s_instance = this;
    shared().mainWindow = this;

    m_mdi = new QMdiArea(this);
    QLinearGradient background(0, 0, 0, 800);
    background.setColorAt(0, QColor(0x3A, 0x5F, 0x8F));
    background.setColorAt(1, QColor(0x9F, 0xB6, 0xD3));
    m_mdi->setBackground(background);
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window coming over a maximised one takes its own state (the working-window kit
    // maximises it there when it can be); the one behind stays as it was.
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmVORMain::onSubWindowActivated);
    // Before the area's own handling of a window leaving it (giveActivationBack).
    m_mdi->viewport()->installEventFilter(this);

    buildToolbar();
    buildMenus();
    buildStatusBar();

    // An entry whose window no subsystem has registered stays disabled.
    for (auto& [key, item] : m_items)
        if (!shell::hasWindow(key))
            item->setEnabled(false);
    // "C&ondizioni" starts disabled until the first setFil_Buttons.
    m_items.at(QStringLiteral("PARAMETRI"))->setEnabled(false);
    bool anyParametri = false;
    for (QAction* item : m_buttons.at(QStringLiteral("PARAMETRI"))->menu()->actions())
        anyParametri = anyParametri || shell::hasWindow(item->objectName());
    m_buttons.at(QStringLiteral("PARAMETRI"))->setEnabled(anyParametri);
    // Menu items follow the registration; those that need an account wait for setFil_Buttons.
    for (const shell::WorkingWindowEntry& w : shell::workingWindows())
        if (w.menuItem && !w.itemsNeedAccount)
            menuItem(QLatin1String(w.menuItem))->setEnabled(shell::hasWindow(QLatin1String(w.key)));
    mnuFile(6)->setEnabled(shell::hasWindow(QLatin1String(shell::windowKey::DBRIEPILOGO)));
    mnuFile(8)->setEnabled(shell::hasWindow(QLatin1String(shell::windowKey::EXPORT)));

    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmVORMain::focusWindowChanged);
    // Esc and F10 that reach no working window (the focus on none of its controls: just
    // after a run, a dialog or a preview) belong to the active one.
    new shell::FunctionKeys(this, [this](int key) {
        if (auto* form = dynamic_cast<shell::WorkingForm*>(activeWorkingWindow())) {
            form->takeFocus();
            form->pressFunctionKey(key);
        } else if (key == Qt::Key_Escape) {
            Fine();
        } else {
            Update();
        }
    });

    // Load
    shell::applyFrame(this, kFrame);
    setWindowState(windowState() | Qt::WindowMaximized);
    try {
        setPanelText(1, support::Ambiente().NomeComputer());
        setPanelText(2, QString());
        m_panels.at(7)->setVisible(false);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORMain") + CrLf + QStringLiteral("Tabella:  ()"));
    }
}

frmVORMain::~frmVORMain() {
    m_unloading = true;
    // The working windows go first, while this window can still note their going.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        delete sub;
    if (s_instance == this)
        s_instance = nullptr;
    if (shared().mainWindow == this)
        shared().mainWindow = nullptr;
}

frmVORMain* frmVORMain::instance() { return s_instance.data(); }

QWidget* frmVORMain::open() {
    frmVORMain* main = s_instance.data();
    if (!main)
        main = new frmVORMain;
    main->show();
    return main;
}

QAction* frmVORMain::addButton(const QString& key, const QString& caption, const QString& tooltip, int icon,
                               bool onToolbar) {
    const QIcon picture = key == QLatin1String("EDIT")   ? pencilIcon()
                          : key == QLatin1String("FIND") ? magnifierIcon()
                                                         : standardIcon(icon);
    auto* action = new QAction(picture, caption, this);
    action->setObjectName(key);
    action->setToolTip(tooltip);
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    if (onToolbar) {
        m_toolbar->addAction(action);
        // A button without a tooltip shows none (Qt would show its caption instead).
        if (tooltip.isEmpty())
            if (QWidget* b = m_toolbar->widgetForAction(action)) {
                b->setProperty("noToolTip", true);
                b->installEventFilter(this);
            }
    }
    m_buttons[key] = action;
    return action;
}

QAction* frmVORMain::addDropDown(const QString& key, const QString& caption, const QString& tooltip, int icon,
                                 const std::initializer_list<std::pair<const char*, const char*>>& items) {
    auto* action = new QAction(standardIcon(icon), caption, this);
    action->setObjectName(key);
    action->setToolTip(tooltip);
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    auto* menu = new QMenu(this);
    for (const auto& [itemKey, text] : items) {
        const QString k = QLatin1String(itemKey);
        QAction* item = menu->addAction(QString::fromUtf8(text));
        item->setObjectName(k);
        connect(item, &QAction::triggered, this, [this, k] { Toolbar1_ButtonMenuClick(k); });
        m_items[k] = item;
    }
    action->setMenu(menu);
    auto* button = new QToolButton(m_toolbar);
    button->setDefaultAction(action);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->addWidget(button);
    m_dropDownButtons.insert(key, button);
    m_buttons[key] = action;
    return action;
}

void frmVORMain::buildToolbar() {
    // The buttons take two rows, so that all of them and the heading fit a screen
    // 1024 pixels wide: the commands and the working windows, then the record verbs.
    auto makeBar = [this](const QString& name) {
        QToolBar* bar = addToolBar(name);
        bar->setObjectName(name);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(20, 20));
        return bar;
    };
    m_toolbar = makeBar(QStringLiteral("Toolbar1"));

    addButton(QStringLiteral("OPEN"), QStringLiteral("&Apri DB"), QStringLiteral("Apertura DataBase VOR"),
              QStyle::SP_DialogOpenButton);
    addButton(QStringLiteral("CLOSE"), QStringLiteral("&Chiudi DB"), QStringLiteral("Chiusura Database VOR"),
              QStyle::SP_DialogCloseButton);
    addButton(QStringLiteral("COPY"), QStringLiteral("C&Copia DB"), QString(), QStyle::SP_DriveHDIcon);
    addButton(QStringLiteral("EXIT"), QStringLiteral("&Esci"), QStringLiteral("Uscita dal Programma"),
              QStyle::SP_BrowserStop);
    m_toolbar->addSeparator();
    addDropDown(QStringLiteral("PARAMETRI"), QStringLiteral("&Parametri"),
                QStringLiteral("Gestione della Tabella Causali"), QStyle::SP_FileDialogDetailedView,
                {{"CAUSALI", "&Causali"},
                 {"INTERESSI", "&Tassi"},
                 {"FIDI", "&Fidi"},
                 {"PARAMETRI", "C&ondizioni"},
                 {"ACCORDATO", "&Accordato"},
                 {"CMS", "Commissioni Massimo &Scoperto"},
                 {"RMS", "&Ricalcolo CMS"}});
    // The toolbar's own INTERESSI button opens nothing (the drop-down item does), so it
    // stays off the toolbar; its enabled state is still kept.
    addButton(QStringLiteral("INTERESSI"), QStringLiteral("&Interessi"),
              QStringLiteral("Gestione Tabelle degli Interessi "), QStyle::SP_FileDialogInfoView, false);
    addDropDown(QStringLiteral("MOVIMENTI"), QStringLiteral("&Movimenti"), QStringLiteral("Gestione Tabella Movimenti"),
                QStyle::SP_FileDialogListView,
                {{"MOVI_CONTO", "&Movimenti di Conto"}, {"MOVI_PREAN", "Movimenti di &Preanalisi"}});
    addButton(QStringLiteral("COMPUTE"), QStringLiteral("&Elaborazioni"),
              QStringLiteral("Elaborazione dei Movimenti per Data di Valuta/Contabile"), QStyle::SP_MediaPlay);
    addButton(QStringLiteral("COMPUTEDC"), QStringLiteral("Analisi &TEG"),
              QStringLiteral("Analisi del TEG e del TEG Trimestrale"), QStyle::SP_MessageBoxWarning);
    addDropDown(QStringLiteral("RICALCOLO"), QStringLiteral("&Ricalcolo"),
                QStringLiteral("Esegue il Ricalcolo delle Competenze"), QStyle::SP_BrowserReload,
                {{"MNU_RICALCOLO", "Ricalcolo per Data Valuta/Contabile"},
                 {"MNU_RICALCOLODATA", "Ricalcolo per Data Disponibilità"}});
    addToolBarBreak();
    m_toolbar = makeBar(QStringLiteral("Toolbar1Record"));
    addButton(QStringLiteral("PRINT"), QStringLiteral("&Stampa"), QStringLiteral("Stampa dei Tabulati"),
              QStyle::SP_FileDialogContentsView);
    addButton(QStringLiteral("NEW"), QStringLiteral("Aggiungi"), QStringLiteral("Inserimento Nuovo Record (F5)"),
              QStyle::SP_FileIcon);
    addButton(QStringLiteral("EDIT"), QStringLiteral("Operazioni"), QStringLiteral("Modifica/Inserimento Records (F6)"),
              QStyle::SP_FileDialogDetailedView);
    addButton(QStringLiteral("DELETE"), QStringLiteral("Elimina "), QStringLiteral("Eliminazione Record (Shift F7)"),
              QStyle::SP_TrashIcon);
    m_toolbar->addSeparator();
    addButton(QStringLiteral("SALVA"), QStringLiteral("Salva (F10)"),
              QStringLiteral("Scrittura Tabella in Gestione su Disco (F10)"), QStyle::SP_DialogSaveButton);
    addButton(QStringLiteral("PREVIOUS"), QStringLiteral("Prec."), QStringLiteral("Record Precedente (Freccia Su)"),
              QStyle::SP_ArrowUp);
    addButton(QStringLiteral("NEXT"), QStringLiteral("Succ."), QString::fromUtf8("Record Successivo (Freccia Giù)"),
              QStyle::SP_ArrowDown);
    addButton(QStringLiteral("FIND"), QStringLiteral("Cerca"), QStringLiteral("Cerca un record (F3)"),
              QStyle::SP_FileDialogToParent);
    addButton(QStringLiteral("FINE"), QStringLiteral("Fine"), QStringLiteral("Chiusura finestra attiva (Escape)"),
              QStyle::SP_DialogCancelButton);

    // The heading of the open database, right of the buttons.
    m_frame1 = new QWidget(m_toolbar);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setAutoFillBackground(true);
    QPalette pal = m_frame1->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_frame1->setPalette(pal);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    auto makeLabel = [&](const char* name) {
        auto* label = new QLabel(m_frame1);
        label->setObjectName(QLatin1String(name));
        label->setFont(font);
        label->setPalette(pal);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    m_lblDescrizione = makeLabel("lblDescrizione");
    m_lblBanca = makeLabel("lblBanca");
    m_lblAZ = makeLabel("lblAZ");
    m_lblCC = makeLabel("lblCC");
    auto* grid = new QGridLayout(m_frame1);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_lblDescrizione, 0, 0, 1, 2);
    grid->addWidget(m_lblBanca, 1, 0, 1, 2);
    grid->addWidget(m_lblAZ, 2, 0);
    grid->addWidget(m_lblCC, 2, 1);
    m_frame1->setMinimumWidth(2000 / 15);
    m_toolbar->addWidget(m_frame1);
}

void frmVORMain::buildMenus() {
    QMenu* archivi = menuBar()->addMenu(QStringLiteral("&Archivi"));
    archivi->setObjectName(QStringLiteral("mnuGen1"));
    auto fileItem = [&](int index, const QString& caption) {
        QAction* a = caption == QLatin1String("-") ? archivi->addSeparator() : archivi->addAction(caption);
        a->setObjectName(QStringLiteral("mnuFile%1").arg(index));
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, index] { mnuFile_Click(index); });
        m_mnuFile[index] = a;
        return a;
    };
    fileItem(1, QStringLiteral("&Apri DataBase"));
    fileItem(2, QStringLiteral("&Chiudi DataBase"))->setVisible(false);
    fileItem(3, QStringLiteral("C&Opia DataBase"));
    fileItem(4, QStringLiteral("-"));
    fileItem(5, QStringLiteral("&Intestazioni Database"));
    fileItem(6, QStringLiteral("&Riepilogo Registrazioni Database"));
    fileItem(7, QStringLiteral("-"))->setVisible(false);
    fileItem(8, QStringLiteral("&Esporta Movimenti"))->setVisible(false);
    fileItem(9, QStringLiteral("-"));
    fileItem(10, QStringLiteral("&Uscita"));

    QMenu* funzioni = menuBar()->addMenu(QStringLiteral("&Funzioni"));
    funzioni->setObjectName(QStringLiteral("mnuGen2"));

    QMenu* parametri = funzioni->addMenu(QStringLiteral("&Parametri"));
    m_mnuValutazioni[1] = parametri->menuAction();
    connect(parametri, &QMenu::aboutToShow, this, [this] { mnuValutazioni_Click(1); });
    const char* parametriCaptions[] = {"&Causali", "&Tassi", "&Fidi", "C&ondizioni"};
    for (int i = 1; i <= 4; ++i) {
        QAction* a = parametri->addAction(QLatin1String(parametriCaptions[i - 1]));
        a->setObjectName(QStringLiteral("mnuParametri%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuParametri_Click(i); });
        m_mnuParametri[i] = a;
    }
    m_mnuParametri[3]->setVisible(false);

    QMenu* movimenti = funzioni->addMenu(QStringLiteral("&Movimenti"));
    m_mnuValutazioni[3] = movimenti->menuAction();
    const char* movimentiCaptions[] = {"&Movimenti", "Movimenti &Preanalisi"};
    for (int i = 1; i <= 2; ++i) {
        QAction* a = movimenti->addAction(QLatin1String(movimentiCaptions[i - 1]));
        a->setObjectName(QStringLiteral("mnuMovimenti%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { mnuMovimenti_Click(i); });
        m_mnuMovimenti[i] = a;
    }

    auto valItem = [&](int index, const QString& caption) {
        QAction* a = caption == QLatin1String("-") ? funzioni->addSeparator() : funzioni->addAction(caption);
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, index] { mnuValutazioni_Click(index); });
        m_mnuValutazioni[index] = a;
        return a;
    };
    valItem(4, QStringLiteral("E&laborazioni"));
    valItem(5, QStringLiteral("Analisi &TEG"));
    valItem(6, QStringLiteral("&Ricalcolo "));
    valItem(7, QStringLiteral("-"));
    valItem(8, QStringLiteral("&Stampa"));
    valItem(9, QStringLiteral("-"))->setVisible(false);
    valItem(10, QStringLiteral("Valuta &Euro"))->setVisible(false);
    for (auto& [index, a] : m_mnuValutazioni)
        a->setObjectName(QStringLiteral("mnuValutazioni%1").arg(index));
}

void frmVORMain::buildStatusBar() {
    struct PanelDesign {
        const char* key;
        const char* tooltip;
        int twips;
        int stretch;
    };
    const PanelDesign panels[] = {
        {"COMPUTER", "E' il nome del computer", 2646, 0},
        {"PATH", "E' il percorso del database aperto", 7937, 1},
        {"STATO", "Indica lo stato nella gestione della tabella", 2117, 0},
        {"", "", 7056, 0},
        {"VALUTALIRE", "Valuta correntemente in uso: Lira", 529, 0},
        {"VALUTAEURO", "Valuta correntemente in uso: Euro", 529, 0},
        {"UPDATE", "Ruriridomenti Disponibili", 882, 0},
    };
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    int index = 1;
    for (const PanelDesign& d : panels) {
        auto* label = new QLabel(bar);
        label->setObjectName(QLatin1String(d.key));
        label->setToolTip(QString::fromUtf8(d.tooltip));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setIndent(4);
        // Design widths in twips, at two thirds: whole, the seven panels take 1445 pixels
        // and push the currency panels, which switch the currency, off a 1024-pixel
        // screen. The path panel takes what is left.
        label->setMinimumWidth(d.stretch > 0 ? 150 : std::max(24, d.twips / 15 * 2 / 3));
        label->setProperty("panelKey", QLatin1String(d.key));
        label->installEventFilter(this);
        bar->addWidget(label, d.stretch);
        m_panels[index++] = label;
    }
    m_panels.at(5)->setPixmap(lirePicture());
    m_panels.at(5)->setAlignment(Qt::AlignCenter);
    m_panels.at(6)->setText(QString::fromUtf8("€"));
    m_panels.at(6)->setAlignment(Qt::AlignCenter);
    m_panels.at(5)->setVisible(support::Ambiente().ValutaLire());
    m_panels.at(6)->setVisible(!support::Ambiente().ValutaLire());
}

// ---- controls -------------------------------------------------------------------------------

QAction* frmVORMain::button(const QString& key) const {
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction* frmVORMain::dropDownItem(const QString& key) const {
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
}

namespace {
QAction* itemAt(const std::map<int, QAction*>& items, int index) {
    const auto it = items.find(index);
    return it == items.end() ? nullptr : it->second;
}
}  // namespace

QAction* frmVORMain::mnuFile(int index) const { return itemAt(m_mnuFile, index); }
QAction* frmVORMain::mnuParametri(int index) const { return itemAt(m_mnuParametri, index); }
QAction* frmVORMain::mnuMovimenti(int index) const { return itemAt(m_mnuMovimenti, index); }
QAction* frmVORMain::mnuValutazioni(int index) const { return itemAt(m_mnuValutazioni, index); }

QAction* frmVORMain::menuItem(const QString& name) const {
    return name.isEmpty() ? nullptr : menuBar()->findChild<QAction*>(name);
}

void frmVORMain::enableOpeners(const QString& key, bool enabled) {
    // Three windows turn their own entries off while they are loaded: the reason codes
    // their drop-down item and menu item, the credit lines and the conditions their
    // drop-down item. The others leave theirs on (choosing one brings the open window
    // forward).
    const shell::WorkingWindowEntry* w = shell::workingWindow(key);
    const bool causali = key == QLatin1String(shell::windowKey::CAUSALI);
    if (!w || !(causali || key == QLatin1String(shell::windowKey::FIDI) ||
                key == QLatin1String(shell::windowKey::PARAMETRI)))
        return;
    if (QAction* item = w->dropDownItem ? dropDownItem(QLatin1String(w->dropDownItem)) : nullptr)
        item->setEnabled(enabled);
    if (QAction* item = causali && w->menuItem ? menuItem(QLatin1String(w->menuItem)) : nullptr)
        item->setEnabled(enabled);
}

QString frmVORMain::panelText(int index) const {
    const auto it = m_panels.find(index);
    return it == m_panels.end() ? QString() : it->second->text();
}

void frmVORMain::setPanelText(int index, const QString& text) {
    if (const auto it = m_panels.find(index); it != m_panels.end())
        it->second->setText(text);
}

bool frmVORMain::panelVisible(int index) const {
    const auto it = m_panels.find(index);
    return it != m_panels.end() && !it->second->isHidden();
}

QWidget* frmVORMain::activeWorkingWindow() const {
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    if (!sub)
        sub = m_mdi->activeSubWindow();
    if (!sub || !sub->widget() || !dynamic_cast<shell::WorkingWindow*>(sub->widget()))
        return nullptr;
    return sub->widget();
}

// ---- the account database -------------------------------------------------------------------

bool frmVORMain::DB_Display() { return shell::DB_Display(this); }

bool frmVORMain::DB_Open(const QString& name) { return shell::DB_Open(name, this); }

void frmVORMain::showDatabasePath(const QString& text) { setPanelText(2, text); }

void frmVORMain::showHeading(const shell::Heading& heading) {
    m_lblDescrizione->setText(heading.intestazione);
    m_lblBanca->setText(heading.banca);
    m_lblCC->setText(QStringLiteral("C/C ") + heading.numeroConto);
    m_lblAZ->setText(QStringLiteral("Agenzia ") + heading.agenzia);
}

void frmVORMain::showMovements(const QString& text) { setPanelText(4, text); }

void frmVORMain::databaseClosed() {
    setPanelText(2, QString());
    setPanelText(4, QString());
    setWindowTitle(kCaptionClosed);
}

// ---- verbs called by other windows -----------------------------------------------------------

namespace {
bool pressIfEnabled(frmVORMain* w, const char* key) {
    QAction* b = w->button(QLatin1String(key));
    if (!b || !b->isEnabled())
        return false;
    w->Toolbar1_ButtonClick(QLatin1String(key));
    return true;
}
}  // namespace

bool frmVORMain::Prossimo() { return pressIfEnabled(this, "NEXT"); }
bool frmVORMain::Precedente() { return pressIfEnabled(this, "PREVIOUS"); }
bool frmVORMain::Fine() { return pressIfEnabled(this, "FINE"); }
bool frmVORMain::AddNew() { return pressIfEnabled(this, "NEW"); }
bool frmVORMain::Edit() { return pressIfEnabled(this, "EDIT"); }
bool frmVORMain::Update() { return pressIfEnabled(this, "SALVA"); }

// ---- button states ---------------------------------------------------------------------------

void frmVORMain::setFil_Buttons() {
    support::Ambiente env;
    const bool busy = shell::anyOpen(&shell::WorkingWindowEntry::holdsAccount);
    const bool open = env.DB_ContoAperto();
    m_buttons.at(QStringLiteral("OPEN"))->setEnabled(!busy);
    m_buttons.at(QStringLiteral("CLOSE"))->setEnabled(open && !busy);
    m_buttons.at(QStringLiteral("EXIT"))->setEnabled(!busy);
    mnuFile(1)->setEnabled(!busy);
    mnuFile(1)->setText(open ? QStringLiteral("Cambia &DataBase") : QStringLiteral("Apri &DataBase"));
    mnuFile(2)->setEnabled(open && !busy);
    mnuFile(7)->setEnabled(open && !busy);
    mnuFile(10)->setEnabled(!busy);
    for (const shell::WorkingWindowEntry& w : shell::workingWindows()) {
        if (!w.itemsNeedAccount)
            continue;
        const bool on = open && !busy && shell::hasWindow(QLatin1String(w.key));
        if (QAction* item = w.menuItem ? menuItem(QLatin1String(w.menuItem)) : nullptr)
            item->setEnabled(on);
        if (QAction* item = w.dropDownItem ? dropDownItem(QLatin1String(w.dropDownItem)) : nullptr)
            item->setEnabled(on);
    }
}

void frmVORMain::setPro_Buttons() {
    const SharedState& s = shared();
    support::Ambiente env;
    const bool open = env.DB_ContoAperto();
    const bool interno = static_cast<bool>(env.ConnInterno());

    for (const OpenerButton& b : kOpenerButtons) {
        bool anyOpen = false;
        bool anyRegistered = false;
        for (const shell::WorkingWindowEntry& w : shell::workingWindows()) {
            if (!w.button || qstrcmp(w.button, b.key) != 0)
                continue;
            anyOpen = anyOpen || s.*(w.flag);
            anyRegistered = anyRegistered || shell::hasWindow(QLatin1String(w.key));
        }
        m_buttons.at(QLatin1String(b.key))->setEnabled((b.needsAccount ? open : interno) && !anyOpen && anyRegistered);
    }
    m_buttons.at(QStringLiteral("PRINT"))->setEnabled(open && shell::anyOpen(&shell::WorkingWindowEntry::prints));

    mnuValutazioni(1)->setEnabled(m_buttons.at(QStringLiteral("PARAMETRI"))->isEnabled());
    mnuValutazioni(3)->setEnabled(m_buttons.at(QStringLiteral("MOVIMENTI"))->isEnabled());
    mnuValutazioni(4)->setEnabled(m_buttons.at(QStringLiteral("COMPUTE"))->isEnabled());
    mnuValutazioni(5)->setEnabled(m_buttons.at(QStringLiteral("COMPUTEDC"))->isEnabled());
    mnuValutazioni(6)->setEnabled(m_buttons.at(QStringLiteral("RICALCOLO"))->isEnabled());
    mnuValutazioni(8)->setEnabled(m_buttons.at(QStringLiteral("PRINT"))->isEnabled());
}

void frmVORMain::refresh() {
    setFil_Buttons();
    setPro_Buttons();
    resetSalva();
}

void frmVORMain::resetSalva() { m_buttons.at(QStringLiteral("SALVA"))->setEnabled(false); }

// ---- activation -----------------------------------------------------------------------------

void frmVORMain::MDIForm_Activate() {
    HandlerScope scope(m_handlerDepth);
    m_activatedOnce = true;
    SharedState& s = shared();
    support::Ambiente env;
    try {
        if (env.DB_ContoAperto()) {
            DB_Display();
        } else {
            const QString name =
                modVORRegistry::Reg_Leggi(s.sRegKey, QStringLiteral("DB_NAME"), modVORRegistry::HKEY_CURRENT_USER)
                    .toString();
            if (!name.isEmpty()) {
                if (DB_Open(name)) {
                    setPro_Buttons();
                    if (!DB_Display())
                        mnuFile_Click(2);
                } else {
                    mnuFile_Click(2);
                }
            }
            m_panels.at(5)->setVisible(env.ValutaLire());
            m_panels.at(6)->setVisible(!env.ValutaLire());
            setFil_Buttons();
            setPro_Buttons();
            resetSalva();
        }
        if (!s.bRicordaDopo && !s.bRicordaProssima && !s.bRurirido) {
            shell::services::Ruriridomenti_Verifica();
            if (s.bRurirido)
                close();
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmVORMain") + CrLf + QStringLiteral("Tabella:  ()"));
    }
}

// The first show is an activation even where no window manager hands the window the
// focus (a session without one, or one that keeps the focus elsewhere).
void frmVORMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_activatedOnce)
        QTimer::singleShot(0, this, [this] {
            if (!m_activatedOnce && m_handlerDepth == 0 && !m_unloading)
                MDIForm_Activate();
        });
}

void frmVORMain::focusWindowChanged(QWindow* window) {
    if (!window || window != windowHandle()) {
        m_lastOtherWindow = window;
        return;
    }
    // Back from a dialog, a preview or another window: the keys go to the active working
    // window again, once the focus Qt gives back has settled.
    QTimer::singleShot(0, this, [this] {
        if (auto* form = dynamic_cast<shell::WorkingForm*>(activeWorkingWindow()); form && isActiveWindow())
            form->takeFocus();
    });
    // The window became the active one. It counts as an activation when it is first
    // shown and when the user comes back from another window of the program; not when
    // a message box or a dialog closes, nor from another application.
    const QPointer<QWindow> previous = m_lastOtherWindow;
    m_lastOtherWindow = nullptr;
    if (m_handlerDepth > 0 || m_unloading)
        return;
    if (m_activatedOnce) {
        if (!previous)
            return;
        bool fromOurWindow = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == previous)
                fromOurWindow = w->windowType() == Qt::Window && !qobject_cast<QDialog*>(w);
        if (!fromOurWindow)
            return;
    }
    MDIForm_Activate();
}

// ---- toolbar and menus ------------------------------------------------------------------------

void frmVORMain::callVerb(int verb) {
    QWidget* active = activeWorkingWindow();
    auto* window = dynamic_cast<shell::WorkingWindow*>(active);
    if (!window || !window->call(static_cast<shell::Verb>(verb)))
        throw CommandError{};
}

void frmVORMain::Toolbar1_ButtonClick(const QString& key) {
    HandlerScope scope(m_handlerDepth);
    bool refreshAfter = true;
    try {
        const bool childActive = activeWorkingWindow() != nullptr;
        if (key == QLatin1String("OPEN")) {
            shell::DB_Close(this);
            // An editor that kept the account open keeps it from being replaced.
            if (!support::Ambiente().DB_ContoAperto() && DB_Open(QString())) {
                if (DB_Display()) {
                    const SharedState& s = shared();
                    modVORRegistry::Reg_Scrivi(s.sRegKey, QStringLiteral("DB_NAME"),
                                               s.sNomeDB.trimmed() + QLatin1Char('.') + s.sEstensioneDB,
                                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
                } else {
                    mnuFile_Click(2);
                }
            }
        } else if (key == QLatin1String("CLOSE") || key == QLatin1String("COPY")) {
            shell::DB_Close(this);
        } else if (key == QLatin1String("EXIT")) {
            refreshAfter = false;
            close();
        } else if (const VerbButton* v = verbButton(key)) {
            refreshAfter = v->refreshAfter;
            if (key == QLatin1String("FINE"))
                setPanelText(3, QString());
            if (childActive || !v->onlyWithActiveWindow)
                callVerb(static_cast<int>(v->verb));
        } else if (const shell::WorkingWindowEntry* w = shell::workingWindow(key);
                   w && w->button && !w->dropDownItem && key == QLatin1String(w->button)) {
            openWorkingWindow(key);  // a button that opens its window at once
        }
    } catch (...) {
        // A verb the active window does not offer, a record verb with no window
        // active, or any error of the command.
        support::Messaggi().Messaggio(QStringLiteral("MG"), 1012, QStringLiteral("ROV"),
                                      support::Ambiente().PathProgramma(), QString());
        // The command did nothing: after the refresh, which turns the save button off, it
        // goes on again for a window with unsaved edits, so that F10 saves what is typed
        // (left off, F10 would do nothing until the window was activated again).
        if (!m_unloaded) {
            refresh();
            auto* form = dynamic_cast<shell::WorkingForm*>(activeWorkingWindow());
            modVORMain::setSalva_Button(form && form->saveState());
        }
        return;
    }
    if (refreshAfter && !m_unloaded)
        refresh();
}

void frmVORMain::Toolbar1_ButtonMenuClick(const QString& key) {
    HandlerScope scope(m_handlerDepth);
    openWorkingWindow(key);
    refresh();
}

QWidget* frmVORMain::openWorkingWindow(const QString& key) {
    const shell::WorkingWindowEntry* slot = shell::workingWindow(key);
    if (!slot)
        return nullptr;
    SharedState& s = shared();
    QWidget* existing = s.*(slot->ref);
    // An open window is brought forward, not opened twice: two editors of one table
    // would each save over the other's rows, and the first one's closing would clear
    // the flag of the second, leaving the file commands on under its unsaved changes.
    if (s.*(slot->flag) && existing) {
        for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
            if (sub->widget() == existing) {
                if (sub->isMinimized())
                    sub->showNormal();
                m_mdi->setActiveSubWindow(sub);
                break;
            }
        }
        existing->raise();
        return existing;
    }
    QWidget* window = shell::createWindow(key, this);
    if (!window)
        return nullptr;
    s.*(slot->ref) = window;
    return addWorkingWindow(key, window);
}

QWidget* frmVORMain::addWorkingWindow(const QString& key, QWidget* window) {
    if (!window)
        return nullptr;
    if (const shell::WorkingWindowEntry* slot = shell::workingWindow(key))
        shared().*(slot->flag) = true;
    // The size the window gave itself, else the one its layout asks for.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // The window the command came from gets the activation back when this one closes.
    QMdiSubWindow* opener = m_mdi->currentSubWindow();
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    m_openers.insert(sub, opener);
    sub->setWindowIcon(windowIcon());
    connect(window, &QObject::destroyed, this, [this, key, window] { workingWindowGone(key, window); });
    sub->show();
    window->show();
    if (window->size() != wanted && !sub->isMaximized()) {  // a maximised frame keeps the area's size
        sub->resize(sub->size() + (wanted - window->size()));
        WindowGeometry::keepInside(window);  // never past the area's edges
    }
    m_mdi->setActiveSubWindow(sub);
    return window;
}

void frmVORMain::workingWindowGone(const QString& key, QWidget* window) {
    // The window clears its own flag when it closes; should it not have, a flag left
    // True would keep the file commands disabled for good.
    const shell::WorkingWindowEntry* slot = shell::workingWindow(key);
    SharedState& s = shared();
    bool changed = false;
    if (slot && s.*(slot->flag) && (!(s.*(slot->ref)) || s.*(slot->ref) == window)) {
        s.*(slot->flag) = false;
        changed = true;
    }
    bool anyWorking = false;
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() && sub->widget() != window && dynamic_cast<shell::WorkingWindow*>(sub->widget()))
            anyWorking = true;
    if (!anyWorking)
        s.bChildAttivo = false;
    if (changed && !m_unloading) {
        setFil_Buttons();
        setPro_Buttons();
    }
}

void frmVORMain::giveActivationBack(QObject* child) {
    auto* sub = static_cast<QMdiSubWindow*>(child);  // compared only: it may be going
    const auto it = m_openers.find(sub);
    if (it == m_openers.end())
        return;
    QPointer<QMdiSubWindow> opener = it.value();
    m_openers.erase(it);
    // Only the active window's closing moves the activation; the area would give it to
    // the window made after the one closed, whatever window that one was opened from.
    const QList<QMdiSubWindow*> history = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    if (m_unloading || history.isEmpty() || history.last() != sub)
        return;
    // An opener closed since: the one it was opened from, and so on.
    QList<QMdiSubWindow*> seen;
    while (opener && (!opener->isVisible() || !history.contains(opener.data())) && !seen.contains(opener.data())) {
        seen.append(opener.data());
        opener = m_openers.value(opener.data());
    }
    if (opener && opener != sub && opener->isVisible())
        m_mdi->setActiveSubWindow(opener);
}

void frmVORMain::onSubWindowActivated(QMdiSubWindow* sub) {
    if (!sub || !sub->widget())
        return;
    auto* window = dynamic_cast<shell::WorkingWindow*>(sub->widget());
    if (!window)
        return;
    shared().bChildAttivo = true;
    // The window hears of its activation once the command that opened it is over, so
    // that the save button it sets is not undone by that command's own refresh.
    QTimer::singleShot(0, sub->widget(), [window] { window->activated(); });
}

void frmVORMain::mnuFile_Click(int index) {
    HandlerScope scope(m_handlerDepth);
    switch (index) {
        case 1:
            Toolbar1_ButtonClick(QStringLiteral("OPEN"));
            break;
        case 2:
            Toolbar1_ButtonClick(QStringLiteral("CLOSE"));
            break;
        case 3:
            Toolbar1_ButtonClick(QStringLiteral("COPY"));
            break;
        case 10:
            Toolbar1_ButtonClick(QStringLiteral("EXIT"));
            break;
        case 5: {
            const SharedState& s = shared();
            frmVORCreaDB editor(this);
            editor.DB = s.sNomeDB.toUpper() + QLatin1Char('.') + s.sEstensioneDB.toUpper();
            editor.Operazione = 1;
            editor.exec();
            break;
        }
        case 6:
            if (QWidget* w = shell::createWindow(QLatin1String(shell::windowKey::DBRIEPILOGO), this)) {
                if (auto* dialog = qobject_cast<QDialog*>(w)) {
                    dialog->exec();
                    delete dialog;
                } else {
                    w->setAttribute(Qt::WA_DeleteOnClose);
                    w->setWindowModality(Qt::ApplicationModal);
                    w->show();
                }
            }
            break;
        case 8:
            if (QWidget* w = shell::createWindow(QLatin1String(shell::windowKey::EXPORT), this)) {
                w->setAttribute(Qt::WA_DeleteOnClose);
                w->show();
            }
            break;
        default:
            break;
    }
}

void frmVORMain::mnuParametri_Click(int index) {
    if (const shell::WorkingWindowEntry* w = shell::workingWindowOfMenuItem(QStringLiteral("mnuParametri%1").arg(index))) {
        Toolbar1_ButtonMenuClick(QLatin1String(w->key));
    } else {
        HandlerScope scope(m_handlerDepth);
        refresh();
    }
}

void frmVORMain::mnuMovimenti_Click(int index) {
    if (const shell::WorkingWindowEntry* w = shell::workingWindowOfMenuItem(QStringLiteral("mnuMovimenti%1").arg(index)))
        Toolbar1_ButtonMenuClick(QLatin1String(w->key));
}

void frmVORMain::mnuValutazioni_Click(int index) {
    switch (index) {
        case 1:
            Toolbar1_ButtonClick(QStringLiteral("PARAMETRI"));
            break;
        case 4:
            Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
            break;
        case 5:
            Toolbar1_ButtonClick(QStringLiteral("COMPUTEDC"));
            break;
        case 6:
            Toolbar1_ButtonClick(QStringLiteral("RICALCOLO"));
            break;
        case 8:
            Toolbar1_ButtonClick(QStringLiteral("PRINT"));
            break;
        case 10:
            toggleCurrency(index);
            break;
        default:
            break;
    }
}

void frmVORMain::toggleCurrency(int index) {
    // An amount typed is taken in the currency it was typed in, before any window turns:
    // one refused keeps the program's currency as it is.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (!commitstep::commitTyped(sub))
            return;
    support::Ambiente env;
    env.setValutaLire(!env.ValutaLire());
    const bool lire = env.ValutaLire();
    if (QAction* item = mnuValutazioni(index))
        item->setText(lire ? QStringLiteral("Valuta &Lira") : QStringLiteral("Valuta &Euro"));
    m_panels.at(5)->setVisible(lire);
    m_panels.at(6)->setVisible(!lire);

    const SharedState& s = shared();
    if (!s.bChildAttivo)
        return;
    std::vector<const shell::WorkingWindowEntry*> turns;
    for (const shell::WorkingWindowEntry& w : shell::workingWindows())
        if (w.valutaTurn > 0)
            turns.push_back(&w);
    std::sort(turns.begin(), turns.end(), [](auto* a, auto* b) { return a->valutaTurn < b->valutaTurn; });
    for (const shell::WorkingWindowEntry* slot : turns) {
        QWidget* w = s.*(slot->ref);
        // A flag set with no reference (a granted-credit window the quarterly TEG window
        // opened) is passed over: a call through the empty reference would end the program.
        if (!(s.*(slot->flag)) || !w)
            continue;
        if (auto* window = dynamic_cast<shell::WorkingWindow*>(w))
            window->call(shell::Verb::Valuta);
    }
}

void frmVORMain::StatusBar1_PanelClick(const QString& key) {
    const QString k = key.toUpper();
    if (k == QLatin1String("VALUTALIRE") || k == QLatin1String("VALUTAEURO"))
        mnuValutazioni_Click(10);
}

bool frmVORMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildRemoved && watched == m_mdi->viewport())
        giveActivationBack(static_cast<QChildEvent*>(event)->child());
    if (event->type() == QEvent::ToolTip && watched->property("noToolTip").toBool())
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant key = watched->property("panelKey");
        if (key.isValid() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            StatusBar1_PanelClick(key.toString());
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- closing -----------------------------------------------------------------------------------

bool frmVORMain::queryUnload() {
    if (!shell::anyOpen(&shell::WorkingWindowEntry::asksOnExit))
        return true;
    const QString text = QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Vi sono Applicazioni attive") + CrLf +
                         QStringLiteral("Continuare con la Chiusura ?");
    return prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("VOR"), text, 1) ==
           prompt::Yes;
}

void frmVORMain::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    // The window's own close box (a close from the window system) goes on through the
    // exit command, which asks its question again; a close from code asks once.
    bool confirmed = false;
    {
        HandlerScope scope(m_handlerDepth);
        confirmed = queryUnload();
        if (confirmed && event->spontaneous())
            confirmed = queryUnload();
    }
    if (!confirmed) {
        event->ignore();
        return;
    }
    // The working windows go first, while the account is still open for their saves;
    // one whose closing question keeps it open keeps this window open too.
    {
        HandlerScope scope(m_handlerDepth);
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            if (!sub->close()) {
                event->ignore();
                return;
            }
    }
    unloadWindow();
    event->accept();
}

void frmVORMain::unloadWindow() {
    HandlerScope scope(m_handlerDepth);
    m_unloading = true;
    // Errors are ignored here: each step runs whatever the one before did.
    try {
        shell::DB_Close(this);
    } catch (...) {
    }
    try {
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            sub->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && !qobject_cast<QMenu*>(w))
                w->close();
    } catch (...) {
    }
    m_unloaded = true;
    if (s_instance == this)
        s_instance = nullptr;
    shared().mainWindow = nullptr;
    shared().bChildAttivo = false;
    try {
        showLauncher();
    } catch (...) {
    }
}

void frmVORMain::showLauncher() { frmVORSplash::Show(); }
