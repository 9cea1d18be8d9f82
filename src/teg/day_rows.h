#pragma once

// The day rows of a TEG pass (WorkAreaGiorniTEG): one row per calendar day of the
// pass's period with the day's totals, balance and, once the later steps have run,
// rates, value days, numbers and interest by band, withholding and capitalisation; a
// numbers pass then appends the "TOTALI" row. Passes compute on typed rows
// (GiornoTEG) and hand them over as a work area with the 97 fields below, in order.
//
// Units: VE fields Euro, VL fields Lire (the conversion of the Euro twin, never summed
// on their own), P fields percent a year. Balances and day totals are signed, credit
// positive; numbers, interest and limits are positive.

#include "engine/progress.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QChar>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace teg {

namespace G {
enum Field : int {
    XXX_DataValuta = 0,  // Text(10): the row's day; "TOTALI" on the totals row
    XXX_VLTotali,
    XXX_VETotali,  // net of the day's movements: credits minus debits
    XXX_VLSaldiNC,
    XXX_VESaldiNC,  // totals row: the balance without the capitalised interest
    XXX_VLInteressi,
    XXX_VEInteressi,
    XXX_VLInteressiCap,  // Text(18): capitalised interest as display text; may be empty
    XXX_VEInteressiCap,
    XXX_VLSaldi,
    XXX_VESaldi,  // balance after the day's movements
    XXX_Giorni,   // Int64: value days
    XXX_VLNumeriD,
    XXX_VENumeriD,
    XXX_VLNumeriC,
    XXX_VENumeriC,
    XXX_PInteresseD,  // Single
    XXX_PInteresseC,  // Single
    XXX_VLInteresseD,
    XXX_VEInteresseD,
    XXX_VLInteresseC,
    XXX_VEInteresseC,
    XXX_VLNumeriA,
    XXX_VENumeriA,
    XXX_VLRitenuta,
    XXX_VERitenuta,  // withholding on the interest capitalised on the row
    FirstBandField,  // XXX_PInteresseC1: 4 credit bands then 4 debit bands, 7 fields each
    XXX_VLNumeriS = FirstBandField + 56,
    XXX_VENumeriS,       // running net numbers: credit minus debit
    XXX_DataOperazione,  // Text(10): the other date of the day's last movement
    XXX_VLTotaliD,
    XXX_VETotaliD,
    XXX_VLTotaliC,
    XXX_VETotaliC,
    XXX_GiornoSeriale,    // Int64
    XXX_IDTabellaTassiC,  // Int64, unused
    TabellaTassiC,        // Text(32), unused
    XXX_IDTabellaTassiD,  // Int64, unused
    TabellaTassiD,        // Text(32), unused
    XXX_Capitalizzazione,  // Int32: 1 on a day that closes a capitalisation period
    XXX_Operazioni,        // Int32: the day's movements of sign "D" or "A"
    XXX_GiorniAnno,        // Int32
    FieldCount
};
static_assert(FieldCount == 97);

// The seven fields of a band, in their order within the band.
enum class Stem : int { PInteresse = 0, VLInteresse, VEInteresse, VLLimite, VELimite, VLNumeri, VENumeri };

// Index of stem + side + band ("XXX_VELimite", 'D', 2 -> XXX_VELimiteD2); band 1..4.
constexpr int band(Stem stem, QChar side, int k) {
    return FirstBandField + ((side == u'D' ? 4 : 0) + (k - 1)) * 7 + static_cast<int>(stem);
}

QString name(int field);
}  // namespace G

// One day row while a pass computes. Numeric fields (integers included) sit in v by
// G::Field; the texts have members of their own.
struct GiornoTEG {
    vb::Date date;                          // XXX_DataValuta
    bool isTotal = false;                   // the "TOTALI" row
    std::optional<vb::Date> dataOperazione;  // empty on a day without movements
    QString vlInteressiCap, veInteressiCap;  // empty where nothing was capitalised
    std::array<double, G::FieldCount> v{};
    // A balance stands on this row: a day with movements, or one given the balance in
    // force. Tracked apart from the balance, which may be 0.
    bool hasBalance = false;

    double& operator[](int field) { return v[field]; }
    double operator[](int field) const { return v[field]; }
};
using GiorniTEG = std::vector<GiornoTEG>;

// A new, empty work area with the 97 fields in order.
wa::WorkArea WorkAreaGiorniTEG();
// Appends the rows in order and leaves the work area on its first row.
void writeGiorniTEG(const GiorniTEG& rows, wa::WorkArea& area);

enum class DateBasis { Booking = 0, Value = 1 };

// A movement as the passes read it: only the extraction's fields they use, typed, so
// that a pass walks a small array instead of the work area's columns. Null reads as the
// work area reads it (0), with flags where a Null matters.
struct MovimentoTEG {
    vb::Date contabile, valuta;  // DataRuriridomento, MvB_DataValuta
    int tipo = 0;                // MvB_TipoOperazione as stored
    bool contabileNull : 1 = true, valutaNull : 1 = true, tipoNull : 1 = true, veNull : 1 = true;
    char segno = 0;  // 'D' or 'A' for those exact signs, 0 for any other
    double ve = 0, vl = 0;  // MvB_VEImporto, MvB_VLImporto

    vb::Date date(DateBasis b) const { return b == DateBasis::Value ? valuta : contabile; }
    bool dateNull(DateBasis b) const { return b == DateBasis::Value ? valutaNull : contabileNull; }
};
// One row of the extraction's layout.
MovimentoTEG movimentoTEG(const wa::RowRef& m);
// A pass's movements, in the order of its basis date.
using MovimentiPassaggio = std::span<const MovimentoTEG* const>;
// The visible rows of a work area in the extraction's layout, typed, in its order.
struct MovimentiVisibili {
    explicit MovimentiVisibili(const wa::WorkArea& rstMovimenti);
    MovimentiVisibili(const MovimentiVisibili&) = delete;
    MovimentiVisibili& operator=(const MovimentiVisibili&) = delete;
    std::vector<MovimentoTEG> rows;
    std::vector<const MovimentoTEG*> view;  // into rows
};

struct SaldiResult {
    GiorniTEG rows;
    int count = 0;  // rows built; 0 after an error or a cancel request (the rows stay)
};

// Builds the day rows from the visible movements of rstMovimenti (the extraction's
// layout, sorted by the basis date): one row per calendar day from the first movement
// to the pass's last day `al` (or the last movement, when later), each movement of sign
// "D" or "A" added on its day, the running Euro balance on every day with movements.
// The last row is the closing row: it carries the balance in force and its 1 day, so
// that the balance counts to the end of the period as the period's days do. No movement
// shows the standard error box, ending on "Elaborazione Saldi" with no line break; a
// cancel request stops applying movements without a box. `storage` lends the memory of an earlier pass's rows (they
// are discarded), so that the passes of a run do not fault in fresh pages for every
// calendar.
SaldiResult TEG_SaldiGiornalieri(const wa::WorkArea& rstMovimenti, DateBasis basis, vb::Date al, bool bAnnoCivile,
                                 engine::ProgressSink& progress, prompt::Prompt& prompt, GiorniTEG storage = {});
// The same from a pass's typed movements; `operazione` words the error box for a caller
// whose day table is a step of its own (the quarterly run's, whose box closes with a
// line break: `aCapo`).
SaldiResult TEG_SaldiGiornalieri(MovimentiPassaggio movimenti, DateBasis basis, vb::Date al, bool bAnnoCivile,
                                 engine::ProgressSink& progress, prompt::Prompt& prompt, GiorniTEG storage = {},
                                 const QString& operazione = QStringLiteral("Elaborazione Saldi"), bool aCapo = false);

}  // namespace teg
