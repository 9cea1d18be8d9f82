#pragma once

// The summary report table (VOR_Riepilogo): one writer for every printout that fills
// it. Each write replaces the table's rows by the new ones in printing order, in one
// transaction (db::PrintFill): a failure leaves the table empty.

#include "elaboration/riepilogo.h"

#include <vector>

namespace db {
class Connection;
}

namespace riepilogo {

struct RigaStampa {
    int sezione = 0;  // 1..5 sets that section's flag; 0 none
    QString descrizione;
    double importo = 0, saldi = 0;
    long long giorni = 0;
    double numeri = 0, pInteresse = 0, interesse = 0;
    vb::Date dataValuta{}, dataOperazione{};  // serial 0 where a row has none
};

// Appends one row per rate-period row, in order.
void AggiungiTassi(std::vector<RigaStampa>& righe, int sezione, const std::vector<RigaTasso>& tassi);

// Returns the number of rows written.
int ScriviRiepilogo(db::Connection& conto, const std::vector<RigaStampa>& righe);

}  // namespace riepilogo
