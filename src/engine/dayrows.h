#pragma once

// The day rows of the interest elaboration (WorkAreaGiorni): one row per date with its
// day totals, balance, value days, numbers and banded interest, then a total row.
// The run computes on typed rows (DayRow) and hands the result over as a work area
// with the 86 fields below, in this order: grids and reports bind them by name.
//
// Units: VE fields Euro, VL fields Lire (each written as the conversion of its Euro
// twin, except the band limits loaded from a rate table and the running Lire net
// numbers); P fields percent a year. XXX_VETotali and XXX_VESaldi are signed (credit
// positive); totals, numbers, interest and limits are positive.

#include "platform/vb.h"
#include "platform/workarea.h"

#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace engine {

namespace Day {
enum Field : int {
    XXX_DataValuta = 0,  // Text(10): the row's date (value or booking date); "TOTALE"
    XXX_VLTotali,
    XXX_VETotali,  // net movements of the day: credits minus debits
    XXX_VLSaldi,
    XXX_VESaldi,  // balance after the day's last movement
    XXX_Giorni,   // Int64: value days for which the balance stands
    XXX_VLNumeriD,
    XXX_VENumeriD,
    XXX_VLNumeriC,
    XXX_VENumeriC,
    XXX_VLNumeriDFF,
    XXX_VENumeriDFF,
    XXX_PInteresseD,  // debit rate in force (band 1)
    XXX_PInteresseC,  // credit rate in force (band 1)
    XXX_PInteresseDFF,
    XXX_VLFido,
    XXX_VEFido,
    XXX_VLInteresseD,
    XXX_VEInteresseD,
    XXX_VLInteresseC,
    XXX_VEInteresseC,
    XXX_VLInteresseDFF,
    XXX_VEInteresseDFF,
    FirstBandField,  // XXX_PInteresseC1: 4 credit bands then 4 debit bands, 7 fields each
    XXX_VLNumeriS = FirstBandField + 56,
    XXX_VENumeriS,       // running net numbers: credit minus debit up to the row
    XXX_DataOperazione,  // Text(10): the other date of the day's last movement
    XXX_VLTotaliD,
    XXX_VETotaliD,
    XXX_VLTotaliC,
    XXX_VETotaliC,
    FieldCount
};
static_assert(FieldCount == 86);

// The seven fields of a band, in their order within the band.
enum class Stem : int { PInteresse = 0, VLInteresse, VEInteresse, VLLimite, VELimite, VLNumeri, VENumeri };

// Index of stem + side + band ("XXX_VELimite", 'C', 1 -> XXX_VELimiteC1); band 1..4.
constexpr int band(Stem stem, QChar side, int k) {
    return FirstBandField + ((side == u'D' ? 4 : 0) + (k - 1)) * 7 + static_cast<int>(stem);
}

// Field name by index, as the work area and its readers know it.
QString name(int field);

// Name of the band field `offset` places after the first one (0 -> "XXX_PInteresseC1"):
// 4 credit bands then 4 debit bands, 7 stems each. Shared by every day-row layout.
QString bandName(int offset);
}  // namespace Day

// A new, empty work area with the 86 day-row fields in order; a row added to it holds 0
// in every numeric field and an empty text in both date fields until written.
std::shared_ptr<wa::WorkArea> CreaWorkArea();

// One day row while the run computes. Numeric fields are indexed by Day::Field (the
// two text fields and XXX_Giorni have members of their own).
struct DayRow {
    vb::Date date;            // XXX_DataValuta
    QString dataOperazione;   // XXX_DataOperazione: empty on a day without movements
    long long giorni = 0;     // XXX_Giorni
    std::array<double, Day::FieldCount> v{};
    // A balance stands on this row: a day with movements, the closing row, or a day
    // given the balance in force. Tracked apart from the balance, which may be 0.
    bool hasBalance = false;
    bool isTotal = false;  // the total row: both date fields read "TOTALE"

    double& operator[](int field) { return v[field]; }
    double operator[](int field) const { return v[field]; }
};

// The text a date field holds: day/month/year, two, two and four digits.
QString dayText(vb::Date d);

// Appends the rows to the work area in order (the total row with "TOTALE" in both
// date fields) and leaves it on its first row.
void writeDayRows(const std::vector<DayRow>& rows, wa::WorkArea& area);

}  // namespace engine
