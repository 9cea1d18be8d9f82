/*
 * Walks up to four cumulative brackets, adding each one's share of the overdraft.
 */
#include "refdate/cms_brackets.h"

#include <cmath>

namespace refdate {

double cmsOfOverdraft(double balance, const CmsBrackets& b) {
    if (balance >= 0) return 0;
    const double w = std::fabs(balance);
    double sum = 0;
    double below = 0;  // limit of the bracket before
    for (int k = 0; k < 4; ++k) {
        const double limit = b.limit[k];
        const double rate = static_cast<double>(b.rate[k]);
        // Limits 1,000 then 0 at 1 and 2 percent: 1,500 gives 10 + 500 x 2 / 100 = 20.
        if (limit == 0.0 || w <= limit) return sum + (w - below) * rate / 100;
        sum += (limit - below) * rate / 100;
        below = limit;
    }
    return sum;
}

}  // namespace refdate
