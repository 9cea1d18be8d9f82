#pragma once

// Lire figures of the engines are derived from their Euro twins, unrounded: a rounded
// conversion would make Lire-era balances drift.

#include "support/utilita.h"

namespace engine {

inline double EuroInLire(double euro) { return euro * support::Utilita::LireEuro; }

}  // namespace engine
