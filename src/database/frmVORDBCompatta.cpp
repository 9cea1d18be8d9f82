#include "database/frmVORDBCompatta.h"
#include "database/tool_button.h"

#include "database/database_archive.h"
#include "database/database_check.h"
#include "database/database_scan.h"
#include "engine/progress.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/progress_bar.h"
#include "shell/services.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

enum Field { DBCodice, DBDescrizione, DBVersione, DBStatus, DBCheck, DBMovimenti, DBDataUMovimento, DBFile };

std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"DBCodice", FieldType::Text, 0},
                                                                    {"DBDescrizione", FieldType::Text, 64},
                                                                    {"DBVersione", FieldType::Text, 18},
                                                                    {"DBStatus", FieldType::Int32},
                                                                    {"DBCheck", FieldType::Bool},
                                                                    {"DBMovimenti", FieldType::Double},
                                                                    {"DBDataUMovimento", FieldType::Date},
                                                                    // the name as on disk, which opens the file
                                                                    {"DBFile", FieldType::Text, 0}});
}

// Rounded to a whole number, halves to even.
double roundEven(double value) { return std::nearbyint(value); }

QString kb(double value) { return vb::Format(value, u"##,##0.00"); }

// The archiving's bar counts kilobytes: up to the ticked total, each database adding its
// size (rounded, halves to even) as it goes in, never past the total.
struct Bar : engine::ProgressSink {
    QProgressBar* bar;
    std::vector<double> kb;  // per item
    int value = 0;
    Bar(QProgressBar* b, int total, std::vector<double> sizes) : bar(b), kb(std::move(sizes)) {
        shell::setBarMaximum(bar, total);
        bar->setValue(0);
    }
    void progress(int done, int, const QString&) override {
        if (done >= 1 && done <= static_cast<int>(kb.size()))
            value = std::min(bar->maximum(), static_cast<int>(vb::Round(value + kb[static_cast<std::size_t>(done - 1)], 0)));
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
};

}  // namespace

// Its frame as designed: as wide as its command frame and 100 twips, its design height.
constexpr shell::WindowFrame kFrame{.widthTwips = 10725 + 100,
                                    .heightTwips = 5415,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

frmVORDBCompatta::frmVORDBCompatta(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    shell::applyFrame(this, kFrame);
    setObjectName(QStringLiteral("frmVORDBCompatta"));
    setWindowTitle(QStringLiteral("VOR - Compattamento DataBase"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    database::setGreyFace(this);

    auto* frame = m_frame1 = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* top = new QGridLayout(frame);
    // The rows close together, to stand in the frame's designed height.
    top->setContentsMargins(modVORComune::toPixels(60), modVORComune::toPixels(15), modVORComune::toPixels(60),
                            modVORComune::toPixels(15));
    top->setVerticalSpacing(0);
    auto makeButton = [&](const char* name, const QString& caption, const QString& tip, QStyle::StandardPixmap icon) {
        return database::toolButton(frame, name, caption, tip, icon);
    };
    m_cmdCompatta = makeButton("cmdCompatta", QStringLiteral("Com&patta "),
                               QStringLiteral("Compatta in un file di tipo ZIP i database selezionati"),
                               QStyle::SP_DialogSaveButton);
    m_cmdCompattaTutti = makeButton("cmdCompattaTutti", QStringLiteral("Compatta &Tutto"),
                                    QStringLiteral("Compatta in un file di tipo ZIP tutti i database"),
                                    QStyle::SP_DriveHDIcon);
    top->addWidget(m_cmdCompatta, 0, 0, 5, 1);
    top->addWidget(m_cmdCompattaTutti, 0, 1, 5, 1);
    for (int i = 1; i <= 7; ++i) {
        m_labels[i] = new QLabel(frame);
        m_labels[i]->setObjectName(QStringLiteral("Label%1").arg(i));
        m_labels[i]->setStyleSheet(i == 4 || i == 5   ? QStringLiteral("color: red;")
                                   : i == 6 || i == 7 ? QStringLiteral("color: blue;")
                                                      : QStringLiteral("color: blue; font-style: italic;"));
    }
    m_labels[1]->setText(QStringLiteral("Selezionare i database da compattare "));
    // The heading labels keep the window at its design width: a long folder is cut at
    // the label's edge, as a label of fixed size cuts it.
    for (int i : {1, 2, 3})
        m_labels[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (int i : {4, 5, 6, 7})
        m_labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_labels[1], 0, 2);
    top->addWidget(m_labels[3], 1, 2);
    top->addWidget(m_labels[2], 2, 2);
    m_check1 = new QCheckBox(QStringLiteral("Esegui anche la spedizione via Posta Elettronica"), frame);
    m_progress = new QProgressBar(frame);
    m_progress->setTextVisible(false);
    m_progress->hide();
    top->addWidget(m_check1, 3, 2);
    top->addWidget(m_progress, 3, 2);
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("Nome del File"), frame));
    m_txtNomeFile = new QLineEdit(frame);
    m_txtNomeFile->setObjectName(QStringLiteral("txtNomeFile"));
    m_txtNomeFile->setMaxLength(16);
    m_txtNomeFile->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z_\\- ]*")), m_txtNomeFile));
    m_txtNomeFile->installEventFilter(this);
    name->addWidget(m_txtNomeFile);
    m_cmdSfoglia = new QToolButton(frame);
    m_cmdSfoglia->setObjectName(QStringLiteral("cmdSfoglia"));
    m_cmdSfoglia->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_cmdSfoglia->setAccessibleName(QStringLiteral("Sfoglia"));
    m_cmdSfoglia->setToolTip(
        QStringLiteral("Apre la Finestra di Ricerca e Selezione Cartella in cui Compattare i DataBase"));
    name->addWidget(m_cmdSfoglia);
    top->addLayout(name, 4, 2);
    auto* counts = new QGridLayout;
    counts->setHorizontalSpacing(modVORComune::toPixels(90));  // a number apart from its size
    counts->addWidget(m_labels[4], 0, 0);
    counts->addWidget(m_labels[5], 0, 1);
    counts->addWidget(m_labels[7], 1, 0);
    counts->addWidget(m_labels[6], 1, 1);
    top->addLayout(counts, 0, 3, 2, 1);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    std::vector<grid::Column> columns;
    auto add = [&](const char* field, const char* caption, int width) -> grid::Column& {
        grid::Column c;
        c.field = QLatin1String(field);
        c.caption = QString::fromUtf8(caption);
        c.width = width;
        c.locked = true;
        columns.push_back(c);
        return columns.back();
    };
    // Widths that keep every column inside the window's design width.
    add("DBCodice", "DataBase", 150);
    add("DBDescrizione", "Descrizione DB", 170);
    add("DBVersione", "Versione", 105);
    grid::Column& sel = add("DBCheck", "Sel", 35);
    sel.locked = false;
    sel.checkBox = true;
    add("DBStatus", "", 24).pictures = {{0, style()->standardIcon(QStyle::SP_DialogApplyButton)},
                                        {1, style()->standardIcon(QStyle::SP_MessageBoxCritical)}};
    add("DBMovimenti", "Dimensioni (KB)", 90).mask = QStringLiteral("##,###,##0.00");
    add("DBDataUMovimento", "Data Ultimo Movimento", 90).mask = QStringLiteral("dd/mm/yyyy");
    m_grid->setColumns(std::move(columns));
    m_grid->setAllowEdits(true);
    database::listUnderFrame(this, m_grid);
    database::fitCaptions(m_grid);  // every heading whole

    connect(m_cmdCompatta, &QToolButton::clicked, this, &frmVORDBCompatta::cmdCompatta_Click);
    connect(m_cmdCompattaTutti, &QToolButton::clicked, this, &frmVORDBCompatta::cmdCompattaTutti_Click);
    connect(m_cmdSfoglia, &QToolButton::clicked, this, &frmVORDBCompatta::cmdSfoglia_Click);
    connect(m_txtNomeFile, &QLineEdit::textChanged, this, &frmVORDBCompatta::enableButtons);
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        if (col == 3)
            followTicks();
    });
    // The name box is highlighted while it has the focus; the buttons and the list take
    // the highlight away.
    m_focusWatch.start([this](QWidget*, QWidget* now) {
        if (!now)
            return;
        if (now == m_txtNomeFile) {
            const support::Ambiente ambiente;
            support::Utilita().FocusEvidenzia(this, ambiente.FocusColore1(), ambiente.FocusColore2());
        } else if (now == m_cmdCompatta || now == m_cmdCompattaTutti || now == m_cmdSfoglia || now == m_grid ||
                   m_grid->isAncestorOf(now)) {
            support::Utilita().FocusRipristina(this);
        }
    });
}

// The frame at the top left, 10725 × 1335 twips; the list under it, 100 twips narrower
// than the window, leaving 400 twips at the foot.
void frmVORDBCompatta::resizeEvent(QResizeEvent* event) {
    using modVORComune::toPixels;
    // Taller than designed only where its rows need it: in a lower frame the folder line
    // and the name box would be cut.
    const int altezza = std::max(toPixels(1335), m_frame1->layout()->minimumSize().height());
    m_frame1->setGeometry(0, 0, toPixels(10725), altezza);
    const QSize upTo = shell::insideUpTo(this, QSize(100, 400));
    m_grid->setGeometry(shell::keptInside(this, QRect(0, altezza, upTo.width(), upTo.height() - altezza)));
    QDialog::resizeEvent(event);
}

frmVORDBCompatta::~frmVORDBCompatta() {
    if (m_txtNomeFile->hasFocus())
        support::Utilita().FocusRipristina(this);
}

QLabel* frmVORDBCompatta::Label(int index) const { return index >= 1 && index <= 7 ? m_labels[index] : nullptr; }

QString frmVORDBCompatta::sNomeFile() const { return m_txtNomeFile->text().trimmed() + QStringLiteral(".ZIP"); }

void frmVORDBCompatta::setCartellaArchivio(const QString& folder) {
    m_cartella = folder;
    m_labels[2]->setText(QStringLiteral("File ") + sNomeFile() + QStringLiteral(" sarà compattato in ") + m_cartella);
}

int frmVORDBCompatta::exec() {
    Form_Load();
    return QDialog::exec();
}

QString frmVORDBCompatta::cartellaDatabase() {
    // The installation's own folder, whichever folder an account was last opened from
    // and whichever side of the program is open.
    return modVORComune::Percorso_SuDisco(support::Ambiente().PathProgramma(), QStringLiteral("DATABASE"));
}

bool frmVORDBCompatta::event(QEvent* e) {
    // Every activation looks again while no database was found, once the window is drawn.
    if (e->type() == QEvent::WindowActivate && m_nDataBase == 0 && !m_busy && !m_scanQueued) {
        m_scanQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scanQueued = false;
                if (isVisible() && m_nDataBase == 0 && !m_busy)
                    DB_Ricerca();
            },
            Qt::QueuedConnection);
    }
    return QDialog::event(e);
}

bool frmVORDBCompatta::eventFilter(QObject* watched, QEvent* e) {
    // The name box takes no Backspace: text goes with Delete or by typing over it.
    if (watched == m_txtNomeFile && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace)
        return true;
    return QDialog::eventFilter(watched, e);
}

void frmVORDBCompatta::Form_Load() {
    m_nDataBase = 0;
    m_nSelezionati = 0;
    m_nDimensioneSel = 0;
    m_elenco.clear();
    m_list = newList();
    m_counted.clear();
    m_grid->setWorkArea(m_list);
    m_check1->setChecked(false);
    // Without a compose window there is nothing to send the archive with.
    m_check1->setEnabled(shell::services::frmVORMailSend.provided());
    m_txtNomeFile->setText(QStringLiteral("KXK") + vb::Format(vb::Today(), u"yymmdd"));
    setCartellaArchivio(QDir(support::Ambiente().PathProgramma()).filePath(QStringLiteral("RURIRIDO")));
    m_labels[4]->setText(QStringLiteral("0"));
    m_labels[5]->setText(kb(0));
    m_labels[6]->clear();  // the scan's counts, once it has run
    m_labels[7]->clear();
    enableButtons();
    modVORComune::Form_Centra(this, false);
}

void frmVORDBCompatta::DB_Ricerca() {
    m_busy = true;
    // the frame's commands wait for the scan
    enableButtons();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdSfoglia, m_txtNomeFile, m_check1})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString folder = cartellaDatabase();
    m_labels[3]->setText(QStringLiteral("Path di Ricerca: ") + QDir::toNativeSeparators(folder));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->show();
    m_progress->raise();
    // The archive folder is scanned for nothing else: what killed archives left there goes now.
    database::removeStaleArchives(m_cartella);
    auto list = newList();
    double total = 0;
    int measured = 0;
    database::ScanCallbacks callbacks;
    // A database read as far as its heading keys.
    auto addRead = [&](const database::ScannedDatabase& r) {
        list->addNew();
        list->setValue(DBCodice, r.codice.left(32));
        list->setValue(DBFile, r.fileName);
        list->setValue(DBDescrizione, r.heading.descrizione.left(64));
        if (const auto v = database::recordedVersion(QDir(folder).filePath(r.fileName)))
            list->setValue(DBVersione, (v->text + u' ' + (v->date ? v->date->toString() : QString())).left(18));
        list->setValue(DBStatus, 0);
        list->setValue(DBCheck, false);
        list->setValue(DBMovimenti, 0.0);
    };
    callbacks.listed = [&](const database::ScannedDatabase& r) {
        addRead(r);
        // Without a movements table the scan passes on to the next name: no size, not counted.
        if (!r.movementsTable)
            return;
        list->setValue(DBMovimenti, static_cast<double>(r.size) / 1024.0);
        if (r.ultimoMovimento)
            list->setValue(DBDataUMovimento, *r.ultimoMovimento);
        total = roundEven(total + static_cast<double>(r.size) / 1024.0);
        ++measured;
    };
    // Movements that cannot be read: Yes keeps the row as far as it was read (size 0,
    // not counted) and goes on; No ends the scan with no list.
    bool stopped = false;
    callbacks.failed = [&](const database::ScannedDatabase& r) {
        if (database::askToGoOnAfterUnreadable(r)) {
            addRead(r);
            return true;
        }
        stopped = true;
        return false;
    };
    const QStringList names = database::accountFiles(folder);
    const auto onDisk = [&](const QString& codice) {
        for (const QString& n : names)
            if (n.trimmed().toUpper() == codice)
                return n;
        return codice;
    };
    callbacks.unusable = [&](const QString& codice, const vb::Error&) {
        const QFileInfo file(QDir(folder).filePath(onDisk(codice)));
        list->addNew();
        list->setValue(DBCodice, codice.left(32));
        list->setValue(DBFile, onDisk(codice));
        list->setValue(DBCheck, false);
        // A database that opens but has no key store: the scan passes on to the next
        // name, the row as far as it was filled (no size, not counted).
        bool opens = false, keyStore = false;
        try {
            const db::ConnectionPtr conn = db::Connection::open(file.filePath(), db::Connection::Mode::ReadOnly);
            opens = true;
            keyStore = conn->tableExists(QStringLiteral("VOR_TabKeys"));
        } catch (const vb::Error&) {
        }
        if (opens && !keyStore) {
            list->setValue(DBStatus, 0);
            list->setValue(DBMovimenti, 0.0);
            return;
        }
        // one that cannot be opened: listed with the red mark, its size measured and counted
        list->setValue(DBStatus, 1);
        list->setValue(DBMovimenti, static_cast<double>(file.size()) / 1024.0);
        total = roundEven(total + static_cast<double>(file.size()) / 1024.0);
        ++measured;
    };
    // A step for every name listed, the two program databases passed over included.
    int stepped = 0;
    const auto step = [&] {
        m_progress->setValue(std::min(++stepped, 100));
        QCoreApplication::processEvents();
    };
    callbacks.progress = [&](int, int) { step(); };
    callbacks.passedOver = [&](const QString&) { step(); };
    database::scanFolder(folder, callbacks);
    if (stopped) {
        m_progress->hide();
        QApplication::restoreOverrideCursor();
        m_busy = false;
        m_cmdSfoglia->setEnabled(true);
        m_txtNomeFile->setEnabled(true);
        m_check1->setEnabled(shell::services::frmVORMailSend.provided());
        enableButtons();
        return;
    }
    m_progress->hide();
    m_list = list;
    m_counted.assign(static_cast<std::size_t>(m_list->recordCount()), false);
    m_nDataBase = m_list->recordCount();
    m_grid->setWorkArea(m_list);
    m_labels[7]->setText(QString::number(measured));
    m_labels[6]->setText(kb(total));
    m_busy = false;
    m_cmdSfoglia->setEnabled(true);
    m_txtNomeFile->setEnabled(true);
    m_check1->setEnabled(shell::services::frmVORMailSend.provided());
    enableButtons();
    QApplication::restoreOverrideCursor();
    m_txtNomeFile->setFocus();
}

void frmVORDBCompatta::setTicked(int row, bool ticked) {
    m_list->setValueAt(row, DBCheck, ticked);
    m_grid->syncReloaded();
    followTicks();
}

void frmVORDBCompatta::followTicks() {
    // Each tick given or taken away steps the counters by its own row, rounded at that
    // step, so the total follows the order of the ticks.
    m_counted.resize(static_cast<std::size_t>(m_list->recordCount()), false);
    for (int i = 0; i < m_list->recordCount(); ++i) {
        const bool ticked = m_list->valueAt(i, DBCheck).toBool();
        if (ticked == m_counted[static_cast<std::size_t>(i)])
            continue;
        m_counted[static_cast<std::size_t>(i)] = ticked;
        const double size = m_list->valueAt(i, DBMovimenti).toDouble();
        m_nSelezionati += ticked ? 1 : -1;
        m_nDimensioneSel = roundEven(m_nDimensioneSel + (ticked ? size : -size));
    }
    showTicked();
}

void frmVORDBCompatta::recount() {
    // Every row ticked at once, or the rows an archiving left ticked: counted afresh in
    // list order.
    m_nSelezionati = 0;
    m_nDimensioneSel = 0;
    m_counted.assign(static_cast<std::size_t>(m_list->recordCount()), false);
    for (int i = 0; i < m_list->recordCount(); ++i)
        if (m_list->valueAt(i, DBCheck).toBool()) {
            m_counted[static_cast<std::size_t>(i)] = true;
            ++m_nSelezionati;
            m_nDimensioneSel = roundEven(m_nDimensioneSel + m_list->valueAt(i, DBMovimenti).toDouble());
        }
    showTicked();
}

void frmVORDBCompatta::showTicked() {
    m_labels[4]->setText(QString::number(m_nSelezionati));
    m_labels[5]->setText(kb(m_nDimensioneSel));
    enableButtons();
}

void frmVORDBCompatta::enableButtons() {
    const bool named = !m_txtNomeFile->text().isEmpty();
    m_cmdCompatta->setEnabled(named && m_nSelezionati != 0 && !m_busy);
    m_cmdCompattaTutti->setEnabled(named && m_nDataBase > 0 && !m_busy);
}

void frmVORDBCompatta::cmdSfoglia_Click() {
    shell::DriveDirRequest request;
    request.bFile = false;
    request.dbW5 = false;
    request.File = QStringLiteral("*.MDB");
    request.Titolo = QStringLiteral("Seleziona Percorso File: ") + sNomeFile();
    const shell::DriveDirResult chosen = shell::services::frmVORDriveDir(request);
    if (chosen.bSelected)
        setCartellaArchivio(chosen.Path);
}

void frmVORDBCompatta::cmdCompattaTutti_Click() {
    m_check1->setChecked(false);
    for (int i = 0; i < m_list->recordCount(); ++i)
        m_list->setValueAt(i, DBCheck, true);
    m_grid->syncReloaded();
    recount();
    cmdCompatta_Click();
}

void frmVORDBCompatta::cmdCompatta_Click() {
    if (DB_Compatta() > 0 && m_check1->isChecked())
        Archivio_Spedisci();
}

int frmVORDBCompatta::DB_Compatta() {
    m_elenco.clear();
    std::vector<database::ArchiveItem> items;
    std::vector<int> rows;
    std::vector<double> sizes;
    for (int i = 0; i < m_list->recordCount(); ++i)
        if (m_list->valueAt(i, DBCheck).toBool()) {
            items.push_back({m_list->valueAt(i, DBFile).toString(), m_list->valueAt(i, DBDescrizione).toString()});
            rows.push_back(i);
            sizes.push_back(m_list->valueAt(i, DBMovimenti).toDouble());
        }
    const QString archive = QDir(m_cartella).filePath(sNomeFile());
    m_busy = true;
    enableButtons();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdSfoglia, m_txtNomeFile, m_check1, m_grid})
        w->setEnabled(false);
    m_check1->hide();
    m_progress->show();
    m_progress->raise();
    Bar bar(m_progress, static_cast<int>(m_nDimensioneSel), std::move(sizes));
    const database::ArchiveResult r = database::archiveDatabases(cartellaDatabase(), items, archive, bar);
    m_progress->hide();
    m_check1->show();
    for (QWidget* w : std::initializer_list<QWidget*>{m_cmdSfoglia, m_txtNomeFile, m_grid})
        w->setEnabled(true);
    m_check1->setEnabled(shell::services::frmVORMailSend.provided());
    m_busy = false;
    // A failed close leaves no archive behind: no mail is offered for a file that is not
    // there, nor for a broken one, and the rows stay ticked, none of them being archived.
    using Stage = database::ArchiveResult::Stage;
    // A database that cannot be added stops the run with no mail: passed over, it would be
    // listed in the mail text and mailed as archived while missing from the archive. The
    // ones packed before it are in the archive and no longer ticked.
    if (r.stage == Stage::Add) {
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (r.added[k])
                m_list->setValueAt(rows[k], DBCheck, false);
        m_grid->syncReloaded();
        const QString codice = r.failedItem >= 0 && r.failedItem < static_cast<int>(rows.size())
                                   ? m_list->valueAt(rows[static_cast<std::size_t>(r.failedItem)], DBCodice).toString()
                                   : QString();
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore: ") + vb::Hex(r.failureNumber) + CrLf + r.failure + CrLf +
                            QStringLiteral("Operazione: Compattamento DataBase ") + codice);
        recount();
        return 0;
    }
    if (!r.failure.isEmpty()) {
        // A folder that cannot be made stops the run before the first database; the archive
        // not created ends its text with a line break, the archive not closed without one.
        const QString text =
            r.stage == Stage::Folder
                ? QStringLiteral("Errore: ") + vb::Hex(r.failureNumber) + CrLf + r.failure + CrLf +
                      QStringLiteral("Operazione: Compattamento DataBase ")
                : QStringLiteral("Errore in Creazione File Compattato ") + (r.stage == Stage::Create ? CrLf : QString());
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
        recount();
        return 0;
    }
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (r.added[k])
            m_list->setValueAt(rows[k], DBCheck, false);  // archived: no longer ticked
    m_grid->syncReloaded();
    m_elenco = r.elenco;
    m_labels[2]->setText(QStringLiteral("File ") + sNomeFile() + QStringLiteral(" (") +
                         vb::Format(static_cast<double>(QFileInfo(archive).size()) / 1024.0, u"##,###,##0.00") +
                         QStringLiteral(" KB) Compattato in ") + m_cartella);
    recount();
    return r.count;
}

void frmVORDBCompatta::Archivio_Spedisci() {
    if (!shell::services::frmVORMailSend.provided())
        return;
    auto& s = modVORMain::shared();
    s.aMailAllegati = QStringList{QDir(m_cartella).filePath(sNomeFile()).trimmed(), QString()};
    s.sMailIndirizzo = modVORRegistry::Reg_Leggi(s.sRegKey, QStringLiteral("MAIL_ARCHIVI"), registry::HKEY_CURRENT_USER)
                           .toString();
    s.sMailOggetto = QStringLiteral("VOR Archivi");
    s.sMailTesto = m_elenco;
    shell::services::frmVORMailSend(this);
}

void frmVORDBCompatta::closeEvent(QCloseEvent* event) {
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmVORDBCompatta::reject() {
    if (!m_busy)
        QDialog::reject();
}
