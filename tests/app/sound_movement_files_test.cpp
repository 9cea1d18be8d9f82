// Accounts written by the program's own ledger at the edges of what it takes: an amount
// of 0, the first and last day of the accepted range, 29 February, the generic and the
// closing type, a stored type 0 as older files hold, an account entered in Lire only.
// Every run over the movements takes them without a box or a refusal.

#include "common/account_fixture.h"
#include "database/movement_purge.h"
#include "elaboration/saldo_iniziale.h"
#include "engine/movement_types.h"
#include "engine/movements.h"
#include "engine/progress.h"
#include "movements/balance_check.h"
#include "movements/ledger_store.h"
#include "movements/listing_data.h"
#include "overdraft/quarters.h"
#include "platform/prompt_double.h"
#include "recalculation/extraction.h"
#include "refdate/extraction.h"
#include "schema/movement_record.h"
#include "statementcheck/controllo.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using fixture::d;
using namespace movimenti;

// Two accounts, one in Euro and one in Lire, are built from tables of entries, and each is then
// put through a list of named runs. The entries go in through the ledger's own read, add-row and
// save calls, so the runs meet rows the program wrote itself. One account file serves all the runs
// in turn, and what one run leaves there the next one finds. A run passes when it returns true,
// throws no vb::Error and shows no box.
struct Voce {
    vb::Date contabile, valuta;
    double importo;  // in the currency entered
    bool dare;
    int tipo;                 // 1 or 8 (with its breakdown)
};

// Each movement entered as a user enters it: a new row of its month, its amount, Enter,
// the save.
void scrivi(fixture::AccountFixture& f, const Tipi& tipi, const Voce& v, bool lire) {
    // The month is chosen by the booking date; the value date may lie on another day, as with 10
    // and 8 February 1997.
    Mese m = Movimenti_Leggi(f.conto(), tipi, v.contabile.year(), v.contabile.month());
    // The booking day is handed over only here, since the row added below receives just the value
    // date. It must be set before that row is added.
    m.nUltimoGiorno = v.contabile.day();
    Modello t;
    t.tipo = tipi.at(v.tipo);
    Movimenti_AggiungiRiga(m, t, v.valuta.day(), v.valuta.month(), v.valuta.year());
    const int dare = lire ? Movi::XXX_VLTotaleD : Movi::XXX_VETotaleD;
    // The credit column is taken to follow the debit one directly. A debit of 40 puts 40 in the
    // first and 0 in the second; a credit of 100 does the reverse.
    m.rstMovi.setDouble(v.dare ? dare : dare + 1, v.importo);
    m.rstMovi.setDouble(v.dare ? dare + 1 : dare, 0);
    Rurirido(m, lire);
    // The whole amount goes in as debit interest, so breakdown and total agree. That fits the one
    // entry of type 8, a debit of 30; a credit of that type would need another field.
    if (v.tipo == schema::kTipoComplesso) dettaglioScrivi(m, lire, {.interessiD = v.importo, .totale = v.importo});
    SaveOptions o;
    o.bLire = lire;
    Movimenti_Salva(f.conto(), tipi, m, o);
}

// The span must hold the dates of all the entries, because several runs compare what they count
// within it with the number of entries.
struct Conto {
    const char* nome;
    bool lire;
    std::vector<Voce> voci;
    vb::Date primo, ultimo;  // the span the runs cover
};

// Built on the first call and kept until the program ends, so the reference stays valid. The Euro
// entry of 10 May 1999 is found again by its date when its type is set to 0: change both together.
const std::vector<Conto>& conti() {
    static const std::vector<Conto> c = {
        {"Euro",
         false,
         {{d(1970, 1, 1), d(1970, 1, 1), 100, false, 1},
          {d(1997, 2, 10), d(1997, 2, 8), 40, true, 1},
          {d(1998, 3, 31), d(1998, 3, 31), 30, true, 8},
          {d(1999, 5, 10), d(1999, 5, 12), 20, false, 1},  // stored as type 0 below
          {d(2024, 2, 29), d(2024, 2, 29), 0, true, 1},
          {d(2099, 12, 31), d(2099, 12, 31), 50, true, 1}},
         d(1970, 1, 1),
         d(2099, 12, 31)},
        {"Lire",
         true,
         {{d(1998, 2, 10), d(1998, 2, 12), 1000000, true, 1},
          {d(1999, 6, 20), d(1999, 6, 18), 250000, false, 1},
          {d(2000, 2, 29), d(2000, 2, 29), 0, false, 1}},
         d(1998, 1, 1),
         d(2000, 12, 31)},
    };
    return c;
}

TEST(SoundMovementFiles, EveryRunTakesWhatTheLedgerWrote) {
    for (const Conto& c : conti()) {
        SCOPED_TRACE(c.nome);
        // A new fixture for each account, so no count includes the other's movements.
        fixture::AccountFixture f;
        wa::WorkArea lista = engine::TipoMovimenti_Carica(f.interno());
        const Tipi tipi = tipiDaLista(lista);
        for (const Voce& v : c.voci) scrivi(f, tipi, v, c.lire);
        // Checked before the runs, as their counts rely on it. A failure here ends the whole test,
        // the second account included.
        ASSERT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toLongLong(),
                  static_cast<long long>(c.voci.size()));
        // Older files hold type 0 where the ledger writes 1.
        if (!c.lire)
            f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_TipoOperazione = 0 WHERE DataRuriridomento = ?"),
                           {d(1999, 5, 10)});
        const QString tutti(30, QLatin1Char('0'));
        prompt::ScriptedPrompt p;
        // The lambdas hold references to this round's locals, so they must be called before the
        // round ends.
        const auto runs = std::vector<std::pair<const char*, std::function<bool()>>>{
            {"ledger",
             [&] {
                 for (const Voce& v : c.voci)
                     if (!Movimenti_Leggi(f.conto(), tipi, v.contabile.year(), v.contabile.month()).illeggibili.isEmpty())
                         return false;
                 return true;
             }},
            {"extraction",
             [&] {
                 for (const int tipo : {1, 2, 3}) {
                     engine::ElaborationOptions o;
                     o.sPeriodoDal = c.primo;
                     o.sPeriodoAl = c.ultimo;
                     o.nTipoElaborazione = tipo;
                     // All three flags are true for type 1 and false for 2 and 3.
                     o.bEsclPrecedenti = o.bInclSuccessivi = o.bInclPrecedenti = tipo == 1;
                     if (!engine::Estrazione_Movimenti(f.conto(), f.interno(), o, engine::noProgress(), p, true).ok())
                         return false;
                 }
                 return true;
             }},
            {"quarterly TEG",
             [&] {
                 int n = 0;
                 const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p, &n);
                 // An extraction that finds nothing fails the run; otherwise the calculation below
                 // could complete on no movements at all.
                 if (n == 0) return false;
                 teg::ContestoTEGT ctx;
                 // The period is the account's span cut to 1997-2000: the Euro account's 1970-2099
                 // becomes 1 January 1997 to 31 December 2000, while the Lire account keeps its
                 // own span.
                 ctx.dal = ctx.saldoDal = std::max(c.primo, d(1997, 1, 1));
                 ctx.al = std::min(c.ultimo, d(2000, 12, 31));
                 ctx.legge108 = true;
                 return teg::TEGT_Elabora(ctx, *mov, engine::noProgress(), p).stato == teg::RisultatoTEGT::Stato::Completo;
             }},
            {"reference date",
             [&] { return !refdate::RIC_Movimenti_Estrai(f.conto(), QString(32, u'0'), {}, engine::noProgress(), p).failed; }},
            {"recalculation",
             [&] {
                 return !recalc::RIC_Movimenti_Estrai(f.conto(), c.ultimo, tutti, 1, 1, engine::noProgress(), p).failed;
             }},
            {"statement check",
             [&] {
                 controlloec::Impostazioni s;
                 // Each quarter is one that holds the account's 29 February entry, whose amount is
                 // 0.
                 s.trimestre = c.lire ? QStringLiteral("1/2000") : QStringLiteral("1/2024");
                 s.lire = c.lire;
                 return controlloec::Esegui(s, f.conto(), engine::noProgress(), p).completo;
             }},
            {"overdraft", [&] { return !overdraft::Scoperto_Calcola(f.conto(), {QString(8, u'0')}).empty(); }},
            {"balance check",
             [&] {
                 wa::WorkArea t = engine::TipoMovimenti_Carica(f.interno());
                 const saldi::Saldo s = saldi::Elaborazione_Saldo(f.conto(), c.primo, c.ultimo, t, engine::noProgress());
                 // Only the sum of the two counts is tested, so the entry of 0 has to be counted
                 // on one side or the other.
                 return s.nMovimentiDare + s.nMovimentiAvere == static_cast<long long>(c.voci.size());
             }},
            {"listing by availability",
             [&] {
                 // The returned count must match the entries: a movement left out would give 5 for
                 // the Euro account instead of 6.
                 return DataDisponibilita_Ordina(f.conto(), c.primo, c.ultimo, tutti, engine::noProgress()) ==
                        static_cast<long>(c.voci.size());
             }},
            {"opening balance",
             [&] {
                 wa::WorkArea movs = engine::WorkAreaMovimenti();
                 elaborazione::scriviSaldoIniziale(f.conto(), movs, d(1999, 1, 1), 1, c.lire);
                 // No result is compared: this run can fail only by an error thrown or a box
                 // shown. The monthly rows below work the same way.
                 return true;
             }},
            {"purge dates",
             [&] {
                 return database::movementDates(f.conto(), database::DateKind::Value).count ==
                        static_cast<long long>(c.voci.size());
             }},
            {"monthly rows", [&] {
                 schema::Saldi_Ricostruisci(f.conto());
                 return true;
             }},
            // The month rebuild after every save, each month of the account at once and
            // one by one: each counts every movement the ledger wrote.
            {"month rebuild",
             [&] {
                 schema::Movimenti_RuriridoSaldi(f.conto(), c.primo, c.ultimo);
                 // These months were already rebuilt by the call over the span. The sum must still
                 // be 6 for Euro, so a rebuild has to replace a month's count, not add to it.
                 for (const Voce& v : c.voci) schema::Movimenti_RuriridoSaldi(f.conto(), v.contabile.year(), v.contabile.month());
                 return f.conto().scalar(QStringLiteral("SELECT SUM(SAL_Movimenti) FROM VOR_Saldi")).toLongLong() ==
                        static_cast<long long>(c.voci.size());
             }},
            {"quarter list",
             [&] {
                 const auto [primo, ultimo] = controlloec::limitiMovimenti(f.conto());
                 // The expected limits come from the booking dates, not from the span: for Lire 10
                 // February 1998 and 29 February 2000, though the span runs from 1 January 1998 to
                 // 31 December 2000.
                 const auto [a, b] = std::minmax_element(c.voci.begin(), c.voci.end(), [](const Voce& x, const Voce& y) {
                     return x.contabile < y.contabile;
                 });
                 return primo == a->contabile && ultimo == b->contabile;
             }},
        };
        for (const auto& [nome, run] : runs) {
            SCOPED_TRACE(nome);
            bool taken = false;
            QString refusal;
            try {
                taken = run();
            } catch (const vb::Error& e) {
                refusal = e.description();
            }
            EXPECT_TRUE(taken) << refusal.toStdString();
            // The first message is read only when the expectation fails, that is, when there is
            // one.
            EXPECT_TRUE(p.messages().empty()) << p.messages().front().text.toStdString();
            // Without this, a box shown by one run would also fail the runs after it.
            p.clear();
        }
    }
}

}  // namespace
