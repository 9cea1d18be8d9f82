#include "recalculation/details.h"

#include "engine/movements.h"
#include "recalculation/day_table.h"

#include <cmath>

namespace recalc {

namespace Mov = engine::Mov;

std::shared_ptr<wa::WorkArea> RIC_DettaglioMovimenti(const wa::WorkArea& giorni, int pos, const wa::WorkArea& movimenti,
                                                    const wa::WorkArea* tipi) {
    using wa::FieldType;
    const wa::RowRef giorno = giorni.rowAt(pos);
    if (giorno.getText(Ric::XXX_DataValuta).trimmed() == QLatin1String("TOTALI")) return nullptr;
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
        if (r.getText(Ric::XXX_DataValuta).trimmed() == QLatin1String("TOTALI")) continue;
        if (r.getInt(Ric::XXX_GiornoSeriale) >= serial) break;
        vlPrec = r.getDouble(Ric::XXX_VLSaldi);
        vePrec = r.getDouble(Ric::XXX_VESaldi);
        dataPrec = vb::Date(r.getInt(Ric::XXX_GiornoSeriale));
    }
    double vl = vlPrec, ve = vePrec;
    auto amounts = [&w](bool debit, double lire, double euro) {
        w->setDouble(debit ? MoviGiorno::XXX_VLTotaleD : MoviGiorno::XXX_VLTotaleA, lire);
        w->setDouble(debit ? MoviGiorno::XXX_VETotaleD : MoviGiorno::XXX_VETotaleA, euro);
    };
    for (int i = 0; i < movimenti.recordCount(); ++i) {
        const wa::RowRef m = movimenti.rowAt(i);
        if (m.getDate(Mov::DataRuriridomento) != day || !m.getBool(Mov::MvB_Status)) continue;
        w->addNew();
        w->setDate(MoviGiorno::XXX_DataOperazione, m.getDate(Mov::DataRuriridomento));
        w->setInt(MoviGiorno::XXX_ID, m.getInt(Mov::MvB_ID));
        const bool debit = m.getText(Mov::MvB_Segno) == QLatin1String("D");
        const double mvl = m.getDouble(Mov::MvB_VLImporto), mve = m.getDouble(Mov::MvB_VEImporto);
        amounts(debit, mvl, mve);
        vl += debit ? -mvl : mvl;
        ve += debit ? -mve : mve;
        w->setInt(MoviGiorno::XXX_Status, 0);
        w->setText(MoviGiorno::Descrizione, m.getText(Mov::Descrizione).trimmed());
        const long long tipo = m.getInt(Mov::MvB_TipoOperazione);
        QString codice;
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
        amounts(euro < 0, std::fabs(lire), std::fabs(euro));
        w->setInt(MoviGiorno::XXX_Status, 2);
        w->setText(MoviGiorno::XXX_TipoM, QStringLiteral("***"));
        w->setText(MoviGiorno::Descrizione, QLatin1String(testo));
        w->setInt(MoviGiorno::XXX_ID, id);
    };
    if (vePrec != 0) saldo(dataPrec, vlPrec, vePrec, "SALDO PRECEDENTE", 0);
    saldo(day, vl, ve, "SALDO CORRENTE", 9999999);
    w->sort({{MoviGiorno::XXX_ID}});
    w->moveFirst();
    return w;
}

}  // namespace recalc
