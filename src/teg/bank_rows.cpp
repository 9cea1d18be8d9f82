#include "teg/bank_rows.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"
#include "platform/currency.h"
#include "platform/vb.h"

namespace teg {

namespace {

void assignSide(GiorniTEG& rows, const engine::RateTable& table, QChar side, engine::ProgressSink& progress) {
    if (table.rows.empty()) return;
    const int n = static_cast<int>(table.rows.size());
    progress.progress(0, n, QString());
    const int sideRate = side == u'D' ? G::XXX_PInteresseD : G::XXX_PInteresseC;
    const engine::RateRow* shown = nullptr;
    for (GiornoTEG& row : rows) {
        const engine::RateRow* r = engine::rateRowInForce(table, static_cast<long long>(row[G::XXX_GiornoSeriale]));
        if (!r) continue;
        // The bar stands at the table row now in force.
        if (r != shown) {
            shown = r;
            progress.progress(static_cast<int>(r - table.rows.data()), n, QString());
        }
        row[sideRate] = vb::Single(r->terms.rate[0]);
        for (int k = 1; k <= 4; ++k) {
            row[G::band(G::Stem::PInteresse, side, k)] = vb::Single(r->terms.rate[k - 1]);
            row[G::band(G::Stem::VLLimite, side, k)] = r->lireLimit[k - 1];
            row[G::band(G::Stem::VELimite, side, k)] = r->terms.limit[k - 1];
        }
    }
    progress.progress(n, n, QString());
}

// Rates at three decimals and Lire limits at whole Lire, as the rows are compared.
bool sameRates(const GiornoTEG& a, const GiornoTEG& b) {
    for (QChar side : {QChar(u'C'), QChar(u'D')})
        for (int k = 1; k <= 4; ++k) {
            const int p = G::band(G::Stem::PInteresse, side, k);
            const int l = G::band(G::Stem::VLLimite, side, k);
            // Rows of one rate period hold the same values: rounding only tells different ones apart.
            if (a[p] != b[p] && vb::RoundHalfUp(a[p], 3) != vb::RoundHalfUp(b[p], 3)) return false;
            if (a[l] != b[l] && vb::RoundHalfUp(a[l], 0) != vb::RoundHalfUp(b[l], 0)) return false;
        }
    return true;
}

bool firstDayMonth(int periodicita, int month) {
    switch (periodicita) {
    case 1: return month == 1;
    case 2: return month == 1 || month == 7;
    case 3: return month % 3 == 1;
    default: return false;
    }
}

bool lastDayMonth(int periodicita, int month) {
    switch (periodicita) {
    case 1: return month == 12;
    case 2: return month == 6 || month == 12;
    case 3: return month % 3 == 0;
    default: return false;
    }
}

}  // namespace

bool TEG_AssegnaTassi(GiorniTEG& rows, const engine::RateTable& credito, const engine::RateTable& debito,
                      prompt::Prompt& prompt, engine::ProgressSink& progress) {
    (void)prompt;  // nothing in the typed rows can fail
    assignSide(rows, credito, u'C', progress);
    assignSide(rows, debito, u'D', progress);
    const int n = static_cast<int>(rows.size());
    progress.progress(0, n, QString());
    if (rows.empty()) return true;
    // The balance carried is that of the latest row holding one (movements or a carry),
    // zero included, and only a row without one takes it: a day the movements bring to
    // exactly 0 would otherwise count an older balance, or lend it to the days after.
    double carried = rows[0][G::XXX_VESaldi];
    const GiornoTEG* previous = &rows[0];
    for (size_t i = 1; i < rows.size(); ++i) {
        GiornoTEG& row = rows[i];
        if (!sameRates(row, *previous)) {
            if (!row.hasBalance) {
                row[G::XXX_VESaldi] = carried;
                row[G::XXX_VLSaldi] = currency::EuroInLire(carried);
                row.hasBalance = true;
            }
            previous = &row;
        }
        if (row.hasBalance) carried = row[G::XXX_VESaldi];
        // One step for each row after the first: the bar ends one short of its maximum.
        progress.progress(static_cast<int>(i), n, QString());
    }
    return true;
}

bool TEG_GiorniCapitalizzazione(GiorniTEG& rows, int periodicita, int lato, engine::ProgressSink& progress) {
    if (periodicita <= 0) return true;
    const int n = static_cast<int>(rows.size());
    progress.progress(0, n, QString());
    bool have = false;
    double saldo = 0, dare = 0, avere = 0, netto = 0;
    int done = 0;
    for (GiornoTEG& row : rows) {
        if (row.hasBalance) {
            have = true;
            saldo = row[G::XXX_VESaldi];
            dare = row[G::XXX_VETotaliD];
            avere = row[G::XXX_VETotaliC];
            netto = row[G::XXX_VETotali];
        }
        const int month = row.date.month();
        const bool first = firstDayMonth(periodicita, month) && row.date.day() == 1;
        const bool last = lastDayMonth(periodicita, month) && row.date.day() == vb::DaysInMonth(row.date.year(), month);
        if (first || last) {
            // The boundary row carries the balance in force, so that the value days keep it.
            // The carry is not cleared on a period's first day, and a real zero balance is
            // carried too: a quarter without movements would close on a zero balance, its
            // interest capitalised a period late, and a day brought to 0 would lend an older
            // balance to the boundary.
            row[G::XXX_VESaldi] = saldo;
            row[G::XXX_VETotaliD] = dare;
            row[G::XXX_VETotaliC] = avere;
            row[G::XXX_VETotali] = netto;
            row.hasBalance = have;
            if ((first && lato == 0) || (last && lato == 1)) row[G::XXX_Capitalizzazione] = 1;
        }
        progress.progress(++done, n, QString());  // one step after each row
    }
    if (!rows.empty()) rows.back()[G::XXX_Capitalizzazione] = 1;
    return true;
}

}  // namespace teg
