#pragma once

// The condition lists a recalculation runs under, read once by its window (and by the
// reference-date window): the rate tables chosen for each period, the withholding rates
// and the credit lines by date, and the active movement types. Each dated list is in
// ascending date order with the serial day of each date (time of day dropped); rows
// sharing a date keep the order the database returns them in.

#include "engine/withholding.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <optional>
#include <vector>

namespace recalc {

// One period of the schedule: the credit (C) and debit (D) rate tables from its date.
struct TabellaTassiPeriodo {
    vb::Date data;
    long long dataSeriale = 0;
    long long idC = 0;  // signed reference: > 0 internal, < 0 account table, 0 none
    QString codC, descrizioneC;
    long long idD = 0;
    QString codD, descrizioneD;
};

struct FidoData {
    vb::Date data;
    long long dataSeriale = 0;
    long long id = 0;
    double vlFido = 0, veFido = 0;
};

// A reader's list and whether it is ready: false after the notice of an empty source
// table or the error box of a failure (the list then holds what was read before it).
template <class Row>
struct Lista {
    std::vector<Row> rows;
    bool ok = false;
    bool vuota = false;  // the table had no rows (its notice was shown)
};

// The code of "no table" on a side of the schedule.
inline const QString kNessunaTabella = QStringLiteral("000000000000");

Lista<TabellaTassiPeriodo> RIC_LeggiTassi(db::Connection& conto, db::Connection& interno, prompt::Prompt& prompt);
Lista<engine::WithholdingRate> RIC_LeggiRitenute(db::Connection& interno, prompt::Prompt& prompt);
// `operazione`: the error box's operation, which the reference-date window words its own way.
Lista<FidoData> RIC_LeggiFidi(db::Connection& conto, prompt::Prompt& prompt,
                              const QString& operazione = QStringLiteral("Lettura Tabelle Fidi"));

// Active movement types in TIM_ID order: fields TIM_ID, Codice, Descrizione. nullopt
// after the error box.
std::optional<wa::WorkArea> RIC_LeggiTipoMovimenti(db::Connection& interno, prompt::Prompt& prompt);

// The schedule period and the credit line in force on a serial day (none before the
// first row).
const TabellaTassiPeriodo* periodInForce(const std::vector<TabellaTassiPeriodo>& schedule, long long serialDay);
const FidoData* fidoInForce(const std::vector<FidoData>& fidi, long long serialDay);

// Writes the credit line in force into the XXX_VLFido / XXX_VEFido fields of every row
// of a day table carrying XXX_GiornoSeriale; rows before the first credit line are left
// as they are. False after the error box ("Assegnazione Tabella Fidi").
bool RIC_AssegnaFidi(wa::WorkArea& dayTable, const std::vector<FidoData>& fidi, prompt::Prompt& prompt);

// The serial day of a stored date or date-time text, time of day dropped.
vb::Date storedDay(const vb::Variant& v);

}  // namespace recalc
