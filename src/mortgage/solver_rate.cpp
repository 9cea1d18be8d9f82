/*
 * Finds a loan's yearly rate by repeated trial payments and checks the texts its inputs are typed
 * as. The checks parse text and return a message, empty when the value is accepted. The search
 * takes numbers already parsed and validates none of them, so the checks belong before it: it
 * divides by the instalment, which must not be zero. No state is kept between calls.
 */
#include "mortgage/solver_rate.h"

#include "mortgage/plan_french.h"
#include "platform/vb.h"

#include <cmath>
#include <optional>

namespace mortgage::solver {

namespace {

std::optional<double> number(const QString& text) { return vb::ParseNumber(text); }

// A count as the field holds it: whole numbers only, halves to even.
std::optional<int> wholeNumber(const QString& text) {
    const auto v = number(text);
    // The bound is tested before rounding, so 32767,4 is refused although it would round to 32767.
    if (!v || std::fabs(*v) > 32767) return std::nullopt;
    return static_cast<int>(vb::Round(*v, 0));
}

}  // namespace

double payment(double importo, int numeroRate, int mesi, float tasso) {
    return mortgage::plan::frenchPayment(importo, mortgage::plan::periodRate(tasso, mesi), numeroRate);
}

double toleranceValue(double rata, double percento, int decimali) {
    // A half goes up here, not to even: 500 at 0,5 percent is 2.5, which gives 3 with no decimals.
    return vb::RoundHalfUp(rata * percento / 100, decimali);
}

SearchResult searchAppliedRate(const SearchInput& in, const std::function<bool(const SearchStep&)>& onStep) {
    float r = in.tasso;
    SearchStep step;
    for (int counter = 0;; ++counter) {
        step.iterazioni = counter;
        step.rataCalcolata = payment(in.importo, in.numeroRate, in.mesi, r);
        const double d = vb::Round(in.rata - step.rataCalcolata, 2);
        step.delta = vb::RoundHalfUp(d, in.decimali);
        step.tasso = r;
        // Only this exit returns the rate that produced rataCalcolata; the later ones return the
        // rate already adjusted.
        if (std::fabs(in.tolleranza) >= std::fabs(step.delta)) return {SearchEnd::Met, step};
        // The correction uses d, kept at two decimals even when delta shows fewer. With r 5,
        // instalment 500 and payment 490, d is 10, or 2 percent, and r becomes 5.1.
        r = static_cast<float>(vb::Round(r + r * (d / in.rata * 100) / 100, 3));
        step.tasso = r;
        // Written as a negation so that a NaN rate ends the search too.
        if (!(r > 0)) return {SearchEnd::NotConverging, step};
        if (counter >= kMaxIterations) return {SearchEnd::Limit, step};
        if (onStep && !onStep(step)) return {SearchEnd::Stopped, step};
    }
}

QString ImportoMutuo_Verifica(const QString& importo) {
    const auto v = number(importo);
    if (!v || *v <= 0) return QStringLiteral("Importo del Mutuo NON valido");
    return {};
}

QString NumeroRate_Verifica(const QString& numeroRate) {
    const auto v = wholeNumber(numeroRate);
    if (!v || *v <= 0) return QStringLiteral("Numero Rate NON valido");
    return {};
}

QString ImportoRata_Verifica(const QString& rata, const QString& importo, const QString& numeroRate) {
    const auto v = number(rata);
    if (!v || *v <= 0) return QStringLiteral("Importo della Rata NON valido");
    const auto a = number(importo);
    const auto n = wholeNumber(numeroRate);
    // Equality is refused as well: 120 instalments of 1000 on 120000 leave no interest to find a
    // rate for.
    if (a && n && *a >= *v * *n) return QStringLiteral("Importo della Rata per il numero Rate < dell'importo del Mutuo");
    return {};
}

QString TassoRiferimento_Verifica(const QString& tasso) {
    const auto v = number(tasso);
    if (!v) return QStringLiteral("Tasso di Interesse NON valido");
    // Tested in single precision, as the search holds it: a tiny positive number can become 0
    // there, and scaling never moves a rate off 0.
    if (vb::Single(*v) <= 0) return QStringLiteral("Tasso di Riferimento NON valido");
    return {};
}

QString Tolleranza_Verifica(const QString& tolleranza) {
    const auto v = number(tolleranza);
    if (!v) return QStringLiteral("Tolleranza Spesa NON valida");
    if (*v <= 0 || *v >= 10) return QStringLiteral("Tolleranza NON valida deve essere >0 e < 10");
    return {};
}

}  // namespace mortgage::solver
