#include "database/frmVORDBFind.h"

#include "database/database_scan.h"
#include "database/search_filter.h"
#include "database/tool_button.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Vor = QStringLiteral("VOR");

// The list's fields, in the order they are appended.
enum Field { DBCodice, DBDescrizione, DBBanca, DBContoCorrente, DBAgenzia, DBMovimenti, DBDataUMovimento, DBElaborazioni };

std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    // the file name is kept whole: it is handed back to open the file
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"DBCodice", FieldType::Text, 0},
                                                                    {"DBDescrizione", FieldType::Text, 64},
                                                                    {"DBBanca", FieldType::Text, 32},
                                                                    {"DBContoCorrente", FieldType::Text, 32},
                                                                    {"DBAgenzia", FieldType::Text, 32},
                                                                    {"DBMovimenti", FieldType::Int64},
                                                                    {"DBDataUMovimento", FieldType::Date},
                                                                    {"DBElaborazioni", FieldType::Int64}});
}

// The grid's columns, by index, and the list field each shows.
struct GridColumn {
    const char* caption;
    Field field;
    int width;  // wide enough for the usual names; the holder's takes what is left
};
constexpr GridColumn kColumns[] = {{"Banca", DBBanca, 130},
                                   {"Intestazione", DBDescrizione, 200},
                                   {"Numero CC", DBContoCorrente, 90},
                                   {"Agenzia", DBAgenzia, 100},
                                   {"Data Base", DBCodice, 120},
                                   {"Mov. Caricati", DBMovimenti, 0},
                                   {"Data Ultimo Movimento", DBDataUMovimento, 0}};

// Resizable, no minimise button, Frame1's width and the designed height, centred on the
// screen; the search maximises it once the list is bound.
constexpr int kFrameWidth = 12345, kFrameHeight = 975;
constexpr int kOkWidth = 1425, kCheckWidth = 1845, kLabel3Width = 1185, kLabel1Width = 825;
constexpr shell::WindowFrame kFrame{.widthTwips = kFrameWidth + 100, .heightTwips = 5430, .minimizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen, .widthWithFrame = true};

const char* fieldName(Field f) {
    static const char* names[] = {"DBCodice",  "DBDescrizione", "DBBanca",          "DBContoCorrente",
                                  "DBAgenzia", "DBMovimenti",   "DBDataUMovimento", "DBElaborazioni"};
    return names[f];
}

}  // namespace

frmVORDBFind::frmVORDBFind(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmVORDBFind"));
    setWindowTitle(QStringLiteral("VOR - Ricerca DataBase"));
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    // The command frame's controls at their designed places, in twips; the resize step
    // moves the counters and the bar with the frame's width.
    using modVORComune::placeAt;
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_frame1 = frame;
    // grey through the palette: a style sheet would drop the Tahoma of its controls
    modVORComune::setBackground(frame, QColor(0xC0, 0xC0, 0xC0));
    placeAt(frame, 0, 0, kFrameWidth, kFrameHeight);
    m_cmdOK = new QToolButton(frame);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setText(QStringLiteral("&Apri DataBase"));
    m_cmdOK->setToolTip(QStringLiteral("Avvia Apertura del File Selezionato"));
    m_cmdOK->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    m_cmdOK->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    placeAt(m_cmdOK, 30, 120, kOkWidth, 810);

    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    QFont hintFont = small;
    hintFont.setItalic(true);
    const char* hints[] = {
        "Per 'Ordinare' in modo Ascendente/Discendente la Griglia, cliccare sul titolo della colonna secondo cui si vuol Ordinare",
        "Per 'Filtrare' i dati nella griglia, scrivere nella riga gialla, il testo di filtro dei dati "};
    for (int i = 0; i < 2; ++i) {
        auto* hint = new QLabel(QString::fromUtf8(hints[i]), frame);
        hint->setObjectName(QStringLiteral("Label2_%1").arg(i));
        hint->setAlignment(Qt::AlignCenter);
        hint->setFont(hintFont);
        hint->setStyleSheet(QStringLiteral("color: #0000C0;"));
        placeAt(hint, 1500, 150 + i * 195, 8415, 195);
        // This face draws the first line some pixels wider than its box: widened to the right,
        // clear of the button, so the instruction reads whole rather than cut at both ends.
        hint->resize(std::max(hint->width(), hint->sizeHint().width()), hint->height());
    }
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    placeAt(m_progress, 1470, 660, 7425, 285);

    m_check1 = new QCheckBox(QStringLiteral("Visualizza per Pagina"), frame);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check1->setLayoutDirection(Qt::RightToLeft);
    m_check1->setStyleSheet(QStringLiteral("color: blue;"));
    m_label3 = new QLabel(frame);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setToolTip(QStringLiteral("Numero Totale di Movimenti Caricati nei DataBase Visualizzati"));
    m_label1 = new QLabel(frame);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setToolTip(QStringLiteral("Numero di DataBase di VOR presenti nella Cartella"));
    for (QLabel* l : {m_label3, m_label1}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("color: blue;"));
    }
    for (QWidget* w : {static_cast<QWidget*>(m_check1), static_cast<QWidget*>(m_label3), static_cast<QWidget*>(m_label1)})
        w->setFont(small);
    placeAt(m_check1, 10440, 150, kCheckWidth, 255);
    // As wide as its caption needs where this face draws it wider than the design's box.
    m_check1->resize(std::max(m_check1->width(), m_check1->sizeHint().width()), m_check1->height());
    placeAt(m_label3, 11100, 420, kLabel3Width, 255);
    placeAt(m_label1, 11460, 690, kLabel1Width, 255);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    std::vector<grid::Column> columns;
    for (const GridColumn& c : kColumns) {
        grid::Column col;
        col.field = QLatin1String(fieldName(c.field));
        col.caption = QString::fromUtf8(c.caption);
        col.locked = true;
        col.width = c.width;
        if (c.field == DBDataUMovimento)
            col.mask = QStringLiteral("dd/mm/yyyy");
        columns.push_back(col);
    }
    m_grid->setColumns(std::move(columns));
    m_grid->setAllowEdits(false);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));  // headings of two lines
    grid::showRecordSelectors(m_grid);
    // Every heading, count and date whole across the list's design width beside its scroll
    // bar; where the font needs more, the window widens with it.
    const int list = database::fitAcross(m_grid, modVORComune::toPixels(kFrameWidth - 30), 1,
                                         {{5, QStringLiteral("0000000")}, {6, QStringLiteral("00/00/0000")}});
    shell::WindowFrame design = kFrame;
    design.widthTwips = std::max(kFrameWidth, modVORComune::toTwips(list) + 30) + 100;
    m_grouping = new grid::GroupingArea(m_grid, QStringLiteral("Trascina il titolo della Colonna secondo cui ordinare in quest'area"), this);
    m_filters = new grid::FilterRow(m_grid);
    // captions on two lines, the yellow filter row under them
    m_grid->horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 6 + m_filters->height());

    m_paged = new grid::PagedView(m_grid, this);
    connect(m_paged, &grid::PagedView::rowDoubleClicked, this, [this] {
        if (m_cmdOK->isEnabled())
            choose();
    });

    auto* gridPage = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(gridPage);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(m_grouping);
    gridLayout->addWidget(m_grid, 1);
    m_views = new QStackedWidget(this);
    m_views->addWidget(gridPage);
    m_views->addWidget(m_paged);


    m_cmdOK->setEnabled(false);
    connect(m_cmdOK, &QToolButton::clicked, this, &frmVORDBFind::choose);
    connect(m_grid, &grid::DataGrid::rowDoubleClicked, this, [this] {
        if (m_cmdOK->isEnabled())
            choose();
    });
    connect(m_grid, &grid::DataGrid::headerClicked, this, &frmVORDBFind::Tabella_Ordina);
    connect(m_filters, &grid::FilterRow::filterChanged, this, &frmVORDBFind::filterChanged);
    connect(m_grouping, &grid::GroupingArea::groupingChanged, this, &frmVORDBFind::groupingChanged);
    connect(m_check1, &QCheckBox::toggled, this, &frmVORDBFind::Check1_Click);
    shell::applyFrame(this, design);
}

frmVORDBFind::~frmVORDBFind() = default;

// The frame across the top, 100 twips short of the window's width; the counters kept 50
// twips from its right edge, the bar between the button and them; the list under the
// frame down to 465 twips from the foot.
void frmVORDBFind::resizeEvent(QResizeEvent* event) {
    using modVORComune::toPixels;
    QDialog::resizeEvent(event);
    if (!m_views) return;
    const QSize upTo = shell::insideUpTo(this, QSize(100, 465));
    const int frameWidth = upTo.width();
    m_frame1->setGeometry(0, 0, frameWidth, toPixels(kFrameHeight));
    for (QWidget* w : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_label3), static_cast<QWidget*>(m_check1)})
        w->move(frameWidth - w->width() - toPixels(50), w->y());
    m_progress->setGeometry(m_cmdOK->width() + toPixels(20), m_progress->y(),
                            std::max(0, frameWidth - m_cmdOK->width() - m_label1->width() - toPixels(100)),
                            m_progress->height());
    m_views->setGeometry(shell::keptInside(this, QRect(0, m_frame1->height(), frameWidth - toPixels(30),
                                                       upTo.height() - m_frame1->height())));
}

void frmVORDBFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_searched) {
        m_searched = true;
        QMetaObject::invokeMethod(this, &frmVORDBFind::DB_Ricerca, Qt::QueuedConnection);
    }
}

void frmVORDBFind::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmVORDBFind::reject() {
    if (!m_busy)
        QDialog::reject();
}

void frmVORDBFind::DB_Ricerca() {
    m_busy = true;
    m_cmdOK->setEnabled(false);
    auto list = newList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_label1->setText(QStringLiteral("0"));
    m_label3->setText(QStringLiteral("0"));
    long long total = 0;
    int met = 0;
    try {
        // Without a chooser's folder, the data folder itself: it already is the installation's
        // DATABASE folder, and a DATABASE folder under it does not exist: the list would be empty.
        const QString folder = !Disk.trimmed().isEmpty() && !Path.trimmed().isEmpty() ? Path : support::Ambiente().PathDati();
        database::ScanCallbacks callbacks;
        callbacks.listed = [&](const database::ScannedDatabase& r) {
            list->addNew();
            list->setValue(DBCodice, r.codice);
            list->setValue(DBDescrizione, r.heading.descrizione.trimmed().left(64));
            list->setValue(DBBanca, r.heading.banca.trimmed().left(32));
            list->setValue(DBContoCorrente, r.heading.contoCorrente.trimmed().left(32));
            list->setValue(DBAgenzia, r.heading.agenzia.trimmed().left(32));
            list->setValue(DBMovimenti, r.movimenti);
            if (r.ultimoMovimento)
                list->setValue(DBDataUMovimento, *r.ultimoMovimento);
            list->setValue(DBElaborazioni, 0);
            list->update();
            total += r.movimenti;
        };
        // A file that does not open is reported and passed over.
        callbacks.unusable = [](const QString& codice, const vb::Error& why) {
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                            QStringLiteral("Errore ") + vb::Hex(why.number()) + CrLf
                                + QStringLiteral("Operazione: Apertura DataBase ") + codice + CrLf
                                + QStringLiteral("il DataBase non sarà inserito nella lista") + CrLf
                                + QStringLiteral("la ricerca continua"));
        };
        // A file that opens without a key store stops the search. Until a database has been
        // read whole the box names the file; later it is the search's own.
        bool stopped = false;
        callbacks.noKeyStore = [&](const QString& codice, const vb::Error& why) {
            stopped = true;
            m_progress->hide();
            QApplication::restoreOverrideCursor();
            if (list->recordCount() == 0)
                prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                                why.description() + CrLf + QStringLiteral("in Ricerca DataBase ") + codice);
            else
                prompt::showError(why, QStringLiteral("Ricerca DataBase"));
            return false;
        };
        // The bar counts every file of the folder and advances by the databases met.
        const long files = modVORComune::Cartella_NumeroFile(folder);
        callbacks.progress = [&](int done, int) {
            met = done;
            m_label1->setText(QString::number(done));
            if (files > 0)
                m_progress->setValue(std::min<long>(done, files));
            QCoreApplication::processEvents();
        };
        if (files > 0) {
            shell::setBarMaximum(m_progress, static_cast<int>(std::min<long>(files, std::numeric_limits<int>::max())));
            m_progress->setValue(0);
            m_progress->show();
        }
        database::scanFolder(folder, callbacks);
        if (stopped) {
            // Nothing more of the search: the list is never shown, the window only closes.
            m_busy = false;
            return;
        }
        m_progress->hide();
        m_label1->setText(QString::number(met));
        m_label3->setText(QString::number(total));

        m_descending.fill(false);
        m_lastSorted = 0;
        if (list->recordCount() > 0) {
            list->moveFirst();
            list->sort({{DBBanca}, {DBContoCorrente}, {DBDescrizione}});
            m_cmdOK->setEnabled(true);
        }
        m_list = list;
        m_grid->setWorkArea(m_list);
        const QSignalBlocker block(m_grouping);
        m_grouping->clear();
        m_grouping->addColumn(0);
        QApplication::restoreOverrideCursor();
        setWindowState(windowState() | Qt::WindowMaximized);
    } catch (const vb::Error& e) {
        // Nothing more of the search: the window stays at its size, to be closed.
        m_progress->hide();
        QApplication::restoreOverrideCursor();
        prompt::showError(e, QStringLiteral("Ricerca DataBase"));
    }
    m_grid->setFocus(Qt::OtherFocusReason);  // the list, ready for the arrows
    m_busy = false;
}

void frmVORDBFind::filterChanged(int col) {
    if (!m_list)
        return;
    try {
        bool warned = false;
        for (;;) {
            std::vector<database::ColumnFilter> filters;
            for (int c = 0; c < m_filters->columnCount(); ++c) {
                const Field f = kColumns[c].field;
                filters.push_back({static_cast<int>(f), QLatin1String(fieldName(f)), m_list->fieldDef(f).type,
                                   m_filters->filterText(c)});
            }
            const database::FilterResult r = database::FilterGet(filters);
            for (int c = 0; c < m_filters->columnCount(); ++c)
                if (filters[static_cast<std::size_t>(c)].text != m_filters->filterText(c))
                    m_filters->setFilterText(c, filters[static_cast<std::size_t>(c)].text);
            if (r.predicate)
                m_list->setFilter(r.predicate);
            else
                m_list->clearFilter();
            m_grid->syncReloaded();
            if (m_list->recordCount() > 0) {
                m_filters->editCell(col);
                return;
            }
            if (!warned) {
                warned = true;
                prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Vor,
                                QStringLiteral("Attenzione !") + CrLf
                                    + QStringLiteral("Nessun elemento corrisponde ai Filtri applicati") + CrLf
                                    + u'[' + r.expression + u']' + CrLf
                                    + QStringLiteral("l'ultimo Filtro applicato sarà rimosso"));
            }
            m_filters->setFilterText(col, QString());
            if (r.expression.isEmpty())
                return;  // nothing left to match: the cell is not put back into editing
        }
    } catch (const vb::Error&) {
        FilterClear();
    }
}

void frmVORDBFind::FilterClear() {
    m_filters->clearAll();
    if (m_list) {
        m_list->clearFilter();
        m_grid->syncReloaded();
    }
}

void frmVORDBFind::Tabella_Ordina(int col) {
    if (!m_list || col < 0 || col >= static_cast<int>(std::size(kColumns)))
        return;
    try {
        if (col != m_lastSorted)
            m_descending[static_cast<std::size_t>(col)] = false;
        m_lastSorted = col;
        bool& descending = m_descending[static_cast<std::size_t>(col)];
        descending = !descending;
        m_list->sort({{static_cast<int>(kColumns[col].field), descending}});
        m_grid->syncReloaded();
        m_grid->setSortMark(col, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } catch (const vb::Error& e) {
        // The table's line closes the text: no line break after it.
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Vor,
                        prompt::standardErrorText(e.number(), e.description(), QStringLiteral("Ordinamento Tabella")) +
                            QStringLiteral("Tabella:  ()"));
    }
}

void frmVORDBFind::groupingChanged() {
    if (!m_list)
        return;
    std::vector<wa::WorkArea::SortKey> keys;
    for (int col : m_grouping->columns())
        keys.push_back({static_cast<int>(kColumns[col].field), false});
    if (keys.empty())
        m_list->clearSort();
    else
        m_list->sort(keys);
    m_grid->syncReloaded();
}

void frmVORDBFind::Check1_Click() {
    const QSignalBlocker block(m_grouping);  // the list's order stays
    if (m_check1->isChecked()) {
        m_grouping->clear();
        m_paged->setViewColumnWidth(m_grid->columnWidth(1));
        m_views->setCurrentWidget(m_paged);
    } else {
        m_views->setCurrentIndex(0);
        m_grouping->addColumn(0);
    }
}

void frmVORDBFind::choose() {
    if (!m_list || m_grid->currentRow() < 0)
        return;
    File = m_grid->text(4);
    accept();
}

namespace database {

QString searchDatabases(const QString& disk, const QString& path) {
    frmVORDBFind search(QApplication::activeModalWidget());
    search.Disk = disk;
    search.Path = path;
    search.exec();
    return search.File;
}

}  // namespace database
