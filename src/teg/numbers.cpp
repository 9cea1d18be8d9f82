#include "teg/numbers.h"

#include "engine/bands.h"
#include "engine/error_boxes.h"
#include "engine/withholding.h"
#include "platform/currency.h"
#include "platform/error.h"

namespace teg {

namespace {

using currency::EuroInLire;

void setEuroWithLire(GiornoTEG& row, int veField, double euro) {
    row[veField] = euro;
    row[veField - 1] = EuroInLire(euro);
}

// Most day values are 0 on one side; rounding them costs more than the rest of the pass.
double roundDay(double v, int decimals) { return v == 0 ? 0.0 : vb::Round(v, decimals); }

int sideField(int creditField, int debitField, QChar side) { return side == u'D' ? debitField : creditField; }

}  // namespace

void TEG_NumeriFasce(GiornoTEG& row, QChar side, double nDivisore, prompt::Prompt& prompt) {
    const int year = static_cast<int>(row[G::XXX_GiorniAnno]);
    // Checked before any band is written: a year of 0 found at the first band's interest
    // would leave that band's numbers on the row while the side's numbers leave them out.
    if (nDivisore == 0 || year == 0) {
        engine::showStandardErrorUnbroken(prompt, vb::RuntimeError(vb::ErrorCode::DivisionByZero),
                                  QStringLiteral("Elaborazione Numeri"));
        return;
    }
    engine::BandTerms terms;
    for (int k = 1; k <= 4; ++k) {
        terms.rate[k - 1] = row[G::band(G::Stem::PInteresse, side, k)];
        terms.limit[k - 1] = row[G::band(G::Stem::VELimite, side, k)];
    }
    const engine::BandSplit split = engine::splitIntoBands(row[G::XXX_VESaldi],
                                                           static_cast<long long>(row[G::XXX_Giorni]), nDivisore,
                                                           year, terms);
    const int numeri = sideField(G::XXX_VENumeriC, G::XXX_VENumeriD, side);
    const int interesse = sideField(G::XXX_VEInteresseC, G::XXX_VEInteresseD, side);
    for (int k = 0; k < split.reached; ++k) {
        setEuroWithLire(row, G::band(G::Stem::VENumeri, side, k + 1), split.numbers[k]);
        setEuroWithLire(row, G::band(G::Stem::VEInteresse, side, k + 1), split.interest[k]);
        setEuroWithLire(row, numeri, row[numeri] + split.numbers[k]);
        setEuroWithLire(row, interesse, row[interesse] + split.interest[k]);
        if (k == split.openBand) setEuroWithLire(row, G::band(G::Stem::VELimite, side, k + 1), split.part[k]);
    }
}

double TEG_NettoRitenuta(const std::vector<Ritenuta>& ritenute, double amount, vb::Date date) {
    return engine::netOfWithholding(amount, date, ritenute);
}

bool TEG_GiorniValuta(GiorniTEG& rows, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    const bool single = rows.size() == 1;  // the last row is examined only when it is the only one
    if (!rows.empty()) {
        // Compacted in place: the rows are large and a pass has one per calendar day.
        size_t out = 0;
        bool previousMarked = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            const GiornoTEG& r = rows[i];
            const bool last = i + 1 == rows.size();
            const bool marked = r[G::XXX_Capitalizzazione] != 0;
            // Among several days, a capitalisation day and the day after it stay even with a
            // zero balance and no movement: removed, the interest would be capitalised at a
            // later day, or the capitalised interest would earn nothing over the days removed.
            const bool receivesCapital = previousMarked;
            previousMarked = marked;
            if (last || marked || receivesCapital || r[G::XXX_VESaldi] != 0 || r[G::XXX_Operazioni] != 0) {
                if (out != i) rows[out] = std::move(rows[i]);
                ++out;
            }
        }
        rows.resize(out);
    }
    // A lone day with no balance and no movement leaves nothing to count, marked for
    // capitalisation or not: there is no later day its interest could move to.
    if (rows.empty() || (single && rows[0][G::XXX_VESaldi] == 0 && rows[0][G::XXX_Operazioni] == 0)) {
        rows.clear();
        prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n"
                                      "Impossibile Proseguire"));
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size()) rows[i][G::XXX_Giorni] = rows[i + 1].date - rows[i].date;
        progress.yield();
    }
    return true;
}

std::optional<NumeriTotali> TEG_NumeriInteressi(GiorniTEG& rows, Trimestri& trimestri,
                                                const std::vector<Ritenuta>& ritenute, const NumeriOptions& options,
                                                engine::ProgressSink& progress, prompt::Prompt& prompt) {
    // A divisor not above 0 stops the pass before any row: each day would fail on its own
    // box and the pass still end as a success, its numbers 0 (or, below 0, of the wrong sign).
    if (!engine::divisoreAccettato(options.nDivisore, prompt)) return std::nullopt;
    NumeriTotali t;
    TEG_TrimestriAzzera(trimestri);
    double interesseCL = 0, interesseCE = 0, interesseDL = 0, interesseDE = 0;
    double apertoC = 0, apertoD = 0;
    double capE = 0, capL = 0;
    double ultimoSaldo = 0;
    const int decE = vb::MaskDecimals(options.formatoEuro);
    const int decL = vb::MaskDecimals(options.formatoLire);
    const int n = static_cast<int>(rows.size());
    try {
        progress.progress(0, n, QString());
        progress.yield();
        for (int i = 0; i < n; ++i) {
            GiornoTEG& r = rows[static_cast<size_t>(i)];
            const double saldo = r[G::XXX_VESaldi];
            if (saldo > 0)
                TEG_NumeriFasce(r, u'C', options.nDivisore, prompt);
            else if (saldo < 0)
                TEG_NumeriFasce(r, u'D', options.nDivisore, prompt);
            // Each value rounded once, for the pass's sums and the quarter's alike.
            const double numeriCL = roundDay(r[G::XXX_VLNumeriC], 0), numeriCE = roundDay(r[G::XXX_VENumeriC], 2);
            const double numeriDL = roundDay(r[G::XXX_VLNumeriD], 0), numeriDE = roundDay(r[G::XXX_VENumeriD], 2);
            if (saldo > 0) {
                const double interesse = roundDay(r[G::XXX_VEInteresseC], 2);
                t.numeriCL += numeriCL;
                t.numeriCE += numeriCE;
                apertoC += interesse;
                t.giorniC += static_cast<int>(r[G::XXX_Giorni]);
                interesseCL += roundDay(r[G::XXX_VLInteresseC], 0);
                interesseCE += interesse;
            } else if (saldo < 0) {
                const double interesse = roundDay(r[G::XXX_VEInteresseD], 2);
                t.numeriDL += numeriDL;
                t.numeriDE += numeriDE;
                apertoD += interesse;
                t.giorniD += static_cast<int>(r[G::XXX_Giorni]);
                interesseDL += roundDay(r[G::XXX_VLInteresseD], 0);
                interesseDE += interesse;
            }
            setEuroWithLire(r, G::XXX_VENumeriS, t.numeriCE - t.numeriDE);

            if (Trimestre* q = trimestri.find(r.date)) {
                q->corrente[VLNumeriD] += numeriDL;
                q->corrente[VENumeriD] += numeriDE;
                q->corrente[VLNumeriC] += numeriCL;
                q->corrente[VENumeriC] += numeriCE;
            }
            ultimoSaldo = saldo;

            if (r[G::XXX_Capitalizzazione] != 0) {
                double net = apertoC - apertoD;
                if (net > 0 && options.ritenutaFiscale) {
                    const double netto = TEG_NettoRitenuta(ritenute, net, r.date + 1);
                    setEuroWithLire(r, G::XXX_VERitenuta, net - netto);
                    net = netto;
                }
                for (int j = i + 1; j < n; ++j) {
                    GiornoTEG& next = rows[static_cast<size_t>(j)];
                    setEuroWithLire(next, G::XXX_VESaldi, next[G::XXX_VESaldi] + net);
                }
                r.veInteressiCap = vb::Format(net, options.formatoEuro);
                r.vlInteressiCap = vb::Format(EuroInLire(net), options.formatoLire);
                // The sums are of the amounts as shown.
                capE += decE >= 0 ? vb::RoundHalfUp(net, decE) : net;
                capL += decL >= 0 ? vb::RoundHalfUp(EuroInLire(net), decL) : EuroInLire(net);
                apertoC = 0;
                apertoD = 0;
            }
            progress.progress(i + 1, n, QString());
            progress.yield();
        }

        GiornoTEG tot;
        tot.isTotal = true;
        if (!rows.empty()) tot.date = rows.back().date;
        setEuroWithLire(tot, G::XXX_VESaldi, ultimoSaldo + apertoC - apertoD);
        tot[G::XXX_VENumeriC] = t.numeriCE;
        tot[G::XXX_VLNumeriC] = t.numeriCL;
        tot[G::XXX_VENumeriD] = t.numeriDE;
        tot[G::XXX_VLNumeriD] = t.numeriDL;
        tot[G::XXX_VENumeriS] = t.numeriCE - t.numeriDE;
        tot[G::XXX_VLNumeriS] = t.numeriCL - t.numeriDL;
        tot.vlInteressiCap = vb::Format(capL, options.formatoLire);
        tot.veInteressiCap = vb::Format(capE, options.formatoEuro);
        setEuroWithLire(tot, G::XXX_VESaldiNC, tot[G::XXX_VESaldi]);
        tot[G::XXX_VEInteresseD] = interesseDE;
        tot[G::XXX_VLInteresseD] = interesseDL;
        tot[G::XXX_VEInteresseC] = interesseCE;
        tot[G::XXX_VLInteresseC] = interesseCL;
        tot[G::XXX_Capitalizzazione] = 1;
        rows.push_back(std::move(tot));
    } catch (const vb::Error& e) {
        progress.finished();
        engine::showStandardErrorUnbroken(prompt, e, QStringLiteral("Calcolo Numeri e Interessi"));
        return std::nullopt;
    }
    progress.finished();
    return t;
}

}  // namespace teg
