#include "database/frmVORMoviDelete.h"

#include "engine/progress.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

const QString CrLf = QStringLiteral("\r\n");

void critical(const QString& text) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
}

}  // namespace

frmVORMoviDelete::frmVORMoviDelete(const QString& dbName, QWidget* parent) : QDialog(parent), m_dbName(dbName) {
    setObjectName(QStringLiteral("frmVORMoviDelete"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(QFont(QStringLiteral("Tahoma"), 9));

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(frame);
    m_booking = new QRadioButton(QStringLiteral("Data Contabile"), frame);
    m_value = new QRadioButton(QStringLiteral("Data Valuta"), frame);
    grid->addWidget(m_booking, 0, 1);
    grid->addWidget(m_value, 0, 2);
    const char* rows[] = {"Data di Inizio", "Data di Fine", "Numero Movimenti"};
    for (int r = 0; r < 3; ++r)
        grid->addWidget(new QLabel(QLatin1String(rows[r]), frame), r + 1, 0);
    for (int k = 0; k < 2; ++k) {
        m_first[k] = new QLabel(frame);
        m_last[k] = new QLabel(frame);
        m_count[k] = new QLabel(frame);
        for (QLabel* l : {m_first[k], m_last[k], m_count[k]}) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
        }
        grid->addWidget(m_first[k], 1, k + 1);
        grid->addWidget(m_last[k], 2, k + 1);
        grid->addWidget(m_count[k], 3, k + 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("Dalla Data"), frame), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("Alla Data"), frame), 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Movimenti compresi "), frame), 6, 0);
    m_from = new datepicker::DTPicker(frame);
    m_to = new datepicker::DTPicker(frame);
    m_inRange = new QLabel(frame);
    m_inRange->setFrameShape(QFrame::Panel);
    m_inRange->setFrameShadow(QFrame::Sunken);
    grid->addWidget(m_from, 4, 1);
    grid->addWidget(m_to, 5, 1);
    grid->addWidget(m_inRange, 6, 1);
    m_ok = new QToolButton(frame);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setText(QStringLiteral("&OK"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_ok->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_ok->setToolTip(QStringLiteral("Esegue l'eliminazione dei movimenti tra le date impostate"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    grid->addWidget(m_ok, 4, 2, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_booking, m_value);

    connect(m_booking, &QRadioButton::clicked, this, [this] { optData_Click(0); });
    connect(m_value, &QRadioButton::clicked, this, [this] { optData_Click(1); });
    connect(m_from, &datepicker::DTPicker::Change, this, &frmVORMoviDelete::pickerChanged);
    connect(m_to, &datepicker::DTPicker::Change, this, &frmVORMoviDelete::pickerChanged);
    connect(m_ok, &QToolButton::clicked, this, &frmVORMoviDelete::cmdOK_Click);

    Form_Load();
    modVORComune::Form_Centra(this, false);
    m_booking->setFocus();
    m_booking->setChecked(true);
    optData_Click(0);
}

frmVORMoviDelete::~frmVORMoviDelete() = default;

database::DateKind frmVORMoviDelete::kind() const {
    return m_value->isChecked() ? database::DateKind::Value : database::DateKind::Booking;
}

void frmVORMoviDelete::Form_Load() {
    setWindowTitle(QStringLiteral("VOR - Elim.Mov. ") + m_dbName);
    m_path = QDir(support::Ambiente().PathDati().trimmed()).filePath(m_dbName);
    if (!QFileInfo(m_path).isFile()) {
        critical(QStringLiteral("File non trovato: ") + QDir::toNativeSeparators(m_path) + CrLf +
                 QStringLiteral("in Apertura DataBase ") + m_dbName);
        return;
    }
    try {
        m_conn = db::Connection::open(m_path, db::Connection::Mode::ReadOnly);
    } catch (const vb::Error&) {
        return;  // shown without figures
    }
    // Each kind on its own: a date of one that cannot be read leaves that kind's first and
    // last empty (never 30/12/1899, nor a first after the last), with one box.
    std::optional<vb::Error> refused;
    for (int k = 0; k < 2; ++k) {
        try {
            m_span[k] = database::movementDates(*m_conn, k == 0 ? database::DateKind::Booking : database::DateKind::Value);
        } catch (const vb::Error& e) {
            m_span[k] = {};
            if (!refused) refused = e;
            continue;
        }
        if (m_span[k].count == 0)
            continue;
        if (m_span[k].first)
            m_first[k]->setText(m_span[k].first->toString());
        if (m_span[k].last)
            m_last[k]->setText(m_span[k].last->toString());
        m_count[k]->setText(QString::number(m_span[k].count));
    }
    if (refused)
        critical(refused->description() + CrLf + QStringLiteral("in Apertura DataBase ") + m_dbName);
}

void frmVORMoviDelete::optData_Click(int index) {
    const database::DateSpan& span = m_span[index];
    const vb::Date first = span.first.value_or(vb::Today());
    const vb::Date last = span.last.value_or(first);
    // Widened first and narrowed last, so no picker ever holds a date outside its range.
    for (datepicker::DTPicker* p : {m_from, m_to}) {
        p->setMinDate(std::min(p->MinDate(), first));
        p->setMaxDate(std::max(p->MaxDate(), last));
    }
    m_from->setValue(first);
    m_to->setValue(last);
    for (datepicker::DTPicker* p : {m_from, m_to}) {
        p->setMinDate(first);
        p->setMaxDate(last);
    }
    m_inRange->setText(m_count[index]->text());
    m_ok->setEnabled(m_from->Value() <= m_to->Value());
}

void frmVORMoviDelete::pickerChanged() {
    m_ok->setEnabled(m_from->Value() <= m_to->Value());
    if (m_ok->isEnabled())
        Movimenti_Conta();
}

void frmVORMoviDelete::Movimenti_Conta() {
    try {
        if (!m_conn)
            m_conn = db::Connection::open(m_path, db::Connection::Mode::ReadOnly);
        m_inRange->setText(QString::number(database::countMovements(*m_conn, kind(), m_from->Value(), m_to->Value())));
    } catch (const vb::Error& e) {
        critical(e.description() + CrLf + QStringLiteral("in Estrazione Numero Movimenti dal DataBase ") + m_dbName);
    }
}

void frmVORMoviDelete::cmdOK_Click() {
    if (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                        QStringLiteral("Conferma eliminazione di ") + m_inRange->text() +
                            QStringLiteral(" movimenti dal database ") + m_dbName) == prompt::No)
        return;
    try {
        engine::ProgressSink quiet;
        const database::PurgeResult r = database::purgeFile(m_path, kind(), m_from->Value(), m_to->Value(), quiet);
        if (!r.done) {
            shell::refusalBox(m_dbName, r.refusal);
            return;
        }
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Movimenti Eliminati dal DataBase ") + m_dbName);
    } catch (const vb::Error& e) {
        critical(e.description() + CrLf + QStringLiteral("in Eliminazione Movimenti dal DataBase ") + m_dbName);
    }
}
