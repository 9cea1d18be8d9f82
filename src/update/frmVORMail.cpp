/*
 * Shows an inbox as a sortable grid and runs the mail commands from menu, toolbar and grid. A
 * sign-on fills m_account and sets m_newSession; a fetch then replaces m_fetched, and Lista_Carica
 * rebuilds the grid from it. Each row keeps its message's position in m_fetched plus one, which is
 * how an opened row finds its message after sorting or filtering. Emptying and filling the grid
 * let events through, so m_busy keeps fetches and message opening out meanwhile. Failures of the
 * account pass through reportFailure, and closing the window by whatever way ends the session.
 */
#include "update/frmVORMail.h"

#include "platform/mail_attachments.h"
#include "platform/prompt.h"
#include "shell/hourglass.h"
#include "shell/progress_bar.h"
#include "shell/window_frame.h"
#include "update/frmVORMailRead.h"
#include "update/mail_session.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Holds the value a column is ordered by, apart from the text it displays.
constexpr int SortRole = Qt::UserRole + 1;

void box(const QString& text) {
    prompt::message(prompt::Icon::None, prompt::Buttons::OK, QCoreApplication::applicationName(), text);
}

// The hourglass while a toolbar command runs, whatever its outcome.
struct Hourglass {
    // Running the pending events lets the pointer change before the command begins. Those events
    // may include another click, so a second command can start inside the first.
    Hourglass() {
        pointer.set(true);
        QCoreApplication::processEvents();
    }
    ~Hourglass() {
        pointer.set(false);
        QCoreApplication::processEvents();
    }
    // A copy would switch the hourglass off a second time when it is destroyed.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
    shell::HourglassSwitch pointer;
};

// A yes/no column: the mark (a text, or a picture when given) only on yes; a screen
// reader reads the words.
QStandardItem* flagItem(bool on, const QString& onText, const QString& offText, const QIcon& picture = QIcon()) {
    auto* item = new QStandardItem(on && picture.isNull() ? onText : QString());
    if (on && !picture.isNull())
        item->setIcon(picture);
    // Yes is -1 and no is 0, so an ascending sort puts the marked rows first.
    item->setData(on ? -1 : 0, SortRole);
    item->setData(on ? onText : offText, Qt::AccessibleTextRole);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The arrival as a "General Date" shows it: the date, then the time with its seconds
// unless it is midnight; in the program's form, whatever the system's language.
QString generalDate(const QDateTime& when) {
    const QString date = when.date().toString(QStringLiteral("dd/MM/yyyy"));
    // An arrival of 14:05:09 is shown with its time, one of exactly 00:00 as the bare date.
    if (when.time() == QTime(0, 0))
        return date;
    return date + u' ' + when.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// Sizable, without minimise and maximise buttons, where its opener shows it.
constexpr shell::WindowFrame kFrame{.widthTwips = 11400,
                                    .heightTwips = 7200,
                                    .minimizeButton = false,
                                    .maximizeButton = false};

frmVORMail::frmVORMail(QWidget* parent)
    : QDialog(parent),
      tbrMail(new QToolBar(this)),
      grdMess(new QTableView(this)),
      rsMessaggi(new QStandardItemModel(0, ColumnCount, this)),
      ProgressBar1(new QProgressBar(this)),
      sbrMapi(new QStatusBar(this)),
      panelSessID(new QLabel(this)),
      panelMsgCnt(new QLabel(this)) {
    setObjectName(QStringLiteral("frmVORMail"));
    setWindowTitle(QStringLiteral("VOR - Gestione Posta Elettonica"));

    auto* menus = new QMenuBar(this);
    QMenu* file = menus->addMenu(QStringLiteral("&File"));
    mnuExit = file->addAction(QStringLiteral("E&sci"));
    QMenu* posta = menus->addMenu(QStringLiteral("&Posta"));
    mnuLogOn = posta->addAction(QStringLiteral("&Connetti"));
    mnuLogOff = posta->addAction(QStringLiteral("&Disconnetti"));
    mnuTools = menus->addMenu(QStringLiteral("&Strumenti"));
    mnuCheck = mnuTools->addAction(QStringLiteral("Recupera &NON Letti"));
    mnuCheck->setShortcut(Qt::Key_F5);
    mnuCheck1 = mnuTools->addAction(QStringLiteral("Recupera &TUTTI"));
    mnuCheck1->setShortcut(Qt::Key_F6);
    mnuAddress = mnuTools->addAction(QStringLiteral("&Rubrica indirizzi"));
    mnuAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    mnuNuovo = mnuTools->addAction(QStringLiteral("Nuovo &Messaggio"));
    mnuNuovo->setShortcut(Qt::Key_F7);
    // These states and those of the toolbar below form the signed-off position. Comandi_Inverti
    // only flips them, so a command that starts on the wrong side stays wrong for the life of the
    // window.
    for (QAction* a : {mnuLogOff, mnuCheck, mnuAddress})
        a->setEnabled(false);
    mnuTools->setEnabled(false);
    mnuTools->menuAction()->setEnabled(false);

    tbrMail->setObjectName(QStringLiteral("tbrMail"));
    tbrMail->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Item {
        const char* caption;
        const char* key;
    };
    struct Def {
        const char* key;
        const char* caption;
        const char* description;
        const char* tip;
        std::vector<Item> items;
    };
    // Each key becomes the object name of its button or menu entry and is also the text the two
    // toolbar handlers compare. A key changed here must change in those handlers, in
    // Comandi_Inverti and in the loop that disables the address entries.
    const Def defs[] = {
        {"LogOn", "&Connetti", "Connette", "Connetti", {}},
        {"logOff", "&Disconnetti", "Disconnette", "Disconnetti", {}},
        {"fetch",
         "R&ecupera",
         "Recupera i mesaggi non letti",
         "Recupera i mesaggi non letti",
         {{"Messaggi NON Letti", "nonletti"}, {"Tutti i Messaggi", "tutti"}, {"Messaggi VOR", "VOR"}}},
        {"address", "&Rubrica", "", "Mostra la Rubrica", {{"Globale", "global"}, {"Destinatario", "recepient"}}},
        {"compose", "&Messaggio", "Nuovo messaggio", "Scrivi nuovo messaggio", {}},
    };
    for (const Def& d : defs) {
        auto* b = new QToolButton(tbrMail);
        b->setObjectName(QLatin1String(d.key));
        b->setText(QString::fromUtf8(d.caption));
        b->setToolTip(QString::fromUtf8(d.tip));
        b->setAccessibleName(QString::fromUtf8(d.caption).remove(u'&'));
        b->setAccessibleDescription(QString::fromUtf8(d.description));
        const QString key = QLatin1String(d.key);
        if (!d.items.empty()) {
            auto* menu = new QMenu(b);
            for (const Item& i : d.items) {
                QAction* a = menu->addAction(QString::fromUtf8(i.caption));
                a->setObjectName(QLatin1String(i.key));
                const QString itemKey = QLatin1String(i.key);
                // The key is captured by value because the table is local to the constructor and
                // gone when the entry is clicked.
                connect(a, &QAction::triggered, this, [this, itemKey] { tbrMail_ButtonMenuClick(itemKey); });
            }
            b->setMenu(menu);
            b->setPopupMode(QToolButton::MenuButtonPopup);
        }
        connect(b, &QToolButton::clicked, this, [this, key] { tbrMail_ButtonClick(key); });
        tbrMail->addWidget(b);
        b->setEnabled(key == QLatin1String("LogOn"));
    }
    // Must follow the loop above: buttonMenu finds entries by walking the menus already attached,
    // and returns null for one not yet built.
    for (const char* k : {"global", "recepient"})
        buttonMenu(QLatin1String(k))->setEnabled(false);

    // Sorting on the displayed text would order dates by day, with 02/01/2024 ahead of 15/12/2023;
    // the sort role holds the real date and time instead.
    rsMessaggi->setSortRole(SortRole);
    rsMessaggi->setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("L"), QStringLiteral("A"), QStringLiteral("Data Arrivo"),
         QStringLiteral("Mittente"), QStringLiteral("Oggetto")});
    grdMess->setObjectName(QStringLiteral("grdMess"));
    grdMess->setModel(rsMessaggi);
    grdMess->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMess->setSelectionMode(QAbstractItemView::SingleSelection);
    // Not editable: an ID typed over would open another message, or none.
    grdMess->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMess->horizontalHeader()->setSectionsMovable(false);
    grdMess->horizontalHeader()->setStretchLastSection(true);
    grdMess->horizontalHeader()->setSectionsClickable(true);
    grdMess->horizontalHeader()->setMinimumHeight(2 * grdMess->fontMetrics().height() + 6);  // two heading lines
    // the arrival on one line, its seconds included
    grdMess->setColumnWidth(DateReceived,
                            grdMess->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 16);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    sbrMapi->setObjectName(QStringLiteral("sbrMapi"));
    panelSessID->setObjectName(QStringLiteral("SessID"));
    panelMsgCnt->setObjectName(QStringLiteral("MsgCnt"));
    sbrMapi->addWidget(panelSessID, 1);
    sbrMapi->addWidget(panelMsgCnt, 1);

    // Toolbar, bar and grid edge to edge from the left, one under the other; the grid
    // takes the rest of the height above the status bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus);
    layout->addWidget(tbrMail);
    layout->addWidget(ProgressBar1);
    layout->addWidget(grdMess, 1);
    layout->addWidget(sbrMapi);
    shell::applyFrame(this, kFrame);
    // The arrows Qt adds when the bar is too narrow show a picture only.
    for (const char* name : {"qt_toolbar_ext_button", "qt_menubar_ext_button"})
        for (QToolButton* b : findChildren<QToolButton*>(QLatin1String(name)))
            b->setAccessibleName(QStringLiteral("Altri comandi"));

    // The session is closed first, so when reject() reaches done() m_newSession is already false
    // and nothing is closed twice.
    connect(mnuExit, &QAction::triggered, this, [this] {
        if (m_newSession)
            Sessione_Chiudi();
        reject();
    });
    // The grid is reloaded only if both sign-on and fetch succeed. After a failed fetch the
    // session stays open, unless the password was refused.
    connect(mnuLogOn, &QAction::triggered, this, [this] {
        if (Sessione_Apri() && Posta_RecuperaNonLetti())
            Lista_Carica(QString());
    });
    connect(mnuLogOff, &QAction::triggered, this, [this] { Sessione_Chiudi(); });
    connect(mnuCheck, &QAction::triggered, this, [this] {
        if (Posta_RecuperaNonLetti())
            Lista_Carica(QString());
    });
    connect(mnuCheck1, &QAction::triggered, this, [this] {
        if (Posta_RecuperaTutti())
            Lista_Carica(QString());
    });
    connect(mnuNuovo, &QAction::triggered, this, [this] { Messaggio_Nuovo(); });
    connect(mnuAddress, &QAction::triggered, this, [this] { posta::showAddressBook(this); });
    connect(grdMess, &QTableView::doubleClicked, this, [this] { Messaggio_Apri(); });
    connect(grdMess->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Colonna_Ordina(c); });
}

frmVORMail::~frmVORMail() {
    // Overwrites the characters held here before the string is released, as Sessione_Chiudi does
    // at a sign-off.
    m_account.password.fill(u'\0');
}

// Keys are object names given in the constructor; an unknown key gives null, which the callers
// here do not test.
QToolButton* frmVORMail::button(const QString& key) const {
    return tbrMail->findChild<QToolButton*>(key, Qt::FindDirectChildrenOnly);
}

QAction* frmVORMail::buttonMenu(const QString& key) const {
    for (QToolButton* b : tbrMail->findChildren<QToolButton*>())
        if (b->menu())
            for (QAction* a : b->menu()->actions())
                if (a->objectName() == key)
                    return a;
    return nullptr;
}

void frmVORMail::closeEvent(QCloseEvent* event) {
    if (m_newSession)
        Sessione_Chiudi();
    QDialog::closeEvent(event);
}

// QDialog routes accept(), reject() and the Escape key through here, so the session also ends when
// no close event is sent.
void frmVORMail::done(int result) {
    if (m_newSession)
        Sessione_Chiudi();
    QDialog::done(result);
}

// Switches between signed-off and signed-on by inverting every state, not by setting it. It must
// therefore run exactly once per change of m_newSession, as Sessione_Apri and Sessione_Chiudi do;
// an extra call would offer the sign-on during a session.
void frmVORMail::Comandi_Inverti() {
    for (const char* k : {"LogOn", "logOff", "fetch", "compose", "address"})
        button(QLatin1String(k))->setEnabled(!button(QLatin1String(k))->isEnabled());
    for (const char* k : {"global", "recepient"})
        buttonMenu(QLatin1String(k))->setEnabled(!buttonMenu(QLatin1String(k))->isEnabled());
    for (QAction* a : {mnuLogOn, mnuLogOff, mnuTools->menuAction(), mnuCheck, mnuAddress})
        a->setEnabled(!a->isEnabled());
    // The menu is set from its action and not flipped by itself, so the two cannot drift apart.
    mnuTools->setEnabled(mnuTools->menuAction()->isEnabled());
}

// A failure of the account (other than a cancelled logon) in a box: number, ": ",
// description, whichever command ran it. Silent, a failed fetch would leave the old
// list standing as if it were the mailbox, a failed sign-on or send would look like
// nothing at all. A refused password is forgotten so the next sign-on asks again.
bool frmVORMail::reportFailure(const mail::Result& r) {
    if (r.ok())
        return false;
    if (r.number == mail::LoginDenied)
        posta::passwordRefused(m_account);
    // The box needs an ordinary pointer. Only drop-down commands set m_menuPointer; for the others
    // it is null and this step is skipped.
    if (m_menuPointer)
        m_menuPointer->set(false);
    box(QString::number(r.number) + QStringLiteral(": ") + r.description);
    return true;
}

bool frmVORMail::Sessione_Apri() {
    rsMessaggi->removeRows(0, rsMessaggi->rowCount());
    m_fetched.clear();
    if (m_newSession) {
        box(QStringLiteral("Sessione già creata."));
        return false;
    }
    mail::Account account;
    const mail::Result r = posta::signOn(this, account);
    // Cancelling is the user's choice, so it gets its own plain message and not a numbered error.
    if (r.number == mail::Cancelled) {
        box(QStringLiteral("Accesso annullato"));
        return false;
    }
    if (reportFailure(r))
        return false;
    // Checked before m_account and m_newSession are touched, so an account without an incoming
    // server leaves the window signed off.
    if (account.imap.isEmpty()) {
        reportFailure({mail::NotSecure, QStringLiteral("Indirizzo del server di posta in arrivo non impostato")});
        return false;
    }
    m_account = account;
    m_newSession = true;
    // Counts sign-ons over the whole run of the program, so a second mailbox window goes on from
    // the last number and does not restart at 1.
    static int sessions = 0;
    m_sessionId = ++sessions;
    panelSessID->setText(QStringLiteral("ID = ") + QString::number(m_sessionId));
    Comandi_Inverti();
    return true;
}

void frmVORMail::Sessione_Chiudi() {
    if (!m_newSession)
        return;
    // Cleared before anything else, so a further call returns at the test above and
    // Comandi_Inverti is not run twice.
    m_newSession = false;
    m_sessionId = 0;
    m_account.password.fill(u'\0');
    m_account = mail::Account();
    Comandi_Inverti();
    rsMessaggi->removeRows(0, rsMessaggi->rowCount());
    m_fetched.clear();
}

bool frmVORMail::fetch(bool unreadOnly) {
    // Not while the list is emptied or filled: the messages fetched anew under the fill
    // would be listed from the row it had reached, some of them twice.
    if (!m_newSession || m_busy)
        return false;
    std::vector<mail::Summary> list;
    // Results go to a local list, so a failed fetch leaves m_fetched matching the rows still in
    // the grid.
    const mail::Result r = mail::listInbox(m_account, unreadOnly, list);
    // reportFailure needs m_account to forget the refused password, so it must come before
    // Sessione_Chiudi empties the account.
    if (reportFailure(r)) {
        // A refused password ends the session: the next sign-on asks for it.
        if (r.number == mail::LoginDenied)
            Sessione_Chiudi();
        return false;
    }
    // From here the grid's IDs refer to the former list. A caller that gets true must go on to
    // Lista_Carica, or a row would open a different message.
    m_fetched = std::move(list);
    QStringList senders;
    for (const mail::Summary& m : m_fetched)
        senders << m.address;
    posta::rememberAddresses(senders);
    panelMsgCnt->setText(QString::number(m_fetched.size()) + QStringLiteral(" messaggi"));
    return true;
}

bool frmVORMail::Posta_RecuperaNonLetti() {
    return fetch(true);
}

bool frmVORMail::Posta_RecuperaTutti() {
    return fetch(false);
}

// An empty filter lists every message fetched; otherwise only subjects beginning with it.
void frmVORMail::Lista_Carica(const QString& filtro) {
    Lista_Svuota();
    Lista_Riempi(filtro);
}

void frmVORMail::Lista_Svuota() {
    const int rows = rsMessaggi->rowCount();
    if (rows == 0)
        return;
    // Set because processEvents below can deliver clicks and shortcuts: fetch and Messaggio_Apri
    // return at once while it is true.
    m_busy = true;
    shell::setBarMaximum(ProgressBar1, rows);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    for (int i = 0; i < rows; ++i) {
        // Rows go from the end, and the count is read again on each pass because a sign-off
        // handled by processEvents may have emptied the model already.
        rsMessaggi->removeRow(rsMessaggi->rowCount() - 1);
        ProgressBar1->setValue(i + 1);
        QCoreApplication::processEvents();
    }
    ProgressBar1->hide();
    m_busy = false;
}

void frmVORMail::Lista_Riempi(const QString& filtro) {
    m_busy = true;
    shell::setBarMaximum(ProgressBar1, int(m_fetched.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(!m_fetched.empty());
    // The size is read on each pass for the same reason, and the reference m is not used after
    // events have run, when m_fetched may have been cleared.
    for (size_t i = 0; i < m_fetched.size(); ++i) {
        const mail::Summary& m = m_fetched[i];
        // The start of the subject is compared without regard to case: with "VOR", "vor 12" is
        // listed and "Re: VOR" is not.
        if (filtro.isEmpty() || m.subject.left(filtro.size()).compare(filtro, Qt::CaseInsensitive) == 0) {
            // The ID is the position in m_fetched plus one, not the row number. If only the third
            // and fifth messages pass the filter, their rows carry 3 and 5.
            auto* id = new QStandardItem(QString::number(i + 1));
            id->setData(int(i + 1), SortRole);
            auto* date = new QStandardItem(generalDate(m.received));
            date->setData(m.received, SortRole);
            auto* from = new QStandardItem(m.from);
            from->setData(m.from.toLower(), SortRole);
            auto* subject = new QStandardItem(m.subject);
            subject->setData(m.subject.toLower(), SortRole);
            // The order of the items must match the headings set in the constructor and the column
            // constants used by sort and item().
            rsMessaggi->appendRow({id, flagItem(m.read, QStringLiteral("✓"), QStringLiteral("Non letto")),
                                   flagItem(m.attachments, QStringLiteral("Allegati"), QStringLiteral("Nessun allegato"),
                                            style()->standardIcon(QStyle::SP_FileIcon)),
                                   date, from, subject});
        }
        ProgressBar1->setValue(int(i + 1));
        // A sign-off meanwhile empties the messages fetched: the fill ends with them.
        QCoreApplication::processEvents();
    }
    if (rsMessaggi->rowCount() > 0) {
        // Sorted before the selection, so that row 0 is the latest arrival. With no rows, after a
        // filter without matches or a sign-off, both steps are skipped.
        rsMessaggi->sort(DateReceived, Qt::DescendingOrder);
        grdMess->selectRow(0);
    }
    ProgressBar1->hide();
    m_busy = false;
}

// Each column keeps its own next direction, so clicking another heading in between does not reset
// it. The bounds test protects the index into m_descending.
void frmVORMail::Colonna_Ordina(int colonna) {
    if (colonna < 0 || colonna >= ColumnCount)
        return;
    rsMessaggi->sort(colonna, m_descending[size_t(colonna)] ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_descending[size_t(colonna)] = !m_descending[size_t(colonna)];
}

// Updates the displayed mark, the sort value and the screen reader's text together, as flagItem
// first set them.
void frmVORMail::setRead(int row) {
    QStandardItem* item = rsMessaggi->item(row, Read);
    item->setText(QStringLiteral("✓"));
    item->setData(-1, SortRole);
    item->setData(QStringLiteral("✓"), Qt::AccessibleTextRole);
}

void frmVORMail::Messaggio_Apri() {
    // No row listed, nothing opens: the reader would show the last message fetched,
    // one the list left out.
    if (!m_newSession || m_busy || rsMessaggi->rowCount() == 0)
        return;
    // Without a current row the first one is opened.
    const int row = grdMess->currentIndex().isValid() ? grdMess->currentIndex().row() : 0;
    // Goes back from the row to its message: a row with ID 5 reads m_fetched[4], wherever sorting
    // has put it.
    const int index = rsMessaggi->item(row, ID)->data(SortRole).toInt() - 1;
    if (index < 0 || size_t(index) >= m_fetched.size())
        return;
    QByteArray mime;
    mail::Result r = mail::fetchMessage(m_account, m_fetched[size_t(index)].uid, mime);
    // A fetch can succeed and bring nothing; that is turned into a failure here so the test below
    // handles both cases.
    if (r.ok() && mime.isEmpty())
        r = {mail::Failure, QStringLiteral("Messaggio non più presente sul server")};
    // A message that did not come is not shown: an empty reader would pass for an empty
    // message, and the row for one read.
    if (reportFailure(r))
        return;
    mail::Parsed parsed;
    if (!mail::parseMessage(mime, parsed)) {
        reportFailure({mail::Failure, QStringLiteral("Messaggio non leggibile")});
        return;
    }
    // Attachments are outside input: saved under cleaned names in the run's own folder.
    const QStringList saved = mail::saveAttachments(parsed.attachments, mail::runFolder());
    // Reached only after the message has been fetched and parsed. The flag in m_fetched and the
    // mark in the grid are changed together so that they agree.
    m_fetched[size_t(index)].read = true;
    setRead(row);

    frmVORMailRead reader(this);
    reader.setMessage(parsed, m_fetched[size_t(index)].from, saved);
    // Runs modally, so the reader and the data passed to it outlive its use on the stack.
    reader.exec();
}

void frmVORMail::Messaggio_Nuovo() {
    const mail::Result r = posta::composeAndSend(this, mail::Message());
    // A cancelled message is not an error and shows nothing.
    if (r.number != mail::Cancelled)
        reportFailure(r);
}

// The sign-on button does what the menu command does: sign on, fetch the unread messages, list
// them.
void frmVORMail::tbrMail_ButtonClick(const QString& key) {
    const Hourglass hourglass;
    // A button run while a drop-down command yields keeps its boxes under its own hourglass.
    shell::HourglassSwitch* const outer = std::exchange(m_menuPointer, nullptr);
    if (key == QLatin1String("LogOn")) {
        if (Sessione_Apri() && Posta_RecuperaNonLetti())
            Lista_Carica(QString());
    } else if (key == QLatin1String("logOff")) {
        Sessione_Chiudi();
    } else if (key == QLatin1String("fetch")) {
        if (Posta_RecuperaNonLetti())
            Lista_Carica(QString());
    } else if (key == QLatin1String("compose")) {
        Messaggio_Nuovo();
    }
    // Puts back the drop-down command's pointer, if one was waiting, so its later boxes can still
    // switch off its hourglass.
    m_menuPointer = outer;
}

void frmVORMail::tbrMail_ButtonMenuClick(const QString& key) {
    Hourglass hourglass;
    // Lets reportFailure switch this hourglass off before it shows a box.
    m_menuPointer = &hourglass.pointer;
    if (key == QLatin1String("nonletti")) {
        if (Posta_RecuperaNonLetti())
            Lista_Carica(QString());
    } else if (key == QLatin1String("tutti")) {
        if (Posta_RecuperaTutti())
            Lista_Carica(QString());
    } else if (key == QLatin1String("VOR")) {
        // Fetches the whole inbox, read messages included; the choice by subject is made only
        // while the grid is filled, so the message count in the status bar is that of the full
        // fetch.
        if (Posta_RecuperaTutti())
            Lista_Carica(QStringLiteral("VOR"));
    } else if (key == QLatin1String("global")) {
        posta::showAddressBook(this);
    } else if (key == QLatin1String("recepient")) {
        // The sender of the current row.
        const QModelIndex current = grdMess->currentIndex();
        if (current.isValid()) {
            // The ID leads to the message as in Messaggio_Apri, and an ID outside the list opens
            // no address book.
            const int index = rsMessaggi->item(current.row(), ID)->data(SortRole).toInt() - 1;
            if (index >= 0 && size_t(index) < m_fetched.size())
                posta::showAddressBook(this, {m_fetched[size_t(index)].from + QStringLiteral(" <") +
                                              m_fetched[size_t(index)].address + u'>'});
        }
    }
    // Must be cleared before the function returns, since it points to a local object that ends
    // here.
    m_menuPointer = nullptr;
}

namespace posta {

// Returns only when the window is closed; the session is over by then, because done() has closed
// it.
void showMailbox(QWidget* parent) {
    frmVORMail w(parent);
    w.exec();
}

}  // namespace posta
