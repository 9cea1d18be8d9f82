/*
 * Turns one row of a finished day table into the figures shown under it, as new in-memory work
 * areas or a struct of formatted texts, without writing to its inputs. Movements and
 * capitalisation take the whole day table, because their results depend on earlier rows, which
 * they read through a clone so that a filter on the view changes nothing. The rate tiers come from
 * the selected row alone. A null result means there is nothing to open.
 */
#include "recalculation/details.h"

#include "engine/movements.h"
#include "platform/currency.h"
#include "recalculation/day_table.h"
#include "recalculation/settings_store.h"

#include <cmath>

namespace recalc {

namespace Mov = engine::Mov;

// Built once and kept for the program's life, so the reference stays valid as the default argument
// of the functions here. With the flag false, any non-zero mark ends the interest walk; the empty
// status text leaves the naming to the row's periodicity.
const CampiDettaglio& campiRicalcolo() {
    static const CampiDettaglio c{Ric::XXX_DataValuta, Ric::XXX_VLSaldi, Ric::XXX_VESaldi, Mov::DataRuriridomento, false, QString()};
    return c;
}

// Rebuilds the day's balance instead of reading it: starts from the previous day row's balance,
// applies the day's movements one by one and writes the outcome as the closing row.
std::shared_ptr<wa::WorkArea> RIC_DettaglioMovimenti(const wa::WorkArea& giorni, int pos, const wa::WorkArea& movimenti,
                                                    const wa::WorkArea* tipi, const CampiDettaglio& campi) {
    using wa::FieldType;
    const wa::RowRef giorno = giorni.rowAt(pos);
    if (giorno.getText(campi.data).trimmed() == QLatin1String("TOTALI")) return nullptr;
    auto w = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{
        {QStringLiteral("XXX_DataOperazione"), FieldType::Date},
        {QStringLiteral("XXX_TipoM"), FieldType::Text, 12},
        {QStringLiteral("XXX_VLTotaleD"), FieldType::Double},
        {QStringLiteral("XXX_VETotaleD"), FieldType::Double},
        {QStringLiteral("XXX_VLTotaleA"), FieldType::Double},
        {QStringLiteral("XXX_VETotaleA"), FieldType::Double},
        {QStringLiteral("Descrizione"), FieldType::Text, 65},
        {QStringLiteral("XXX_Status"), FieldType::Int32},
        {QStringLiteral("XXX_ID"), FieldType::Int64},
    });
    const long long serial = giorno.getInt(Ric::XXX_GiornoSeriale);
    const vb::Date day(serial);

    // The previous day row in date order, whatever the view shows.
    const wa::WorkArea tutti = giorni.clone();
    double vlPrec = 0, vePrec = 0;
    vb::Date dataPrec;
    for (int i = 0; i < tutti.recordCount(); ++i) {
        const wa::RowRef r = tutti.rowAt(i);
        // The totals row is skipped before its serial is compared, so its figures cannot pass for
        // a previous balance.
        if (r.getText(campi.data).trimmed() == QLatin1String("TOTALI")) continue;
        // Stopping here relies on day rows in ascending serial order; the values left are those of
        // the last earlier day, or zeros when the selected day is the first.
        if (r.getInt(Ric::XXX_GiornoSeriale) >= serial) break;
        vlPrec = r.getDouble(campi.vlSaldo);
        vePrec = r.getDouble(campi.veSaldo);
        dataPrec = vb::Date(r.getInt(Ric::XXX_GiornoSeriale));
    }
    double vl = vlPrec, ve = vePrec;
    auto amounts = [&w](bool debit, double lire, double euro) {
        w->setDouble(debit ? MoviGiorno::XXX_VLTotaleD : MoviGiorno::XXX_VLTotaleA, lire);
        w->setDouble(debit ? MoviGiorno::XXX_VETotaleD : MoviGiorno::XXX_VETotaleA, euro);
    };
    for (int i = 0; i < movimenti.recordCount(); ++i) {
        const wa::RowRef m = movimenti.rowAt(i);
        // Rows with a false status do not move the balance, such as a split closing movement and
        // its interest parts, so listing them would break the sum between the two balance rows.
        if (m.getDate(campi.dataMovimento) != day || !m.getBool(Mov::MvB_Status)) continue;
        w->addNew();
        w->setDate(MoviGiorno::XXX_DataOperazione, m.getDate(campi.dataMovimento));
        w->setInt(MoviGiorno::XXX_ID, m.getInt(Mov::MvB_ID));
        const bool debit = m.getText(Mov::MvB_Segno) == QLatin1String("D");
        const double mvl = m.getDouble(Mov::MvB_VLImporto), mve = m.getDouble(Mov::MvB_VEImporto);
        amounts(debit, mvl, mve);
        // Debits lower the balance and credits raise it: from 100, a debit of 30 and a credit of
        // 50 give 120.
        vl += debit ? -mvl : mvl;
        ve += debit ? -mve : mve;
        w->setInt(MoviGiorno::XXX_Status, 0);
        w->setText(MoviGiorno::Descrizione, m.getText(Mov::Descrizione).trimmed());
        const long long tipo = m.getInt(Mov::MvB_TipoOperazione);
        QString codice;
        // These two types have fixed codes and never reach the type table. Other types take the
        // first matching row's code, or stay blank without a table or a match.
        if (tipo == 18) codice = QStringLiteral("CMT");
        else if (tipo == 19) codice = QStringLiteral("SPT");
        else if (tipi)
            for (int t = 0; t < tipi->recordCount(); ++t)
                if (tipi->rowAt(t).getInt(0) == tipo) {
                    codice = tipi->rowAt(t).getText(1);
                    break;
                }
        w->setText(MoviGiorno::XXX_TipoM, codice);
    }
    auto saldo = [&](vb::Date data, double lire, double euro, const char* testo, long long id) {
        w->addNew();
        w->setDate(MoviGiorno::XXX_DataOperazione, data);
        // The Euro sign picks the column for both currencies and the amount is written without
        // sign: a balance of -120 appears as 120 under debit, while zero goes under credit.
        amounts(euro < 0, std::fabs(lire), std::fabs(euro));
        w->setInt(MoviGiorno::XXX_Status, 2);
        w->setText(MoviGiorno::XXX_TipoM, QStringLiteral("***"));
        w->setText(MoviGiorno::Descrizione, QLatin1String(testo));
        w->setInt(MoviGiorno::XXX_ID, id);
    };
    if (vePrec != 0) saldo(dataPrec, vlPrec, vePrec, "SALDO PRECEDENTE", 0);
    saldo(day, vl, ve, "SALDO CORRENTE", 9999999);
    // Ids 0 and 9999999 exist for this sort: they bring the opening balance to the top and the
    // closing one below the movements.
    w->sort({{MoviGiorno::XXX_ID}});
    w->moveFirst();
    return w;
}

std::shared_ptr<wa::WorkArea> RIC_DettaglioInteressi(const wa::RowRef& giorno, bool debito, bool credito) {
    namespace S = Scaglioni;
    using wa::FieldType;
    std::vector<wa::FieldDef> f{{QStringLiteral("XXX_Numero"), FieldType::Text, 1},
                                {QStringLiteral("XXX_DataOperazione"), FieldType::Date}};
    // Generates the field names in the order of the Scaglioni enum, seven for debit and then seven
    // for credit. The offsets from each side's first field below depend on this order.
    for (const char* side : {"D", "C"})
        for (const char* stem : {"XXX_PInteresse", "XXX_VLInteresse", "XXX_VEInteresse", "XXX_VLLimite", "XXX_VELimite",
                                 "XXX_VLNumeri", "XXX_VENumeri"})
            f.push_back({QLatin1String(stem) + QLatin1String(side), FieldType::Double});
    auto w = std::make_shared<wa::WorkArea>(std::move(f));
    // The day row's seven fields of a tier, in the detail's order of a side.
    const Ric::BandField band[7] = {Ric::PInteresse, Ric::VLInteresse, Ric::VEInteresse, Ric::VLLimite,
                                    Ric::VELimite,   Ric::VLNumeri,    Ric::VENumeri};
    const bool shown[2] = {debito, credito};
    int count[2] = {0, 0};
    double sums[2][4] = {};  // rate, Euro limit, Euro numbers, Euro interest
    for (int k = 0; k < 4; ++k) {
        bool kept = false;
        for (int s = 0; s < 2; ++s)
            kept = kept || (shown[s] && giorno.getDouble(Ric::band(s == 1, k, Ric::PInteresse)) > 0);
        if (!kept) continue;
        w->addNew();
        w->setText(S::XXX_Numero, QString::number(k + 1));
        // Zeros first, so a side without a rate in a tier kept for the other side shows 0 and not
        // an unset value.
        for (int fld = S::XXX_PInteresseD; fld < S::FieldCount; ++fld) w->setDouble(fld, 0);
        for (int s = 0; s < 2; ++s) {
            const bool credit = s == 1;
            if (!shown[s] || giorno.getDouble(Ric::band(credit, k, Ric::PInteresse)) <= 0) continue;
            const int first = credit ? S::XXX_PInteresseC : S::XXX_PInteresseD;
            for (int j = 0; j < 7; ++j) w->setDouble(first + j, giorno.getDouble(Ric::band(credit, k, band[j])));
            ++count[s];
            // Offsets from the side's rate field: 2 is Euro interest, 4 the Euro limit, 6 the Euro
            // numbers.
            sums[s][0] += w->getDouble(first);
            sums[s][1] += w->getDouble(first + 4);
            sums[s][2] += w->getDouble(first + 6);
            sums[s][3] += w->getDouble(first + 2);
        }
    }
    if (w->recordCount() == 0) return nullptr;
    // A single tier is its own total, so the "T" row appears only from two tiers on.
    if (w->recordCount() > 1) {
        w->addNew();
        w->setText(S::XXX_Numero, QStringLiteral("T"));
        for (int s = 0; s < 2; ++s) {
            const int first = s == 1 ? S::XXX_PInteresseC : S::XXX_PInteresseD;
            // Unweighted mean over this side's own tiers: rates 5 and 7 give 6, whatever their
            // limits. The count check avoids dividing by zero.
            w->setDouble(first, count[s] ? sums[s][0] / count[s] : 0.0);
            w->setDouble(first + 2, sums[s][3]);
            w->setDouble(first + 1, currency::EuroInLire(sums[s][3]));
            w->setDouble(first + 4, sums[s][1]);
            w->setDouble(first + 3, currency::EuroInLire(sums[s][1]));
            w->setDouble(first + 6, sums[s][2]);
            w->setDouble(first + 5, currency::EuroInLire(sums[s][2]));
        }
    }
    w->moveFirst();
    return w;
}

Capitalizzazione RIC_DettaglioCapitalizzazione(const wa::WorkArea& giorni, int pos, bool lire, const QString& formatoLire,
                                               const QString& formatoEuro, const CampiDettaglio& campi) {
    Capitalizzazione k;
    const int fD = lire ? Ric::XXX_VLInteresseD : Ric::XXX_VEInteresseD;
    const int fC = lire ? Ric::XXX_VLInteresseC : Ric::XXX_VEInteresseC;
    const wa::RowRef giorno = giorni.rowAt(pos);
    k.d = giorno.getDouble(fD);
    k.c = giorno.getDouble(fC);
    k.w = giorno.getDouble(lire ? Ric::XXX_VLRitenuta : Ric::XXX_VERitenuta);
    if (giorno.getText(campi.data).trimmed() != QLatin1String("TOTALI")) {
        // The rows a capitalisation-only view hides still count.
        const wa::WorkArea tutti = giorni.clone();
        // The position counts visible rows and may not fit the clone, so the row is found again by
        // its day serial.
        const long long serial = giorno.getInt(Ric::XXX_GiornoSeriale);
        int i = 0;
        while (i < tutti.recordCount() && tutti.rowAt(i).getInt(Ric::XXX_GiornoSeriale) != serial) ++i;
        // Starts one row earlier because the selected row's interest is already in the sums. With
        // marks on rows 2 and 5, opening row 5 adds rows 4 and 3 and stops at 2.
        for (--i; i >= 0; --i) {
            const wa::RowRef r = tutti.rowAt(i);
            const long long mark = r.getInt(Ric::XXX_Capitalizzazione);
            // With the flag set, rows carrying another non-zero mark are added and walked past.
            if (campi.soloCapitalizzazione ? mark == 1 : mark != 0) break;
            k.d += r.getDouble(fD);
            k.c += r.getDouble(fC);
        }
    }
    const QString mask = lire ? formatoLire : formatoEuro;
    k.testoD = vb::Format(k.d, mask);
    k.testoC = vb::Format(k.c, mask);
    k.testoW = vb::Format(k.w, mask);
    k.testoCapitalizzati = vb::Format(k.capitalizzati(), mask);
    const double netto = k.c - k.d;
    // The withholding plays no part in the sign, only in the capitalised amount. For the rate,
    // credit 100, debit 20 and withholding 21.6 give 21.6 / 80, or 27%.
    k.segno = k.d - k.c > 0 ? 1 : k.d - k.c < 0 ? -1 : 0;
    // No net interest, no rate: the withholding amount would read as a percentage.
    k.percentuale = vb::Format(netto != 0 ? k.w / netto * 100 : 0.0, u"#0.00") + QLatin1Char('%');
    const long long n = giorno.getInt(Ric::XXX_NCapitalizzazione);
    // The caller's own text wins. A periodicity outside 0 to 3 is passed on as -1, which also
    // keeps a large stored value from being cut by the cast.
    k.tipo = !campi.tipo.isEmpty()         ? campi.tipo
             : n >= 0 && n <= 3 ? testoCapitalizzazione(static_cast<int>(n))
                                : testoCapitalizzazione(-1);
    return k;
}

}  // namespace recalc
