#pragma once

// The one movement record of an account: a booked movement (VOR_Movimenti), the
// breakdown of a complex closing movement (VOR_CBX) and the monthly totals
// (VOR_Saldi). Every reader and writer of these tables goes through here, so the
// columns, the breakdown rule and the monthly rebuild are written once.
//
// Breakdown rule: a movement's breakdown is the VOR_CBX row with the lowest CBX_ID
// among those whose CBX_IDRiga is its MvB_ID; a movement deleted here loses all of
// them. Functions raise vb::Error and work inside the caller's transaction when one
// is open.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace schema {

inline constexpr int kTipoGenerico = 1;    // "MGE"
inline constexpr int kTipoComplesso = 8;   // "CBX"

struct Movimento {
    long long id = 0;        // MvB_ID; 0 until inserted
    vb::Date contabile;      // DataRuriridomento
    vb::Date valuta;         // MvB_DataValuta
    double vl = 0;           // MvB_VLImporto
    double ve = 0;           // MvB_VEImporto
    QString segno;           // "D" debit, "A" credit (Movimento_Controlla refuses anything else)
    bool operazione = false; // available from the value date
    int tipo = 0;            // MvB_TipoOperazione (TIM_ID); 0 reads as "MGE"
    long long idCausale = 0;
    QString causale;         // MvB_Causale
    QString documento;       // MvB_Documento
    QString descrizione;     // the note
    bool attivo = true;

    bool isDebit() const { return segno == QLatin1String("D"); }
};

struct Scomposizione {
    long long id = 0;      // CBX_ID; 0 until inserted
    long long idRiga = 0;  // CBX_IDRiga: the movement's MvB_ID
    double veInteressiD = 0, vlInteressiD = 0;
    double veInteressiA = 0, vlInteressiA = 0;
    double veSpese = 0, vlSpese = 0;
    double veCms = 0, vlCms = 0;
};

// The select list of a movement (schema::Tracciato_Colonne of tracciatoMovimenti()), in
// the order readMovimento expects it.
QString movimentoColumns();
// The movement on the query's current row, its columns from `first` on, every decided
// field read through its declaration (schema/record_fields.h), which refuses by name
// (vb::Error "Movimento n. 3: Data Valuta non valida") a date Null, of no day, outside
// the accepted range or stored otherwise than as a day, an amount absent, no number or
// infinite, a sign other than "D" or "A", a type none of the program's; a stored type 0
// reads as 1. With `valutaFacoltativa` a Null value date passes (read as day 0: the caller
// asks isNull). The one reader the runs use.
Movimento readMovimento(const db::Query& q, int first = 0, bool valutaFacoltativa = false);
// The same check alone.
void Movimento_Controlla(const db::Query& q, int first = 0, bool valutaFacoltativa = false);

// The movement as the ledger reads it to show it for correction: what its declaration
// takes, the rest left at its default (an unreadable type -1), each refusal's text kept
// and the refused fields marked, nothing raised. A Null value date is refused too.
struct MovimentoLetto {
    Movimento m;
    unsigned rifiutati = 0;  // Movimento_Campo bits of the fields refused
    QStringList rifiuti;     // their refusals, in field order
    bool letto(std::string_view colonna) const;
};
MovimentoLetto Movimento_LeggiPerCorrezione(const db::Query& q, int first = 0);

// The bit of a movement's column (not the key) in the field sets below.
unsigned Movimento_Campo(std::string_view colonna);
inline constexpr unsigned kTuttiICampi = (1u << 12) - 1;

// The movements booked from `from` to `to`, both included, by booking date and id;
// with `controlla`, each checked by Movimento_Controlla as it is read.
std::vector<Movimento> Movimenti_Periodo(db::Connection& conto, vb::Date from, vb::Date to,
                                         bool controlla = false);

// The writer of many movements in one go (a month's save): statements prepared once.
// Each decided field it stores passes its declaration's writer's rule first
// (schema::Campo_ControllaScrittura): a value the readers would refuse is refused by name.
class ScritturaMovimenti {
public:
    explicit ScritturaMovimenti(db::Connection& conto);
    ~ScritturaMovimenti();
    long long inserisci(const Movimento& m);  // the new MvB_ID
    // Rewrites the fields `campi` (Movimento_Campo bits) of m.id, the others left exactly as
    // stored; false when m.id is not stored.
    bool riscrivi(const Movimento& m, unsigned campi = kTuttiICampi);

private:
    db::Connection& m_conto;
    db::Statement m_insert;
    std::map<unsigned, std::unique_ptr<db::Statement>> m_update;
};

// Inserts the movement and returns its new MvB_ID.
long long Movimento_Inserisci(db::Connection& conto, const Movimento& m);
// Rewrites the movement m.id; false when there is no such movement.
bool Movimento_Riscrivi(db::Connection& conto, const Movimento& m);
// Deletes the movement and every breakdown row of it.
void Movimento_Elimina(db::Connection& conto, long long mvbId);

// The movement's breakdown, if it has one. Every field is read through its declaration
// (tracciatoScomposizioni): an amount that is absent, no number or infinite raises
// vb::Error "Dettaglio n. <CBX_ID>: <field> mancante|non valido", in every run alike.
std::optional<Scomposizione> Scomposizione_Leggi(db::Connection& conto, long long mvbId);
// The CBX_ID of the movement's breakdown, its amounts not read: for a writer that
// replaces them, or only some of them.
std::optional<long long> Scomposizione_Id(db::Connection& conto, long long mvbId);
// The breakdowns of the movements booked from `from` to `to`, by MvB_ID (each the
// movement's first row, as Scomposizione_Leggi finds it), read in one statement and
// checked as it checks. With `rifiuti` a breakdown refused is left out of the map and its
// refusal kept there by MvB_ID, for a caller that goes on without it and says so.
std::unordered_map<long long, Scomposizione> Scomposizioni_Periodo(
    db::Connection& conto, vb::Date from, vb::Date to, std::unordered_map<long long, vb::Error>* rifiuti = nullptr);
// Rewrites the breakdown s.id, or inserts it when s.id is 0 (or gone); returns its CBX_ID.
// An amount the reader would refuse raises its refusal, nothing written.
long long Scomposizione_Scrivi(db::Connection& conto, const Scomposizione& s);
void Scomposizione_Elimina(db::Connection& conto, long long cbxId);

// A month's totals as VOR_Saldi keeps them.
struct SaldoMese {
    long long movimenti = 0;
    double veDare = 0, vlDare = 0, veAvere = 0, vlAvere = 0;
};

// Rebuilds the VOR_Saldi row of the month from its stored movements ("D" debit, "A"
// credit): the first row dated the month's first day is rewritten, or one is added. A
// sign or amount the reader refuses (schema/record_fields.h) raises its error, nothing written.
void Movimenti_RuriridoSaldi(db::Connection& conto, int anno, int mese);
// The same for every month booked from `from` to `to`.
void Movimenti_RuriridoSaldi(db::Connection& conto, vb::Date from, vb::Date to);
// The same for each month (year, month) of the list, the booking dates checked once;
// `fatto` is told the number of months rebuilt after each.
void Movimenti_RuriridoSaldi(db::Connection& conto, const std::vector<std::pair<int, int>>& mesi,
                             const std::function<void(int)>& fatto = {});
// What that rebuild sums of one movement, and its second half, for a caller that keeps
// a month's movements in hand (the merge): the month's row written from its movements
// given in any order, summed in booking order as the rebuild sums them.
struct VoceSaldo {
    vb::Date data;
    long long id = 0;
    bool dare = false;
    double ve = 0, vl = 0;
};
void Saldi_ScriviMese(db::Connection& conto, int anno, int mese, std::vector<VoceSaldo> voci);
// Replaces every VOR_Saldi row with the months of all the account's movements, regrouped
// by the same rule, in one transaction; a booking date, sign or amount the reader refuses
// raises its error before anything is written.
void Saldi_Ricostruisci(db::Connection& conto);
// The sum of the VOR_Saldi rows dated before `first`: the balance brought forward. Every
// field through its declaration (tracciatoSaldi), every stored date checked before the
// selection by date: a value it refuses raises "Saldo n. <SAL_ID>: <field> ...".
SaldoMese Saldi_Precedenti(db::Connection& conto, vb::Date first);

// Index on the booking date, which every month read and rebuild selects on; created when
// missing.
void Movimenti_IndiceData(db::Connection& conto);

// The movements whose booking date no month's selection reaches: Null, not a text, a text
// before the first day the declaration takes or after its last, or one between a month's
// last day and the next month's first ("2024-02-30", "2024-01-31 10:00"). Each is handed
// to `riga` as a row of its MvB_ID (column 0) and its booking date (column 1), in no
// order. Along the booking-date index, one seek a month of the stored dates' span; without
// it, the same rows from a few passes over the table.
void Movimenti_FuoriDaOgniMese(db::Connection& conto, const std::function<void(const db::Query&)>& riga);

}  // namespace schema
