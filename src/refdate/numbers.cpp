#include "refdate/numbers.h"

#include "platform/calendar.h"

#include <algorithm>
#include <cmath>

namespace refdate {

namespace {

double sum(const std::array<double, 4>& v, int n) {
    double s = 0;
    for (int k = 0; k < n; ++k) s += v[k];
    return s;
}

}  // namespace

NumeriIntervallo RICD_ElaboraNumeri(double balance, long long days, const engine::BandTerms& terms, double fido,
                                    int divisor, int yearLength) {
    NumeriIntervallo n;
    if (balance == 0) return n;
    n.side = balance > 0 ? 0 : 1;
    const engine::BandSplit whole = engine::splitIntoBands(balance, days, divisor, yearLength, terms);
    n.bande = whole;
    n.limite = terms.limit;
    if (whole.openBand >= 0) n.limite[whole.openBand] = whole.part[whole.openBand];
    n.numeri = sum(whole.numbers, whole.reached);
    n.interesse = sum(whole.interest, whole.reached);
    if (n.side == 1 && n.interesse > 0 && fido > 0 && std::fabs(balance) > fido) {
        const engine::BandSplit line = engine::splitIntoBands(fido, days, divisor, yearLength, terms);
        const double within = sum(line.interest, line.reached);
        n.interesseExtra = std::fabs(n.interesse - within);
        n.interesse -= n.interesseExtra;
        // The bands show the line: those it does not reach show 0.
        n.bande = line;
        for (int k = line.reached; k < whole.reached; ++k) {
            n.bande.part[k] = n.bande.numbers[k] = n.bande.interest[k] = 0;
        }
        n.bande.reached = whole.reached;
        n.bande.openBand = whole.openBand;
    }
    return n;
}

NumeriIntervallo RICD_ElaboraNumeriDal(double balance, vb::Date from, long long days, const engine::BandTerms& terms,
                                       double fido, int divisor, bool annoCivile) {
    auto lengthOf = [&](long long offset) { return calendar::Giorni_Anno((from + static_cast<int>(offset)).year(), annoCivile); };
    NumeriIntervallo total;
    long long done = 0;
    do {
        const int length = lengthOf(done);
        long long end = done;
        while (end < days && lengthOf(end) == length) {
            const vb::Date newYear = vb::DateSerial((from + static_cast<int>(end)).year() + 1, 1, 1);
            end = std::min<long long>(days, newYear - from);
        }
        const NumeriIntervallo part = RICD_ElaboraNumeri(balance, end - done, terms, fido, divisor, length);
        if (done == 0) {
            total = part;
        } else {
            total.numeri += part.numeri;
            total.interesse += part.interesse;
            total.interesseExtra += part.interesseExtra;
            for (int k = 0; k < 4; ++k) {
                total.bande.numbers[k] += part.bande.numbers[k];
                total.bande.interest[k] += part.bande.interest[k];
            }
        }
        done = end;
    } while (done < days);
    return total;
}

}  // namespace refdate
