#pragma once

// The quarterly TEG computation: the period's movements (ordinary ones by booking date,
// the others by value date), a day table by booking date with every quarter's first and
// last day, and per calendar quarter the official average and usury threshold, the
// competences, the debit numbers, the average overdraft, the TEG of each component on
// the debit numbers or on the credit, the progressive figures and the usury verdict.
// It reads the TEG analysis's typed copy of the movements and no database or control.
//
// Amounts in Euro (VE) and Lire (VL), rates in percent. A run computes in one currency
// and writes the other one's twin by the conversion.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "teg/day_rows.h"
#include "teg/extraction.h"
#include "teg/official_average.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace teg {

// ---- Movements of the period ----

struct EstrazioneTrimestrale {
    // The opening row (when written) first, then the movements kept, by booking date and,
    // within a day, in stored order: the order the day table places them in.
    std::vector<MovimentoTEG> rows;
    bool apertura = false;  // rows[0] is the opening balance " Saldo al 01/04/1997"
    int count = 0;          // movements kept, the opening row not counted; 0 when cancelled
    // The movements read, kept or not: generic ones booked in the period, the others
    // valued in it (the window shows the last of the two that found any).
    int letti1 = 0, letti2 = 0;
    double veDare = 0, vlDare = 0, veAvere = 0, vlAvere = 0;  // kept movements by sign
};

// The balance on 01/04/1997 in Euro, debit positive: types 1 and 4 booked from `dal`
// through 31/03/1997, rounded to 3 decimals. The bar moves over the movements summed.
double TEGT_SaldoIniziale(const MovimentiTEG& movimenti, vb::Date dal,
                          engine::ProgressSink& progress = engine::noProgress());

// Types 1 booked within [dal, al]; types 2, 3, 4, 7 and 9 to 20 valued within it (a
// closing movement's components are left out: their breakdown is the competences).
// A non-zero opening balance (debit positive) becomes the first row, dated `dal`.
// A cancel request (asked after each movement) gives count 0; so does a movement of a
// type below 1, which stops the reading with the standard box ("Estrazione Movimenti").
// Each phase that reads any movement tells how many (`righeLette`) once its bar and
// hourglass are up, then lets the window serve its events before its first movement.
EstrazioneTrimestrale TEGT_EstraiPeriodo(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al,
                                         std::optional<double> saldoIniziale, engine::ProgressSink& progress,
                                         prompt::Prompt& prompt,
                                         const std::function<void(int)>& righeLette = {});

// ---- Day table ----

// Rows of GiornoTEG by booking date: the first day of the period, each day with
// movements, every quarter's first and last day up to the end of the quarter holding
// `al`. Fields: XXX_VETotaliD/C, XXX_VETotali, XXX_VESaldi (after the day; a quarter
// boundary carries the balance in force, 0 included), XXX_Operazioni (-1 on a boundary
// without movements), XXX_Giorni to the next row (0 on the last), XXX_VENumeriD/C and
// XXX_VENumeriS, the running debit numbers, each with its Lire twin (XXX_VLNumeriS sums
// the converted numbers).
struct TabellaGiorniTEGT {
    enum class Stato { Completa, Vuota, Interrotta };  // Interrotta: cancelled or failed
    Stato stato = Stato::Vuota;
    GiorniTEG rows;
    double veNumeriD = 0, vlNumeriD = 0, veNumeriC = 0, vlNumeriC = 0;
};

// No movement, or a period with no day, warns and gives Vuota; the second box quotes
// the title of the last interest elaboration.
TabellaGiorniTEGT TEGT_CalcolaPeriodo(const std::vector<MovimentoTEG>& movimenti, vb::Date dal, vb::Date al,
                                      engine::ProgressSink& progress, prompt::Prompt& prompt,
                                      const QString& titolo = {});

// Debit numbers of the days before `giorno` under the table's staircase: its last row's
// balance holds on after it. Lire numbers are the converted ones.
struct NumeriTEGT {
    double ve = 0, vl = 0;
};
NumeriTEGT numeriPrima(const GiorniTEG& rows, vb::Date giorno);

// ---- Competences and totals of a quarter ----

// The closing movements' breakdown valued within [dal, al].
struct CompetenzeTrimestre {
    double interessiDL = 0, interessiDE = 0, interessiAL = 0, interessiAE = 0;
    double cmsL = 0, cmsE = 0, speseL = 0, speseE = 0;
};
CompetenzeTrimestre TEGT_CompetenzeTrimestre(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al);

// Adds the Euro amounts of every movement booked within [dal, al] (the breakdowns left
// out) to the totals of its type, debit ("D") or credit (any other sign); types beyond
// 20 count nowhere.
using TotaliTipo = std::array<double, 21>;
void TEGT_TotaliTrimestre(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al, TotaliTipo& dare,
                          TotaliTipo& avere);

// ---- Quarters ----

struct Coppia {
    double vl = 0, ve = 0;
};

// The usury verdict: 1 above the threshold, 0 within it, 3 not determined.
inline constexpr int kSopraSoglia = 1, kEntroSoglia = 0, kSogliaNonDeterminata = 3;

struct TrimestreTEGT {
    QString trimestre;            // "2/2011"
    vb::Date dataInizioC, dataFineC;  // the quarter within the period
    vb::Date dataInizioV, dataFineV;  // the calendar quarter
    int giorniC = 0, giorniV = 0, giorniA = 0;
    long long id = 0;
    int soglia = kSogliaNonDeterminata;
    bool calcolato = false;  // false: as prepared (the run stopped before it)
    std::optional<double> pTEGMedioGU, pTEGMedioGUSU;  // none: the official average is missing
    double pTEB = 0, pTEBP = 0, pTEG = 0, pTEGP = 0, pTEGNettoP = 0;
    Coppia interessiD, interessiDP, cms, cmsP, speseT, speseTP, speseV, speseVP, interessiC;
    double pTEGInteressiD = 0, pTEGInteressiDP = 0, pTEGCMS = 0, pTEGCMSP = 0;
    double pTEGSpeseT = 0, pTEGSpeseTP = 0, pTEGSpeseV = 0, pTEGSpeseVP = 0;
    Coppia scopertoMedio, numeriDC, numeriDV, saldo, scopertoMedioP, accordato;
};

// One row per calendar quarter from the one holding `dal` to the one holding `al`
// (none when `al` is before `dal`): the first starts on `dal`, the last ends on `al`;
// giorniC counts both ends, giorniA is giorniC, id runs from 1. The credit is left 0.
std::vector<TrimestreTEGT> TEGT_Trimestri(vb::Date dal, vb::Date al);
// The quarters a run prepares before it extracts: TEGT_Trimestri, with an end before the
// start (a law start after the period's end) reported as the failed preparation of an empty
// table ("Preparazione Tabella"); the run then goes on and finds nothing to compute.
std::vector<TrimestreTEGT> TEGT_PreparaTabella(vb::Date dal, vb::Date al, prompt::Prompt& prompt);

// The choice of the credit a component's TEG may rest on.
enum class Accordato : int { Utilizzato = 0, Manuale = 1, Scoperto = 2, Tassi = 3 };

struct OpzioniTEGT {
    bool lire = false;
    Accordato base = Accordato::Utilizzato;
    bool accordato = false, accCMS = false, accSPT = false, accSPV = false;
    int tabRound = 7;
};

// What passes from one quarter to the next.
struct ProgressiviTEGT {
    Coppia interessiD, interessiC, cms, speseT, speseV, scopertoMedioP;
    double tTAB = 0, tTEG = 0, tTEGCMS = 0, tTEGSpeseT = 0, tTEGSpeseV = 0, tTEBP = 0;
    int durataTotale = 0;
};

// The average of the official rate over the quarter's days [inizio, fine], days without
// a rate left out (official_average.h; in a table the data file does not hold, a quarter
// with no row dated within it has none); none when no day has one.
std::optional<float> mediaTrimestre(const MediaUfficiale& media, vb::Date inizio, vb::Date fine);

// Computes one quarter in place; quarters go in order, from a fresh ProgressiviTEGT.
void TEGT_CalcolaTrimestre(TrimestreTEGT& q, const GiorniTEG& giorni, const MovimentiTEG& movimenti,
                           const MediaUfficiale* media, const OpzioniTEGT& opzioni, ProgressiviTEGT& progressivi);

// ---- The run ----

struct ContestoTEGT {
    vb::Date dal, al;              // the booking-date period
    vb::Date saldoDal;             // first day of the opening balance (the TEG analysis's)
    bool legge108 = false;         // law 108/96: start no earlier than 01/04/1997
    OpzioniTEGT opzioni;
    std::optional<MediaUfficiale> media;  // none: no official table
    std::optional<vb::Error> mediaNonLetta;  // the official table could not be read
    std::vector<Coppia> accordati;        // the credit per quarter, in row order (missing: 0)
    QString titoloElaborazione;           // of the last interest elaboration, quoted by a box
    std::function<void(int)> righeLette;  // the movements a phase of the extraction reads, as it starts
    // Each quarter as soon as it is computed, with its place among the run's quarters.
    std::function<void(std::size_t, const TrimestreTEGT&)> trimestreCalcolato;
};

struct RisultatoTEGT {
    enum class Stato { Completo, Vuoto, Interrotto };
    Stato stato = Stato::Vuoto;
    vb::Date dal;  // the period's start as run
    int movimenti = 0;  // movements taken by the extraction
    int letti1 = 0, letti2 = 0;  // movements the extraction read (EstrazioneTrimestrale)
    std::vector<TrimestreTEGT> trimestri;
    GiorniTEG giorni;
};

// A law-108/96 period ending before 01/04/1997 is refused with a box. A cancel request,
// asked between movements, day rows and quarters, leaves the quarters not reached as
// prepared. An official table that could not be read fails every quarter with its own
// box, each left as prepared, and the run goes on.
RisultatoTEGT TEGT_Elabora(const ContestoTEGT& contesto, const MovimentiTEG& movimenti,
                           engine::ProgressSink& progress, prompt::Prompt& prompt);

}  // namespace teg
