#pragma once

// The payments of a mortgage (ZEL_Pagamenti) as the payments window edits them: one
// work-area row per payment, with the plan (ZEL_Rate) read beside them for the window's
// totals and for proposing the next instalment's payment.
//
// Row states are the work area's row status: New a row proposed and not confirmed, Read
// as loaded, Changed edited, restored or confirmed, Deleted marked for removal. A save
// rewrites the whole table with the Read and Changed rows in work-area order, numbering
// them anew, in one transaction checked against the table as the load read it.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <memory>
#include <optional>
#include <vector>

namespace mortgage::payments {

enum Field {
    XXX_Rata, XXX_DataRuriridomento, XXX_DataPagamento, XXX_Giorno, XXX_Mese, XXX_Anno,
    XXX_PMora, XXX_VEImporto, XXX_VLImporto, XXX_VESpese, XXX_VLSpese,
    XXX_Descrizione, XXX_Tipo, XXX_ID,
    FieldCount
};

std::shared_ptr<wa::WorkArea> newArea();

// One instalment of the plan as the proposals take it.
struct Instalment {
    int rata = 0;
    vb::Date scadenza;
    vb::Date riferimento;  // the plan's DataRuriridomento (its due date)
    double vlImporto = 0, veImporto = 0;
};

// A stored payment, as the mortgage elaboration reads them.
struct Payment {
    long long id = 0;
    int rata = 0;
    vb::Date pagamento;
    vb::Date riferimento;
    double vlImporto = 0, veImporto = 0, vlSpese = 0, veSpese = 0;
    float mora = 0;
    QString descrizione;
    bool daPiano = false;  // Attivo: made with the plan
};

// Every payment in payment-date, then instalment-number order; a Null charge or rate
// reads as 0, a Null note as " ". An amount that is missing, no number or infinite, or a
// charge or rate that is no number, raises vb::Error naming the payment ("Pagamento n. 3:
// Importo Euro mancante"); the plan's amounts likewise, naming the instalment.
std::vector<Payment> readPayments(db::Connection& conn);
// The plan's instalments in number, due date, id order. Raises vb::Error.
std::vector<Instalment> readPlan(db::Connection& conn);

// The window's totals, in the mortgage's currency.
struct Summary {
    int rate = 0;        // instalments of the plan
    int rimborsate = 0;  // payments read
    double capitale = 0;
    double totale = 0;      // sum of the instalments
    double rimborsato = 0;  // sum of the payments read
};

struct Loaded {
    std::shared_ptr<wa::WorkArea> area;  // every payment, Read (none when the plan is empty)
    std::vector<Instalment> plan;
    Summary summary;
    bool lire = false;  // the mortgage's currency, as its parameters hold it now
};

// Reads the plan and, when it has instalments, the payments and the mortgage's currency
// and capital (MUTUO01); `lire` chooses the amounts summed for the plan. An empty plan
// comes back with no area. Raises vb::Error.
Loaded load(db::Connection& conn, bool lire);

// The defaults a proposal takes: the window's late-interest rate and charge, as typed.
struct Defaults {
    float mora = 0;
    double spese = 0;  // in the mortgage's currency
};

// Appends the payment of the instalment after the current row's (the first one when the
// area has no current row), dated on its due date for its full amount, or today with no
// amount when the plan lacks it. A current row still proposed becomes Changed, as it is
// confirmed by the step. The new row is New and current.
void propose(wa::WorkArea& area, const std::vector<Instalment>& plan, const Defaults& defaults, bool lire,
             vb::Date today);

// Rewrites ZEL_Pagamenti with the Read and Changed rows, in work-area order, numbered
// after the highest stored id; a row without a type is stored as typed by hand. The
// table is first checked against the stamp of the load (or the last save): one another
// window saved meanwhile refuses the save (ErrorCode::DatabaseChanged). On failure
// (vb::Error) nothing is written and the area stands as it was; states are kept.
void save(db::Connection& conn, wa::WorkArea& area);

}  // namespace mortgage::payments
