#include "recalculation/stampe.h"

#include "elaboration/riepilogo_tabella.h"
#include "elaboration/scalare.h"
#include "platform/error.h"
#include "recalculation/day_table.h"

namespace recalc {

namespace {

using elaborazione::Riga;
namespace R = elaborazione::riga;

const vb::Date kTotaleScalare = vb::Date::fromYmd(9999, 12, 31);
const vb::Date kTotaleRiepilogo = vb::Date::fromYmd(9999, 1, 1);

bool isTotale(const wa::RowRef& r) { return r.getText(Ric::XXX_DataValuta) == u"TOTALI"; }

vb::Date dataRiga(const wa::RowRef& r, vb::Date totale) {
    if (isTotale(r)) return totale;
    const QString& text = r.getText(Ric::XXX_DataValuta);
    const auto d = vb::ParseDate(text);
    if (!d) throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Data non valida: ") + text);
    return *d;
}

// The day tables keep each Lire field just before its Euro twin.
int campo(int euro, bool lire) { return lire ? euro - 1 : euro; }

// The columns both staircase printouts copy from a day row, as they stand (an empty
// value stays empty); every column of another kind is 0.
void lineaGiorno(Riga& line, const wa::WorkArea& t, int pos, bool lire) {
    auto amount = [&](int euro) { return t.valueAt(pos, campo(euro, lire)); };
    line[R::Giorni] = t.valueAt(pos, Ric::XXX_Giorni);
    line[R::PD] = t.valueAt(pos, Ric::XXX_PInteresseD);
    line[R::PC] = t.valueAt(pos, Ric::XXX_PInteresseC);
    line[R::Saldi] = amount(Ric::XXX_VESaldi);
    line[R::NumeriD] = amount(Ric::XXX_VENumeriD);
    line[R::NumeriC] = amount(Ric::XXX_VENumeriC);
    line[R::InteresseD] = amount(Ric::XXX_VEInteresseD);
    line[R::InteresseC] = amount(Ric::XXX_VEInteresseC);
    for (int k = 1; k <= 4; ++k) {
        line[R::bandCol(k, 0)] = t.valueAt(pos, Ric::band(false, k - 1, Ric::PInteresse));
        line[R::bandCol(k, 1)] = t.valueAt(pos, Ric::band(true, k - 1, Ric::PInteresse));
        line[R::bandCol(k, 2)] = amount(Ric::band(false, k - 1, Ric::VEInteresse));
        line[R::bandCol(k, 3)] = amount(Ric::band(true, k - 1, Ric::VEInteresse));
        line[R::bandCol(k, 4)] = amount(Ric::band(false, k - 1, Ric::VENumeri));
        line[R::bandCol(k, 5)] = amount(Ric::band(true, k - 1, Ric::VENumeri));
    }
    const vb::Variant zero(0.0);
    line[R::Importo] = zero;
    line[R::NumeriDFF] = zero;
    line[R::PDFF] = zero;
    line[R::InteresseDFF] = zero;
    line[R::Fido] = zero;
    line[R::Trimestre] = 0LL;
    line[R::Capitalizzazione] = 0LL;
    for (int c = R::FirstOther; c < R::ColCount; ++c) line[std::size_t(c)] = zero;
    line[R::Descrizione] = QStringLiteral(" ");
}

// The totals row as the staircase printouts read it. The stored row keeps the final
// balance in the numbers of its side; printed there it would be taken for the numbers'
// total. The numbers columns take the run's totals (each row rounded as the run summed
// it), the final balance moves to the amount column, which only the totals line prints
// (under "Saldo Finale"), and the row carries no capitalisation mark.
void lineaTotali(Riga& line, const wa::WorkArea& tutte, const vb::Variant& saldoFinale, bool lire) {
    double numeri[2] = {};
    for (int i = 0; i < tutte.recordCount(); ++i) {
        const wa::RowRef r = tutte.rowAt(i);
        if (isTotale(r)) continue;
        numeri[0] += vb::Round(r.getDouble(campo(Ric::XXX_VENumeriD, lire)), lire ? 0 : 2);
        numeri[1] += vb::Round(r.getDouble(campo(Ric::XXX_VENumeriC, lire)), lire ? 0 : 2);
    }
    line[R::NumeriD] = numeri[0];
    line[R::NumeriC] = numeri[1];
    line[R::Importo] = saldoFinale;
    line[R::Saldi] = vb::Variant();
    line[R::Capitalizzazione] = 0LL;
}

const QString& testoCapitalizzati(const wa::RowRef& r, bool lire) {
    return r.getText(lire ? Ric::XXX_VLInteressiCap : Ric::XXX_VEInteressiCap);
}

}  // namespace

double interessiCapitalizzati(const QString& testo) {
    if (testo.trimmed().isEmpty()) return 0;
    if (const auto n = vb::ParseNumber(testo)) return *n;
    throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("\"%1\" non è un numero").arg(testo.trimmed()));
}

int RIC_ScriviScalare(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const Avanza& avanza) {
    const wa::WorkArea tutte = giorni.clone();  // the run's totals, whatever the window shows
    const int scritte = elaborazione::writeLines(conto, giorni.recordCount(), [&](int pos, Riga& line) {
        if (avanza && pos > 0) avanza(pos);  // the rows before this one are saved
        const wa::RowRef r = giorni.rowAt(pos);
        lineaGiorno(line, giorni, pos, lire);
        line[R::DataValuta] = dataRiga(r, kTotaleScalare);
        line[R::Capitalizzazione] = giorni.valueAt(pos, Ric::XXX_Capitalizzazione);
        if (isTotale(r)) lineaTotali(line, tutte, giorni.valueAt(pos, campo(Ric::XXX_VESaldi, lire)), lire);
    });
    if (avanza && scritte > 0) avanza(scritte);
    return scritte;
}

int RIC_ScriviRiepilogoCompleto(db::Connection& conto, const wa::WorkArea& giorni, bool lire,
                                const Avanza& avanza) {
    const wa::WorkArea tutte = giorni.clone();  // every row, whatever the window shows
    const int scritte = elaborazione::writeLines(conto, tutte.recordCount(), [&](int pos, Riga& line) {
        if (avanza && pos > 0) avanza(pos);  // the rows before this one are saved
        const wa::RowRef r = tutte.rowAt(pos);
        lineaGiorno(line, tutte, pos, lire);
        line[R::DataValuta] = dataRiga(r, kTotaleRiepilogo);
        line[R::InteresseDFF] = interessiCapitalizzati(testoCapitalizzati(r, lire));
        if (isTotale(r)) lineaTotali(line, tutte, tutte.valueAt(pos, campo(Ric::XXX_VESaldi, lire)), lire);
    });
    if (avanza && scritte > 0) avanza(scritte);
    return scritte;
}

std::vector<riepilogo::RigaStampa> RIC_RigheRiepilogoCapitalizzazione(const wa::WorkArea& giorni, bool lire,
                                                                       int nCapitalizzazione, const Avanza& avanza) {
    static const char* const kPeriodicita[] = {"Nessuna", "Annuale", "Semestrale", "Trimestrale"};
    const wa::WorkArea tutte = giorni.clone();
    std::vector<riepilogo::RigaStampa> righe;
    for (int pos = 0; pos < tutte.recordCount(); ++pos) {
        const wa::RowRef r = tutte.rowAt(pos);
        if (r.getInt(Ric::XXX_Capitalizzazione) == 0) continue;
        riepilogo::RigaStampa s;
        s.dataValuta = dataRiga(r, kTotaleRiepilogo);
        if (nCapitalizzazione == 4 && !isTotale(r) && !r.isNull(Ric::XXX_NCapitalizzazione)) {
            const long long code = r.getInt(Ric::XXX_NCapitalizzazione);
            if (code >= 0 && code <= 3) s.descrizione = QString::fromLatin1(kPeriodicita[code]);
        }
        s.interesse = interessiCapitalizzati(testoCapitalizzati(r, lire));
        righe.push_back(std::move(s));
        if (avanza) avanza(int(righe.size()));
    }
    return righe;
}

std::vector<riepilogo::RigaStampa> RIC_RigheRiepilogo(const wa::WorkArea& giorni, bool lire, vb::Date dal,
                                                       vb::Date al, const Avanza& avanza) {
    const wa::WorkArea t = giorni.clone();
    const long long giorniAnalisi = static_cast<long long>(al - dal) + 1;
    std::vector<riepilogo::RigaStampa> righe;
    // Lire and Euro are kept side by side; the currency only picks one when a row is written.
    struct Coppia {
        double l = 0, e = 0;
        double in(bool lire) const { return lire ? l : e; }
    };
    Coppia saldoFinale;

    struct Lato {
        int sezione, tasso, tabella, numeri, interesse;  // numbers and interest: the Euro field
    };
    const Lato lati[] = {{1, Ric::XXX_PInteresseC, Ric::TabellaTassiC, Ric::XXX_VENumeriC, Ric::XXX_VEInteresseC},
                         {2, Ric::XXX_PInteresseD, Ric::TabellaTassiD, Ric::XXX_VENumeriD, Ric::XXX_VEInteresseD}};
    Coppia totNumeri[2], totInteressi[2];
    for (int s = 0; s < 2; ++s) {
        const Lato& lato = lati[s];
        struct Periodo {
            vb::Date inizio;
            double tasso = 0;
            QString descrizione;
            Coppia numeri, interessi;
        } p;
        auto scrivi = [&](vb::Date fine) {
            riepilogo::RigaStampa r;
            r.sezione = lato.sezione;
            r.dataValuta = p.inizio;
            r.dataOperazione = fine;
            r.descrizione = p.descrizione;
            r.pInteresse = p.tasso;
            r.giorni = static_cast<long long>(fine - p.inizio) + 1;
            r.numeri = p.numeri.in(lire);
            r.interesse = p.interessi.in(lire);
            r.saldi = saldoFinale.in(lire);
            righe.push_back(std::move(r));
            p.numeri = p.interessi = {};
        };
        auto apri = [&](const wa::RowRef& r) {
            p.inizio = dataRiga(r, kTotaleRiepilogo);
            p.tasso = r.getDouble(lato.tasso);
            p.descrizione = r.getText(lato.tabella);
        };
        // Rounded row by row, halves to even, before any sum.
        auto numeri = [&](const wa::RowRef& r) {
            return Coppia{vb::Round(r.getDouble(lato.numeri - 1), 0), vb::Round(r.getDouble(lato.numeri), 2)};
        };
        auto aggiungi = [](Coppia& a, Coppia& b, const Coppia& v) {
            a.l += v.l, a.e += v.e;
            b.l += v.l, b.e += v.e;
        };
        if (avanza) avanza(0);  // each side's walk counts from 0
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            const wa::RowRef r = t.rowAt(pos);
            // A step after each row that follows the first.
            const auto passo = [&] {
                if (pos > 0 && avanza) avanza(pos);
            };
            if (pos == 0) {
                apri(r);
            } else if (isTotale(r)) {
                // The closing row keeps the final balance where its numbers would be: added,
                // the balance would be printed as numbers of the last period and the total.
                saldoFinale = {vb::Round(r.getDouble(Ric::XXX_VLSaldi), 0), vb::Round(r.getDouble(Ric::XXX_VESaldi), 2)};
                passo();
                continue;
            } else if (r.getDouble(lato.tasso) != p.tasso || r.getText(lato.tabella) != p.descrizione) {
                scrivi(dataRiga(r, kTotaleRiepilogo) - 1);
                apri(r);
            }
            aggiungi(p.numeri, totNumeri[s], numeri(r));
            aggiungi(p.interessi, totInteressi[s],
                     {vb::Round(r.getDouble(lato.interesse - 1), 0), vb::Round(r.getDouble(lato.interesse), 2)});
            passo();
        }
        if (t.recordCount() > 0) scrivi(al);
        riepilogo::RigaStampa tot;
        tot.sezione = lato.sezione;
        tot.dataValuta = tot.dataOperazione = kTotaleRiepilogo;
        tot.descrizione = QStringLiteral("TOTALI");
        tot.giorni = giorniAnalisi;
        tot.numeri = totNumeri[s].in(lire);
        tot.interesse = totInteressi[s].in(lire);
        tot.saldi = saldoFinale.in(lire);
        righe.push_back(std::move(tot));
    }

    auto competenza = [&](int sezione, const char* descrizione, const Coppia& numeri, const Coppia& interesse) {
        riepilogo::RigaStampa r;
        r.sezione = sezione;
        r.dataValuta = al;
        r.dataOperazione = kTotaleRiepilogo;
        r.descrizione = QString::fromUtf8(descrizione);
        r.numeri = numeri.in(lire);
        r.interesse = interesse.in(lire);
        r.saldi = saldoFinale.in(lire);
        righe.push_back(std::move(r));
    };
    const Coppia sbilancioNumeri{totNumeri[0].l - totNumeri[1].l, totNumeri[0].e - totNumeri[1].e};
    const Coppia sbilancio{totInteressi[0].l - totInteressi[1].l, totInteressi[0].e - totInteressi[1].e};
    competenza(4, "Interessi a Credito", totNumeri[0], totInteressi[0]);
    competenza(4, "Interessi a Debito", totNumeri[1], totInteressi[1]);
    competenza(4, "Sbilancio Competenze", sbilancioNumeri, sbilancio);
    competenza(5, "Saldo Finale del C/C", {}, sbilancio);
    return righe;
}

}  // namespace recalc
