#include "refdate_ui/stampe.h"

#include "elaboration/scalare.h"
#include "platform/currency.h"
#include "recalculation/settings_store.h"
#include "refdate/day_table.h"

namespace refdate {

namespace {

namespace R = Rdd;
namespace C = elaborazione::riga;

bool isTotale(const wa::RowRef& r) { return r.getText(R::XXX_DataRiferimento).trimmed() == QLatin1String("TOTALI"); }

// The Lire fields of the complete list's charge, extra-interest and CMS columns, in the
// order of the report row, and what the totals line prints under each: the sum of the
// days' own figures, the outstanding figure as the last day left it, or the totals
// row's own (the run's payments).
enum class Totale { Somma, Ultimo, Proprio };
struct Altro {
    int field;
    Totale totale;
};
constexpr Altro kAltri[] = {{R::XXX_VLDare, Totale::Somma},
                            {R::XXX_VLAvere, Totale::Somma},
                            {R::XXX_VLPagamenti, Totale::Proprio},
                            {R::XXX_VLInteresseExtra, Totale::Somma},
                            {R::XXX_VLInteresseExtraP, Totale::Ultimo},
                            {R::XXX_VLInteresseExtraPag, Totale::Somma},
                            {R::XXX_VLInteresseExtraRes, Totale::Ultimo},
                            {R::XXX_VLSpese, Totale::Somma},
                            {R::XXX_VLSpeseP, Totale::Ultimo},
                            {R::XXX_VLSpesePag, Totale::Somma},
                            {R::XXX_VLSpeseRes, Totale::Ultimo},
                            {R::XXX_VLCMS, Totale::Somma},
                            {R::XXX_VLCMSP, Totale::Ultimo},
                            {R::XXX_VLCMSPag, Totale::Somma},
                            {R::XXX_VLCMSRes, Totale::Ultimo}};

// The totals line. The run's totals row holds the run's figures, not the columns' sums
// (numbers and interest 0, 1 day): copied as it stands, the line would print totals of 0
// under the period's numbers and interest. It takes the sums of the day rows, whatever
// the window shows, each rounded as printed; the outstanding figures as the last day
// left them; the run's payments; the final balance as its amount, printed under
// "Saldo Finale" only; no balance, credit line or capitalisation mark of its own.
// `altri`: the complete list's further columns too.
void lineaTotali(elaborazione::Riga& line, const wa::WorkArea& tutte, bool lire, bool altri) {
    const int s = lire ? 0 : 1;
    const int decimali = lire ? 0 : 2;
    const std::pair<int, int> somme[] = {{C::NumeriD, R::XXX_VLNumeriD}, {C::NumeriC, R::XXX_VLNumeriC},
                                         {C::InteresseD, R::XXX_VLInteresseD}, {C::InteresseC, R::XXX_VLInteresseC}};
    double totali[std::size(somme)] = {};
    double totaliAltri[std::size(kAltri)] = {};
    long long giorni = 0;
    double saldoFinale = 0;
    for (int i = 0; i < tutte.recordCount(); ++i) {
        const wa::RowRef r = tutte.rowAt(i);
        if (isTotale(r)) {
            saldoFinale = r.getDouble(R::XXX_VLSaldi + s);
            for (std::size_t k = 0; k < std::size(kAltri); ++k)
                if (kAltri[k].totale == Totale::Proprio) totaliAltri[k] = r.getDouble(kAltri[k].field + s);
            continue;
        }
        giorni += r.getInt(R::XXX_Giorni);
        for (std::size_t k = 0; k < std::size(somme); ++k) totali[k] += vb::Round(r.getDouble(somme[k].second + s), decimali);
        for (std::size_t k = 0; k < std::size(kAltri); ++k) {
            const double v = r.getDouble(kAltri[k].field + s);
            if (kAltri[k].totale == Totale::Somma) totaliAltri[k] += vb::Round(v, decimali);
            else if (kAltri[k].totale == Totale::Ultimo) totaliAltri[k] = v;
        }
    }
    line[C::Giorni] = giorni;
    for (std::size_t k = 0; k < std::size(somme); ++k) line[somme[k].first] = totali[k];
    if (altri)
        for (std::size_t k = 0; k < std::size(kAltri); ++k) line[C::FirstOther + static_cast<int>(k)] = totaliAltri[k];
    line[C::Importo] = saldoFinale;
    line[C::Saldi] = vb::Variant();
    line[C::Fido] = vb::Variant();
    line[C::Capitalizzazione] = 0LL;
}

}  // namespace

int RICD_ScriviStampa(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const std::vector<double>* saldi,
                      const std::function<void(int)>& scritta) {
    const int s = lire ? 0 : 1;  // the Lire field comes first in each pair
    auto amount = [&](const wa::RowRef& r, int lireField) { return r.getDouble(lireField + s); };
    const wa::WorkArea tutte = giorni.clone();
    return elaborazione::writeLines(conto, giorni.recordCount(), [&](int pos, elaborazione::Riga& line) {
        const wa::RowRef r = giorni.rowAt(pos);
        const bool totale = isTotale(r);
        line[C::DataValuta] = totale ? vb::Date::fromYmd(9999, 1, 1) : vb::Date(r.getInt(R::XXX_GiornoSeriale));
        line[C::Trimestre] = r.getInt(R::XXX_Trimestre);
        line[C::Capitalizzazione] = r.getInt(R::XXX_Capitalizzazione);
        line[C::Giorni] = r.getInt(R::XXX_Giorni);
        line[C::PD] = r.getDouble(R::XXX_PInteresseD);
        line[C::PC] = r.getDouble(R::XXX_PInteresseC);
        line[C::PDFF] = 0.0;
        line[C::NumeriDFF] = 0.0;
        line[C::Importo] = 0.0;
        line[C::Descrizione] = QStringLiteral(" ");
        line[C::InteresseDFF] = amount(r, R::XXX_VLInteresseDProg);
        if (saldi && pos < static_cast<int>(saldi->size()))
            line[C::Saldi] = (*saldi)[pos];
        else
            line[C::Saldi] = totale ? amount(r, R::XXX_VLSaldi) : amount(r, R::XXX_VLSaldiNC);
        line[C::NumeriD] = amount(r, R::XXX_VLNumeriD);
        line[C::NumeriC] = amount(r, R::XXX_VLNumeriC);
        line[C::InteresseD] = amount(r, R::XXX_VLInteresseD);
        line[C::InteresseC] = amount(r, R::XXX_VLInteresseC);
        line[C::Fido] = amount(r, R::XXX_VLFido);
        for (int k = 1; k <= 4; ++k) {
            for (int side = 0; side < 2; ++side) {
                const bool credit = side == 1;
                line[C::bandCol(k, 0 + side)] = r.getDouble(R::band(credit, k - 1, R::PInteresse));
                line[C::bandCol(k, 2 + side)] = r.getDouble(R::band(credit, k - 1, lire ? R::VLInteresse : R::VEInteresse));
                line[C::bandCol(k, 4 + side)] = r.getDouble(R::band(credit, k - 1, lire ? R::VLNumeri : R::VENumeri));
            }
        }
        int c = C::FirstOther;
        for (const Altro& a : kAltri) line[c++] = amount(r, a.field);
        for (int k = 0; k < 4; ++k) line[c++] = r.getDouble(R::cms(k, lire ? R::VLLimiteCMS : R::VELimiteCMS));
        for (int k = 0; k < 4; ++k) line[c++] = r.getDouble(R::cms(k, R::PCMS));
        if (totale) lineaTotali(line, tutte, lire, true);
        if (scritta) scritta(pos + 1);
    });
}

int RICD_ScriviScalare(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const std::vector<double>& saldi,
                       const std::function<void(int)>& scritta) {
    const int s = lire ? 0 : 1;
    auto amount = [&](const wa::RowRef& r, int lireField) { return r.getDouble(lireField + s); };
    const wa::WorkArea tutte = giorni.clone();  // the run's totals, whatever the window shows
    return elaborazione::writeLines(conto, giorni.recordCount(), [&](int pos, elaborazione::Riga& line) {
        const wa::RowRef r = giorni.rowAt(pos);
        const bool totale = isTotale(r);
        line[C::DataValuta] = totale ? vb::Date::fromYmd(9999, 12, 31) : vb::Date(r.getInt(R::XXX_GiornoSeriale));
        line[C::Giorni] = r.getInt(R::XXX_Giorni);
        line[C::PD] = r.getDouble(R::XXX_PInteresseD);
        line[C::PC] = r.getDouble(R::XXX_PInteresseC);
        line[C::PDFF] = 0.0;
        line[C::NumeriDFF] = 0.0;
        line[C::Fido] = 0.0;
        line[C::InteresseDFF] = 0.0;
        line[C::Importo] = 0.0;
        line[C::Descrizione] = QStringLiteral(" ");
        // The balance that valued the row's interval: the day rows' own XXX_VESaldi is 0,
        // and a statement of zero balances would not give its numbers.
        const int stored = r.row();
        const double euro = stored < static_cast<int>(saldi.size()) ? saldi[stored] : 0.0;
        line[C::Saldi] = lire ? currency::EuroInLire(euro) : euro;
        line[C::NumeriD] = amount(r, R::XXX_VLNumeriD);
        line[C::NumeriC] = amount(r, R::XXX_VLNumeriC);
        line[C::InteresseD] = amount(r, R::XXX_VLInteresseD);
        line[C::InteresseC] = amount(r, R::XXX_VLInteresseC);
        for (int k = 1; k <= 4; ++k) {
            for (int side = 0; side < 2; ++side) {
                const bool credit = side == 1;
                line[C::bandCol(k, 0 + side)] = r.getDouble(R::band(credit, k - 1, R::PInteresse));
                line[C::bandCol(k, 2 + side)] = r.getDouble(R::band(credit, k - 1, lire ? R::VLInteresse : R::VEInteresse));
                line[C::bandCol(k, 4 + side)] = r.getDouble(R::band(credit, k - 1, lire ? R::VLNumeri : R::VENumeri));
            }
        }
        if (totale) lineaTotali(line, tutte, lire, false);
        if (scritta) scritta(pos + 1);
    });
}

shell::DirectLaunch RICD_Lancio(const EsecuzioneStampa& e, const QString& titolo, const QString& titolo2,
                                const QString& tuttiGiorni) {
    shell::DirectLaunch d;
    d.codiceReport = QLatin1String(kReportCompleto);
    d.codiceInizio = d.codiceFine = QStringLiteral(" ");
    d.dataInizio = e.dal;
    d.dataFine = e.al;
    d.values.a = {tuttiGiorni, QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")};
    // The heading names the periodicity and the debit basis from their numbers.
    for (auto& [nome, funzione] : recalc::funzioniRapporto()) d.functions.insert(nome, std::move(funzione));
    d.values.n = {double(e.giorni()), double(e.nNumeroMovimenti), double(e.nPeriodicitaCap), double(e.nTipoDataDebito),
                  0.0};
    d.values.x = {titolo, titolo2, QString()};
    d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.errorText = QString::fromUtf8(shell::kErroreLancioRicalcolo);
    return d;
}

}  // namespace refdate
