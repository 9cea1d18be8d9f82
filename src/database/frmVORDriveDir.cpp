#include "database/frmVORDriveDir.h"

#include "database/database_scan.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace {

const QString kTitle = QStringLiteral("VOR");
const QString kCrLf = QStringLiteral("\r\n");
constexpr int PathRole = Qt::UserRole;

// Design sizes, in twips: the window's inner area and the buttons. The lists are as wide
// as the area less two buttons of the design's width and 200; the buttons then share what
// is left beside them, 10 twips apart.
constexpr int kInnerWidth = 9860;
constexpr int kInnerHeight = 5405;
constexpr int kDesignButtonWidth = 1425;
constexpr int kListWidth = kInnerWidth - 2 * kDesignButtonWidth - 200;
constexpr int kButtonGap = 10;
constexpr int kButtonWidth = (kInnerWidth - kListWidth - 2 * kButtonGap) / 2;
constexpr int kButtonHeight = 780;
constexpr int kDriveWidth = 2900;

int px(int twips) { return modVORComune::toPixels(twips); }

// A fixed dialog frame without minimise and maximise buttons, centred on the screen.
constexpr shell::WindowFrame kFrame{.widthTwips = kInnerWidth,
                                    .heightTwips = kInnerHeight,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString joinPath(const QString& folder, const QString& name) { return withSeparator(folder) + name; }

// A folder as the folder list reports it: absolute, clean, no closing separator but
// at a root.
QString normalFolder(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

bool isUnder(const QString& folder, const QString& root) {
    return folder == root || folder.startsWith(withSeparator(root));
}

// "*" any run of characters, "?" any one character; case folded.
bool wildcardMatch(QStringView pattern, QStringView name) {
    qsizetype p = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            resume = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

QToolButton* pictureButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& text,
                           const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setText(text);
    b->setToolTip(tip);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(px(kButtonWidth), px(kButtonHeight));
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    b->setFont(f);
    return b;
}

QLabel* previewLabel(QWidget* parent, const QColor& colour, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    // One line each: long headings are cut, never widen the fixed window.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return l;
}

}  // namespace

// ---- patterns and names ----

QString frmVORDriveDir::pattern(const QString& file, const QString& ext) {
    if (!file.isEmpty() && !ext.isEmpty())
        return file + QLatin1Char('.') + ext;
    if (!file.isEmpty())
        return file + QStringLiteral(".*");
    if (!ext.isEmpty())
        return QStringLiteral("*.") + ext;
    return QStringLiteral("*.*");
}

bool frmVORDriveDir::matches(const QString& pattern, const QString& name) {
    if (pattern.isEmpty())
        return false;
    if (wildcardMatch(pattern, name))
        return true;
    // "NAME.*" also lists "NAME" with no extension at all.
    return pattern.endsWith(QStringLiteral(".*")) && wildcardMatch(QStringView(pattern).chopped(2), name);
}

QString frmVORDriveDir::newFolderPath(const QString& typed, const QString& currentFolder) {
    QString path = typed.trimmed();
    if (QDir::isRelativePath(path))
        path = joinPath(currentFolder, path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Only the new level is put in upper case: on a file system that tells cases apart
    // the parent in upper case is another folder, and the creation would fail.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + path.mid(slash + 1).toUpper();
}

// ---- construction ----

frmVORDriveDir::frmVORDriveDir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORDriveDir"));
    setWindowTitle(QStringLiteral("VOR - Selezione Database"));
    buildControls();
    shell::applyFrame(this, kFrame);
}

frmVORDriveDir::~frmVORDriveDir() = default;

void frmVORDriveDir::buildControls() {
    QStyle* st = style();

    m_drive1 = new QComboBox(this);
    m_drive1->setFixedWidth(px(kDriveWidth));
    for (const QFileInfo& root : QDir::drives())
        m_drive1->addItem(st->standardIcon(QStyle::SP_DriveHDIcon), normalFolder(root.absoluteFilePath()));
    const QString home = normalFolder(QDir::homePath());
    if (m_drive1->findText(home) < 0)
        m_drive1->addItem(st->standardIcon(QStyle::SP_DirHomeIcon), home);

    m_lblPath = new QLabel(this);
    m_lblPath->setFrameShape(QFrame::StyledPanel);
    m_lblPath->setFrameShadow(QFrame::Sunken);
    m_lblPath->setTextFormat(Qt::PlainText);
    m_lblPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_txtPath = new QLineEdit(this);
    m_txtPath->hide();
    m_txtPath->installEventFilter(this);

    m_dir1 = new QTreeWidget(this);
    m_dir1->setHeaderHidden(true);
    m_dir1->setRootIsDecorated(false);
    m_dir1->setItemsExpandable(false);
    // Every level stays open: no expand or collapse arrows.
    m_dir1->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; }"));
    m_dir1->setIndentation(12);
    m_dir1->setUniformRowHeights(true);
    m_dir1->setFixedWidth(px(kListWidth));

    m_file1 = new QListWidget(this);
    m_file1->setFixedWidth(m_dir1->width());
    m_file1->setSelectionMode(QAbstractItemView::SingleSelection);

    m_cmdOK = pictureButton(this, QStyle::SP_DialogOpenButton, QStringLiteral("&Apri DataBase"),
                            QStringLiteral("Avvia Apertura del File Selezionato"));
    m_cmdCerca = pictureButton(this, QStyle::SP_FileDialogContentsView, QStringLiteral("&Cerca DataBase"),
                               QStringLiteral("Apre la Finestra di Ricerca DataBase"));
    m_cmdCrea = pictureButton(this, QStyle::SP_FileDialogNewFolder, QStringLiteral("&Nuova Cartella"),
                              QStringLiteral("Consente di creare un Nuova Cartella nel percorso Corrente"));
    m_cmdAnnulla = pictureButton(this, QStyle::SP_DialogCancelButton, QStringLiteral("&Annulla"),
                                 QStringLiteral("Rinuncia alla creazione della Cartella"));
    m_cmdConferma = pictureButton(this, QStyle::SP_DialogOkButton, QStringLiteral("&OK"),
                                  QStringLiteral("Crea la Nuova Cartella"));
    m_cmdAnnulla->hide();
    m_cmdConferma->hide();

    m_preview = new QFrame(this);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setFrameShadow(QFrame::Sunken);
    m_preview->setAutoFillBackground(true);
    m_lblDescrizione = previewLabel(m_preview, Qt::red, Qt::AlignHCenter);
    m_lblIndirizzo = previewLabel(m_preview, Qt::blue, Qt::AlignHCenter);
    m_lblLocalita = previewLabel(m_preview, Qt::blue, Qt::AlignHCenter);
    m_lblBanca = previewLabel(m_preview, Qt::blue, Qt::AlignHCenter);
    m_lblCC = previewLabel(m_preview, Qt::blue, Qt::AlignLeft);
    m_lblMovimenti = previewLabel(m_preview, Qt::blue, Qt::AlignLeft);
    QFont heading = m_lblDescrizione->font();
    heading.setBold(true);
    m_lblDescrizione->setFont(heading);
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(px(30), px(60), px(30), px(60));
    previewLayout->setSpacing(px(60));
    for (QLabel* l : {m_lblDescrizione, m_lblIndirizzo, m_lblLocalita, m_lblBanca, m_lblCC, m_lblMovimenti})
        previewLayout->addWidget(l);
    previewLayout->addStretch();

    // Drive list and path on top; folder and file lists on the left; buttons and the
    // preview on the right. Cancel and confirm share the cells of open and new folder.
    auto* top = new QHBoxLayout;
    top->addWidget(m_drive1);
    auto* pathCell = new QGridLayout;
    pathCell->addWidget(m_lblPath, 0, 0);
    pathCell->addWidget(m_txtPath, 0, 0);
    top->addLayout(pathCell, 1);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(px(kButtonGap));
    buttons->addWidget(m_cmdOK, 0, 0);
    buttons->addWidget(m_cmdAnnulla, 0, 0);
    buttons->addWidget(m_cmdCerca, 0, 1);
    buttons->addWidget(m_cmdCrea, 1, 0);
    buttons->addWidget(m_cmdConferma, 1, 0);
    buttons->setColumnStretch(2, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(m_dir1, 1);
    left->addWidget(m_file1, 2);
    left->addStretch(0);  // under the folder list when the file list is hidden
    auto* right = new QVBoxLayout;
    right->addLayout(buttons);
    right->addWidget(m_preview, 1);
    right->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(px(kButtonGap));
    body->addLayout(left);
    body->addLayout(right, 1);

    // From the left edge, as the lists and the buttons fill the width between them.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, px(50), 0, px(50));
    main->addLayout(top);
    main->addLayout(body, 1);

    connect(m_drive1, &QComboBox::activated, this, [this](int index) { Drive1_Change(index); });
    // A click opens the folder, so that the folder given back is always the one
    // highlighted; Enter does so from the keyboard. The list is rebuilt after the
    // view has finished with the event.
    auto open = [this](QTreeWidgetItem* item, int) {
        if (!item)
            return;
        const QString path = item->data(0, PathRole).toString();
        QMetaObject::invokeMethod(this, [this, path] { changeFolder(path); }, Qt::QueuedConnection);
    };
    connect(m_dir1, &QTreeWidget::itemClicked, this, open);
    connect(m_dir1, &QTreeWidget::itemActivated, this, open);
    connect(m_file1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* now, QListWidgetItem*) {
        // No file selected any more (another folder, say): the labels keep their text.
        if (now)
            File1_Click();
    });
    connect(m_file1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { File1_DblClick(); });
    connect(m_cmdOK, &QToolButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cmdCerca, &QToolButton::clicked, this, [this] { cmdCerca_Click(); });
    connect(m_cmdCrea, &QToolButton::clicked, this, [this] { cmdCrea_Click(); });
    connect(m_cmdConferma, &QToolButton::clicked, this, [this] { cmdConferma_Click(); });
    connect(m_cmdAnnulla, &QToolButton::clicked, this, [this] { cmdAnnulla_Click(); });
    connect(m_txtPath, &QLineEdit::textChanged, this, [this] { txtPath_Change(); });
}

// ---- load and activation ----

void frmVORDriveDir::showEvent(QShowEvent* event) {
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
        applyLayout();
        Dir1_Change();
    }
    QDialog::showEvent(event);
}

void frmVORDriveDir::Form_Load() {
    m_cmdAnnulla->hide();
    m_cmdConferma->hide();

    // The folder first: a folder that cannot be shown gives way, silently, to the
    // program's own.
    const QString programFolder = normalFolder(QCoreApplication::applicationDirPath());
    QString folder = Path.isEmpty() ? programFolder : normalFolder(Path);
    if (const QFileInfo info(folder); !info.isDir() || !info.isReadable())
        folder = programFolder;

    // The drive named by Disk when it holds the folder; otherwise the one that does.
    int drive = Disk.isEmpty() ? -1 : m_drive1->findText(normalFolder(Disk));
    if (drive < 0 || !isUnder(folder, m_drive1->itemText(drive)))
        drive = driveOf(folder);
    m_drive = drive;
    m_drive1->setCurrentIndex(drive);
    QString error;
    showFolder(folder, &error);

    if (bFile) {
        m_pattern = pattern(File, Fext);
        if (!Titolo.isEmpty())
            setWindowTitle(QStringLiteral("VOR - ") + Titolo + QLatin1Char(' ') + m_pattern);
    } else {
        m_pattern.clear();
        if (!Titolo.isEmpty())
            setWindowTitle(QStringLiteral("VOR - ") + Titolo);
    }
    m_cmdCerca->setEnabled(database::DatabaseSearch.provided());
    bSelected = false;
}

void frmVORDriveDir::applyLayout() {
    // The folder list's height as designed: in file mode a third of what the drive list
    // and a preview line leave of the inner area, less 40 twips; in folder mode all of it
    // less 400 twips. The file list takes the rest.
    const int frameHeight = px(kInnerHeight);
    const int drive = m_drive1->sizeHint().height();
    if (bFile)
        m_dir1->setFixedHeight((frameHeight - drive - m_lblDescrizione->sizeHint().height()) / 3 - px(40));
    else
        m_dir1->setFixedHeight(frameHeight - drive - px(400));
    if (bFile) {
        m_cmdCrea->hide();
        m_cmdOK->setText(QStringLiteral("&Apri DataBase"));
        m_cmdOK->setToolTip(QStringLiteral("Avvia Apertura del File Selezionato"));
    } else {
        m_file1->hide();
        m_preview->hide();
        m_cmdCerca->hide();
        m_cmdCrea->show();
        m_cmdOK->setText(QStringLiteral("Seleziona &Cartella"));
        m_cmdOK->setToolTip(QStringLiteral("Imposta la Cartella Selezionata come Cartella di Lavoro"));
    }
}

// ---- drives and folders ----

int frmVORDriveDir::driveOf(const QString& folder) const {
    int best = -1;
    for (int i = 0; i < m_drive1->count(); ++i) {
        const QString root = m_drive1->itemText(i);
        if (isUnder(folder, root) && (best < 0 || root.size() > m_drive1->itemText(best).size()))
            best = i;
    }
    return best < 0 ? 0 : best;
}

QString frmVORDriveDir::drivePath() const {
    return m_drive >= 0 ? m_drive1->itemText(m_drive) : QString();
}

bool frmVORDriveDir::showFolder(const QString& wanted, QString* error) {
    const QString folder = normalFolder(wanted);
    const QFileInfo info(folder);
    QDir dir(folder);
    if (!info.isDir() || !info.isReadable() || !dir.isReadable()) {
        *error = info.exists() ? QStringLiteral("Accesso negato alla cartella ") + folder
                               : QStringLiteral("Percorso non trovato: ") + folder;
        return false;
    }
    QString root = drivePath();
    if (root.isEmpty() || !isUnder(folder, root)) {
        m_drive = driveOf(folder);
        m_drive1->setCurrentIndex(m_drive);
        root = drivePath();
    }

    QStyle* st = style();
    const QIcon open = st->standardIcon(QStyle::SP_DirOpenIcon);
    m_dir1->clear();
    auto* item = new QTreeWidgetItem(m_dir1, {root});
    item->setIcon(0, open);
    item->setData(0, PathRole, root);
    const QString below = folder.mid(withSeparator(root).size());
    QString path = root;
    for (const QString& part : below.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = joinPath(path, part);
        item = new QTreeWidgetItem(item, {part});
        item->setIcon(0, open);
        item->setData(0, PathRole, path);
    }
    QTreeWidgetItem* current = item;
    const QIcon closed = st->standardIcon(QStyle::SP_DirClosedIcon);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* child = new QTreeWidgetItem(current, {sub});
        child->setIcon(0, closed);
        child->setData(0, PathRole, joinPath(folder, sub));
    }
    m_dir1->expandAll();
    m_dir1->setCurrentItem(current);
    m_dir1->scrollToItem(current);

    m_folder = folder;
    m_driveFolders[m_drive] = folder;
    return true;
}

void frmVORDriveDir::changeFolder(const QString& folder) {
    QString error;
    if (normalFolder(folder) == m_folder)
        return;
    if (!showFolder(folder, &error)) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, kTitle, error);
        return;
    }
    Dir1_Change();
}

void frmVORDriveDir::Drive1_Change(int index) {
    if (index == m_drive || index < 0)
        return;
    const int previous = m_drive;
    m_drive = index;
    QString error;
    if (!showFolder(m_driveFolders.value(index, m_drive1->itemText(index)), &error)) {
        m_drive = previous;
        m_drive1->setCurrentIndex(previous);
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, kTitle, error);
        return;
    }
    Dir1_Change();
}

void frmVORDriveDir::Dir1_Change() {
    m_lblPath->setText(withSeparator(m_folder));
    m_txtPath->setText(m_lblPath->text());
    if (!bFile)
        return;
    m_file1->clear();
    const QDir dir(m_folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names)
        if (matches(m_pattern, name))
            m_file1->addItem(name);
}

// ---- the file list and its preview ----

void frmVORDriveDir::File1_Click() {
    m_lblDescrizione->clear();
    if (!dbW5)
        return;
    QListWidgetItem* item = m_file1->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0 || name.mid(dot + 1).trimmed().toUpper() != Fext.toUpper())
        return;

    dbConnection.reset();
    try {
        // A connection of our own, read-only: looking at a file never changes it.
        dbConnection = db::Connection::open(joinPath(m_folder, name), db::Connection::Mode::ReadOnly);
        db::Connection& conn = *dbConnection;
        const database::HeadingKeys heading = database::previewHeadingKeys(conn);
        m_lblDescrizione->setText(heading.descrizione);
        m_lblIndirizzo->setText(heading.indirizzo);
        m_lblLocalita->setText(heading.localita);
        m_lblBanca->setText(heading.banca);
        m_lblCC->setText(QStringLiteral(" C/C : ") + heading.contoCorrente);
        const vb::Variant count =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(schema::VOR_Movimenti::name));
        m_lblMovimenti->setText(QStringLiteral(" Movimenti :") + QString::number(count.toLongLong()));
    } catch (const std::exception&) {
        // Not a database, or not one of ours: the preview just stops.
    }
}

void frmVORDriveDir::File1_DblClick() {
    QListWidgetItem* item = m_file1->currentItem();
    if (item && item->isSelected())
        cmdOK_Click();
}

// ---- closing with a choice ----

void frmVORDriveDir::cmdOK_Click() {
    QListWidgetItem* item = m_file1->currentItem();
    Disk = drivePath();
    Path = m_folder;
    File = bFile && item && item->isSelected() ? item->text() : QString();
    bSelected = true;
    accept();
}

void frmVORDriveDir::cmdCerca_Click() {
    if (!bFile || !database::DatabaseSearch.provided())
        return;
    const QString found = database::DatabaseSearch(drivePath(), m_folder);
    if (found.trimmed().isEmpty())
        return;
    Disk = drivePath();
    Path = m_folder;
    File = found;
    bSelected = true;
    accept();
}

// ---- new folder ----

void frmVORDriveDir::cmdCrea_Click() {
    m_cmdOK->hide();
    m_cmdCrea->hide();
    m_cmdAnnulla->show();
    m_cmdConferma->show();
    m_cmdAnnulla->raise();
    m_cmdConferma->raise();
    m_txtPath->setText(m_lblPath->text().trimmed());
    m_lblPath->hide();
    m_txtPath->show();
    m_txtPath->raise();
    m_txtPath->setFocus();
    txtPath_Change();
}

void frmVORDriveDir::txtPath_Change() {
    m_cmdConferma->setEnabled(!m_txtPath->text().trimmed().isEmpty());
}

bool frmVORDriveDir::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtPath) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (m_cmdConferma->isEnabled())
                    cmdConferma_Click();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // The caret after the text, nothing selected, once the line edit has done
            // its own focus handling.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_txtPath->deselect();
                    m_txtPath->setCursorPosition(static_cast<int>(m_txtPath->text().trimmed().size()));
                },
                Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVORDriveDir::cmdConferma_Click() {
    confirm();
    if (m_txtPath->isVisible())
        m_txtPath->setFocus();
}

void frmVORDriveDir::confirm() {
    const QString typed = m_txtPath->text();
    const QString trimmed = typed.trimmed();
    auto exists = [](const QString& shown) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, kTitle,
                        QStringLiteral("La Cartella ") + shown + QStringLiteral(" Esiste gia'"));
    };
    if (modVORComune::Cartella_Esiste(typed)) {
        exists(trimmed);
        return;
    }
    // The name is created in upper case: on a file system that tells cases apart, the
    // upper-case folder may exist although the name as typed does not. It is the folder
    // the user named all the same, so the box names it as typed.
    const QString target = newFolderPath(typed, m_folder);
    if (QFileInfo::exists(target)) {
        exists(trimmed);
        return;
    }
    std::error_code ec;
    if (!std::filesystem::create_directory(std::filesystem::path(target.toStdU16String()), ec) || ec) {
        const QString description =
            ec ? QString::fromLocal8Bit(ec.message()) : QStringLiteral("cartella non creata");
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, kTitle,
                        QStringLiteral("Errore ") + kCrLf + description + kCrLf
                            + QStringLiteral("in creazione cartella ") + typed);
        return;
    }
    QString error;
    if (showFolder(target, &error))
        Dir1_Change();
    cmdAnnulla_Click();
}

void frmVORDriveDir::cmdAnnulla_Click() {
    m_cmdCrea->show();
    m_cmdOK->show();
    m_cmdAnnulla->hide();
    m_cmdConferma->hide();
    m_txtPath->hide();
    m_txtPath->lower();
    m_lblPath->show();
}

// ---- the shell's chooser ----

namespace database {

shell::DriveDirResult chooseDriveDir(const shell::DriveDirRequest& request) {
    frmVORDriveDir chooser(QApplication::activeWindow());
    chooser.Titolo = request.Titolo;
    chooser.Disk = request.Disk;
    chooser.Path = request.Path;
    chooser.File = request.File;
    chooser.Fext = request.Fext;
    chooser.dbW5 = request.dbW5;
    chooser.bFile = request.bFile;
    chooser.exec();
    // The chooser, and its preview connection, is gone before the caller opens
    // the file chosen.
    return shell::DriveDirResult{chooser.bSelected, chooser.Disk, chooser.Path, chooser.File};
}

}  // namespace database
