#include "refdate/options.h"

#include "engine/date_limits.h"
#include "schema/keystore.h"

namespace refdate {

namespace {

// The key's number rounded to an integer, or the default when the key is absent.
int key(db::Connection& conto, const char* code, int absent) {
    const vb::Variant v = modVORComune::Chiave_Leggi(conto, QLatin1String(code), modVORComune::KeyNumber);
    if (v.isEmpty() || v.isNull() || (v.type() == vb::Variant::Type::String && v.toString().isEmpty())) return absent;
    return vb::CInt(v.toDouble());
}

}  // namespace

void RICD_LeggiTipoData(db::Connection& conto, OpzioniRD& o) {
    o.date.nTipoDataDebito = key(conto, "BARICELA01", 1);
    o.date.nTipoDataCredito = key(conto, "BARICELA07", 1);
    o.date.nDataRiferimento = key(conto, "BARICELA09", 1);
}

void RICD_LeggiImpostazioni(db::Connection& conto, vb::Date today, prompt::Prompt& prompt, OpzioniRD& o) {
    o.nNumeroMovimenti = 0;
    engine::DateLimite_Valuta(&conto, prompt, o.dtInizioPeriodo, o.dtFinePeriodo, o.nNumeroMovimenti);
    if (o.nNumeroMovimenti == 0) o.dtInizioPeriodo = o.dtFinePeriodo = today;
    o.nPeriodicitaCap = 3;
    o.nDivisoreNumeri = key(conto, "BARICELA03", 1);
    o.nDisponibilitaCapitale = key(conto, "BARICELA05", 0);
    o.nRitenutaFiscale = key(conto, "BARICELA08", 0);
}

}  // namespace refdate
