#pragma once

// A new ledger row as AddNew lays it out, for the tests that type into a month.

#include "movements/ledger_store.h"

namespace fixture {

// Day and value date in the month, zero amounts, a general movement; becomes current.
inline void nuovaRiga(movimenti::Mese& m, int giorno) {
    namespace Movi = movimenti::Movi;
    wa::WorkArea& r = m.rstMovi;
    r.addNew();
    r.setInt(Movi::XXX_ID, 0);
    r.setInt(Movi::XXX_IDTemp, r.recordCount());
    r.setInt(Movi::XXX_Giorno, giorno);
    r.setInt(Movi::XXX_GiornoV, giorno);
    r.setInt(Movi::XXX_MeseV, m.mese);
    r.setInt(Movi::XXX_AnnoV, m.anno);
    for (int fld : {Movi::XXX_VLTotaleD, Movi::XXX_VLTotaleA, Movi::XXX_VETotaleD, Movi::XXX_VETotaleA})
        r.setDouble(fld, 0);
    r.setBool(Movi::XXX_Operazione, false);
    r.setText(Movi::XXX_TipoM, QStringLiteral("MGE"));
}

}  // namespace fixture
