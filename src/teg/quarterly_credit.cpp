#include "teg/quarterly_credit.h"

#include "engine/quarter.h"
#include "platform/currency.h"
#include "schema/columns.h"

namespace teg {

namespace {

void erroreRicerca(prompt::Prompt& prompt, const vb::Error& e, const QString& operazione) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operazione));
}

// One column of the quarter's VOR_Accordato row.
double accordato(db::Connection& conto, vb::Date inizio, const char* colonna, const QString& operazione,
                 prompt::Prompt& prompt) {
    namespace A = schema::VOR_Accordato;
    try {
        const int seriale = engine::Trimestre_Seriale(inizio);
        if (seriale <= 0) return 0;
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(QLatin1String(colonna), QLatin1String(A::name), QLatin1String(A::VOA_ID)),
                             {seriale});
        return q.next() ? q.getDouble(0) : 0.0;
    } catch (const vb::Error& e) {
        erroreRicerca(prompt, e, operazione);
        return 0;
    }
}

}  // namespace

double TEGT_AccordatoTabella(db::Connection& conto, vb::Date inizio, vb::Date, prompt::Prompt& prompt) {
    return accordato(conto, inizio, schema::VOR_Accordato::VOA_VLAccordato,
                     QStringLiteral("Ricerca Accordato da Tabella"), prompt);
}

double TEGT_AccordatoScoperto(db::Connection& conto, vb::Date inizio, vb::Date, prompt::Prompt& prompt) {
    return accordato(conto, inizio, schema::VOR_Accordato::VOA_VLScoperto,
                     QStringLiteral("Ricerca Accordato da Movimenti"), prompt);
}

double TEGT_AccordatoTassi(db::Connection& conto, long idInteressiEC, vb::Date, vb::Date fine,
                           prompt::Prompt& prompt) {
    namespace R = schema::VOR_InteressiR;
    if (idInteressiEC <= 0) return 0;
    try {
        auto q = conto.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1 ASC")
                                 .arg(QLatin1String(R::TIR_DataRuriridomento), QLatin1String(R::TIR_VLInteresse),
                                      QLatin1String(R::name), QLatin1String(R::TIR_IDTestata)),
                             {static_cast<long long>(idInteressiEC)});
        double limite = 0;
        while (q.next()) {
            if (q.getDate(0) > fine) break;
            if (q.getDouble(1) > 0) limite = q.getDouble(1);
        }
        return limite;
    } catch (const vb::Error& e) {
        erroreRicerca(prompt, e, QStringLiteral("Ricerca Accordato da Tabella Interessi"));
        return 0;
    }
}

std::vector<Coppia> TEGT_Accordati(db::Connection& conto, Accordato metodo, long idInteressiEC,
                                   const std::vector<TrimestreTEGT>& trimestri, prompt::Prompt& prompt) {
    std::vector<Coppia> out(trimestri.size());
    if (metodo == Accordato::Utilizzato) return out;
    for (size_t i = 0; i < trimestri.size(); ++i) {
        const TrimestreTEGT& q = trimestri[i];
        double lire = 0;
        switch (metodo) {
        case Accordato::Manuale: lire = TEGT_AccordatoTabella(conto, q.dataInizioC, q.dataFineC, prompt); break;
        case Accordato::Scoperto: lire = TEGT_AccordatoScoperto(conto, q.dataInizioC, q.dataFineC, prompt); break;
        case Accordato::Tassi: lire = TEGT_AccordatoTassi(conto, idInteressiEC, q.dataInizioC, q.dataFineC, prompt); break;
        case Accordato::Utilizzato: break;
        }
        out[i] = {lire, currency::LireInEuro(lire)};
    }
    return out;
}

}  // namespace teg
