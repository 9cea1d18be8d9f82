#include "updater/frmVORRuriridomenti.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "platform/zip_reader.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/modVORMain.h"
#include "shell/startup_checks.h"
#include "support/registro.h"
#include "update_core/archive_name.h"
#include "update_core/signed_download.h"
#include "update_core/update_list.h"
#include "updater/frmVORRuriridomento.h"
#include "updater/text_box.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr int px(int twips) { return twips / 15; }

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

std::shared_ptr<wa::WorkArea> newList() {
    using wa::FieldType;
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{"UPCodice", FieldType::Text, 32},
                                                                    {"UPDescrizione", FieldType::Text, 64},
                                                                    {"UPVersione", FieldType::Text, 18},
                                                                    {"UPStatus", FieldType::Int32},
                                                                    {"UPDataRuriridomento", FieldType::Date},
                                                                    {"UPDataApplicazione", FieldType::Date},
                                                                    {"UPCheck", FieldType::Bool}});
}

QString dateText(vb::Date d) { return vb::Format(d, u"dd/mm/yyyy"); }

QString description(const QString& version, vb::Date date) {
    return QStringLiteral("Ruriridomento VOR Versione ") + version + QStringLiteral(" del ") + dateText(date);
}

// Moves to the first row whose archive is `name` (without regard to case); false when none.
bool findArchive(wa::WorkArea& list, const QString& name) {
    if (list.recordCount() == 0)
        return false;
    list.moveFirst();
    const int field = frmVORRuriridomenti::UPCodice;
    return list.find([&](const wa::RowRef& r) { return r.getText(field).compare(name, Qt::CaseInsensitive) == 0; });
}

}  // namespace

// Sizable, without minimise and maximise buttons, centred on the screen at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 11385,
                                    .heightTwips = 3600,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORRuriridomenti::frmVORRuriridomenti(const updater::Cartelle& cartelle, updater::Verifica verifica, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_cartelle(cartelle),
      m_verifica(std::move(verifica)),
      m_list(newList()),
      m_label1(new QLabel(this)),
      m_left(new QWidget(this)),
      m_right(new QWidget(this)),
      m_grid(new grid::DataGrid(m_left)),
      m_txtMessage(new QPlainTextEdit(m_left)),
      m_cmdApplica(new QPushButton(QStringLiteral("&Applica"), m_right)),
      m_cmdEsci(new QPushButton(QStringLiteral("&Esci"), m_right)),
      m_lblVersione(new QLabel(m_right)),
      m_lblData(new QLabel(m_right)) {
    setObjectName(QStringLiteral("frmVORRuriridomenti"));
    setWindowTitle(QStringLiteral("VOR - Ruriridomenti "));
    setStyleSheet(QStringLiteral("frmVORRuriridomenti { background: #C0C0C0; }"));
    setAttribute(Qt::WA_StyledBackground);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    setFont(font);

    QFont nine(QStringLiteral("Tahoma"), 9);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setFont(nine);
    m_label1->setWordWrap(true);
    heading({}, false);

    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    struct Col {
        Field field;
        const char* name;
        const char* caption;
        int width;
    } cols[] = {{UPCodice, "UPCodice", "Ruriridomento", 2672},
                {UPDescrizione, "UPDescrizione", "Descrizione ", 7091},
                {UPVersione, "UPVersione", "V.M.", 741},
                {UPDataRuriridomento, "UPDataRuriridomento", "Data Aggiorn.", 1799},
                {UPStatus, "UPStatus", "Stato", 1005},
                {UPDataApplicazione, "UPDataApplicazione", "Data Applicazione", 1799},
                {UPCheck, "UPCheck", "Selez.", 1005}};
    std::vector<grid::Column> columns;
    for (const Col& c : cols) {
        grid::Column col;
        col.field = QLatin1String(c.name);
        col.caption = QLatin1String(c.caption);
        col.width = px(c.width);
        col.locked = c.field != UPCheck;
        col.checkBox = c.field == UPCheck;
        if (c.field == UPDataRuriridomento || c.field == UPDataApplicazione)
            col.mask = QStringLiteral("dd/mm/yyyy");
        if (c.field == UPStatus)
            col.pictures = {{0, grid::dotPicture(QColor(0, 255, 0), 10)},
                            {1, grid::dotPicture(QColor(0, 128, 0), 10)},
                            {2, grid::dotPicture(QColor(255, 255, 0), 10)},
                            {3, grid::dotPicture(QColor(255, 0, 0), 10)}};
        columns.push_back(col);
    }
    m_grid->setColumns(std::move(columns));
    shell::fitHeadings(*m_grid);  // every heading whole
    m_grid->setAllowEdits(true);
    m_grid->setWorkArea(m_list);
    connect(m_grid, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        if (col == UPCheck)
            afterTick();
    });

    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setReadOnly(true);
    m_txtMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtMessage->setFont(nine);
    m_txtMessage->setStyleSheet(QStringLiteral("color: blue; background: #C0C0C0;"));
    m_txtMessage->setAccessibleName(QStringLiteral("Messaggi di installazione"));
    m_txtMessage->lower();  // behind the grid until an installation writes
    m_txtMessage->hide();

    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSizeF(6.75);
    auto* column = new QVBoxLayout(m_right);
    column->setContentsMargins(4, 4, 4, 4);
    for (QPushButton* b : {m_cmdApplica, m_cmdEsci}) {
        b->setFont(small);
        b->setMinimumHeight(40);
        column->addWidget(b);
    }
    m_cmdApplica->setObjectName(QStringLiteral("cmdApplica"));
    m_cmdApplica->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    m_cmdEsci->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    column->addStretch(1);
    QFont label(QStringLiteral("Tahoma"));
    label.setPointSizeF(8.25);
    for (QLabel* l : {m_lblVersione, m_lblData}) {
        l->setFont(label);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: blue;"));
        column->addWidget(l);
    }
    m_lblVersione->setObjectName(QStringLiteral("lblVersione"));
    m_lblData->setObjectName(QStringLiteral("lblData"));
    m_lblVersione->setText(QStringLiteral("Versione 1.1"));
    m_lblData->setText(QStringLiteral("del 01/08/2010"));
    m_right->setFixedWidth(px(1400));

    connect(m_cmdApplica, &QPushButton::clicked, this, &frmVORRuriridomenti::Ruriridomenti_Applica);
    connect(m_cmdEsci, &QPushButton::clicked, this, &frmVORRuriridomenti::cmdEsci_Click);
    m_cmdApplica->setEnabled(false);
    shell::applyFrame(this, kFrame);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        m_focusWasOurs = m_ourFocus;
        m_ourFocus = now != nullptr;
        m_focusWasInBox = m_focusInBox;
        m_focusInBox = now && now->modality() != Qt::NonModal;
    });
}

frmVORRuriridomenti::~frmVORRuriridomenti() = default;

void frmVORRuriridomenti::heading(const QString& text, bool red) {
    m_label1->setText(text);
    m_label1->setStyleSheet(QStringLiteral("color: %1;").arg((red ? kRed : kBlue).name()));
}

void frmVORRuriridomenti::resizeEvent(QResizeEvent* event) {
    const int headingHeight = std::max(m_label1->sizeHint().height(), 2 * m_label1->fontMetrics().height() + 6);
    m_label1->setGeometry(0, 0, width(), headingHeight);
    const int below = height() - headingHeight;
    const int rightWidth = m_right->width();
    m_left->setGeometry(0, headingHeight, std::max(0, width() - rightWidth - 3), below);
    m_right->setGeometry(width() - rightWidth, headingHeight, rightWidth, below);
    const QRect inside(1, 1, std::max(0, m_left->width() - 2), std::max(0, m_left->height() - 2));
    m_grid->setGeometry(inside);
    m_txtMessage->setGeometry(QRect(QPoint(0, 0), m_left->size()));
    QWidget::resizeEvent(event);
}

bool frmVORRuriridomenti::event(QEvent* e) {
    // An activation reads the list again, except while files are being replaced (the
    // installation's own question activates the window again), when the user comes
    // back from another program, which would hide the outcome of an installation, and
    // when a message box closes.
    if (e->type() == QEvent::WindowActivate && !m_installing && !m_leaving)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // queued: by now the focus change that activated the window is known
                if (m_activated && (!m_focusWasOurs || m_focusWasInBox))
                    return;
                m_activated = true;
                Form_Activate();
            },
            Qt::QueuedConnection);
    return QWidget::event(e);
}

void frmVORRuriridomenti::Form_Activate() {
    if (m_installing || m_leaving)
        return;
    try {
        const support::Registro registro;
        const QString name =
            registro.LeggiValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_NAME")).toString();
        if (name.trimmed().isEmpty()) {
            Elenco_Estrai();
            Elenco_Leggi();
            return;
        }
        const QString date =
            registro.LeggiValore(frmVORRuriridomento::kUpdateKey, QStringLiteral("FILE_UPDATE_DATE")).toString();
        auto* pending = new frmVORRuriridomento(m_cartelle, m_verifica);
        pending->setAttribute(Qt::WA_DeleteOnClose);
        pending->UpdateName = name;
        pending->UpdateDate = date;
        pending->show();
        m_leaving = true;
        close();
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errore: ") + QString::number(e.number(), 16).toUpper() + QStringLiteral("\r\n") +
                            e.description() + QStringLiteral("\r\nOperazione: Richiesta Ruriridomento \r\n"));
    }
}

void frmVORRuriridomenti::Elenco_Estrai() {
    const QString address = update::downloadFolderAddress(modVORVersione::Sito_Indirizzo());
    try {
        if (!modVORComune::Cartella_Esiste(m_cartelle.rurirido()) && !QDir().mkpath(m_cartelle.rurirido()))
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile creare %1").arg(QDir::toNativeSeparators(m_cartelle.rurirido())));
        heading(QStringLiteral("Estrazione Elenco Ruriridomenti VOR da ") + address, false);
        QCoreApplication::processEvents();
        const QString zip = modVORComune::Percorso_SuDisco(m_cartelle.rurirido(), QStringLiteral("NoteAgg.zip"));
        if (!QFileInfo(zip).isFile())
            throw vb::Error(vb::ErrorCode::FileNotFound,
                            QStringLiteral("File %1 non trovato").arg(QDir::toNativeSeparators(zip)));
        // only the list itself, checked, written whole or not at all
        if (!zipfile::extractOne(zip, QStringLiteral("NoteAgg.txt"), m_cartelle.rurirido()))
            throw vb::Error(vb::ErrorCode::FileNotFound, QStringLiteral("NoteAgg.txt assente dall'archivio"));
    } catch (const vb::Error& e) {
        heading(e.description() + QStringLiteral(" in Download da ") + address, true);
    }
}

void frmVORRuriridomenti::Elenco_Leggi() {
    m_nSelezionati = 0;
    auto list = newList();
    heading(QStringLiteral("Presentazione Elenco Ruriridomenti VOR "), false);
    QCoreApplication::processEvents();

    // the update list: its reading stops at the first line it cannot take
    QFile file(modVORComune::Percorso_SuDisco(m_cartelle.rurirido(), QStringLiteral("NoteAgg.txt")));
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Latin1);
        while (!in.atEnd()) {
            const auto entry = update::readListLine(in.readLine());
            if (!entry)
                continue;
            // Not a name of the update folder: no entry. A name with controls or direction
            // marks would show as another archive's, and the user would tick what is not shown.
            if (!updater::NomeArchivioValido(entry->name))
                continue;
            // A line that breaks off leaves no half row: a row without a state passes the
            // tick check (only states 2 and 3 are refused) and would install an archive from
            // a line that could not be read, and it would hide the folder's own row for it.
            if (!entry->complete || entry->name.size() > 32 || entry->description.value_or(QString()).size() > 64)
                break;
            list->addNew();
            list->setText(UPCodice, entry->name.toUpper());
            if (entry->version)
                list->setText(UPVersione, *entry->version);
            if (entry->date)
                list->setDate(UPDataRuriridomento, *entry->date);
            if (entry->description)
                list->setText(UPDescrizione, *entry->description);
            list->setInt(UPStatus, 1);
            list->setBool(UPCheck, false);
        }
    }

    try {
        // the update folder's archives
        const int year = vb::Today().year();
        for (const QString& n : update::archivesIn(m_cartelle.rurirido())) {
            // a name the list could not show as it is (see above) is left out too
            if (n.size() < 3 || !n.at(2).isDigit() || !updater::NomeArchivioValido(n))
                continue;
            if (findArchive(*list, n))
                continue;
            const update::ArchiveName a = update::readArchiveName(n, year);
            list->addNew();
            list->setText(UPCodice, n);
            list->setText(UPVersione, a.version);
            list->setBool(UPCheck, false);
            if (a.recognised && a.date) {
                list->setDate(UPDataRuriridomento, *a.date);
                list->setText(UPDescrizione, description(a.version, *a.date));
                list->setInt(UPStatus, 1);
            } else {
                list->setDate(UPDataRuriridomento, vb::Date::fromYmd(2000, 1, 1));
                list->setText(UPDescrizione, QStringLiteral("Nome Ruriridomento NON Riconosciuto"));
                list->setInt(UPStatus, 2);
            }
        }

        // the update log: the archives installed, and when
        if (list->recordCount() > 0) {
            auto conn = updater::DB_ApriConnessione(m_cartelle.internalDatabase(), true);
            auto q = conn->query(QStringLiteral("SELECT Codice, Descrizione, DataRuriridomento, PAT_DataApplicazione "
                                                "FROM VOR_Patch ORDER BY Codice"));
            while (q.next()) {
                const QString codice = q.value(0).toString();
                if (!findArchive(*list, codice)) {
                    const QString version = q.value(1).toString();
                    const vb::Date date = q.value(2).isNull() ? vb::Date() : q.value(2).toDate();
                    list->addNew();
                    list->setText(UPCodice, codice);
                    list->setText(UPVersione, version);
                    list->setDate(UPDataRuriridomento, date);
                    list->setText(UPDescrizione, description(version, date).left(64));
                    list->setInt(UPStatus, 3);
                    list->setBool(UPCheck, false);
                }
                if (!q.value(3).isNull())
                    list->setDate(UPDataApplicazione, q.value(3).toDate());
            }
            list->sort({{UPCodice}});
            list->moveLast();
        }
    } catch (const vb::Error& e) {
        heading(QStringLiteral("Errore ") + e.description() + QStringLiteral(" in preparazione lista aggiornamenti"), false);
        return;
    }
    m_list = list;
    m_grid->setWorkArea(m_list);
    if (m_list->recordCount() > 0)
        m_grid->placeCursor(m_list->recordCount() - 1);
    m_cmdApplica->setEnabled(false);
}

void frmVORRuriridomenti::afterTick() {
    const int row = m_list->absolutePosition();
    if (row < 0)
        return;
    const bool ticked = m_list->getBool(UPCheck);
    const int state = static_cast<int>(m_list->getInt(UPStatus));
    if (ticked) {
        if (m_nSelezionati > 0 || state == 3 || state == 2) {
            m_list->setBool(UPCheck, false);
        } else {
            ++m_nSelezionati;
            m_list->setInt(UPStatus, 0);
        }
    } else if (state == 0) {
        --m_nSelezionati;
        m_list->setInt(UPStatus, 1);
    }
    m_grid->syncReloaded();
    m_cmdApplica->setEnabled(m_nSelezionati > 0);
}

void frmVORRuriridomenti::setTicked(int row, bool ticked) {
    m_list->setAbsolutePosition(row);
    m_list->setBool(UPCheck, ticked);
    afterTick();
}

void frmVORRuriridomenti::Ruriridomenti_Applica() {
    if (m_installing)
        return;
    m_installing = true;
    auto end = [&] {
        m_cmdEsci->setEnabled(true);
        m_installing = false;
    };
    // held to the last copy: another updater's installation waits, and changes nothing
    const updater::Blocco blocco(m_cartelle);
    if (!blocco.preso()) {
        heading(blocco.motivo(), true);
        end();
        return;
    }
    const QString tempText = QDir::toNativeSeparators(m_cartelle.temp());
    try {
        updater::Prepara(m_cartelle);
    } catch (const vb::Error& e) {
        heading(e.description() + QStringLiteral(" in Creazione/Pulizia Directory TEMP"), true);
    }
    // the first ticked archive, in the list's order
    QString codice, versione;
    std::optional<vb::Date> data;
    m_list->moveFirst();
    if (m_list->find([](const wa::RowRef& r) { return r.getBool(UPCheck); })) {
        codice = m_list->getText(UPCodice).trimmed();
        versione = m_list->getText(UPVersione).trimmed();
        if (!m_list->isNull(UPDataRuriridomento))
            data = m_list->getDate(UPDataRuriridomento);
    }
    if (codice.isEmpty()) {
        end();
        return;
    }
    updater::Estratti estratti;
    try {
        estratti = updater::Estrai(m_cartelle, codice, m_verifica);
    } catch (const vb::Error& e) {
        heading(e.description() + QStringLiteral(" in Estrazione Ruriridomento ") + codice, true);
        updater::ScartaAggiornatore(m_cartelle);
        end();
        return;
    }

    m_cmdEsci->setEnabled(false);
    m_cmdApplica->setEnabled(false);
    heading(QStringLiteral(" Estrazione e Copia degli Ruriridomenti "), false);
    if (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QCoreApplication::applicationName(),
                        QStringLiteral("Applico gli Ruriridomenti Ricevuti ?")) != prompt::Yes) {
        updater::ScartaAggiornatore(m_cartelle);
        end();
        return;
    }
    m_txtMessage->show();
    m_txtMessage->raise();

    updater::TextBox box(m_txtMessage);
    // what this extraction wrote, whatever TEMP came to hold while the question waited
    const updater::Esito esito = updater::Applica(m_cartelle, estratti, box);
    if (esito.presenti == 0) {
        heading(QStringLiteral(" Non vi sono Ruriridomenti presenti in ") + tempText, true);
    } else if (esito.ripristinato) {
        box.aggiungi(QStringLiteral("\r\n") + esito.errore);
        heading(updater::TestoParziale(esito.presenti, 0), false);
    } else if (esito.completo()) {
        heading(updater::TestoCompleto(esito.presenti), false);
        try {
            updater::ScriviLog(m_cartelle, codice, versione, data);
            heading(updater::TestoCompleto(esito.presenti) + QStringLiteral(" - Log Ruriridoto"), false);
        } catch (const vb::Error& e) {
            heading(e.description() + QStringLiteral(" in aggiornamento Log Patch"), true);
        }
    } else {
        heading(updater::TestoParziale(esito.presenti, esito.applicati), false);
    }
    // No component is registered, and no " Registrazione Componente" line is written:
    // there is no system registrar here, and a line ending in " ..OK" would report a
    // registration that never took place.
    if (!esito.completo())
        updater::ScartaAggiornatore(m_cartelle);
    end();
}

void frmVORRuriridomenti::cmdEsci_Click() {
    if (m_installing)
        return;
    if (!updater::AvviaProgramma(m_cartelle))
        return;
    m_leaving = true;
    close();
}

void frmVORRuriridomenti::closeEvent(QCloseEvent* event) {
    if (m_installing) {
        event->ignore();  // files are being replaced
        return;
    }
    QWidget::closeEvent(event);
}
