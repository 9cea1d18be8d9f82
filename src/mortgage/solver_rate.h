#pragma once

// The yearly rate a mortgage actually applies, found from the amount lent, the number
// and frequency of the instalments and the instalment charged: the nominal percent rate
// at which a French plan (rate per period = yearly / 100 / (12 / months)) has that
// instalment.
//
// The search starts from a reference rate and moves it by the relative gap between the
// instalment charged R and the payment P at the current rate: r := r * (1 + d / R),
// d = R - P, rounded to 3 decimals and kept in single precision. It ends when the delta
// is within the tolerance value, both read at the precision the amount fields show
// (so a delta of 0.05 never meets a tolerance value shown as 0.03); when the rate falls
// to 0 or below (the amount and instalment cannot belong together); or after 20000
// adjustments, where a rate whose adjustment is below half a step stays put.

#include <QString>

#include <functional>

namespace mortgage::solver {

inline constexpr int kMaxIterations = 20000;

struct SearchInput {
    double importo = 0;     // amount lent A
    int numeroRate = 0;     // n
    int mesi = 1;           // months between instalments: 1, 3, 6
    double rata = 0;        // instalment charged R
    float tasso = 0;        // reference rate the search starts from, percent a year
    double tolleranza = 0;  // tolerance value T, as shown
    int decimali = 2;       // decimals the amount fields show
};

struct SearchStep {
    float tasso = 0;          // the rate reached (after this step's adjustment, if any)
    double rataCalcolata = 0; // P at the rate before the adjustment
    double delta = 0;         // R - P as the amount field shows it
    int iterazioni = 0;       // adjustments made before this step
};

enum class SearchEnd { Met, NotConverging, Limit, Stopped };

struct SearchResult {
    SearchEnd end = SearchEnd::Met;
    SearchStep last;
};

// The payment that repays A over n periods at yearly rate r percent.
double payment(double importo, int numeroRate, int mesi, float tasso);

// Runs the search. After every adjustment that does not end it, onStep gets the state
// (to show it and let the window breathe) and may stop the search by returning false.
SearchResult searchAppliedRate(const SearchInput& in, const std::function<bool(const SearchStep&)>& onStep = {});

// The tolerance value of an instalment: instalment x percent / 100, as shown with
// `decimali` decimals.
double toleranceValue(double rata, double percento, int decimali);

// The field checks: each gives the message of a field that fails, or nothing. Texts are
// read as the user's numbers (Italian separators); other fields' texts that are not
// numbers leave their comparison to their own checks.
QString ImportoMutuo_Verifica(const QString& importo);
QString NumeroRate_Verifica(const QString& numeroRate);
QString ImportoRata_Verifica(const QString& rata, const QString& importo, const QString& numeroRate);
QString TassoRiferimento_Verifica(const QString& tasso);
QString Tolleranza_Verifica(const QString& tolleranza);

}  // namespace mortgage::solver
