#pragma once

// A mortgage's heading and parameters, kept as rows of the key store VOR_TabKeys of
// its database: BADSI01-05, 11-15 and 18 (the heading), MUTUO01-11 (the mortgage).
//
// Amounts and rates are kept as the window shows them (amounts in the currency mask of
// the currency chosen, rates in the rate mask); the readers that compute turn them into
// numbers through the accessors below, one parser for every reader. A row holds up to
// four values; MUTUO01 and MUTUO02 carry a true date (start date, first due date) in
// DataRuriridomento, which every write stamps, so their date is written last.

#include "platform/error.h"
#include "platform/vb.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace mortgage {

struct Parameters {
    // ---- heading ----
    QString intestazione;   // BADSI01
    QString indirizzo;      // BADSI02
    QString localita;       // BADSI03
    QString codiceFiscale;  // BADSI04
    QString partitaIva;     // BADSI05
    QString banca;          // BADSI11
    QString codiceMutuo;    // BADSI12 (the mortgage's number at the bank)
    QString abi;            // BADSI13
    QString cab;            // BADSI14
    QString agenzia;        // BADSI15
    QString cap;            // BADSI18

    // ---- the mortgage ----
    QString durata;                 // MUTUO01 number: years, as typed
    bool lire = false;              // MUTUO01 flag: amounts in Lire
    QString importo;                // MUTUO01 text: the financed amount
    vb::Date dataAccensione;        // MUTUO01 date: start date
    int frequenza = 0;              // MUTUO02 number: 0 monthly, 1 quarterly, 2 half-yearly
    vb::Date dataPrimaScadenza;     // MUTUO02 date: first due date
    int tipoMutuo = 0;              // MUTUO03 number: 0 fixed, 1-3 Euribor 1/3/6 months, 4 IRS
    QString tasso;                  // MUTUO03 text: the rate, or the spread of a variable type
    int tipoRateIniziali = 0;       // MUTUO04 number: 0 ordinary, 1 pre-amortisation
    QString rateIniziali;           // MUTUO04 text: number of initial instalments
    int tipoTassoIniziale = 0;      // MUTUO05 number: as tipoMutuo
    QString tassoIniziale;          // MUTUO05 text: rate or spread of the initial instalments
    QString speseVisura;            // MUTUO06
    QString speseIstruttoria;       // MUTUO07
    QString speseIncasso;           // MUTUO08: per instalment
    QString altreSpese;             // MUTUO09
    QString mora;                   // MUTUO10 text: late-interest %
    bool moraAggiunta = false;      // MUTUO10 flag: added to the contract rate
    QString speseMora;              // MUTUO11: late-payment charge per instalment

    // The texts as numbers, read as a user's typing is read; each raises vb::Error
    // (TypeMismatch) on a blank or non-numeric text.
    double importoValue() const;
    double tassoValue() const;          // single precision, as the rate is kept
    double tassoInizialeValue() const;  // single precision
    int durataValue() const;
    int rateInizialiValue() const;
};

// Writes the whole record, in the key order above, in one transaction: every key or
// none. Raises vb::Error (nothing written) when a key cannot be written or a number
// cannot be read.
void saveParameters(db::Connection& conn, const Parameters& p);

// How far a read of the stored record went. A missing key reads as an empty text, which
// a text field takes but a date, a list index or a flag cannot: the read stops there,
// and what comes after keeps the caller's values.
enum class ReadStop {
    Heading,          // nothing read (a read failure)
    DataAccensione,   // heading and amount read; MUTUO01 has no date
    Durata,
    Frequenza,        // MUTUO02 missing
    DataPrimaScadenza,
    TipoMutuo,        // MUTUO03 missing
    TipoRateIniziali,
    TipoTassoIniziale,
    Lire,             // everything but the two flags read
    MoraAggiunta,
    Complete,
};

struct StoredParameters {
    Parameters values;
    ReadStop reached = ReadStop::Heading;  // the first value not read; Complete when all were
    // Where the read stopped at a stored value its declaration refuses, that refusal, which
    // names the key ("Chiave MUTUO02: Frequenza non valida").
    std::optional<vb::Error> rifiuto;
    bool complete() const { return reached == ReadStop::Complete; }
    // True when the read got past the value.
    bool has(ReadStop value) const { return reached > value; }
};

// Reads the record in the order the parameter window fills its fields. A failing key
// read shows the key store's box and stops the read there.
StoredParameters readParameters(db::Connection& conn);

// The record as the plan windows show a plan from it: read through the currency flag
// (MUTUO01 to MUTUO05), each list position within its list and the instalments within
// 32767. Raises vb::Error naming the key otherwise: shown or developed on the defaults,
// the heading and the plan would stand as the mortgage's own.
Parameters planParameters(db::Connection& conn);

}  // namespace mortgage
