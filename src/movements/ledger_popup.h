#pragma once

// The ledger grid's pop-up menu and its two panels, which float over the grid at the
// current row: the date-change panel (a month calendar, "&Registra", "&Annulla") and
// the search panel ("Numero di Registrazione", "&Cerca", "&Annulla"). The ledger window
// creates both panels once, as children of the window, and calls Movimenti_TastoDestro
// on a right click in its grid while the grid is editable.

#include "platform/vb.h"

#include <QFrame>

#include <functional>
#include <optional>

class QCalendarWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace grid {
class DataGrid;
}

namespace movimenti {

// The commands of the menu.
struct PopUpComandi {
    std::function<void()> elimina;     // "&Elimina/&Ripristina Registrazione": the deletion toggle
    std::function<void()> cambiaData;  // "&Cambia Data Operazione": open the date panel
    std::function<void()> cerca;       // "Ricerca per &Numero di Registrazione": open the search panel
};

// The menu for the current row: item 0 "&Ripristina Registrazione" on a row marked
// deleted, else "&Elimina Registrazione"; item 1 "&Cambia Data Operazione", disabled on
// a deleted row; item 2 "Ricerca per &Numero di Registrazione". Owned by parent.
QMenu* Movimenti_PopUp(QWidget* parent, bool rigaEliminata, const PopUpComandi& comandi);

// Where a panel of this height opens at a row of the grid, in the coordinates of the
// panel's parent: just right of the four date columns, its top on the row's top; when
// it would pass the grid's bottom it opens upward, its bottom on the row's bottom.
QPoint posizionePannello(const grid::DataGrid& grid, int row, int altezza, const QWidget* parent);

// The date-change panel. apri() places it at the row, sets the calendar to the row's
// booking date (within the accepted range only) and gives "&Annulla" the focus.
// "&Registra" calls registra with the calendar's date, then hides the panel; "&Annulla"
// only hides it.
class PannelloCambiaData : public QFrame {
    Q_OBJECT
public:
    explicit PannelloCambiaData(QWidget* parent);
    void apri(const grid::DataGrid& grid, int row, vb::Date data);
    // Opens it with its top-left corner at `at` (parent coordinates), the calendar on
    // `data` when given, else on the date it showed last.
    void apri(QPoint at, std::optional<vb::Date> data);
    void chiudi();

    std::function<void(vb::Date)> registra;

    QCalendarWidget* calendario() const { return MonthView1; }
    QPushButton* registraButton() const { return cmdDataContabileOK; }
    QPushButton* annullaButton() const { return cmdDataContabileAnnulla; }

private:
    QCalendarWidget* MonthView1;
    QPushButton* cmdDataContabileOK;
    QPushButton* cmdDataContabileAnnulla;
};

// The search panel. apri() places it at the row with the row's number selected in the
// box. "&Cerca" and Enter look the number up (numeroRegistrazione of the text): when no
// movement has it, the box "Registrazione Numero n Inesistente" shows and the panel
// stays open with the focus in the box; otherwise vai(number, booking date) moves the
// window to it and the panel hides; a search that fails shows nothing and the panel
// stays. Esc and "&Annulla" hide it.
// Leaving the box for another control with a text that is not a number above 0 runs
// the search too, so the not-found box shows and the focus comes back.
class PannelloRicerca : public QFrame {
    Q_OBJECT
public:
    explicit PannelloRicerca(QWidget* parent);
    void apri(const grid::DataGrid& grid, int row, long long numero);
    void chiudi();
    // Runs the search as "&Cerca" does; true when the movement was found and shown.
    bool cerca();

    // The booking date of a registration number, nothing when none (Movimenti_Cerca on
    // the open account by default).
    std::function<std::optional<vb::Date>(long long)> trova;
    std::function<void(long long numero, vb::Date data)> vai;

    QLineEdit* box() const { return txtNumeroRegistrazione; }
    QPushButton* cercaButton() const { return cmdCerca; }
    QPushButton* annullaButton() const { return cmdNumeroRegistrazioneAnnulla; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblNumeroRegistrazione;
    QLineEdit* txtNumeroRegistrazione;
    QPushButton* cmdCerca;
    QPushButton* cmdNumeroRegistrazioneAnnulla;
};

// The grid's right click: closes the date panel when it is open (and shows nothing);
// otherwise shows the menu for the row at the global position. Returns the menu shown
// (deleted when closed), nullptr when the panel was closed instead.
QMenu* Movimenti_TastoDestro(PannelloCambiaData& pannello, bool rigaEliminata, const PopUpComandi& comandi,
                             QWidget* parent, QPoint globalPos);

}  // namespace movimenti
