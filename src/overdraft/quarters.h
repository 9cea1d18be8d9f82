#pragma once

// The maximum overdraft of every calendar quarter from the first to the last booked
// movement: per quarter the debit and credit totals of the movements the mask includes,
// their count, and the greatest net debit of one booking day with the first day that
// reached it and how long it lasted; beside them the CMS the bank charged, the CMS part
// of every closing movement of the quarter whatever the mask.
//
// Days are booking days (DataRuriridomento). Types 5 and 6 are read but never counted;
// a closing movement (type 8) counts once with the parts of its breakdown; every other
// type counts its amount by its sign ("D" debit, anything else credit).

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "schema/movement_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace overdraft {

// The debit and credit parts of a closing movement, Euro, and its CMS. The interest
// always counts, the charges and the CMS when their options say so; each part goes to
// the side its sign gives, by its magnitude (a refund of charges is a credit).
struct ParteComplessa {
    double dare = 0, avere = 0, cms = 0;
};
ParteComplessa MovimentiComplessi_Estrai(const schema::Scomposizione* s, bool speseTrimestrali, bool cms);

// The closing movements' breakdowns could not be read: the run stops, under the
// breakdowns' own error box.
struct ComplessiIlleggibili : vb::Error {
    explicit ComplessiIlleggibili(const vb::Error& e) : vb::Error(e) {}
};

// The net debit (debits less credits) of one booking day with movements.
struct GiornoNetto {
    vb::Date data;
    double netto = 0;
};
// The greatest net debit of one day, never below 0. The first day that reaches it is
// its day (none while no day's net debit is above 0); its days run to the next day with
// movements, 1 for the last one, and grow by the span of every later day that only
// equals it (nothing for the last day). Days in date order.
struct Massimo {
    double importo = 0;
    std::optional<vb::Date> data;
    long long giorni = 0;
};
Massimo greatestDailyNetDebit(const std::vector<GiornoNetto>& giorni);

struct Trimestre {
    long long id = 0;  // quarter serial
    int numero = 0;    // 1 to 4
    vb::Date inizio, fine;
    int giorni = 0;
    long long movimenti = 0;
    double veDare = 0, veAvere = 0;
    double veCms = 0;  // the bank's CMS
    Massimo massimo;
};

struct Opzioni {
    QString maschera;               // types 1 to 8 included where "0"
    bool speseTrimestrali = false;  // charges of closing movements
    bool cms = false;               // CMS of closing movements
};

// One row per quarter from the first to the last movement of an included type, in serial
// order; none when no such movement exists (also when no type is included). Progress: the
// quarters' bar at the quarters finished before the one under way (the last quarter
// leaves it one short of full), the movements of the quarter on the second bar (overall).
std::vector<Trimestre> Scoperto_Calcola(db::Connection& conto, const Opzioni& o,
                                        engine::ProgressSink& progress = engine::noProgress());

// Writes the quarters into the work area by serial: computed figures, the day and days of
// the maximum and, in the CMS layout, the bank's CMS; a quarter missing gets a new Read
// row with granted credit and new CMS 0. Granted credit and new CMS of existing rows, and
// rows of other quarters, are left as they are; every row written is Read again (the save
// writes every row whatever its status). A missing quarter goes after the rows held. Progress: one step
// per row written.
void Trimestri_Unisci(wa::WorkArea& w, const std::vector<Trimestre>& trimestri,
                      engine::ProgressSink& progress = engine::noProgress());

}  // namespace overdraft
