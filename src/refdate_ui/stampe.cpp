#include "refdate_ui/stampe.h"

#include "elaboration/scalare.h"
#include "platform/currency.h"
#include "refdate/day_table.h"

namespace refdate {

namespace {

namespace R = Rdd;
namespace C = elaborazione::riga;

bool isTotale(const wa::RowRef& r) { return r.getText(R::XXX_DataRiferimento).trimmed() == QLatin1String("TOTALI"); }

}  // namespace

int RICD_ScriviStampa(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const std::vector<double>* saldi,
                      const std::function<void(int)>& scritta) {
    const int s = lire ? 0 : 1;  // the Lire field comes first in each pair
    auto amount = [&](const wa::RowRef& r, int lireField) { return r.getDouble(lireField + s); };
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
        const int others[] = {R::XXX_VLDare,      R::XXX_VLAvere,           R::XXX_VLPagamenti,
                              R::XXX_VLInteresseExtra, R::XXX_VLInteresseExtraP, R::XXX_VLInteresseExtraPag,
                              R::XXX_VLInteresseExtraRes, R::XXX_VLSpese,        R::XXX_VLSpeseP,
                              R::XXX_VLSpesePag,  R::XXX_VLSpeseRes,        R::XXX_VLCMS,
                              R::XXX_VLCMSP,      R::XXX_VLCMSPag,          R::XXX_VLCMSRes};
        int c = C::FirstOther;
        for (int f : others) line[c++] = amount(r, f);
        for (int k = 0; k < 4; ++k) line[c++] = r.getDouble(R::cms(k, lire ? R::VLLimiteCMS : R::VELimiteCMS));
        for (int k = 0; k < 4; ++k) line[c++] = r.getDouble(R::cms(k, R::PCMS));
        if (scritta) scritta(pos + 1);
    });
}

int RICD_ScriviScalare(db::Connection& conto, const wa::WorkArea& giorni, bool lire, const std::vector<double>& saldi,
                       const std::function<void(int)>& scritta) {
    const int s = lire ? 0 : 1;
    auto amount = [&](const wa::RowRef& r, int lireField) { return r.getDouble(lireField + s); };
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
    d.values.n = {double(e.giorni()), double(e.nNumeroMovimenti), double(e.nPeriodicitaCap), double(e.nTipoDataDebito),
                  0.0};
    d.values.x = {titolo, titolo2, QString()};
    d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.errorText = QString::fromUtf8(shell::kErroreLancioRicalcolo);
    return d;
}

}  // namespace refdate
