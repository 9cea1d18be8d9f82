/*
 * Spreads a balance over up to four rate bands and writes the resulting numbers and interest into
 * a row. The arithmetic sits in one function that knows nothing of rows; a shared template reads
 * the terms, calls it and writes the result through a small accessor. One accessor serves work
 * areas, whose fields are found by name, the other the typed day row, whose positions are fixed.
 */
#include "engine/bands.h"

#include "platform/currency.h"

#include <cmath>

namespace engine {

BandSplit splitIntoBands(double balance, long long days, double divisor, int yearLength,
                         const BandTerms& terms) {
    BandSplit s;
    const double a = std::fabs(balance);
    const double g = static_cast<double>(days);
    double previous = 0;
    for (int k = 0; k < 4; ++k) {
        const double limit = terms.limit[k];
        // `previous` is the limit of the band before, so each band takes only its own slice. A
        // balance of -2500 with limits 1000, 2000 and 0 gives parts of 1000, 1000 and 500, the
        // third band being the open one.
        const double part = (a > limit && limit > 0) ? limit - previous : a - previous;
        // Written as a negation so that a NaN part ends the walk as well. A balance of 0 stops at
        // the first band and leaves `reached` at 0.
        if (!(part > 0)) break;
        s.part[k] = part;
        s.numbers[k] = divisor != 0 ? g * part / divisor : 0.0;
        // 1000 Euro for 90 days at 5 percent with divisor 1000 and a year of 365 give numbers of
        // 90 and interest of 90 x 5 x 1000 / 100 / 365 = 12.33. A zero divisor makes the numbers
        // 0, and so the interest too.
        s.interest[k] = yearLength != 0 ? s.numbers[k] * terms.rate[k] * divisor / 100.0 / yearLength : 0.0;
        s.reached = k + 1;
        previous = limit;
        if (limit == 0) {
            s.openBand = k;
            break;
        }
    }
    return s;
}

namespace {

// Where one side's band fields sit in a row; -1 for a field the row does not carry.
struct SideFields {
    int balance = -1, days = -1;
    int veNumeri = -1, vlNumeri = -1, veInteresse = -1, vlInteresse = -1;
    struct Band {
        int rate = -1, veLimite = -1, vlLimite = -1, veNumeri = -1, vlNumeri = -1, veInteresse = -1,
            vlInteresse = -1;
    };
    std::array<Band, 4> bands;
};

// Reads the terms, splits, and writes the result through the row accessor: band fields
// overwritten, side totals added to band by band with their Lire twins rewritten, the
// open band's limit replaced by its part.
template <class Row>
void applyBands(Row& row, const SideFields& f, int yearLength, double divisor) {
    BandTerms terms;
    for (int k = 0; k < 4; ++k) {
        terms.rate[k] = row.get(f.bands[k].rate);
        terms.limit[k] = row.get(f.bands[k].veLimite);
    }
    const BandSplit split = splitIntoBands(row.get(f.balance), row.getDays(f.days), divisor, yearLength, terms);
    double numeri = row.get(f.veNumeri);
    double interesse = row.get(f.veInteresse);
    // Bands that were not reached keep whatever their fields held, and with none reached the side
    // totals and their Lire twins are not written either.
    for (int k = 0; k < split.reached; ++k) {
        const SideFields::Band& b = f.bands[k];
        row.set(b.veNumeri, split.numbers[k]);
        row.set(b.vlNumeri, currency::EuroInLire(split.numbers[k]));
        row.set(b.veInteresse, split.interest[k]);
        row.set(b.vlInteresse, currency::EuroInLire(split.interest[k]));
        numeri += split.numbers[k];
        row.set(f.veNumeri, numeri);
        row.set(f.vlNumeri, currency::EuroInLire(numeri));
        interesse += split.interest[k];
        row.set(f.veInteresse, interesse);
        row.set(f.vlInteresse, currency::EuroInLire(interesse));
        if (k == split.openBand) {
            row.set(b.veLimite, split.part[k]);
            row.set(b.vlLimite, currency::EuroInLire(split.part[k]));
        }
    }
}

struct WorkAreaRow {
    wa::WorkArea& area;
    // An absent or null field reads as 0, which has a meaning for limits: a band without one
    // counts as open and takes the rest of the balance.
    double get(int field) const { return (field >= 0 && !area.isNull(field)) ? area.getDouble(field) : 0.0; }
    long long getDays(int field) const { return (field >= 0 && !area.isNull(field)) ? area.getInt(field) : 0; }
    void set(int field, double v) {
        if (field >= 0) area.setDouble(field, v);
    }
};

struct TypedRow {
    DayRow& row;
    // No check for -1 is made here, unlike in WorkAreaRow, so this accessor needs a field map with
    // every position filled, as dayRowFields builds it.
    double get(int field) const { return row[field]; }
    // The days come from the row's own integer member, so the field position is ignored.
    long long getDays(int) const { return row.giorni; }
    void set(int field, double v) { row[field] = v; }
};

SideFields fieldsByName(const wa::WorkArea& area, QChar side) {
    // Band 0 stands for the side total, whose name has no digit: XXX_VENumeri with side D gives
    // XXX_VENumeriD, and with band 2 XXX_VENumeriD2.
    auto idx = [&](const char* stem, int band = 0) {
        QString name = QString::fromLatin1(stem) + side;
        if (band > 0) name += QChar(u'0' + band);
        return area.fieldIndex(name);
    };
    SideFields f;
    f.balance = area.fieldIndex(u"XXX_VESaldi");
    f.days = area.fieldIndex(u"XXX_Giorni");
    f.veNumeri = idx("XXX_VENumeri");
    f.vlNumeri = idx("XXX_VLNumeri");
    f.veInteresse = idx("XXX_VEInteresse");
    f.vlInteresse = idx("XXX_VLInteresse");
    for (int k = 1; k <= 4; ++k) {
        // The values are assigned by position, so they must follow the order in which Band
        // declares its members; a swap would compile and mix up the fields. The same holds in
        // dayRowFields.
        f.bands[k - 1] = {idx("XXX_PInteresse", k), idx("XXX_VELimite", k), idx("XXX_VLLimite", k),
                          idx("XXX_VENumeri", k),   idx("XXX_VLNumeri", k), idx("XXX_VEInteresse", k),
                          idx("XXX_VLInteresse", k)};
    }
    return f;
}

SideFields dayRowFields(QChar side) {
    using Day::Stem;
    // Any side other than C takes the debit totals, in step with the choice made in the typed
    // Fasce_Calcola.
    const bool credit = side == u'C';
    SideFields f;
    f.balance = Day::XXX_VESaldi;
    f.days = Day::XXX_Giorni;
    f.veNumeri = credit ? Day::XXX_VENumeriC : Day::XXX_VENumeriD;
    f.vlNumeri = credit ? Day::XXX_VLNumeriC : Day::XXX_VLNumeriD;
    f.veInteresse = credit ? Day::XXX_VEInteresseC : Day::XXX_VEInteresseD;
    f.vlInteresse = credit ? Day::XXX_VLInteresseC : Day::XXX_VLInteresseD;
    for (int k = 1; k <= 4; ++k) {
        f.bands[k - 1] = {Day::band(Stem::PInteresse, side, k),  Day::band(Stem::VELimite, side, k),
                          Day::band(Stem::VLLimite, side, k),    Day::band(Stem::VENumeri, side, k),
                          Day::band(Stem::VLNumeri, side, k),    Day::band(Stem::VEInteresse, side, k),
                          Day::band(Stem::VLInteresse, side, k)};
    }
    return f;
}

}  // namespace

void Fasce_Calcola(wa::WorkArea& area, QChar side, int yearLength, double divisor) {
    WorkAreaRow row{area};
    // The names are looked up on every call, since each work area may have its own layout.
    applyBands(row, fieldsByName(area, side), yearLength, divisor);
}

void Fasce_Calcola(DayRow& dayRow, QChar side, int yearLength, double divisor) {
    // The typed layout never changes, so the two maps are built on the first call and shared by
    // later ones.
    static const SideFields credit = dayRowFields(u'C');
    static const SideFields debit = dayRowFields(u'D');
    TypedRow row{dayRow};
    applyBands(row, side == u'C' ? credit : debit, yearLength, divisor);
}

}  // namespace engine
