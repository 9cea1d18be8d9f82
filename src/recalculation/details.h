#pragma once

// What the recalculation window shows under a day row, computed from a run's results
// without widgets: the movements that made the day's balance, between the previous
// day row's balance and the day's own.

#include "platform/workarea.h"

#include <memory>

namespace recalc {

// The fields the details read a day table and its movements by. The recalculation's by
// default; the reference-date window gives its own.
struct CampiDettaglio {
    int data;           // the day as text, "TOTALI" on the totals row
    int vlSaldo, veSaldo;  // the balance that frames the day's movements
    int dataMovimento;  // the day a movement counts on
    bool soloCapitalizzazione = false;  // only a capitalisation day (mark 1) ends the interest walk
    QString tipo;       // the panel's status line; empty: named by the periodicity
};
const CampiDettaglio& campiRicalcolo();

namespace MoviGiorno {
enum Field : int {
    XXX_DataOperazione,  // Date
    XXX_TipoM,           // Text(12)
    XXX_VLTotaleD,
    XXX_VETotaleD,
    XXX_VLTotaleA,
    XXX_VETotaleA,
    Descrizione,  // Text(65)
    XXX_Status,   // Int32: 0 a movement, 2 a balance row
    XXX_ID,       // Int64: 0 the previous balance, 9999999 the day's
    FieldCount
};
}

// The movements counted on the day row at visible position `pos` of `giorni` (the day
// table, filtered or not), in id order, framed by "SALDO PRECEDENTE" (the day row before
// it in date order, left out when its balance is 0) and "SALDO CORRENTE". `movimenti`
// are the run's movements, `tipi` the active movement types (TIM_ID, Codice). nullptr
// for the totals row.
std::shared_ptr<wa::WorkArea> RIC_DettaglioMovimenti(const wa::WorkArea& giorni, int pos, const wa::WorkArea& movimenti,
                                                    const wa::WorkArea* tipi,
                                                    const CampiDettaglio& campi = campiRicalcolo());

// The interest a day row closes, in one currency: debit and credit interest summed from
// the row back to the previous capitalisation row (not included), in date order whatever
// the view shows; the row's own withholding; on the totals row its own figures.
struct Capitalizzazione {
    double d = 0, c = 0, w = 0;
    double capitalizzati() const { return c - d - w; }
    int segno = 0;  // of d - c: 1 debit (red), 0 (blue), -1 credit (green)
    QString testoD, testoC, testoW, testoCapitalizzati;
    QString percentuale;  // the withholding over c - d, "0.00%" when that is 0
    QString tipo;         // "Capitalizzazione Trimestrale"...
};
Capitalizzazione RIC_DettaglioCapitalizzazione(const wa::WorkArea& giorni, int pos, bool lire, const QString& formatoLire,
                                               const QString& formatoEuro,
                                               const CampiDettaglio& campi = campiRicalcolo());

namespace Scaglioni {
enum Field : int {
    XXX_Numero,  // Text(1): "1".."4", "T" the total
    XXX_DataOperazione,
    XXX_PInteresseD, XXX_VLInteresseD, XXX_VEInteresseD, XXX_VLLimiteD, XXX_VELimiteD, XXX_VLNumeriD, XXX_VENumeriD,
    XXX_PInteresseC, XXX_VLInteresseC, XXX_VEInteresseC, XXX_VLLimiteC, XXX_VELimiteC, XXX_VLNumeriC, XXX_VENumeriC,
    FieldCount
};
}

// The tiers of a day row, debit beside credit (the sides asked for), each kept when a
// side has a positive rate in it; with more than one, a total row: Euro sums, Lire as
// their conversion, the plain mean of the counted rates (0 for a side with none).
// nullptr when no tier has a positive rate.
std::shared_ptr<wa::WorkArea> RIC_DettaglioInteressi(const wa::RowRef& giorno, bool debito = true, bool credito = true);

}  // namespace recalc
