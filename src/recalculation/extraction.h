#pragma once

// The movements a recalculation runs on (rstMovimenti): the account's movements of the
// types the mask keeps, each placed at the date of its side's basis (value or booking
// date), with a complex closing movement replaced by its parts.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>
#include <optional>

namespace recalc {

// Fields the recalculation appends behind the movement layout of engine/movements.h.
namespace MovR {
enum Field : int {
    DataRiferimento = 15,  // Date: the booking date, never exchanged
    MvB_DareAvere,         // Int64: not written
};
}

// Date basis of a side: 1 value date, 2 (or anything else) booking date.
inline constexpr int kDataValuta = 1;

// An empty movement work area of the recalculation's layout.
wa::WorkArea WorkAreaMovimentiRicalcolo();

struct Estrazione {
    std::shared_ptr<wa::WorkArea> rstMovimenti;
    int count = 0;  // movements read plus part rows; 0: none, or the extraction failed
    bool failed = false;  // the error box is shown: the run stops without another
};

// The movements of the types whose mask character (positions 1-8; type 0 reads as 1) is
// "0", sorted by the date that counts and MvB_ID. Those that count after `al` are left
// out (a split complex movement by its booking date, where its parts stand); earlier ones
// build the opening balance. Parts of a complex movement: quarterly
// charges (position 19) and CMS (position 7) take part, signed by their Euro amount;
// its debit and credit interest are kept and never take part. A failure shows the
// standard error box and gives count 0 (failed): so does a movement whose booking or
// value date is absent, no date or outside the accepted range, or whose amount is no
// number (schema/record_fields.h). A mask keeping none of the types 1-8 gets the database's
// refusal of the empty condition in that box and count 0, not failed: the run then ends
// as for an account without movements.
Estrazione RIC_Movimenti_Estrai(db::Connection& conto, vb::Date al, const QString& mask, int nBaseDebito,
                                int nBaseCredito, engine::ProgressSink& progress, prompt::Prompt& prompt);

}  // namespace recalc
