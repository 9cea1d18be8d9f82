// The declarations of the mortgage's tables: the plan and the recalculation plan, the
// payments and the late-interest rates. Their days run from 1900, as the mortgage
// windows take them.

#include "schema/columns.h"
#include "schema/record_fields.h"

#include <cstdint>
#include <limits>

namespace schema {

namespace {

namespace R = ZEL_Rate;
namespace P = ZEL_Pagamenti;
namespace T = ZEL_InteressiR;

constexpr Campo giornoMutuo(const char* colonna, const char* nome, bool facoltativo = false) {
    return giorno(colonna, nome, facoltativo, kFirstMortgageDate, kLastAcceptedDate);
}

constexpr long long kUltimoIntero = std::numeric_limits<std::int32_t>::max();

// ZEL_Rate and ZEL_RateRic share their columns. The due date may be empty where the
// editor shows the row for it to be typed; every run requires it.
constexpr Campo kRata[] = {
    giornoMutuo(R::RAT_DataScadenza, "Data Scadenza", true),
    tasso(R::RAT_PInteresse, "Tasso"),
    // The one mark the plan's writers store: -1 (true) paid normally, 0 not.
    intero(R::RAT_Stato, "Stato", kRataPagata, 0),
    importo(R::RAT_VLImporto, "Importo Lire"),
    importo(R::RAT_VEImporto, "Importo Euro"),
    importo(R::RAT_VLQCapitale, "Quota Capitale Lire"),
    importo(R::RAT_VEQCapitale, "Quota Capitale Euro"),
    libero(R::Descrizione, "Descrizione"),
    libero(R::Attivo, "Attivo"),
    // Written as the due date; the payments take it as their reference.
    giornoMutuo(R::DataRuriridomento, "Data Riferimento", true),
    libero(R::RAT_ID, "Id"),
};

// An instalment's number, its key: the plan's writers number from 1, an older file's
// upgrade stored 0 in every row.
constexpr Campo kNumeroRata = intero(R::RAT_Rata, "Numero Rata", 0, kUltimoIntero);

// Charges and the late-interest rate may be absent (0), as older files hold them.
constexpr Campo kPagamento[] = {
    intero(P::PAG_NumeroRata, "Numero Rata", 0, kUltimoIntero),
    giornoMutuo(P::PAG_DataPagamento, "Data Pagamento"),
    importo(P::PAG_VLImporto, "Importo Lire"),
    importo(P::PAG_VEImporto, "Importo Euro"),
    importo(P::PAG_VLSpese, "Spese Lire", true),
    importo(P::PAG_VESpese, "Spese Euro", true),
    tasso(P::PAG_PMORA, "Tasso di Mora", true),
    libero(P::Descrizione, "Descrizione"),
    libero(P::Attivo, "Attivo"),
    giornoMutuo(P::DataRuriridomento, "Data Riferimento"),
};

// Only the base band is used; its amounts may be absent (0).
constexpr Campo kTassoMora[] = {
    giornoMutuo(T::TIR_DataRuriridomento, "Data"),
    tasso(T::TIR_PInteresse, "Tasso"),
    importo(T::TIR_VEInteresse, "Importo Euro", true),
    importo(T::TIR_VLInteresse, "Importo Lire", true),
    libero(T::TIR_IDTestata, "Testata"),
};

// What each path of the plan requires beyond the declaration.
constexpr const char* kDateRata[] = {R::RAT_DataScadenza, R::DataRuriridomento};
constexpr const char* kScritti[] = {R::RAT_DataScadenza, R::DataRuriridomento, R::RAT_PInteresse, R::RAT_VLImporto,
                                    R::RAT_VEImporto,    R::RAT_VLQCapitale,   R::RAT_VEQCapitale, R::RAT_Stato};
constexpr const char* kScadenza[] = {R::RAT_DataScadenza};
constexpr const char* kQuotaEuro[] = {R::RAT_VEQCapitale};
constexpr const char* kQuotaLire[] = {R::RAT_VLQCapitale};
// The plan's writer binds its values in this order: its check refuses them in it.
constexpr const char* kColonneRata[] = {R::RAT_DataScadenza, R::DataRuriridomento, R::RAT_PInteresse,
                                        R::RAT_VLImporto,    R::RAT_VEImporto,      R::RAT_VLQCapitale,
                                        R::RAT_VEQCapitale,  R::RAT_Stato,          R::Descrizione,
                                        R::Attivo,           R::RAT_Rata};
constexpr const char* kColonnePagamento[] = {P::PAG_NumeroRata,   P::Attivo,        P::Descrizione,
                                             P::DataRuriridomento, P::PAG_DataPagamento, P::PAG_PMORA,
                                             P::PAG_VLImporto,    P::PAG_VEImporto, P::PAG_VESpese,
                                             P::PAG_VLSpese};

}  // namespace

const Scrittura& scritturaPagamenti() {
    static const Scrittura s{&tracciatoPagamenti, kColonnePagamento};
    return s;
}

const Percorso& percorsoRateProposta() {
    static const Percorso p{&tracciatoRate, kDateRata};
    return p;
}

const Percorso& percorsoRateScritte(bool ricalcolo) {
    static const Percorso p[] = {{&tracciatoRate, kScritti}, {&tracciatoRateRicalcolo, kScritti}};
    return p[ricalcolo ? 1 : 0];
}

const Scrittura& scritturaPiano(bool ricalcolo) {
    static const Scrittura s[] = {{&tracciatoRate, kColonneRata, &percorsoRateScritte(false)},
                                  {&tracciatoRateRicalcolo, kColonneRata, &percorsoRateScritte(true)}};
    return s[ricalcolo ? 1 : 0];
}

const Percorso& percorsoRateMora(bool ricalcolo, bool lire) {
    static const Percorso p[] = {{&tracciatoRate, kScadenza, kQuotaLire},
                                 {&tracciatoRate, kScadenza, kQuotaEuro},
                                 {&tracciatoRateRicalcolo, kScadenza, kQuotaLire},
                                 {&tracciatoRateRicalcolo, kScadenza, kQuotaEuro}};
    return p[(ricalcolo ? 2 : 0) + (lire ? 1 : 0)];
}

double Campo_LeggiNumero(const db::Query& q, int i, const Campo& c, const RigaLetta& riga) {
    const vb::Variant v = Campo_Leggi(q, i, c, riga);
    return v.isNull() ? 0.0 : v.toDouble();
}

const Tracciato& tracciatoRate() {
    static const Tracciato t{R::name, R::RAT_Rata, "Rata n. %1", kRata, &kNumeroRata};
    return t;
}

const Tracciato& tracciatoRateRicalcolo() {
    static const Tracciato t{ZEL_RateRic::name, R::RAT_Rata, "Rata n. %1", kRata, &kNumeroRata};
    return t;
}

const Tracciato& tracciatoPiano(bool ricalcolo) { return ricalcolo ? tracciatoRateRicalcolo() : tracciatoRate(); }

const Tracciato& tracciatoPagamenti() {
    static const Tracciato t{P::name, P::PAG_ID, "Pagamento n. %1", kPagamento};
    return t;
}

const Tracciato& tracciatoTassiMora() {
    static const Tracciato t{T::name, T::TIR_ID, "Tasso di Mora", kTassoMora};
    return t;
}

}  // namespace schema
