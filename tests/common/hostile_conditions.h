#pragma once

// Hostile values in the account's condition tables (credit lines, conditions, CMS bands),
// the withholding rates and the rate-table schedule: every value none of the program's
// editors or its build tool writes, in each field its readers hand out. Each reader
// refuses it by name, "<row> n. <key>: <field> <fault>", before anything is computed.

#include "common/hostile_dates.h"

#include <string>
#include <vector>

namespace test {

// One hostile value in one cell of a condition table.
struct ConditionCase {
    const char* table;
    const char* key;
    const char* riga;    // "Fido n. "
    const char* column;
    const char* campo;   // the field as the refusal names it
    std::string stored;  // SQL literal written as it is
    std::string fault;   // the refusal's last words
};

namespace hostile_conditions_detail {

inline void dates(std::vector<ConditionCase>& out, const ConditionCase& base, bool lungo = false) {
    const auto add = [&](const std::string& stored, const std::string& fault) {
        ConditionCase c = base;
        c.stored = stored;
        c.fault = fault;
        out.push_back(c);
    };
    for (const HostileDate& h : kHostileDates)
        add(h.stored, std::string(h.shown).substr(h.shown[0] == ' ' ? 1 : 0) + (h.shown[0] ? " " : "") +
                          "fuori limiti (01/01/1970-31/12/2099)");
    for (const UnreadableValue& v : kUnreadableDates) add(v.stored, v.fault);
    for (const UnreadableValue& v : kMisshapenBookingDates) add(v.stored, v.fault);
    add("38000", "non valida");
    add("'2005-02-10 10:00:00'", "non valida");
    // A day with ten megabytes of tail: slow to write and read, so in one table only.
    if (lungo) add("'2005-02-10 ' || hex(zeroblob(5000000))", "non valida");
}

inline void amounts(std::vector<ConditionCase>& out, const ConditionCase& base, bool singola) {
    for (const UnreadableValue& v : unreadableAmountsAndDigits()) {
        ConditionCase c = base;
        c.stored = v.stored;
        c.fault = v.fault;
        out.push_back(c);
    }
    if (singola) {  // no float holds it
        ConditionCase c = base;
        c.stored = "3.5e38";
        c.fault = "non valido";
        out.push_back(c);
    }
}

inline void wholes(std::vector<ConditionCase>& out, const ConditionCase& base) {
    for (const char* n : {"NULL", "'abc'", "2.5", "X'01'"}) {
        ConditionCase c = base;
        c.stored = n;
        c.fault = std::string(n) == "NULL" ? "mancante" : "non valido";
        out.push_back(c);
    }
}

}  // namespace hostile_conditions_detail

// Every hostile value of `table` ("VOR_FIDI", "VOR_Parametri", "VOR_CMS", "VOR_Ritenute",
// "VOR_Ricalcolo", "VOR_Accordato", "VOR_Causali"), each in every field its readers hand out.
inline std::vector<ConditionCase> hostileConditionCases(const std::string& table) {
    namespace h = hostile_conditions_detail;
    std::vector<ConditionCase> out;
    const auto base = [](const char* t, const char* key, const char* riga, const char* column, const char* campo) {
        return ConditionCase{t, key, riga, column, campo, {}, {}};
    };
    if (table == "VOR_FIDI") {
        h::dates(out, base("VOR_FIDI", "FID_ID", "Fido n. ", "FID_DataRuriridomento", "Data Variazione"), true);
        h::amounts(out, base("VOR_FIDI", "FID_ID", "Fido n. ", "FID_VLFido", "Fido Lire"), false);
        h::amounts(out, base("VOR_FIDI", "FID_ID", "Fido n. ", "FID_VEFido", "Fido Euro"), false);
    } else if (table == "VOR_Parametri") {
        const char* r = "Condizione n. ";
        h::dates(out, base("VOR_Parametri", "SPE_ID", r, "SPE_DataRuriridomento", "Data Decorrenza"));
        for (const auto& [column, campo] : {std::pair{"SPE_PEntroFido", "Tasso Debitore Entro Fido"},
                                            {"SPE_PMassScoperto", "% CMS Entro Fido"},
                                            {"SPE_PFuoriFido", "Tasso Debitore Fuori Fido"},
                                            {"SPE_PMassScopertoFF", "% CMS Fuori Fido"},
                                            {"SPE_PRitenutaFiscale", "% Ritenuta Fiscale"}})
            h::amounts(out, base("VOR_Parametri", "SPE_ID", r, column, campo), true);
        for (const auto& [column, campo] : {std::pair{"SPE_VLSpeseOperazioni", "Spesa Unitaria Operazioni Lire"},
                                            {"SPE_VESpeseOperazioni", "Spesa Unitaria Operazione Euro"},
                                            {"SPE_VLSpeseConto", "Spese Tenuta Conto Lire"},
                                            {"SPE_VESpeseConto", "Spese Tenuta Conto Euro"}})
            h::amounts(out, base("VOR_Parametri", "SPE_ID", r, column, campo), false);
    } else if (table == "VOR_CMS") {
        const char* r = "CMS n. ";
        h::dates(out, base("VOR_CMS", "CMS_ID", r, "CMS_DataRuriridomento", "Data Variazione"));
        for (const auto& [column, campo] : {std::pair{"CMS_PCMS1", "CMS 1"}, {"CMS_PCMS4", "CMS 4"}})
            h::amounts(out, base("VOR_CMS", "CMS_ID", r, column, campo), true);
        for (const auto& [column, campo] :
             {std::pair{"CMS_VELimite1", "Limite 1 Euro"}, {"CMS_VLLimite2", "Limite 2 Lire"},
              {"CMS_VELimite4", "Limite 4 Euro"}, {"CMS_VLLimite4", "Limite 4 Lire"}})
            h::amounts(out, base("VOR_CMS", "CMS_ID", r, column, campo), false);
    } else if (table == "VOR_Ritenute") {
        h::dates(out, base("VOR_Ritenute", "CRF_ID", "Ritenuta n. ", "DataRuriridomento", "Data"));
        h::amounts(out, base("VOR_Ritenute", "CRF_ID", "Ritenuta n. ", "CRF_PRitenuta", "Ritenuta"), false);
    } else if (table == "VOR_Accordato") {
        const char* r = "Trimestre n. ";
        h::dates(out, base("VOR_Accordato", "VOA_ID", r, "VOA_DataInizio", "Data Inizio"));
        for (const auto& [column, campo] : {std::pair{"VOA_VEAccordato", "Accordato Euro"},
                                            {"VOA_VLAccordato", "Accordato Lire"}, {"VOA_VLScoperto", "Scoperto Lire"}})
            h::amounts(out, base("VOR_Accordato", "VOA_ID", r, column, campo), false);
        ConditionCase giorni = base("VOR_Accordato", "VOA_ID", r, "VOA_NGiorni", "Giorni");
        h::wholes(out, giorni);
    } else if (table == "VOR_Causali") {
        // The reason codes: a Null value-date flag reads unticked, as the ledger always took it.
        const auto add = [&](const char* column, const char* campo, const std::string& stored, const char* fault) {
            ConditionCase c = base("VOR_Causali", "TMB_ID", "Causale n. ", column, campo);
            c.stored = stored;
            c.fault = fault;
            out.push_back(c);
        };
        add("Codice", "Codice", "NULL", "mancante");
        add("Codice", "Codice", "'1234567890123'", "non valido");
        add("Descrizione", "Descrizione", "NULL", "mancante");
        add("Descrizione", "Descrizione", "hex(zeroblob(5000000))", "non valido");
        // A sign of one character or none is read (as allowing both; a digit stored in this
        // text column is kept as its text): only a longer one cannot be.
        for (const char* s : {"'D '", "'=='"}) add("TMB_Segno", "Segno", s, "non valido");
        for (const char* s : {"'abc'", "2.5", "X'01'"}) add("TMB_Operazione", "Data Valuta", s, "non valida");
        add("TMB_Codice", "Codice Breve", "'ABCD'", "non valido");
        add("Attivo", "Attivo", "NULL", "mancante");
        for (const char* s : {"'abc'", "2.5", "X'01'"}) add("Attivo", "Attivo", s, "non valido");
    } else if (table == "VOR_Ricalcolo") {
        h::dates(out, base("VOR_Ricalcolo", "RIC_ID", "Periodo n. ", "DataRuriridomento", "Data Inizio"));
        h::wholes(out, base("VOR_Ricalcolo", "RIC_ID", "Periodo n. ", "RIC_IDTassiA", "Tabella Tassi Attivi"));
        h::wholes(out, base("VOR_Ricalcolo", "RIC_ID", "Periodo n. ", "RIC_IDTassiP", "Tabella Tassi Passivi"));
    }
    return out;
}

// "<row> n. <id>: <field> <fault>", as the refusal reads.
inline QString conditionRefusal(const ConditionCase& c, long long id) {
    return QStringLiteral("%1%2: %3 %4")
        .arg(QLatin1String(c.riga))
        .arg(id)
        .arg(QLatin1String(c.campo), QString::fromStdString(c.fault));
}

}  // namespace test
