#include "statementcheck/stampe.h"

#include "elaboration/scalare.h"

#include <algorithm>
#include <vector>

namespace controlloec {

namespace {

namespace R = elaborazione::riga;
namespace D = engine::Day;

constexpr int kDescrizioneReport = 64;
const vb::Date kDataTotali = vb::Date::fromYmd(9999, 12, 31);

// The staircase row's own values onto a line.
void valoriGiorno(elaborazione::Riga& l, const Riga& r, bool lire) {
    const engine::DayRow& d = r.day;
    l[R::DataValuta] = d.isTotal ? kDataTotali : d.date;
    l[R::Giorni] = d.giorni;
    l[R::NumeriD] = d[lire ? D::XXX_VLNumeriD : D::XXX_VENumeriD];
    l[R::NumeriC] = d[lire ? D::XXX_VLNumeriC : D::XXX_VENumeriC];
    l[R::Saldi] = d[lire ? D::XXX_VLSaldi : D::XXX_VESaldi];
    l[R::InteresseD] = d[lire ? D::XXX_VLInteresseD : D::XXX_VEInteresseD];
    l[R::InteresseC] = d[lire ? D::XXX_VLInteresseC : D::XXX_VEInteresseC];
    l[R::PD] = d[D::XXX_PInteresseD];
    l[R::PC] = d[D::XXX_PInteresseC];
}

elaborazione::Riga riga() {
    elaborazione::Riga l;
    l[R::Importo] = 0.0;
    l[R::Descrizione] = QStringLiteral(" ");
    return l;
}

int scrivi(db::Connection& conto, const std::vector<elaborazione::Riga>& righe) {
    return elaborazione::writeLines(conto, static_cast<int>(righe.size()),
                                    [&](int i, elaborazione::Riga& l) { l = righe[static_cast<std::size_t>(i)]; });
}

}  // namespace

int scriviSintetica(db::Connection& conto, const Controllo& c, bool lire) {
    std::vector<elaborazione::Riga> righe;
    for (const Riga& r : c.scalare) {
        elaborazione::Riga l = riga();
        valoriGiorno(l, r, lire);
        righe.push_back(l);
    }
    return scrivi(conto, righe);
}

// The movements listed under a date are the check's own (opening row first), not every
// movement of the table with that value date, and a date whose balance is back at 0
// still lists its movements: movements the check left out, and a running balance fed by
// them, would print figures beside the staircase that are not the ones it checked.
int scriviAnalitica(db::Connection& conto, const Controllo& c, bool lire) {
    std::vector<elaborazione::Riga> righe;
    double corrente = 0;
    std::size_t m = 0;  // movements and staircase rows are both in value-date order
    for (const Riga& r : c.scalare) {
        bool scritti = false;
        if (!r.day.isTotal) {
            while (m < c.movimenti.size() && c.movimenti[m].valuta < r.day.date) ++m;
            // A date's movements by booking date, then id.
            std::vector<const Movimento*> giorno;
            for (; m < c.movimenti.size() && c.movimenti[m].valuta == r.day.date; ++m) giorno.push_back(&c.movimenti[m]);
            std::stable_sort(giorno.begin(), giorno.end(), [](const Movimento* a, const Movimento* b) {
                return a->contabile != b->contabile ? a->contabile < b->contabile : a->id < b->id;
            });
            for (const Movimento* p : giorno) {
                const Movimento& mv = *p;
                const double importo = lire ? mv.vl : mv.ve;
                elaborazione::Riga l;
                l[R::DataValuta] = r.day.date;
                l[R::Giorni] = -1;
                for (int col : {R::NumeriD, R::NumeriC, R::InteresseD, R::InteresseC, R::PD, R::PC, R::NumeriDFF,
                                R::Fido, R::InteresseDFF, R::PDFF})
                    l[col] = 0.0;
                l[R::Importo] = mv.segno == QLatin1String("D") ? -importo : importo;
                l[R::Descrizione] = mv.descrizione.left(kDescrizioneReport);
                // The running balance moves as the staircase's does.
                if (mv.segno == QLatin1String("D")) corrente -= importo;
                else if (mv.segno == QLatin1String("A")) corrente += importo;
                l[R::Saldi] = corrente;
                righe.push_back(l);
                scritti = true;
            }
        }
        if (!scritti) righe.push_back(riga());
        valoriGiorno(righe.back(), r, lire);
    }
    return scrivi(conto, righe);
}

}  // namespace controlloec
