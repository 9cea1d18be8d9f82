#pragma once

// What each field of the account's condition tables may hold, and of the withholding
// rates and the rate-table schedule the recalculations read with them: the credit
// lines (VOR_FIDI), the conditions (VOR_Parametri), the CMS bands (VOR_CMS), the
// withholding rates (VOR_Ritenute, internal database) and the schedule of rate tables
// by period (VOR_Ricalcolo), and the granted credit by quarter (VOR_Accordato). Each field as the program's own editors and build tool
// write it: none of them leaves a figure or a date empty, so every one is required.
// Every reader of these tables reads a whole record through Tracciato_LeggiRecord and
// refuses by name what it cannot read ("Fido n. 3: Fido Euro non valido"), and the
// editors refuse at typing what it would refuse (Campo_Rifiuto).

#include "schema/record_fields.h"

#include <vector>

namespace schema {

const Tracciato& tracciatoFidi();       // VOR_FIDI, "Fido n. <FID_ID>"
const Tracciato& tracciatoParametri();  // VOR_Parametri, "Condizione n. <SPE_ID>"
const Tracciato& tracciatoCMS();        // VOR_CMS, "CMS n. <CMS_ID>"
const Tracciato& tracciatoRitenute();   // VOR_Ritenute, "Ritenuta n. <CRF_ID>"
const Tracciato& tracciatoRicalcolo();  // VOR_Ricalcolo, "Periodo n. <RIC_ID>"
const Tracciato& tracciatoAccordato();  // VOR_Accordato, "Trimestre n. <VOA_ID>" (the quarter's serial)

// A whole record as read: its key and each declared field in the record's order.
struct Record {
    long long chiave = 0;
    std::vector<vb::Variant> campi;

    const vb::Variant& operator[](std::size_t k) const { return campi[k]; }
};

// The row selected as Tracciato_Colonne lists it (its key at `first`), every field after
// its check: the first field it refuses raises vb::Error naming the row by its key.
Record Tracciato_LeggiRecord(const db::Query& q, int first, const Tracciato& t);

// "SELECT <every field> FROM <table> ORDER BY <orderBy>, <key>".
QString Tracciato_Select(const Tracciato& t, const char* orderBy);

}  // namespace schema
