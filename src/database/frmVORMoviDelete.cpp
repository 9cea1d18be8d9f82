#include "database/frmVORMoviDelete.h"

#include "engine/progress.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "shell/account_database.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

const QString CrLf = QStringLiteral("\r\n");

void critical(const QString& text) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
}

}  // namespace

// The design's frame holds every control: the window is as large as that frame, fixed,
// without minimise and maximise buttons, centred on the screen.
constexpr shell::WindowFrame kFrame{.widthTwips = 4635,
                                    .heightTwips = 3015,
                                    .border = shell::WindowFrame::Border::FixedDialog,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

frmVORMoviDelete::frmVORMoviDelete(const QString& dbName, QWidget* parent) : QDialog(parent), m_dbName(dbName) {
    using modVORComune::toPixels;
    setObjectName(QStringLiteral("frmVORMoviDelete"));
    setModal(true);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };

    // Two columns, booking dates at 1410 and value dates at 3030 twips; the row names on
    // the left, the options on top.
    constexpr int kBooking = 1410, kValue = 3030, kColumn = 1500, kRow = 285;
    constexpr int kRows[] = {555, 915, 1275, 1695, 2100, 2535};
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    place(frame, 0, 0, 4635, 3015);
    m_booking = new QRadioButton(QStringLiteral("Data Contabile"), frame);
    m_value = new QRadioButton(QStringLiteral("Data Valuta"), frame);
    place(m_booking, kBooking, 180, kColumn, kRow);
    place(m_value, kValue, 180, kColumn, kRow);
    const char* names[] = {"Data di Inizio", "Data di Fine", "Numero Movimenti", "Dalla Data", "Alla Data",
                           "Movimenti compresi "};
    for (int r = 0; r < 6; ++r) {
        auto* l = new QLabel(QLatin1String(names[r]), frame);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        place(l, 90, kRows[r] - 30, kBooking - 120, kRow + 60);
    }
    auto panel = [&](int left, int top) {
        auto* l = new QLabel(frame);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        place(l, left, top, kColumn, kRow);
        return l;
    };
    for (int k = 0; k < 2; ++k) {
        const int left = k == 0 ? kBooking : kValue;
        m_first[k] = panel(left, kRows[0]);
        m_last[k] = panel(left, kRows[1]);
        m_count[k] = panel(left, kRows[2]);
    }
    m_from = new datepicker::DTPicker(frame);
    m_to = new datepicker::DTPicker(frame);
    place(m_from, kBooking, kRows[3] - 30, kColumn, 345);
    place(m_to, kBooking, kRows[4] - 30, kColumn, 345);
    m_inRange = panel(kBooking, kRows[5]);
    m_ok = new QToolButton(frame);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setText(QStringLiteral("&OK"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_ok->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_ok->setToolTip(QStringLiteral("Esegue l'eliminazione dei movimenti tra le date impostate"));
    m_ok->setAccessibleName(QStringLiteral("OK"));
    place(m_ok, kValue, kRows[3] - 30, 1005, kRows[4] - kRows[3] + 345);
    setTabOrder(m_booking, m_value);
    setTabOrder(m_value, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_ok);
    shell::applyFrame(this, kFrame);

    connect(m_booking, &QRadioButton::clicked, this, [this] { optData_Click(0); });
    connect(m_value, &QRadioButton::clicked, this, [this] { optData_Click(1); });
    // Changed, or left (Taken comes on leaving too): the range is counted again.
    for (datepicker::DTPicker* p : {m_from, m_to}) {
        connect(p, &datepicker::DTPicker::Change, this, &frmVORMoviDelete::pickerChanged);
        connect(p, &datepicker::DTPicker::Taken, this, &frmVORMoviDelete::pickerChanged);
    }
    connect(m_ok, &QToolButton::clicked, this, &frmVORMoviDelete::cmdOK_Click);

    Form_Load();
    m_booking->setFocus();
    m_booking->setChecked(true);
    optData_Click(0);
}

frmVORMoviDelete::~frmVORMoviDelete() {
    // Closed with the focus in a date box, the box is left once this window's connection
    // is gone: it counts nothing then.
    m_from->disconnect(this);
    m_to->disconnect(this);
}

database::DateKind frmVORMoviDelete::kind() const {
    return m_value->isChecked() ? database::DateKind::Value : database::DateKind::Booking;
}

void frmVORMoviDelete::Form_Load() {
    setWindowTitle(QStringLiteral("VOR - Elim.Mov. ") + m_dbName);
    // Checked and opened in the same folder, the data folder whose databases the survey
    // lists: opened from the program's own DATABASE folder instead, the deletion would take
    // the movements of another file of the same name.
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
    Date_Leggi();
}

void frmVORMoviDelete::Date_Leggi() {
    for (int k = 0; k < 2; ++k) {
        m_span[k] = {};
        for (QLabel* l : {m_first[k], m_last[k], m_count[k]})
            l->clear();
    }
    // Booking dates, then value dates. A date that cannot be read ends the loading with
    // one box, its kind's first and last left empty (never 30/12/1899, nor a first after
    // the last), and the value dates not read after the booking ones.
    for (int k = 0; k < 2; ++k) {
        try {
            m_span[k] = database::movementDates(*m_conn, k == 0 ? database::DateKind::Booking : database::DateKind::Value);
        } catch (const vb::Error& e) {
            m_span[k] = {};
            critical(e.description() + CrLf + QStringLiteral("in Apertura DataBase ") + m_dbName);
            return;
        }
        if (m_span[k].count == 0)
            continue;
        if (m_span[k].first)
            m_first[k]->setText(m_span[k].first->toString());
        if (m_span[k].last)
            m_last[k]->setText(m_span[k].last->toString());
        m_count[k]->setText(QString::number(m_span[k].count));
    }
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

std::optional<long long> frmVORMoviDelete::Movimenti_Conta() {
    try {
        if (!m_conn)
            m_conn = db::Connection::open(m_path, db::Connection::Mode::ReadOnly);
        const long long n = database::countMovements(*m_conn, kind(), m_from->Value(), m_to->Value());
        m_inRange->setText(QString::number(n));
        return n;
    } catch (const vb::Error& e) {
        critical(e.description() + CrLf + QStringLiteral("in Estrazione Numero Movimenti dal DataBase ") + m_dbName);
        return std::nullopt;
    }
}

void frmVORMoviDelete::nothingToDelete() {
    prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Nessun Movimento da Eliminare nel Periodo ") + m_from->Value().toString() +
                        QLatin1Char('-') + m_to->Value().toString() + CrLf + QStringLiteral("dal DataBase ") + m_dbName);
}

void frmVORMoviDelete::cmdOK_Click() {
    // The range counted again at the click: with nothing in it, the question asked to
    // delete 0 movements and the answer reported them deleted, a success for nothing done.
    const std::optional<long long> inRange = Movimenti_Conta();
    if (!inRange)
        return;
    if (*inRange == 0) {
        nothingToDelete();
        return;
    }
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
        if (r.deleted == 0)
            nothingToDelete();  // gone since the count
        else
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Movimenti Eliminati dal DataBase ") + m_dbName);
    } catch (const vb::Error& e) {
        critical(e.description() + CrLf + QStringLiteral("in Eliminazione Movimenti dal DataBase ") + m_dbName);
        return;
    }
    // The file as it now is: left showing the figures before the deletion, a second OK
    // asked to delete movements already gone and reported them deleted.
    if (!m_conn)
        return;
    Date_Leggi();
    optData_Click(m_value->isChecked() ? 1 : 0);
    if (m_ok->isEnabled())
        Movimenti_Conta();
}
