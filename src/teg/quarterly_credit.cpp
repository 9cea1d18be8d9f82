#include "teg/quarterly_credit.h"

#include "engine/quarter.h"
#include "engine/rate_loading.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/record_fields_condizioni.h"

#include <optional>

namespace teg {

namespace {

void erroreRicerca(prompt::Prompt& prompt, const vb::Error& e, const QString& operazione) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operazione));
}

// One column of the quarter's VOR_Accordato row; nothing after the failure's box.
std::optional<double> accordato(db::Connection& conto, vb::Date inizio, const char* colonna,
                                const QString& operazione, prompt::Prompt& prompt) {
    namespace A = schema::VOR_Accordato;
    try {
        const int seriale = engine::Trimestre_Seriale(inizio);
        if (seriale <= 0) return 0;
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(QLatin1String(colonna), QLatin1String(A::name), QLatin1String(A::VOA_ID)),
                             {seriale});
        if (!q.next()) return 0.0;
        // Through the field's declaration: a quarter stored without its figure is not a
        // credit of 0, nor is infinity one; either is refused by the quarter's name.
        const schema::Tracciato& t = schema::tracciatoAccordato();
        return schema::Campo_Leggi(q, 0, t.campo(colonna), schema::RigaLetta::numerata(t.riga, seriale)).toDouble();
    } catch (const vb::Error& e) {
        erroreRicerca(prompt, e, operazione);
        return std::nullopt;
    }
}

std::optional<double> accordatoTabella(db::Connection& conto, vb::Date inizio, prompt::Prompt& prompt) {
    return accordato(conto, inizio, schema::VOR_Accordato::VOA_VLAccordato,
                     QStringLiteral("Ricerca Accordato da Tabella"), prompt);
}

std::optional<double> accordatoScoperto(db::Connection& conto, vb::Date inizio, prompt::Prompt& prompt) {
    return accordato(conto, inizio, schema::VOR_Accordato::VOA_VLScoperto,
                     QStringLiteral("Ricerca Accordato da Movimenti"), prompt);
}

std::optional<double> accordatoTassi(db::Connection& conto, long idInteressiEC, vb::Date fine,
                                     prompt::Prompt& prompt) {
    if (idInteressiEC <= 0) return 0;
    try {
        // Through the rate rows' declaration: a row it refuses is named, never taken as 0.
        const engine::RateTable table =
            engine::readRateTable(static_cast<int>(-idInteressiEC), engine::RateSources{nullptr, &conto, {}});
        double limite = 0;
        for (const engine::RateRow& r : table.rows) {
            if (r.from > fine) break;
            if (r.lireLimit[0] > 0) limite = r.lireLimit[0];
        }
        return limite;
    } catch (const vb::Error& e) {
        erroreRicerca(prompt, e, QStringLiteral("Ricerca Accordato da Tabella Interessi"));
        return std::nullopt;
    }
}

}  // namespace

double TEGT_AccordatoTabella(db::Connection& conto, vb::Date inizio, vb::Date, prompt::Prompt& prompt) {
    return accordatoTabella(conto, inizio, prompt).value_or(0);
}

double TEGT_AccordatoScoperto(db::Connection& conto, vb::Date inizio, vb::Date, prompt::Prompt& prompt) {
    return accordatoScoperto(conto, inizio, prompt).value_or(0);
}

double TEGT_AccordatoTassi(db::Connection& conto, long idInteressiEC, vb::Date, vb::Date fine,
                           prompt::Prompt& prompt) {
    return accordatoTassi(conto, idInteressiEC, fine, prompt).value_or(0);
}

std::vector<Coppia> TEGT_Accordati(db::Connection& conto, Accordato metodo, long idInteressiEC,
                                   const std::vector<TrimestreTEGT>& trimestri, prompt::Prompt& prompt, bool* letti) {
    std::vector<Coppia> out(trimestri.size());
    if (letti) *letti = true;
    if (metodo == Accordato::Utilizzato) return out;
    for (size_t i = 0; i < trimestri.size(); ++i) {
        const TrimestreTEGT& q = trimestri[i];
        std::optional<double> lire = 0;
        switch (metodo) {
        case Accordato::Manuale: lire = accordatoTabella(conto, q.dataInizioC, prompt); break;
        case Accordato::Scoperto: lire = accordatoScoperto(conto, q.dataInizioC, prompt); break;
        // The row in force at the calendar quarter's end, also for a period ending before it.
        case Accordato::Tassi: lire = accordatoTassi(conto, idInteressiEC, q.dataFineV, prompt); break;
        case Accordato::Utilizzato: break;
        }
        // After the box no quarter may be computed on a credit that could not be read.
        if (!lire) {
            if (letti) *letti = false;
            return std::vector<Coppia>(trimestri.size());
        }
        out[i] = {*lire, currency::LireInEuro(*lire)};
    }
    return out;
}

}  // namespace teg
