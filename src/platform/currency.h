#pragma once

// The Lire/Euro conversion. Exact, never rounded: the engines keep the Euro twin of a
// Lire amount to 4 decimals and derive the Lire figures from it, so rounding to cents
// here would make Lire-era balances drift. Callers round where their rule says.

namespace currency {

inline constexpr double LireEuro = 1936.27;  // Lire for one Euro

inline double LireInEuro(double lire) { return lire / LireEuro; }
inline double EuroInLire(double euro) { return euro * LireEuro; }

}  // namespace currency
