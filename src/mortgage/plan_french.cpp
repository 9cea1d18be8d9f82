#include "mortgage/plan_french.h"

#include "platform/currency.h"
#include "platform/error.h"
#include "platform/vb.h"

#include <algorithm>
#include <cmath>

namespace mortgage::plan {

namespace {

struct Carry {
    double instalment = 0;  // e
    double interest = 0;    // f
};

// Rounds one row from its working instalment x and working interest i (exact value plus
// the carry), and leaves the new carries.
FrenchRow roundRow(int k, double x, double i, const FrenchTerms& t, Carry& carry) {
    FrenchRow row;
    row.rata = k;
    const int lirePlaces = t.places;
    const int euroPlaces = t.places + 2;
    if (t.lire) {
        row.vlRata = vb::Round(x, lirePlaces);
        row.veRata = vb::Round(currency::LireInEuro(x), euroPlaces);
        carry.instalment = x - row.vlRata;
        row.vlRataI = vb::Round(i, lirePlaces);
        row.veRataI = vb::Round(currency::LireInEuro(i), euroPlaces);
        carry.interest = i - row.vlRataI;
        row.vlRataC = row.vlRata - row.vlRataI;
        row.veRataC = vb::Round(currency::LireInEuro(row.vlRataC), euroPlaces);
    } else {
        row.veRata = vb::Round(x, euroPlaces);
        row.vlRata = vb::Round(currency::EuroInLire(x), lirePlaces);
        carry.instalment = x - row.veRata;
        row.veRataI = vb::Round(i, euroPlaces);
        row.vlRataI = vb::Round(currency::EuroInLire(i), lirePlaces);
        carry.interest = i - row.veRataI;
        row.veRataC = row.veRata - row.veRataI;
        row.vlRataC = vb::Round(currency::EuroInLire(row.veRataC), lirePlaces);
    }
    return row;
}

// False after the box of months of 0. Months below 0 are refused: they would give a
// negative rate per period, a plan of negative interest.
bool checkMonths(int months, prompt::Prompt& prompt) {
    if (months < 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Mesi tra le rate non validi: %1").arg(months));
    if (months > 0) return true;
    const vb::Error e = vb::RuntimeError(vb::ErrorCode::DivisionByZero);
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("ZEL"),
                   QStringLiteral("Attenzione !!\r\nErrore %1 %2Operazione: Calcolo Piano di Ammortamento")
                       .arg(e.number())
                       .arg(e.description()));
    return false;
}

// Interest of period k of the plan: r times the capital still owed after k - 1 payments,
// in closed form so that every row stands on its own.
double periodInterest(double capital, double r, double payment, int k) {
    if (r == 0) return 0;
    const double g = std::pow(1 + r, k - 1);
    return r * (capital * g - payment * (g - 1) / r);
}

}  // namespace

double periodRate(float yearlyRate, int months) {
    return (static_cast<double>(yearlyRate) / 100.0) / (12.0 / static_cast<double>(months));
}

double frenchPayment(double capital, double r, int n) {
    if (r == 0) return capital / n;
    return capital * r / (1 - std::pow(1 + r, -n));
}

std::vector<FrenchRow> Piano_Calcola(const FrenchTerms& terms, int upTo, prompt::Prompt& prompt) {
    std::vector<FrenchRow> rows;
    if (!checkMonths(terms.months, prompt)) return rows;
    if (terms.instalments < 1) return rows;
    const double r = periodRate(terms.rate, terms.months);
    const double payment = frenchPayment(terms.capital, r, terms.instalments);
    const int last = std::min(terms.instalments, upTo);
    rows.reserve(static_cast<std::size_t>(std::max(last, 0)));
    Carry carry;
    for (int k = 1; k <= last; ++k) {
        const double x = payment + carry.instalment;
        const double i = periodInterest(terms.capital, r, payment, k) + carry.interest;
        rows.push_back(roundRow(k, x, i, terms, carry));
    }
    return rows;
}

std::optional<FrenchRow> firstFrenchRow(const FrenchTerms& terms, prompt::Prompt& prompt) {
    if (!checkMonths(terms.months, prompt)) return std::nullopt;
    if (terms.instalments < 1)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Numero rate non valido"));
    const double r = periodRate(terms.rate, terms.months);
    const double payment = frenchPayment(terms.capital, r, terms.instalments);
    Carry carry;
    return roundRow(1, payment, periodInterest(terms.capital, r, payment, 1), terms, carry);
}

}  // namespace mortgage::plan
