/*
 * Builds the grid's context menu and the date and search panels, and works out where a panel sits
 * beside a row. Changes to the rows are left to the caller: choices come out through std::function
 * members and the PopUpComandi callbacks, and an empty one is skipped. Both panels share one
 * cycle: apri() sizes, moves, shows and raises, chiudi() hides and lowers, so the same widget
 * serves again at the next row. A search runs from the text box through trova to vai, and vai is
 * reached only when trova gave a date.
 */
#include "movements/ledger_popup.h"

#include "movements/date_change.h"
#include "platform/commit_step.h"
#include "platform/date_picker.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "schema/date_bounds.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace movimenti {

namespace {

QDate toQDate(vb::Date d) { return QDate(d.year(), d.month(), d.day()); }
vb::Date fromQDate(QDate d) { return vb::Date::fromYmd(d.year(), d.month(), d.day()); }

constexpr int kColonneData = 4;  // booking day and the three value-date columns

// A raised panel holding `top` above a row of two buttons.
void componi(QFrame* panel, std::initializer_list<QWidget*> top, QPushButton* first, QPushButton* second) {
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // A child widget does not paint its own background by default, so without this the grid
    // underneath would show through the panel.
    panel->setAutoFillBackground(true);
    // Created without a parent: addLayout() below hands it to the panel's layout, which then owns
    // it.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(first);
    buttons->addWidget(second);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(6, 6, 6, 6);
    for (QWidget* w : top) box->addWidget(w);
    box->addLayout(buttons);
}

QPushButton* bottone(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void nascondi(QFrame* panel) {
    panel->hide();
    panel->lower();
}

}  // namespace

QMenu* Movimenti_PopUp(QWidget* parent, bool rigaEliminata, const PopUpComandi& comandi) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopUp"));
    QAction* elimina = menu->addAction(rigaEliminata ? QStringLiteral("&Ripristina Registrazione")
                                                     : QStringLiteral("&Elimina Registrazione"));
    QAction* cambia = menu->addAction(QStringLiteral("&Cambia Data Operazione"));
    cambia->setEnabled(!rigaEliminata);
    QAction* cerca = menu->addAction(QStringLiteral("Ricerca per &Numero di Registrazione"));
    // The callbacks are captured by copy because the menu is shown without blocking, and the
    // caller's `comandi` may be gone by the time an item is chosen.
    QObject::connect(elimina, &QAction::triggered, menu, [f = comandi.elimina] { if (f) f(); });
    QObject::connect(cambia, &QAction::triggered, menu, [f = comandi.cambiaData] { if (f) f(); });
    QObject::connect(cerca, &QAction::triggered, menu, [f = comandi.cerca] { if (f) f(); });
    return menu;
}

QPoint posizionePannello(const grid::DataGrid& grid, int row, int altezza, const QWidget* parent) {
    // Just right of the four date columns as laid out, whatever the grid's scroll; the top
    // on the row's top.
    int left = 0;
    // A grid with fewer than four columns is summed only as far as it goes.
    for (int c = 0; c < kColonneData && c < grid.model()->columnCount(); ++c) left += grid.columnWidth(c);
    // A negative row, as when the grid has no current one, is placed as row 0.
    const int top = grid.rowViewportPosition(std::max(row, 0));
    const int rowHeight = grid.rowHeight(std::max(row, 0));
    QPoint at = grid.viewport()->mapTo(parent, QPoint(left, top));
    const int gridBottom = grid.mapTo(parent, QPoint(0, grid.height())).y();
    // Opening upward lines up the two bottoms. With the row's top at 300, a row height of 20, a
    // panel of 200 and the grid's bottom at 400, 300 + 200 passes 400, so the top moves up by 180
    // to 120 and the panel ends at 320, where the row ends.
    if (at.y() + altezza > gridBottom) at.ry() -= altezza - rowHeight;
    return at;
}

PannelloCambiaData::PannelloCambiaData(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame1"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setDateRange(toQDate(schema::kFirstAcceptedDate), toQDate(schema::kLastAcceptedDate));
    MonthView1->setLocale(QLocale(QLocale::Italian, QLocale::Italy));  // as the month picker's calendar
    MonthView1->setGridVisible(true);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    datepicker::nameMonthArrows(*MonthView1);
    cmdDataContabileOK = bottone(QStringLiteral("&Registra"), "cmdDataContabileOK", this);
    cmdDataContabileAnnulla = bottone(QStringLiteral("&Annulla"), "cmdDataContabileAnnulla", this);
    commitstep::leavesTyped(cmdDataContabileAnnulla);
    componi(this, {MonthView1}, cmdDataContabileOK, cmdDataContabileAnnulla);
    adjustSize();
    // An explicit hide keeps the panel out of sight when the parent window is shown; otherwise Qt
    // would show it along with its parent.
    hide();
    connect(cmdDataContabileOK, &QPushButton::clicked, this, [this] {
        const vb::Date data = fromQDate(MonthView1->selectedDate());
        // Read at the click, so the owner may set or replace `registra` after construction. The
        // panel is still open while it runs.
        if (registra) registra(data);
        chiudi();
    });
    connect(cmdDataContabileAnnulla, &QPushButton::clicked, this, [this] { chiudi(); });
}

void PannelloCambiaData::apri(const grid::DataGrid& grid, int row, vb::Date data) {
    // The size must be settled first, since height() decides whether the panel opens downward or
    // upward.
    adjustSize();
    apri(posizionePannello(grid, row, height(), parentWidget()), data);
}

void PannelloCambiaData::apri(QPoint at, std::optional<vb::Date> data) {
    adjustSize();
    move(at);
    // A date beyond either bound selects the nearest accepted day.
    if (data)
        MonthView1->setSelectedDate(toQDate(std::clamp(*data, schema::kFirstAcceptedDate, schema::kLastAcceptedDate)));
    show();
    // chiudi() lowered the panel beneath its siblings, so each opening has to bring it back to the
    // front.
    raise();
    // With the focus here, a stray Space right after opening cancels instead of registering a
    // date.
    cmdDataContabileAnnulla->setFocus();
}

void PannelloCambiaData::chiudi() { nascondi(this); }

PannelloRicerca::PannelloRicerca(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame2"));
    lblNumeroRegistrazione = new QLabel(QStringLiteral("Numero di Registrazione"), this);
    txtNumeroRegistrazione = new QLineEdit(this);
    txtNumeroRegistrazione->setObjectName(QStringLiteral("txtNumeroRegistrazione"));
    txtNumeroRegistrazione->setAlignment(Qt::AlignRight);
    QFont f = txtNumeroRegistrazione->font();
    f.setPointSize(12);
    txtNumeroRegistrazione->setFont(f);
    txtNumeroRegistrazione->installEventFilter(this);
    cmdCerca = bottone(QStringLiteral("&Cerca"), "cmdCerca", this);
    cmdNumeroRegistrazioneAnnulla = bottone(QStringLiteral("&Annulla"), "cmdNumeroRegistrazioneAnnulla", this);
    commitstep::leavesTyped(cmdNumeroRegistrazioneAnnulla);
    componi(this, {lblNumeroRegistrazione, txtNumeroRegistrazione}, cmdCerca, cmdNumeroRegistrazioneAnnulla);
    setMinimumWidth(220);
    adjustSize();
    hide();
    // The default asks for the open account at each search rather than keeping a connection. With
    // no account open it returns nothing, which cerca() reports as a number not found.
    trova = [](long long numero) -> std::optional<vb::Date> {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) return std::nullopt;
        return Movimenti_Cerca(*conto, numero);
    };
    connect(cmdCerca, &QPushButton::clicked, this, [this] { cerca(); });
    connect(cmdNumeroRegistrazioneAnnulla, &QPushButton::clicked, this, [this] { chiudi(); });
}

void PannelloRicerca::apri(const grid::DataGrid& grid, int row, long long numero) {
    adjustSize();
    move(posizionePannello(grid, row, height(), parentWidget()));
    txtNumeroRegistrazione->setText(QString::number(numero));
    txtNumeroRegistrazione->selectAll();
    show();
    raise();
    txtNumeroRegistrazione->setFocus();
}

void PannelloRicerca::chiudi() { nascondi(this); }

bool PannelloRicerca::cerca() {
    const long long numero = numeroRegistrazione(txtNumeroRegistrazione->text());
    std::optional<vb::Date> data;
    // Only the lookup is guarded: an error raised by `vai` further down is not swallowed here.
    try {
        if (trova) data = trova(numero);
    } catch (const vb::Error&) {
        return false;  // a failed search says nothing and leaves the panel as it is
    }
    if (!data) {
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione !!\r\nRegistrazione Numero %1 Inesistente").arg(numero));
        txtNumeroRegistrazione->setFocus();
        txtNumeroRegistrazione->selectAll();
        return false;
    }
    // Found: the panel closes once the window has gone to it, also when the save prompt
    // kept the month shown.
    if (vai) vai(numero, *data);
    chiudi();
    return true;
}

bool PannelloRicerca::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtNumeroRegistrazione && event->type() == QEvent::FocusOut && isVisible()) {
        // Leaving the box for another control of the window with no usable number runs the
        // search (and its not-found box), unless the focus goes to the panel's own buttons:
        // "&Annulla" never validates and "&Cerca" searches anyway. Another window taking the
        // focus (the not-found box itself among them) validates nothing.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when FocusOut is delivered, so this is the control
        // gaining it, or null when none does.
        const QWidget* to = QApplication::focusWidget();
        const QString text = txtNumeroRegistrazione->text();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            to != cmdNumeroRegistrazioneAnnulla && to != cmdCerca && to != nullptr && window()->isAncestorOf(to) &&
            !(vb::IsNumeric(text) && vb::Val(text) > 0))
            QTimer::singleShot(0, this, [this] {
                // Run from the event loop, once the focus change is complete, because cerca() may
                // open a message box and move the focus itself. The panel may have been closed in
                // the meantime, and then nothing is searched.
                if (isVisible()) cerca();
            });
    }
    if (watched == txtNumeroRegistrazione && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are separate key codes in Qt. The key is consumed whatever
        // the search gave, so it does not travel on to the window.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cerca();
            return true;
        }
        if (key == Qt::Key_Escape) {
            chiudi();
            return true;
        }
    }
    // A focus-out is never consumed: the line edit must still receive it to end its own focus
    // state.
    return QFrame::eventFilter(watched, event);
}

QMenu* Movimenti_TastoDestro(PannelloCambiaData& pannello, bool rigaEliminata, const PopUpComandi& comandi,
                             QWidget* parent, QPoint globalPos) {
    if (pannello.isVisible()) {
        pannello.chiudi();
        return nullptr;
    }
    QMenu* menu = Movimenti_PopUp(parent, rigaEliminata, comandi);
    // The menu is a child of `parent`, so without this each right click would leave another one
    // alive until the parent is destroyed. The returned pointer is therefore good only until the
    // menu closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, unlike exec(), so the chosen command runs after this function has
    // returned.
    menu->popup(globalPos);
    return menu;
}

}  // namespace movimenti
