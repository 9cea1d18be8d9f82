#pragma once

// The keyboard entry of dated band rows (a date split into day, month and year cells,
// then bands of rate, CMS percentage and an upper limit held in Euro and in Lire), as a
// grid of rate rows or of CMS bands checks it. Headless: it sees the current row through
// BandCells and asks through the prompt interface, so it is tested without a window.
//
// Conventions: a limit of 0 closes the bands (the last band in use has limit 0 and the
// bands after it are empty); each non-zero limit must rise over the previous band's in
// the same currency, band 1's has no lower bound. Typing a limit writes its twin in the
// other currency unrounded (the cell shows it through its mask) and remembers which
// side was typed, so the save derives the twin from that side only.

#include "platform/prompt.h"
#include "platform/vb.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace schema {
struct Campo;
}

namespace bandrows {

// Where the cells of a row stand, by grid column. A cell a grid lacks is -1.
struct BandLayout {
    int dateColumn = 0, dayColumn = 1, monthColumn = 2, yearColumn = 3;
    int firstBandColumn = 4;
    int cellsPerBand = 4;
    int bands = 4;
    // Offsets within a band.
    int rate = 0, cms = 1, euro = 2, lire = 3;
    // A rate grid asks before accepting a rate below the previous band's.
    bool fallingRateQuestion = true;
    // Accepted years (inclusive); none: any year.
    std::optional<int> minYear, maxYear;
    // The stored field the composed date goes to: a day its declaration refuses is
    // refused at typing, in the words its readers use (schema::Campo_Rifiuto). None: any day.
    const schema::Campo* campo = nullptr;
    // The grid's own texts: the rate range error, the question on a row without rates
    // and the operations named by the error boxes of the row check and of the zeroing.
    QString rateError = QStringLiteral("Errore nel Tasso Immesso");
    QString noRate = QStringLiteral("Nessun Tasso definito");
    QString confirmZero = QStringLiteral("Conferma il Tasso=0?");
    QString checkOperation = QStringLiteral("Controllo Riga Tassi");
    QString clearOperation = QStringLiteral("Azzeramento Riga Tassi");
    // The title of the check's boxes.
    QString title = QStringLiteral("VOR");
    // The error boxes of the check and of the zeroing end on their operation, with no
    // line break after it (the CMS grid's), or with the standard one.
    bool unbrokenBoxes = false;

    int column(int band, int offset) const { return offset < 0 ? -1 : firstBandColumn + cellsPerBand * band + offset; }
    // The band (0-based) and offset of a column, or band -1.
    std::pair<int, int> cellOf(int column) const;
};

// The layout of the rate rows grid: columns 0-3 the date, then four bands of rate, CMS,
// Euro limit and Lire limit; column 20 the row state.
BandLayout rateRowsLayout();
// The layout of the CMS band grid: columns 0-3 the date, then four bands of rate, Euro
// limit and Lire limit (no CMS cell, no falling-rate question); column 16 the row state.
BandLayout cmsRowsLayout();

enum class Side { None = 0, Euro = 1, Lire = 2 };

// The current row of the grid: cell texts as shown (the current cell with what is typed).
class BandCells {
public:
    virtual ~BandCells() = default;
    virtual QString text(int column) const = 0;
    virtual void setText(int column, const QString& text) = 0;
    // A limit written into a cell unrounded (the twin of a typed limit, a cleared cell).
    virtual void setAmount(int column, double value) = 0;
    virtual bool visible(int column) const = 0;
    // The user typed the limit of `band` on that side; the row counts as typed.
    virtual void limitTyped(int band, Side side) = 0;
    virtual void rowTyped() = 0;
};

// What a row's bands hold, the template a new row is filled from.
struct BandValues {
    std::array<float, 4> rate{}, cms{};
    std::array<double, 4> euro{}, lire{};
};

enum class CellVerdict { Accept, Refuse };
struct CellCheck {
    CellVerdict verdict = CellVerdict::Accept;
    int column = -1;  // the cell to make current when it is not the one left (-1: stay)
};

class BandRowChecker {
public:
    // beep: the warning sound a refused date part makes before its box (empty: the
    // application's).
    BandRowChecker(BandLayout layout, prompt::Prompt& prompt, std::function<void()> beep = {});

    const BandLayout& layout() const { return m_layout; }

    // The check made whenever the grid leaves `column` of the current row, edited or not.
    // `edited`: the user changed the cell since it became current; only then a limit
    // moves its twin and counts as typed.
    CellCheck leaveCell(int column, BandCells& cells, bool edited) const;

    // Zeroes every band cell after `column` (the row state and date cells are left alone).
    // A failing cell shows the standard box and stops there; false then.
    bool clearAfter(int column, BandCells& cells) const;

    // 0 the bands fit; 1 no band has a rate; 2 a limit and the next band's rate disagree
    // (the last band with a rate must have limit 0 and every band before it a limit).
    int checkRow(const BandCells& cells, bool lire) const;

    // Enter on `column`. Completes the row when the column is the first rate while band
    // 1's limits are hidden, or a limit column showing 0: clears after it, takes the row's
    // date, checks the row and asks. On acceptance the caller copies the row's bands,
    // moves on and puts the cursor on the day; when not handled the key goes to the grid.
    struct Completion {
        bool handled = false;
        bool accepted = false;
        std::optional<vb::Date> date;  // the row's date, the one a new row follows
    };
    Completion complete(int column, BandCells& cells, bool lire) const;

    // The date of a row appended after `remembered` (the last completed row): one month
    // later, the day clipped to that month's length; 1 January of `today`'s year for the
    // first row of an empty table.
    static vb::Date nextRowDate(bool empty, std::optional<vb::Date> remembered, vb::Date today);

private:
    void error(const QStringList& lines) const;
    // The warning sound, then the box.
    void warning(const QStringList& lines) const;
    bool readNumber(BandCells& cells, int column, double& value) const;

    BandLayout m_layout;
    prompt::Prompt& m_prompt;
    std::function<void()> m_beep;
};

}  // namespace bandrows
