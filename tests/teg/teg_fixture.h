#pragma once

// Small inputs for the TEG passes: movements in the extraction's layout and day rows.

#include "engine/movements.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "teg/day_rows.h"

#include <QString>

namespace tegtest {

inline vb::Date d(int day, int month, int year) { return vb::Date::fromYmd(year, month, day); }

struct Movement {
    vb::Date booked;
    vb::Date value;
    double euro;  // signed: negative is a debit
    int tipo = 1;
    const char* segno = nullptr;  // overrides the sign from the amount
};

inline wa::WorkArea movements(std::initializer_list<Movement> list) {
    namespace Mov = engine::Mov;
    wa::WorkArea a = engine::WorkAreaMovimenti();
    for (const Movement& m : list) {
        a.addNew();
        a.setDate(Mov::DataRuriridomento, m.booked);
        a.setDate(Mov::MvB_DataValuta, m.value);
        a.setText(Mov::MvB_Segno, m.segno ? QString::fromLatin1(m.segno) : (m.euro < 0 ? QStringLiteral("D") : QStringLiteral("A")));
        a.setDouble(Mov::MvB_VEImporto, m.euro < 0 ? -m.euro : m.euro);
        a.setDouble(Mov::MvB_VLImporto, (m.euro < 0 ? -m.euro : m.euro) * 1936.27);
        a.setInt(Mov::MvB_TipoOperazione, m.tipo);
    }
    a.moveFirst();
    return a;
}

// A day row with a balance, a movement count and a year of 365 days.
inline teg::GiornoTEG day(vb::Date date, double saldo, int operazioni = 0) {
    teg::GiornoTEG r;
    r.date = date;
    r[teg::G::XXX_VESaldi] = saldo;
    r[teg::G::XXX_Operazioni] = operazioni;
    r[teg::G::XXX_GiorniAnno] = 365;
    return r;
}

}  // namespace tegtest
