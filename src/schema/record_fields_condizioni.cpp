// The declarations of the account's condition tables, the withholding rates and the
// rate-table schedule, and the reader of a whole record.

#include "schema/record_fields_condizioni.h"

#include "schema/columns.h"
#include "schema/sql.h"

#include <cstdint>
#include <limits>

namespace schema {

namespace {

namespace F = VOR_FIDI;
namespace P = VOR_Parametri;
namespace C = VOR_CMS;
namespace W = VOR_Ritenute;
namespace R = VOR_Ricalcolo;
namespace A = VOR_Accordato;

// The editor writes the date and both amounts of every row (a revoked line as 0). A Null
// amount read as 0 would be a credit line of 0 nobody granted; infinity would make every
// sum after it "inf".
constexpr Campo kFido[] = {
    giorno(F::FID_DataRuriridomento, "Data Variazione"),
    importo(F::FID_VLFido, "Fido Lire"),
    importo(F::FID_VEFido, "Fido Euro"),
};

// The editor writes every column of every row, the hidden ones carried from the row
// before (0 in the first); the upgrade stores 0 in the debit rate it adds.
constexpr Campo kParametri[] = {
    giorno(P::SPE_DataRuriridomento, "Data Decorrenza"),
    tasso(P::SPE_PEntroFido, "Tasso Debitore Entro Fido"),
    tasso(P::SPE_PMassScoperto, "% CMS Entro Fido"),
    tasso(P::SPE_PFuoriFido, "Tasso Debitore Fuori Fido"),
    tasso(P::SPE_PMassScopertoFF, "% CMS Fuori Fido"),
    tasso(P::SPE_PRitenutaFiscale, "% Ritenuta Fiscale"),
    importo(P::SPE_VLSpeseOperazioni, "Spesa Unitaria Operazioni Lire"),
    importo(P::SPE_VESpeseOperazioni, "Spesa Unitaria Operazione Euro"),
    importo(P::SPE_VLSpeseConto, "Spese Tenuta Conto Lire"),
    importo(P::SPE_VESpeseConto, "Spese Tenuta Conto Euro"),
};

// The editor rewrites the whole table with every band of every row (0 where unused); its
// rates are single-precision values stored in double columns.
constexpr Campo kCMS[] = {
    giorno(C::CMS_DataRuriridomento, "Data Variazione"),
    tasso(C::CMS_PCMS1, "CMS 1"),          importo(C::CMS_VELimite1, "Limite 1 Euro"),
    importo(C::CMS_VLLimite1, "Limite 1 Lire"),
    tasso(C::CMS_PCMS2, "CMS 2"),          importo(C::CMS_VELimite2, "Limite 2 Euro"),
    importo(C::CMS_VLLimite2, "Limite 2 Lire"),
    tasso(C::CMS_PCMS3, "CMS 3"),          importo(C::CMS_VELimite3, "Limite 3 Euro"),
    importo(C::CMS_VLLimite3, "Limite 3 Lire"),
    tasso(C::CMS_PCMS4, "CMS 4"),          importo(C::CMS_VELimite4, "Limite 4 Euro"),
    importo(C::CMS_VLLimite4, "Limite 4 Lire"),
};

// Written by the standard data's load, each rate with its date.
constexpr Campo kRitenuta[] = {
    giorno(W::DataRuriridomento, "Data"),
    importo(W::CRF_PRitenuta, "Ritenuta"),
};

// A side's table is a signed reference (above 0 the internal database's, below 0 the
// account's, 0 none) and the code it was chosen by; an older file has no codes.
constexpr long long kMinimo = std::numeric_limits<long long>::min();
constexpr long long kMassimo = std::numeric_limits<long long>::max();
constexpr Campo kPeriodo[] = {
    giorno(R::DataRuriridomento, "Data Inizio"),
    intero(R::RIC_IDTassiA, "Tabella Tassi Attivi", kMinimo, kMassimo),
    libero(R::RIC_CodTassiA, "Codice Tassi Attivi"),
    intero(R::RIC_IDTassiP, "Tabella Tassi Passivi", kMinimo, kMassimo),
    libero(R::RIC_CodTassiP, "Codice Tassi Passivi"),
};

// The quarters as the granted-credit and CMS windows store them, keyed by the quarter's
// serial. The day of the maximum is stored as 30/12/1899 where the quarter had none, and
// an older layout's rows, carried by the upgrade, have neither it nor its days.
constexpr long long kUltimoIntero = std::numeric_limits<std::int32_t>::max();
constexpr Campo kTrimestre[] = {
    intero(A::VOA_Trimestre, "Numero Trimestre", 1, 4),
    giorno(A::VOA_DataInizio, "Data Inizio"),
    giorno(A::VOA_DataFine, "Data Fine"),
    intero(A::VOA_NGiorni, "Giorni", 0, kUltimoIntero),
    intero(A::VOA_NMovimenti, "Movimenti", 0, kUltimoIntero),
    importo(A::VOA_VLScoperto, "Scoperto Lire"),
    importo(A::VOA_VEScoperto, "Scoperto Euro"),
    importo(A::VOA_VLAccordato, "Accordato Lire"),
    importo(A::VOA_VEAccordato, "Accordato Euro"),
    importo(A::VOA_VLTotaleD, "Totale Dare Lire"),
    importo(A::VOA_VETotaleD, "Totale Dare Euro"),
    importo(A::VOA_VLTotaleA, "Totale Avere Lire"),
    importo(A::VOA_VETotaleA, "Totale Avere Euro"),
    intero(A::VOA_NGiorniS, "Giorni Scoperto", 0, kUltimoIntero, true),
    giorno(A::VOA_DataS, "Data Scoperto Massimo", true, vb::Date{0}, kLastAcceptedDate),
};
constexpr Campo kSerialeTrimestre = intero(A::VOA_ID, "Trimestre", 1, kUltimoIntero);

}  // namespace

const Tracciato& tracciatoAccordato() {
    static const Tracciato t{A::name, A::VOA_ID, "Trimestre n. %1", kTrimestre, &kSerialeTrimestre};
    return t;
}

const Tracciato& tracciatoFidi() {
    static const Tracciato t{F::name, F::FID_ID, "Fido n. %1", kFido};
    return t;
}

const Tracciato& tracciatoParametri() {
    static const Tracciato t{P::name, P::SPE_ID, "Condizione n. %1", kParametri};
    return t;
}

const Tracciato& tracciatoCMS() {
    static const Tracciato t{C::name, C::CMS_ID, "CMS n. %1", kCMS};
    return t;
}

const Tracciato& tracciatoRitenute() {
    static const Tracciato t{W::name, W::CRF_ID, "Ritenuta n. %1", kRitenuta};
    return t;
}

const Tracciato& tracciatoRicalcolo() {
    static const Tracciato t{R::name, R::RIC_ID, "Periodo n. %1", kPeriodo};
    return t;
}

Record Tracciato_LeggiRecord(const db::Query& q, int first, const Tracciato& t) {
    Record r;
    r.chiave = Tracciato_Chiave(q, first, t);
    const RigaLetta riga = RigaLetta::numerata(t.riga, r.chiave);
    r.campi.reserve(t.campi.size());
    for (std::size_t k = 0; k < t.campi.size(); ++k)
        r.campi.push_back(Campo_Leggi(q, first + 1 + static_cast<int>(k), t.campi[k], riga));
    return r;
}

QString Tracciato_Select(const Tracciato& t, const char* orderBy) {
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4")
        .arg(Tracciato_Colonne(t), sql::name(t.tabella), sql::name(orderBy), sql::name(t.chiave));
}

}  // namespace schema
