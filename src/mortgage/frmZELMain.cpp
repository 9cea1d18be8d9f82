/*
 * Runs the main window of the mortgage side, whose commands open and close the account database
 * and the working windows. Toolbar actions and menu entries pass string keys to two dispatchers,
 * and refresh() then works out the enabled states from the shared flags, the open connections and
 * the registered windows. Opening goes from openSequence through DB_Open to Riepilogo_Visualizza,
 * and the database's name is kept in the registry only when both succeed. The first show loads the
 * window and redirects the data folder; an accepted close puts the folder back. Other windows
 * reach the live instance through refreshLoaded, directly or by the callback given to
 * shell::mortgageRefresh.
 */
#include "mortgage/frmZELMain.h"

#include "mortgage/mortgage_file.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/mortgage_windows.h"
#include "shell/services.h"
#include "shell/shared_state.h"
#include "shell/startup_checks.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QAction>
#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Zel = QStringLiteral("ZEL");
const QString kMdb = QStringLiteral("MDB");
// Registry value with the last database opened, as name and extension: openSequence writes it and
// Form_Load reads it at the next start.
const QString kDbMName = QStringLiteral("DB_MNAME");

// Becomes null by itself when the window is destroyed. An accepted close deletes the window only
// later, so for a while this still points to a closed one; refreshLoaded tests m_unloaded for that
// reason.
QPointer<frmZELMain> s_instance;

// The toolbar's room for the heading: tells when the toolbar has moved or sized it.
class HeadingRoom : public QWidget {
public:
    using QWidget::QWidget;
    // Empty until the window assigns it, hence the tests below: calling an empty std::function
    // throws.
    std::function<void()> placed;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (placed) placed();
    }
    void moveEvent(QMoveEvent*) override {
        if (placed) placed();
    }
};

const shell::FileKind kMortgageKind{mortgage::isMortgageDatabase,
                                    QStringLiteral("il file non è un database dei mutui di VOR")};

// The heading (the account's holder, bank and number) and the room after it before the
// window's outer right edge.
constexpr QSize kHeadingTwips(3885, 885);
constexpr int kHeadingRightTwips = 150;

bool contoAperto() { return support::Ambiente().DB_ContoAperto(); }
bool internoAperto() { return support::Ambiente().ConnInterno() != nullptr; }
bool registered(const char* key) { return shell::hasWindow(QLatin1String(key)); }

}  // namespace

// Only builds widgets: the environment, the registry and the database wait for the first show. The
// toolbar must be built before the heading, which is placed in it, and both toolbar and menus
// before any refresh(), which looks up their actions by key.
frmZELMain::frmZELMain(QWidget* parent) : SideWindow(parent) {
    setObjectName(QStringLiteral("frmZELMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ZEL - Dunesco"));
    shell::resizeAsDesigned(this, QSize(15765, 7365));
    buildToolbar();
    buildMenus();
    buildStatusBar();

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFixedSize(modVORComune::toPixels(kHeadingTwips.width()), modVORComune::toPixels(kHeadingTwips.height()));
    m_frame1->setStyleSheet(QStringLiteral("QLabel { color: #000080; background: #D3D3D3; font-family: Tahoma; }"));
    auto* heading = new QGridLayout(m_frame1);
    heading->setContentsMargins(2, 2, 2, 2);
    heading->setSpacing(1);
    auto label = [&](const char* name) {
        auto* l = new QLabel(m_frame1);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_lblDescrizione = label("lblDescrizione");
    m_lblBanca = label("lblBanca");
    m_lblAZ = label("lblAZ");
    m_lblCC = label("lblCC");
    heading->addWidget(m_lblDescrizione, 0, 0, 1, 2);
    heading->addWidget(m_lblBanca, 1, 0, 1, 2);
    heading->addWidget(m_lblAZ, 2, 0);
    heading->addWidget(m_lblCC, 2, 1);
    // The branch and the account share the third row as 2055 to 1785 twips.
    heading->setColumnStretch(0, 2055);
    heading->setColumnStretch(1, 1785);
    m_frame1->setAutoFillBackground(true);
    // Appended to the sheet set above, because setStyleSheet replaces the whole text. The object
    // name in the selector keeps this rule to the frame itself, while the first one is for its
    // labels.
    m_frame1->setStyleSheet(m_frame1->styleSheet() + QStringLiteral(" QFrame#Frame1 { background: #D3D3D3; }"));
    // The heading at the right end of the first toolbar row, in the room left after the
    // buttons, where each resize places it (placeHeading).
    auto* room = new HeadingRoom(m_toolbar);
    // Expanding takes the space left after the last button. The minimum width, 3885 + 150 = 4035
    // twips, keeps room for the whole heading and its gap on the right.
    room->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    room->setMinimumSize(modVORComune::toPixels(kHeadingTwips.width() + kHeadingRightTwips), m_frame1->height());
    room->placed = [this] { placeHeading(); };
    // The frame was created as a child of the window; from here its position counts from the
    // corner of the room, which is what placeHeading works with.
    m_frame1->setParent(room);
    m_frame1Place = room;
    m_toolbar->addWidget(room);
    // The dark blue behind the toolbars, in the palette: a style sheet on this window would
    // reach every window of the mortgage side opened over it and drop the fonts their
    // controls take from their frames (Tahoma), leaving the captions cut at their twips.
    auto* background = new QWidget(this);
    QPalette blue = background->palette();
    blue.setColor(QPalette::Window, QColor(0x1F, 0x3A, 0x7A));
    background->setPalette(blue);
    background->setAutoFillBackground(true);
    setCentralWidget(background);
    s_instance = this;
}

// Covers a window destroyed without an accepted close, which would otherwise leave its callback
// provided. The test spares the callback of a newer window that has taken over as the instance;
// the pointer is still set at this point, since Qt clears it in the base destructors.
frmZELMain::~frmZELMain() {
    if (s_instance == this)
        shell::mortgageRefresh.provide({});
}

frmZELMain* frmZELMain::instance() { return s_instance.data(); }

// Does nothing when there is no window, before its first show or after an accepted close. It needs
// no pointer from the caller, so it can serve as a plain callback.
void frmZELMain::refreshLoaded() {
    if (frmZELMain* main = s_instance.data(); main && main->m_loaded && !main->m_unloaded) {
        main->refresh();
        // The window that called may have saved a plan: the summary follows it.
        if (contoAperto())
            main->Riepilogo_Visualizza();
    }
}

// ---- construction ----

QAction* frmZELMain::addButton(const char* key, const char* caption, const char* tooltip, int icon) {
    // One key serves as object name, as index in m_buttons and as argument of the click. The
    // lambda holds its own copy of it.
    const QString k = QLatin1String(key);
    auto* action = new QAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)),
                               QString::fromUtf8(caption), this);
    action->setObjectName(k);
    action->setToolTip(QString::fromUtf8(tooltip));
    connect(action, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
    // Lands on whichever row m_toolbar points to at the moment; buildToolbar switches it between
    // the two.
    m_toolbar->addAction(action);
    m_buttons[k] = action;
    return action;
}

// Fills two rows through addButton, with m_toolbar pointing to the row being filled. Each action
// is recorded in m_buttons, where the state methods expect to find it.
void frmZELMain::buildToolbar() {
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(20, 20));
    addButton("OPEN", "&Apri DB", "Apertura DataBase Mutuo", QStyle::SP_DialogOpenButton);
    addButton("CLOSE", "&Chiudi DB", "Chiusura Database Generale Brumeto", QStyle::SP_DialogCloseButton);
    m_toolbar->addSeparator();
    addButton("EXIT", "&Esci", "Uscita dal Programma", QStyle::SP_DialogCancelButton);
    m_toolbar->addSeparator();
    addButton("PARAMETRI", "&Mutuo", "Gestione dei Partametri della Perizia", QStyle::SP_FileDialogDetailedView);
    addButton("AMMORTAMENTO", "Piano &Ammortam.", "Gestione Piano di Ammortamento", QStyle::SP_FileDialogListView);
    addButton("MORE", "&Tassi di Mora", "Gestione More", QStyle::SP_MessageBoxWarning);
    addButton("PAGAMENTI", "&Pagamenti", "Pagamenti Effettuati", QStyle::SP_DialogApplyButton);
    addButton("COMPUTE", "&Elaborazione", "Elaborazione del Mutuo", QStyle::SP_ComputerIcon);
    {
        // Not made by addButton, because a button with a drop-down needs a QToolButton of its own.
        // With MenuButtonPopup its face triggers the action and its arrow opens the menu.
        auto* action = new QAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("&Ricalcolo"), this);
        action->setObjectName(QStringLiteral("RICALCOLO"));
        action->setToolTip(QStringLiteral("Esegue il Ricalcolo del Piano di Ammortamento"));
        connect(action, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("RICALCOLO")); });
        auto* menu = new QMenu(this);
        for (const auto& [key, text] : {std::pair{"PIANOAMM", "Piano &Ammortamento"},
                                        std::pair{"PIANOMOD", "&Modifica Piano"},
                                        std::pair{"RICALCOLO", "&Elaborazione"}}) {
            const QString k = QLatin1String(key);
            QAction* item = menu->addAction(QString::fromUtf8(text));
            item->setObjectName(k);
            connect(item, &QAction::triggered, this, [this, k] { Toolbar1_ButtonMenuClick(k); });
            // Kept in a map apart from m_buttons, since RICALCOLO is the key both of the button
            // and of one of its entries, and the two go to different dispatchers.
            m_items[k] = item;
        }
        action->setMenu(menu);
        auto* button = new QToolButton(m_toolbar);
        // The button follows its default action, enabled state included, so setPro_Buttons only
        // has to set the action.
        button->setDefaultAction(action);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        m_toolbar->addWidget(button);
        m_buttons[QStringLiteral("RICALCOLO")] = action;
    }
    // The printing and record buttons take a second row, so that the first one keeps
    // room for the heading at its right end.
    QToolBar* commands = m_toolbar;
    addToolBarBreak();
    m_toolbar = addToolBar(QStringLiteral("Toolbar1Record"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1Record"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    addButton("PRINT", "&Stampa", "Stampa dei Tabulati", QStyle::SP_FileIcon);
    addButton("NEW", "Aggiungi", "Inserimento Nuovo Record (F5)", QStyle::SP_FileDialogNewFolder);
    addButton("EDIT", "Operazioni", "Modifica/Inserimento Records (F6)", QStyle::SP_FileDialogContentsView);
    addButton("DELETE", "Elimina ", "Eliminazione Record (Shift F7)", QStyle::SP_TrashIcon);
    m_toolbar->addSeparator();
    addButton("SALVA", "Salva (F10)", "Scrittura Tabella in Gestione su Disco (F10)", QStyle::SP_DriveFDIcon);
    addButton("PREVIOUS", "Prec.", "Record Precedente (Freccia Su)", QStyle::SP_ArrowUp);
    addButton("NEXT", "Succ.", "Record Successivo (Freccia Giù)", QStyle::SP_ArrowDown);
    addButton("FIND", "Cerca", "Cerca un record (F3)", QStyle::SP_FileDialogContentsView);
    addButton("FINE", "Fine", "Chiusura finestra attiva (Escape)", QStyle::SP_DialogNoButton);
    // The record verbs belong to no mortgage window: they stay as built.
    for (const char* k : {"NEW", "EDIT", "DELETE", "SALVA", "PREVIOUS", "NEXT", "FIND", "FINE"})
        m_buttons[QLatin1String(k)]->setEnabled(false);
    // Back to the first row: the constructor adds the heading to m_toolbar next, and would
    // otherwise put it among the record buttons.
    m_toolbar = commands;
}

void frmZELMain::buildMenus() {
    // Creates an entry and records it in m_menuItems under its name, by which setFil_Buttons and
    // setPro_Buttons enable it. A name changed here must be changed there too.
    auto item = [&](QMenu* menu, const char* name, const char* caption, std::function<void()> run) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
        m_menuItems[QLatin1String(name)] = a;
        return a;
    };
    // These two wrap a key into a callback for one dispatcher or the other, so that a menu entry
    // does the same as its button. The inner lambda keeps only the pointer, so the key must be a
    // string literal.
    auto run = [this](const char* key) { return [this, key] { Toolbar1_ButtonClick(QLatin1String(key)); }; };
    auto runItem = [this](const char* key) { return [this, key] { Toolbar1_ButtonMenuClick(QLatin1String(key)); }; };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Archivi"));
    file->setObjectName(QStringLiteral("mnuFile"));
    item(file, "mnuFile1", "&Apri DataBase", [this] {
        // While this flag is set, setPro_Buttons keeps AMMORTAMENTO off. Cleared here, it no
        // longer holds the command back at the refresh() that ends OPEN.
        modVORMain::shared().bPianoManuale = false;
        Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    });
    file->addSeparator();
    item(file, "mnuFile4", "Dati del &Mutuo", run("PARAMETRI"));
    item(file, "mnuFile9", "&Uscita", run("EXIT"));  // the items between are hidden, no line among them

    QMenu* funzioni = menuBar()->addMenu(QStringLiteral("&Funzioni"));
    funzioni->setObjectName(QStringLiteral("mnuValutazioni"));
    item(funzioni, "mnuValutazioni1", "Piano di &Ammortamento", run("AMMORTAMENTO"));
    item(funzioni, "mnuValutazioni2", "Tassi di &Mora", run("MORE"));
    // Only a starting state: setPro_Buttons sets it again at the first refresh(), together with
    // the PAGAMENTI button.
    item(funzioni, "mnuValutazioni3", "&Pagamenti", run("PAGAMENTI"))->setEnabled(false);
    item(funzioni, "mnuValutazioni4", "&Elaborazione", run("COMPUTE"));
    QMenu* ricalcolo = funzioni->addMenu(QStringLiteral("&Ricalcolo "));
    ricalcolo->setObjectName(QStringLiteral("mnuRicalcolo"));
    // A submenu is enabled through its menuAction, so that action is what the map holds and
    // mnuValutazioni5 can be treated like any plain entry.
    m_menuItems[QStringLiteral("mnuValutazioni5")] = ricalcolo->menuAction();
    // Toolbar1_ButtonClick has no branch for RICALCOLO and goes straight to refresh(), so the
    // entries get their current states just before the submenu appears.
    connect(ricalcolo, &QMenu::aboutToShow, this, run("RICALCOLO"));
    item(ricalcolo, "mnuRicalcolo1", "Piano &Ammortamanto", runItem("PIANOAMM"));
    item(ricalcolo, "mnuRicalcolo2", "&Modifica Piano", runItem("PIANOMOD"));
    item(ricalcolo, "mnuRicalcolo3", "&Elaborazioni", runItem("RICALCOLO"));
    funzioni->addSeparator();
    item(funzioni, "mnuValutazioni7", "&Calcolo Tasso Applicato al Mutuo",
         [this] { shell::openMortgageWindow(QLatin1String(shell::windowKey::ZEL_CALCOLATASSO), this); });
}

void frmZELMain::buildStatusBar() {
    struct Panel {
        const char* key;
        const char* tooltip;
        int stretch;
    } const panels[] = {
        {"COMPUTER", "E' il nome del computer", 0},
        {"PATH", "E' il percorso del database aperto", 1},
        {"STATO", "Indica lo stato nella gestione della tabella", 0},
        {"", "", 1},
        {"VALUTALIRE", "Valuta correntemente in uso: Lira", 0},
        {"VALUTAEURO", "Valuta correntemente in uso: Euro", 0},
    };
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panels are counted from 1 and element 0 of m_panels is not filled here: 1 is COMPUTER, 2
    // PATH, 3 STATO, 4 the unnamed one that takes the plan's summary, 5 and 6 the two currencies.
    // Changing the order of the table changes these numbers, which the other methods use directly.
    std::size_t index = 1;
    for (const Panel& p : panels) {
        auto* l = new QLabel(bar);
        l->setObjectName(QLatin1String(p.key));
        l->setToolTip(QString::fromUtf8(p.tooltip));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setIndent(4);
        // The path and the summary have a stretch of 1: they share the spare width and start from
        // 150 pixels instead of 60.
        l->setMinimumWidth(p.stretch ? 150 : 60);
        bar->addWidget(l, p.stretch);
        m_panels[index++] = l;
    }
    m_panels[5]->setText(QStringLiteral("Lire"));
    m_panels[6]->setText(QString::fromUtf8("€"));
    for (std::size_t i : {std::size_t{5}, std::size_t{6}})
        m_panels[i]->setAlignment(Qt::AlignCenter);
}

// Null for an unknown key, as in the two lookups below. The search goes through find because
// operator[] would insert a null entry, which a const method cannot do.
QAction* frmZELMain::button(const QString& key) const {
    const auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : it->second;
}

QAction* frmZELMain::dropDownItem(const QString& key) const {
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
}

QAction* frmZELMain::menuItem(const QString& name) const {
    const auto it = m_menuItems.find(name);
    return it == m_menuItems.end() ? nullptr : it->second;
}

// ---- load and unload ----

void frmZELMain::showEvent(QShowEvent* event) {
    SideWindow::showEvent(event);
    if (!m_loaded) {
        // Set before the load, which changes the window state and may show message boxes: a
        // further show event arriving meanwhile must not load a second time.
        m_loaded = true;
        Form_Load();
    }
}

// Sets up the environment and tries to reopen the last database. When that fails the window stays
// usable with nothing open, and refresh() leaves enabled what can be done without a database.
void frmZELMain::Form_Load() {
    try {
        support::Ambiente env;
        // Read before the folder is redirected on the next line; closeEvent needs the earlier
        // value to put it back.
        m_sCartellaDatiPrecedente = env.PathDati();
        env.setPathDati(env.PathProgramma() + QStringLiteral("/DATABASEMUTUI"));
        m_panels[1]->setText(env.NomeComputer());
        m_panels[2]->clear();
        setWindowState(windowState() | Qt::WindowMaximized);
        auto& s = modVORMain::shared();
        // These flags are shared by the whole program: one left true from before would disable
        // OPEN and EXIT and make closeEvent refuse to close.
        s.bMutuoParametri = false;
        s.bPagamenti = false;
        // The lambda captures nothing and refreshLoaded looks up the instance at each call, so the
        // callback cannot hold a pointer to a deleted window.
        shell::mortgageRefresh.provide([] { refreshLoaded(); });

        const QString name = modVORRegistry::Reg_Leggi(s.sRegKey, kDbMName, modVORRegistry::HKEY_CURRENT_USER).toString();
        // An empty name is stopped here, since DB_Open would take it as a request for the
        // selection dialog. After a failure closeStep shuts an account database that may still be
        // open, and returns at once if there is none.
        if (!name.isEmpty() && !openSequence(name))
            closeStep();
        m_panels[5]->setVisible(env.ValutaLire());
        m_panels[6]->setVisible(!env.ValutaLire());
        refresh();
    } catch (const vb::Error& e) {
        // Its last line is the table's, with no line break after it.
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel,
                        prompt::standardErrorText(e.number(), e.description(),
                                                  QStringLiteral("Caricamento Form frmZELMain") + CrLf +
                                                      QStringLiteral("Tabella:  ()"))
                            .chopped(2));
    }
}

void frmZELMain::closeEvent(QCloseEvent* event) {
    const auto& s = modVORMain::shared();
    // The payments and the parameters hold the window; the others are closed first,
    // each through its question, and one kept open keeps the window open too: left open,
    // they would go on working on the database the closing shuts.
    if (s.bPagamenti || s.bMutuoParametri || !shell::closeMortgageWindows()) {
        // An ignored close also holds off the deletion that WA_DeleteOnClose would bring.
        event->ignore();
        // Some windows may have closed before one was kept open, so the states are worked out
        // again.
        refresh();
        return;
    }
    // Runs once, and only for a window that was loaded: without the load m_sCartellaDatiPrecedente
    // was never filled, and restoring it would overwrite the data folder with an empty path.
    if (!m_unloaded && m_loaded) {
        m_unloaded = true;
        support::Ambiente env;
        env.DB_ChiudiConto();
        env.setPathDati(m_sCartellaDatiPrecedente);
        // Withdrawn already here, because the window is deleted only after control is back in the
        // event loop.
        shell::mortgageRefresh.provide({});
    }
    SideWindow::closeEvent(event);
}

// Qt holds the resize events of a hidden widget until it is shown, so the resizing in the
// constructor does not reach placeHeading before m_frame1Place is set.
void frmZELMain::resizeEvent(QResizeEvent* event) {
    SideWindow::resizeEvent(event);
    placeHeading();
}

// Runs whenever the window or the heading's room changes. With left at 931, a room starting at 800
// and 398 pixels wide, and a heading 259 wide, the wanted offset is 131 and the limit 398 - 259 =
// 139, so x is 131. With left at 961 the wanted 161 is held to 139.
void frmZELMain::placeHeading() {
    // Its right edge 150 twips before the window's outer right edge.
    const int left = shell::insideUpTo(this, QSize(kHeadingTwips.width() + kHeadingRightTwips, 0)).width();
    // left counts from the window's corner but move() from the room's, so the room's origin is
    // subtracted. The inner max below keeps the upper limit from going under 0, which std::clamp
    // requires.
    const QPoint room = m_frame1Place->mapTo(this, QPoint(0, 0));
    // Never past the room's end: a wide window border would cut its right side.
    const int x = std::clamp(left - room.x(), 0, std::max(0, m_frame1Place->width() - m_frame1->width()));
    m_frame1->move(x, std::max(0, (m_frame1Place->height() - m_frame1->height()) / 2));
}

// ---- button states ----

void frmZELMain::refresh() {
    setFil_Buttons();
    setPro_Buttons();
}

// Decides the commands on the database itself. Opening, changing and leaving are off under the
// same two flags that make closeEvent refuse, while CLOSE needs only an open account database.
void frmZELMain::setFil_Buttons() {
    const auto& s = modVORMain::shared();
    const bool free = !s.bPagamenti && !s.bMutuoParametri;
    const bool open = contoAperto();
    m_buttons[QStringLiteral("OPEN")]->setEnabled(free);
    m_buttons[QStringLiteral("EXIT")]->setEnabled(free);
    m_buttons[QStringLiteral("CLOSE")]->setEnabled(open);
    QAction* apri = m_menuItems[QStringLiteral("mnuFile1")];
    apri->setEnabled(free);
    // The caption speaks of changing once a database is open, because OPEN then closes the current
    // one first.
    apri->setText(open ? QStringLiteral("Cambia &DataBase") : QStringLiteral("Apri &DataBase"));
    m_menuItems[QStringLiteral("mnuFile4")]->setEnabled(open && registered(shell::windowKey::ZEL_PARAMETRI));
    m_menuItems[QStringLiteral("mnuFile9")]->setEnabled(free);
}

// Works from a table in which each row holds a button, its condition and the menu entry that
// shares it. PARAMETRI has no entry there because setFil_Buttons sets it, and PRINT is off in
// every state.
void frmZELMain::setPro_Buttons() {
    using namespace shell::windowKey;
    const auto& s = modVORMain::shared();
    const bool conto = contoAperto();
    // Used by AMMORTAMENTO and MORE, whose condition takes in the internal database as well as the
    // account's.
    const bool both = conto && internoAperto();
    // A window not yet part of the program keeps its openers off.
    const struct {
        const char* button;
        bool enabled;
        const char* menu;
    } states[] = {
        {"PARAMETRI", conto && !s.bMutuoParametri && registered(ZEL_PARAMETRI), nullptr},
        {"AMMORTAMENTO", both && !s.bPianoManuale && registered(ZEL_PIANOMANUALE), "mnuValutazioni1"},
        {"MORE", both && !s.bMora && registered(ZEL_MORA), "mnuValutazioni2"},
        {"PAGAMENTI", conto && !s.bPagamenti && registered(ZEL_PAGAMENTI), "mnuValutazioni3"},
        {"COMPUTE", conto && !s.bMutuoElaborazione && registered(ZEL_ELABORAZIONE), "mnuValutazioni4"},
        {"RICALCOLO", conto, "mnuValutazioni5"},
        {"PRINT", false, nullptr},
    };
    // Each key of the table must have been recorded by buildToolbar or buildMenus: operator[] on a
    // missing one would give a null action, and setEnabled would be called through it.
    for (const auto& st : states) {
        m_buttons[QLatin1String(st.button)]->setEnabled(st.enabled);
        if (st.menu)
            m_menuItems[QLatin1String(st.menu)]->setEnabled(st.enabled);
    }
    // The entries depend on registration alone. An open account is already required by what leads
    // to them: without one the RICALCOLO button and its submenu are disabled.
    m_items[QStringLiteral("PIANOAMM")]->setEnabled(registered(ZEL_RICALCOLOPIANO));
    m_items[QStringLiteral("PIANOMOD")]->setEnabled(registered(ZEL_PIANOMANUALE));
    m_items[QStringLiteral("RICALCOLO")]->setEnabled(registered(ZEL_ELABORAZIONE));
    m_menuItems[QStringLiteral("mnuRicalcolo1")]->setEnabled(registered(ZEL_RICALCOLOPIANO));
    m_menuItems[QStringLiteral("mnuRicalcolo2")]->setEnabled(registered(ZEL_PIANOMANUALE));
    m_menuItems[QStringLiteral("mnuRicalcolo3")]->setEnabled(registered(ZEL_ELABORAZIONE));
    // No connection is asked for, so the rate calculation can be opened with no database open.
    m_menuItems[QStringLiteral("mnuValutazioni7")]->setEnabled(registered(ZEL_CALCOLATASSO));
}

// ---- commands ----

bool frmZELMain::openWindow(const char* key, const QVariantMap& properties) {
    return shell::openMortgageWindow(QLatin1String(key), this, properties) != nullptr;
}

// Carries out a command by its key, whether it comes from the toolbar or from a menu. A key
// without a branch only refreshes the states; EXIT, PARAMETRI and FINE return before that.
void frmZELMain::Toolbar1_ButtonClick(const QString& key) {
    using namespace shell::windowKey;
    try {
        const auto& s = modVORMain::shared();
        if (key == QLatin1String("OPEN")) {
            // A working window kept open keeps its database open too.
            if (closeStep())
                openSequence(QString());
        } else if (key == QLatin1String("CLOSE")) {
            closeStep();
        } else if (key == QLatin1String("EXIT")) {
            // closeEvent decides, and refreshes by itself when it refuses; after an accepted close
            // there are no states left to update.
            close();
            return;
        } else if (key == QLatin1String("AMMORTAMENTO")) {
            // The same window opens with Operazione 1 from PIANOMOD in the drop-down. COMPUTE and
            // the drop-down's RICALCOLO differ likewise, by Elaborazione 0 and 1.
            openWindow(ZEL_PIANOMANUALE, {{QStringLiteral("Operazione"), 0}});
        } else if (key == QLatin1String("PARAMETRI")) {
            // Name and extension in capitals: zel_01 and mdb give ZEL_01.MDB.
            const QString db = s.sNomeDB.toUpper() + QLatin1Char('.') + s.sEstensioneDB.toUpper();
            openWindow(ZEL_PARAMETRI, {{QStringLiteral("Operazione"), 1}, {QStringLiteral("DB"), db}});
            return;  // its unload refreshes
        } else if (key == QLatin1String("MORE")) {
            openWindow(ZEL_MORA);
        } else if (key == QLatin1String("PAGAMENTI")) {
            openWindow(ZEL_PAGAMENTI);
        } else if (key == QLatin1String("COMPUTE")) {
            openWindow(ZEL_ELABORAZIONE, {{QStringLiteral("Elaborazione"), 0}});
        } else if (key == QLatin1String("FINE")) {
            m_panels[3]->clear();
            return;
        }
        refresh();
    } catch (const vb::Error&) {
        // Shows message 1012 in place of the error's own number and text. The states are refreshed
        // here too, since the command may have stopped halfway, for example with the old database
        // closed and no new one open.
        support::Messaggi().Messaggio(QStringLiteral("MG"), 1012, QStringLiteral("ROV"),
                                      support::Ambiente().PathProgramma(), QString());
        refresh();
    }
}

// Opens the window for an entry of the recalculation menus, from the toolbar's drop-down or from
// the menu bar. Unlike Toolbar1_ButtonClick it does not refresh afterwards, and an unknown key
// does nothing.
void frmZELMain::Toolbar1_ButtonMenuClick(const QString& key) {
    using namespace shell::windowKey;
    if (key == QLatin1String("PIANOAMM"))
        openWindow(ZEL_RICALCOLOPIANO);
    else if (key == QLatin1String("PIANOMOD"))
        openWindow(ZEL_PIANOMANUALE, {{QStringLiteral("Operazione"), 1}});
    else if (key == QLatin1String("RICALCOLO"))
        openWindow(ZEL_ELABORAZIONE, {{QStringLiteral("Elaborazione"), 1}});
}

// True means that no account database is open any more, also when there was none to begin with, so
// calling it twice does no harm. False means that a working window was kept open and the database
// with it; the caller must then not open another.
bool frmZELMain::closeStep() {
    if (!contoAperto())
        return true;
    // The working windows close first, each through its question: left open they would
    // work on a database no longer open.
    if (!shell::closeMortgageWindows())
        return false;
    support::Ambiente().DB_ChiudiConto();
    m_panels[2]->clear();
    m_panels[4]->clear();
    setWindowTitle(QStringLiteral("ZEL - Lupendra"));
    return true;
}

// ---- opening a database ----

bool frmZELMain::openSequence(const QString& name) {
    // An empty name lets the user choose; any other is taken as a file of the data folder.
    if (!DB_Open(name))
        return false;
    // The summary also serves as a test that the plan can be read: a database that fails it is
    // closed again and its name is not recorded.
    if (!Riepilogo_Visualizza()) {
        closeStep();
        return false;
    }
    const auto& s = modVORMain::shared();
    // Comes last, so that the next start tries only a database that opened and gave its summary.
    // It relies on sNomeDB and sEstensioneDB naming the database just opened.
    modVORRegistry::Reg_Scrivi(s.sRegKey, kDbMName, s.sNomeDB.trimmed() + QLatin1Char('.') + s.sEstensioneDB,
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    return true;
}

// Opens the database, then copies the account's details from its keys into the shared state and
// the heading, and calls the upgrade service if the version asks for it. False covers a cancelled
// choice, an empty name from openChosenDatabase and an error raised before the opening is
// complete.
bool frmZELMain::DB_Open(const QString& name) {
    modVORMain::SharedState& s = modVORMain::shared();
    support::Ambiente env;
    bool result = false;
    try {
        QString folder;
        QString file;
        if (name.isEmpty()) {
            shell::DriveDirRequest request;
            request.bFile = true;
            request.dbW5 = true;
            request.Path = env.PathDati();
            request.File = QStringLiteral("ZEL_*");
            request.Fext = kMdb;
            request.Titolo = QStringLiteral("Seleziona il Database");
            const shell::DriveDirResult chosen = shell::services::frmVORDriveDir(request);
            if (!chosen.bSelected)
                return false;
            folder = chosen.Path;
            file = chosen.File;
        } else {
            // The registry keeps no folder with the name, so the file is looked for in the data
            // folder in force, which Form_Load sets just before.
            folder = env.PathDati();
            file = name.trimmed();
        }
        const QString openName =
            shell::openChosenDatabase(folder, file, mortgage::isReservedName, Zel, kMortgageKind);
        if (openName.isEmpty())
            return false;
        // From here the database counts as open: an error in reading the keys or in the upgrade is
        // reported below but still returns true, and openSequence goes on to the summary.
        result = true;

        // The folder is read again from the environment rather than taken from the local variable,
        // so the panel shows the one in force after the opening.
        m_panels[2]->setText(env.PathDati() + QLatin1Char('/') + openName);
        // Relies on a nonempty openName meaning that the account connection exists.
        db::Connection& conn = *env.ConnConto();
        namespace k = schema::key;
        s.sIntestazione = shell::keyText(conn, k::BADSI01);
        s.sIndirizzo = shell::keyText(conn, k::BADSI02);
        s.sLocalita = shell::keyText(conn, k::BADSI03);
        s.sCodiceFiscale = shell::keyText(conn, k::BADSI04);
        s.sPartitaIVA = shell::keyText(conn, k::BADSI05);
        s.sNumeroConto = shell::keyText(conn, k::BADSI12);
        s.sAgenzia = shell::keyText(conn, k::BADSI15);
        // Goes only to the heading, while the values read before it are also kept in the shared
        // state for other windows.
        const QString banca = shell::keyText(conn, k::BADSI11);
        m_lblDescrizione->setText(s.sIntestazione.trimmed());
        m_lblBanca->setText(banca.trimmed());
        m_lblCC->setText(QStringLiteral("C/C ") + s.sNumeroConto.trimmed());
        m_lblAZ->setText(QStringLiteral("Agenzia ") + s.sAgenzia.trimmed());

        const QString version = shell::keyText(conn, k::BADSI08);
        const vb::Variant versionDate =
            modVORComune::Chiave_Leggi(conn, QString::fromLatin1(k::BADSI08), modVORComune::KeyDate);
        QString major;
        QString minor;
        modVORVersione::Versione_Estrai(version, major, minor);
        // A missing or empty date becomes a default vb::Date, so toDate() is never asked to
        // convert a null or an empty text.
        const vb::Date date =
            (versionDate.isNull() || versionDate.toString().isEmpty()) ? vb::Date() : versionDate.toDate();
        // The version parts are compared as numbers, since as text "10" would come before "9"; the
        // service gets them as the strings they were.
        if (mortgage::needsUpgrade(vb::Val(major), vb::Val(minor), date, s.nFlUpdateDB != 0))
            shell::services::DB_Ruriridomento(env.PathDati(), openName, major, minor,
                                              vb::Format(date, env.FormatoData()), QStringLiteral("1"),
                                              QStringLiteral("0"), QStringLiteral("08/08/2006"), true);
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, QStringLiteral("frmZELMain.DB_Open: ") + CrLf,
                                      QString::number(e.number()) + QLatin1Char(' ') + e.description(), QString());
    }
    return result;
}

// Reads the extent of the plan into the shared state and shows it in panel 4. openSequence takes
// false as a reason to close the database; refreshLoaded calls it only to bring the text up to
// date and ignores the result.
bool frmZELMain::Riepilogo_Visualizza() {
    modVORMain::SharedState& s = modVORMain::shared();
    support::Ambiente env;
    try {
        // Emptied first, so that a failed read does not leave the previous summary on show.
        m_panels[4]->clear();
        const db::ConnectionPtr conn = env.ConnConto();
        if (!conn)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        const mortgage::PlanSpan span = mortgage::planSpan(*conn);
        const QString mask = env.FormatoData();
        s.nMovimenti = span.count;
        // An empty plan has no first or last date: with a count of 0 both texts become today's
        // date in the environment's format.
        s.sPrimoMovimento = vb::Format(span.count > 0 ? span.first : vb::Today(), mask);
        s.sUltimoMovimento = vb::Format(span.count > 0 ? span.last : vb::Today(), mask);
        m_panels[4]->setText(mortgage::planSummary(s.nMovimenti, s.sPrimoMovimento, s.sUltimoMovimento));
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Display Parametri DataBase"), Zel);
        return false;
    }
}
