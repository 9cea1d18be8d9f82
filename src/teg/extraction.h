#pragma once

// The TEG analysis's own copy of the account's movements: every movement of the
// account, whatever its date and type, in MvB_ID order, each complex closing movement
// (type 8) replaced by its components (quarterly charges 19, CMS 7, debit and credit
// interest 2). A pass then narrows the copy to a period and a set of types.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "teg/day_rows.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace teg {

// The complex movement's fields the components copy.
struct MovimentoComplesso {
    long long mvbId = 0;
    vb::Date booked, value;
    bool operazione = false;
    long long causale = 0;
    double veImporto = 0;  // the movement's total in Euro
};

// Appends the non-zero components and returns how many. Components adding up to more
// than the total (beyond 0.10 Euro, absolute values) are warned, in Euro. The breakdown's
// reading raises its error (a field the reader refuses: "Dettaglio n. ..."), for the
// extraction to stop on; an error after it shows the standard box ("Estrazione Movimenti
// Complessi") with the normal pointer, which the extraction then keeps, and returns the
// rows appended (the components before the one that failed).
int TEG_MovimentiComplessi(db::Connection& conto, const MovimentoComplesso& m, wa::WorkArea& rstMovimenti,
                           prompt::Prompt& prompt, engine::ProgressSink& progress = engine::noProgress(),
                           const QString& formatoEuro = QStringLiteral("#,##0.00"));

// The extraction's fields of a row that the passes do not read, kept so that the work
// area can be written from the typed copy when something asks for it.
struct AltriCampi {
    long long mvbId = 0, causale = 0;
    bool operazione : 1 = false;
    bool vlNull : 1 = false, segnoNull : 1 = false;
    bool componente : 1 = false;  // a component of a complex closing movement
};

// The whole copy typed once for the passes, with its order by each date: Null first,
// equal dates in stored order, as TEG_FiltraMovimenti sorts.
struct MovimentiTEG {
    std::vector<MovimentoTEG> rows;           // stored order
    std::array<std::vector<int>, 2> perData;  // indexes into rows, by DateBasis
    // Beside rows when the extraction made the copy (empty when read from a work area):
    std::vector<AltriCampi> altri;
    std::vector<std::pair<int, QString>> altriSegni;  // signs other than "D" and "A", by row
    // The earliest and the latest booking or value date of every movement read, a
    // complex one included whatever its components (it may have none).
    std::optional<std::pair<vb::Date, vb::Date>> limiti;
};

struct EstrazioneTEG {
    wa::WorkArea rstMovimenti;
    int count = 0;  // movements read plus component rows; 0 when empty, cancelled or failed
    std::shared_ptr<const MovimentiTEG> movimenti;  // rstMovimenti typed; only when count > 0
};

EstrazioneTEG TEG_EstraiMovimenti(db::Connection& conto, engine::ProgressSink& progress, prompt::Prompt& prompt);
// The same without the work area: the typed copy only, from which movimentiArea writes
// the work area. The rows read before a cancel stay (count 0); after a failure's box
// (a date absent, no date or outside the accepted range, an amount or another value that
// cannot be read) there are none.
std::shared_ptr<const MovimentiTEG> TEG_EstraiMovimentiTipizzati(db::Connection& conto,
                                                                 engine::ProgressSink& progress,
                                                                 prompt::Prompt& prompt, int* count = nullptr);
// The extraction's work area written from its typed copy: the same rows and values, in
// stored order, kept sorted for the filters.
wa::WorkArea movimentiArea(const MovimentiTEG& movimenti);

// Sets the view of rstMovimenti: the types whose mask character is "0" among 1-7 and 19
// (a stored type 0 is type 1), the basis date within [dal, al], ascending by that date
// (same-date rows in extraction order). Always from the whole copy.
bool TEG_FiltraMovimenti(wa::WorkArea& rstMovimenti, vb::Date dal, vb::Date al, const QString& mask, DateBasis basis);

// True when the mask keeps the movement type under the filter's rule.
bool tipoTEGIncluso(const QString& mask, int tipo);

// The typed copy of all stored rows of rstMovimenti, whatever its view.
MovimentiTEG movimentiTEG(const wa::WorkArea& rstMovimenti);

// The movements TEG_FiltraMovimenti would leave visible, in its order, into `out`.
void filtraMovimenti(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al, const QString& mask, DateBasis basis,
                     std::vector<const MovimentoTEG*>& out);

}  // namespace teg
