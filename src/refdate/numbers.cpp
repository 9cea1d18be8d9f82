#include "refdate/numbers.h"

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
        // The line's split only divides the interest: its numbers are not added again to
        // the day's, which would count the days within the line twice.
        const engine::BandSplit line = engine::splitIntoBands(fido, days, divisor, yearLength, terms);
        const double within = sum(line.interest, line.reached);
        n.interesseExtra = std::fabs(n.interesse - within);
        n.interesse -= n.interesseExtra;
        // The bands show the line: those it does not reach show 0. Left with the whole
        // balance's figures, the band detail's total would add the interest beyond the line
        // of those bands but not of the band the line ends in, and match neither the day's
        // interest within the line nor its whole interest. The line is walked on the bands
        // as in force, not on the open band's slice written for the whole balance: read as
        // a limit, that slice would move interest within the line into the interest beyond.
        n.bande = line;
        for (int k = line.reached; k < whole.reached; ++k) {
            n.bande.part[k] = n.bande.numbers[k] = n.bande.interest[k] = 0;
        }
        n.bande.reached = whole.reached;
        n.bande.openBand = whole.openBand;
    }
    return n;
}

}  // namespace refdate
