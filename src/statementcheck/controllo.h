#pragma once

// The statement check of one calendar quarter: the quarter's movements behind an
// opening balance, the staircase of balances by value date, the rates and bands of the
// chosen tables, numbers and interest by band, and the totals row. Everything is
// computed in Euro; Lire values are conversions.
//
// A row "has a balance of its own" when a movement is valued on its date or a later
// step gives it the balance in force; a balance of exactly 0 that a row owns is a real
// balance and stays (0 interest), a row without one is carried over or removed.

#include "engine/dayrows.h"
#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace controlloec {

struct Impostazioni {
    QString trimestre;        // "q/yyyy"
    int tabellaCredito = 0;   // TIN_ID of an account rate table; 0 none
    int tabellaDebito = 0;
    int divisore = 100;       // 1, 10, 100 or 1000
    bool tuttiGiorni = false; // "Visualizza TUTTI i giorni"
    bool lire = false;        // the window shows Lire: the opening balance is taken in Lire
    bool annoCivile = false;  // EL_ANNOSTANDARD of the account: leap years count 366 days
    // The movements taken, told as soon as they are copied (the window's "N.Mov.").
    std::function<void(int)> movimentiContati = {};
};

struct Trimestre {
    vb::Date inizio;      // first day
    vb::Date successivo;  // first day of the next quarter
    vb::Date precedente() const { return inizio - 1; }
    vb::Date ultimo() const { return successivo - 1; }
};

// "q/yyyy" with q 1 to 4 and a year the program accepts; anything else nothing.
std::optional<Trimestre> trimestreDa(const QString& label);

// Every quarter from the one of `primo` to the one of `ultimo`, empty ones included,
// in order ("4/2004", "1/2005", ...). Nothing when either date is missing.
QStringList elencoTrimestri(std::optional<vb::Date> primo, std::optional<vb::Date> ultimo);

// The first and last booking dates of the account (nothing without movements), read
// through the movement's reader: a movement it refuses raises its refusal by name.
std::pair<std::optional<vb::Date>, std::optional<vb::Date>> limitiMovimenti(db::Connection& conto);

inline constexpr int kTipoSaldo = 5;       // intermediate balances: the opening row's type
inline constexpr int kTipoCompetenze = 6;  // computed competences: never taken

// One row of the movement work area: the opening row first, then the quarter's movements.
struct Movimento {
    vb::Date contabile;  // DataRuriridomento
    QString descrizione;
    double vl = 0, ve = 0;  // without sign
    vb::Date valuta;        // MvB_DataValuta
    bool operazione = false;
    QString segno;          // "D" debit, "A" credit
    int tipo = 0;
    long long id = 0;       // 0 for the opening row
    long long idCausale = 0;
    bool apertura = false;  // the opening row ("SAI")
};

// One staircase row: a day row of the elaboration's layout (balance, days, numbers,
// rates, bands) with the day number and progressive numbers beside it.
struct Riga {
    engine::DayRow day;  // day.hasBalance: a balance of its own; day.isTotal: "TOTALI"
    long long seriale = 0;
    double veNumeriP = 0, vlNumeriP = 0;
};

struct Controllo {
    Trimestre trimestre;
    std::vector<Movimento> movimenti;
    std::vector<Riga> scalare;  // day rows by date, then "TOTALI" after a complete run
    int conteggio = 0;          // movements of the quarter (the opening row not counted)
    bool completo = false;      // the run reached its totals row
};

// Opening row of a new check: the quarter from the label (refused with a message,
// false, nothing done), then the balance of every movement booked and valued before
// the quarter. A failure shows the standard box ("Calcolo Saldo Iniziale"), false. Every
// stored booking date is checked by the caller first (Esegui); every stored value date is
// checked in the same pass, a refusal shown as the extraction's ("Estrazione Movimenti").
bool SaldoIniziale_Calcola(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                           prompt::Prompt& prompt, Controllo& c);

// Appends the quarter's movements; minus their number, 0 when none (after a message) or
// after a failure's box.
int Movimenti_Estrai(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                     prompt::Prompt& prompt, Controllo& c);

// Rates and band limits of both chosen tables on every day row, then the balance in
// force given to each rate-change day without one. False after the error box.
bool Tassi_Assegna(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                   prompt::Prompt& prompt, Controllo& c);

// Numbers and interest of every row by band, progressive numbers, balance of numbers,
// and the totals row. The totals row's Lire sums of numbers and interest add up the rows'
// Lire figures rounded to the lira; every other Lire figure, the balances of numbers and
// progressive numbers included, is the conversion of its Euro twin.
// The bar counts the staircase rows.
void NumeriInteressi_Calcolo(const Impostazioni& s, Controllo& c,
                             engine::ProgressSink& progress = engine::noProgress());

// The staircase after the opening row: extraction, day rows, balances, rates, carrying
// or removal, days, the last day's balance, numbers. False when the run stopped.
bool Elaborazione_Saldi(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                        prompt::Prompt& prompt, Controllo& c);

// A whole run: a new Controllo, the opening row, then the staircase.
Controllo Esegui(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                 prompt::Prompt& prompt);

}  // namespace controlloec
