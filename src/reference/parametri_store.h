#pragma once

// The account's conditions (VOR_Parametri) as the conditions editor holds them: dated
// rows of debit and CMS rates within and beyond the credit line, the withholding rate
// and the charges per operation and for keeping the account, written back by id
// (dated_store). The five rates are SINGLE columns, stored as the float they hold.
//
// A new row is stored even untouched. The withholding rate and the four charges are not
// typed in the editor: a new row carries them over from the row last ended (the row
// memory), with the rates.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <array>
#include <memory>

namespace parametri {

// In grid order: date, the four rates shown, then the hidden withholding rate and charges.
enum Field {
    XXX_DataRuriridomento,
    XXX_PEntroFido, XXX_PMassScoperto, XXX_PFuoriFido, XXX_PMassScopertoFF, XXX_PRitenutaFiscale,
    XXX_VLSpeseOperazioni, XXX_VESpeseOperazioni, XXX_VLSpeseConto, XXX_VESpeseConto,
    ID, FieldCount
};
constexpr int kRates = 5, kCharges = 4;

// What a new row is filled from: the row last ended.
struct Memoria {
    vb::Date date;
    std::array<float, kRates> rates{};       // XXX_PEntroFido ... XXX_PRitenutaFiscale
    std::array<double, kCharges> charges{};  // XXX_VLSpeseOperazioni ... XXX_VESpeseConto
};

std::shared_ptr<wa::WorkArea> newArea();

// Every row in date order (then id), each Read, with the table's stamp. Raises vb::Error.
std::shared_ptr<wa::WorkArea> load(db::Connection& conto);

// The current row as the memory keeps it.
Memoria remember(const wa::WorkArea& area);

// Appends a New row: on an empty area dated 01/01 of today's year with everything 0
// (the memory is reset), else one calendar year after the memory's date with its
// values. It becomes current.
void appendRow(wa::WorkArea& area, Memoria& memoria, vb::Date today);

// Writes the rows (see dated::saveById). Raises vb::Error, the area untouched.
void save(db::Connection& conto, const wa::WorkArea& area);

}  // namespace parametri
