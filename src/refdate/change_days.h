#pragma once

// The days on which the terms change, and the days that must close an interval though
// no movement falls on them. Interest is valued interval by interval between days with
// movements; a day whose band rates, band limits or credit line differ from the day
// before is marked 2 (unless it closes a quarter) and, like a quarter closing, gets a
// marker of its own when no movement takes part on it, so that an interval ends there.
// Markers live in the run only, never among the movements: there the day's movements
// panel would list on a change day a movement nobody entered, with no amount for its
// running balance. A change day's marker still puts the movements in settlement order.
//
// Terms compare as the rate-change key has them (rates to the thousandth of a point,
// Lire limits and line to the unit) and, beside it, the Euro limits and line to the cent.

#include "engine/progress.h"
#include "engine/rate_in_force.h"
#include "refdate/day_table.h"

#include <array>
#include <vector>

namespace refdate {

struct ChiaveCondizioni {
    engine::RateKey credit{}, debit{};
    // Whether the day's bands are laid at all: a day under no rate table keeps them
    // empty, which differs from a table's rates of 0.
    bool bande = false;
    std::array<long long, 8> euroLimits{};  // credit then debit band limits, in cents
    long long vlFido = 0, veFidoCents = 0;
    bool operator==(const ChiaveCondizioni&) const = default;
};

ChiaveCondizioni chiaveCondizioni(const GiornoRD& day);

// The active movements of each day, by the serial day of the reference date; a
// movement outside the days counts nowhere.
std::vector<int> movimentiPerGiorno(const std::vector<GiornoRD>& days, const std::vector<MovimentoRD>& movements);

// Marks the change days (the first day never is one). Gives, per day, whether it needs
// a marker: a change day or quarter closing on which no movement takes part; with
// perVariazione, sets it when a change day needs one. Shows "Controllo Giorni
// Var.Tassi/Fido" over the days, a step per day after the first.
std::vector<bool> RICD_GiorniVariazione(std::vector<GiornoRD>& days, const std::vector<int>& movimenti,
                                        engine::ProgressSink& progress = engine::noProgress(),
                                        bool* perVariazione = nullptr);

}  // namespace refdate
