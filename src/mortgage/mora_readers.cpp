#include "mortgage/mora_readers.h"

#include "mortgage/late_rates.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "schema/record_fields.h"
#include "support/utilita.h"

#include <optional>


namespace mortgage::mora {

namespace {

Result failed(const char* operation, const vb::Error& e) {
    Result res;
    res.rows = createWorkArea();
    res.outcome = Outcome::Failed;
    res.operation = QString::fromLatin1(operation);
    res.errorNumber = e.number();
    res.errorDescription = e.description();
    return res;
}

}  // namespace

PlanReading readPlan(db::Connection& conn, bool recalculation, bool lire) {
    namespace R = schema::ZEL_Rate;
    const schema::Tracciato& t = schema::tracciatoPiano(recalculation);
    db::Query q = conn.query(QStringLiteral("SELECT RAT_ID, RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                            "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale FROM ") +
                             QString::fromLatin1(t.tabella) + QStringLiteral(" ORDER BY RAT_Rata, RAT_DataScadenza, RAT_ID"));
    // The fields as declared: the due date the run requires, and the other currency's
    // capital share, which it does not sum, may be absent.
    const schema::Percorso& percorso = schema::percorsoRateMora(recalculation, lire);
    const schema::Campo scadenza = percorso.campo(R::RAT_DataScadenza), vlQCapitale = percorso.campo(R::RAT_VLQCapitale),
                        veQCapitale = percorso.campo(R::RAT_VEQCapitale);
    const schema::Campo &tasso = t.campo(R::RAT_PInteresse), &vlImporto = t.campo(R::RAT_VLImporto),
                        &veImporto = t.campo(R::RAT_VEImporto);
    PlanReading r;
    while (q.next()) {
        Instalment i;
        i.id = q.getInt(0);
        // The number and each figure through their declaration, naming the instalment: a
        // Null stopped the run as "Utilizzo non valido di Null", a text as "Tipo non
        // corrispondente", an infinite one ran to "inf", and a number of no instalment
        // (a fraction, a text, a negative) was taken as another one's.
        try {
            i.rata = static_cast<int>(schema::Tracciato_Chiave(q, 1, t));
        } catch (const vb::Error& e) {
            if (!r.rowError) r.rowError = e;
        }
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, i.rata);
        try {
            i.vlImporto = schema::Campo_Leggi(q, 4, vlImporto, riga).toDouble();
            i.veImporto = schema::Campo_Leggi(q, 5, veImporto, riga).toDouble();
        } catch (const vb::Error& e) {
            if (!r.amountError) r.amountError = e;
        }
        try {
            i.scadenza = schema::Campo_Leggi(q, 2, scadenza, riga).toDate();
            i.tasso = static_cast<float>(schema::Campo_Leggi(q, 3, tasso, riga).toDouble());
            i.vlQCapitale = schema::Campo_LeggiNumero(q, 6, vlQCapitale, riga);
            i.veQCapitale = schema::Campo_LeggiNumero(q, 7, veQCapitale, riga);
        } catch (const vb::Error& e) {
            if (!r.rowError) r.rowError = e;
        }
        r.plan.push_back(i);
    }
    return r;
}

std::optional<vb::Date> lastDueDate(db::Connection& conn) {
    namespace R = schema::ZEL_Rate;
    const schema::Tracciato& t = schema::tracciatoRate();
    schema::Tracciato_ControllaColonna(conn, t, R::RAT_DataScadenza);
    db::Query q = conn.query(QStringLiteral("SELECT RAT_Rata, RAT_DataScadenza FROM ZEL_Rate "
                                            "WHERE RAT_DataScadenza IS NOT NULL ORDER BY RAT_DataScadenza DESC LIMIT 1"));
    if (!q.next()) return std::nullopt;
    const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, schema::Tracciato_Chiave(q, 0, t));
    return schema::Campo_Leggi(q, 1, t.campo(R::RAT_DataScadenza), riga).toDate();
}

std::vector<Payment> readPayments(db::Connection& conn) {
    namespace P = schema::ZEL_Pagamenti;
    const schema::Tracciato& t = schema::tracciatoPagamenti();
    const schema::Campo &data = t.campo(P::PAG_DataPagamento), &vl = t.campo(P::PAG_VLImporto),
                        &ve = t.campo(P::PAG_VEImporto);
    db::Query q = conn.query(QStringLiteral("SELECT PAG_ID, PAG_DataPagamento, PAG_VLImporto, PAG_VEImporto "
                                            "FROM ZEL_Pagamenti ORDER BY PAG_DataPagamento, PAG_ID"));
    std::vector<Payment> payments;
    while (q.next()) {
        const schema::RigaLetta riga = schema::RigaLetta::numerata(t.riga, q.getInt(0));
        payments.push_back({q.getInt(0), schema::Campo_Leggi(q, 1, data, riga).toDate(),
                            schema::Campo_Leggi(q, 2, vl, riga).toDouble(), schema::Campo_Leggi(q, 3, ve, riga).toDouble()});
    }
    return payments;
}

std::vector<LateRate> readLateRates(db::Connection& conn, double tassoMora) {
    std::vector<LateRate> rates;
    for (const late::Rate& r : late::readRates(conn)) rates.push_back({r.data, r.mora});
    if (rates.empty()) rates.push_back({vb::Date::fromYmd(1900, 12, 31), static_cast<float>(tassoMora)});
    return rates;
}

// A key of the parameter record; one that cannot be read (its box shown) raises.
static vb::Variant readKey(db::Connection& conn, const char* code, int kind) {
    bool ok = true;
    vb::Variant v = modVORComune::Chiave_Leggi(conn, QLatin1String(code), kind, &ok);
    if (!ok)
        throw vb::Error(vb::ErrorCode::DatabaseQuery,
                        QStringLiteral("Lettura Chiave ") + QLatin1String(code) + QStringLiteral(" non riuscita"));
    return v;
}

Financing readFinancing(db::Connection& conn) {
    Financing f;
    f.financed = support::Utilita().TestoInDouble(readKey(conn, schema::key::MUTUO01, modVORComune::KeyText).toString());
    f.mortgageLire = readKey(conn, schema::key::MUTUO01, modVORComune::KeyBoolean).toBool();
    return f;
}

Settings readSettings(db::Connection& conn) {
    const Financing f = readFinancing(conn);
    Settings s = readLateInterest(conn);
    s.financed = f.financed;
    s.mortgageLire = f.mortgageLire;
    s.lire = f.mortgageLire;
    return s;
}

Settings readCurrencyAndLateInterest(db::Connection& conn) {
    const bool mortgageLire = readKey(conn, schema::key::MUTUO01, modVORComune::KeyBoolean).toBool();
    Settings s = readLateInterest(conn);
    s.mortgageLire = mortgageLire;
    s.lire = mortgageLire;
    return s;
}

Settings readLateInterest(db::Connection& conn) {
    Settings s;
    // The key store reads a missing key as the empty text, whatever the kind.
    const vb::Variant mora = readKey(conn, schema::key::MUTUO10, modVORComune::KeyText);
    if (mora.type() == vb::Variant::Type::String && mora.toString().isEmpty())
        return s;
    s.tassoMora = support::Utilita().TestoInDouble(mora.toString());
    s.moraPiuTasso = readKey(conn, schema::key::MUTUO10, modVORComune::KeyBoolean).toBool();
    return s;
}

Result runOn(db::Connection& conn, const Settings& s, engine::ProgressSink& progress) {
    Inputs in;
    // A rate table that cannot be read ends the run with its box: run on without rates, every
    // late row would carry no late interest in a result shown as complete.
    try {
        in.rates = readLateRates(conn, s.tassoMora);
    } catch (const vb::Error& e) {
        progress.finished();
        return failed(kOperationRates, e);
    }
    PlanReading plan;
    try {
        plan = readPlan(conn, s.recalculation, s.lire);
    } catch (const vb::Error& e) {
        progress.finished();
        return failed(kOperationRun, e);
    }
    // The amount financed is read once the plan is counted (an empty plan stops first): an
    // amount that is no number stops the run with this plan's count on screen, not with
    // the count of the run before.
    Financing financing{s.financed, s.mortgageLire};
    const auto countOnly = [&plan](const vb::Error& e) {
        Result res = failed(kOperationRun, e);
        res.totals.instalments = static_cast<int>(plan.plan.size());
        res.totals.figures = false;
        return res;
    };
    if (s.financingFromKeys && !plan.plan.empty()) {
        try {
            financing = readFinancing(conn);
        } catch (const vb::Error& e) {
            progress.finished();
            return countOnly(e);
        }
    }
    // A row that stops the run leaves the heading with this plan's count, and its figures
    // once every amount was read.
    if (plan.amountError || plan.rowError) {
        progress.finished();
        if (plan.amountError) return countOnly(*plan.amountError);
        Result res = failed(kOperationRun, *plan.rowError);
        res.totals = planTotals(plan.plan, financing.financed, financing.mortgageLire, s.lire);
        return res;
    }
    in.plan = std::move(plan.plan);
    // The payments are read once the plan's rows and figures are made: a payment that
    // cannot be read stops the run after them, and the heading shows this plan's figures,
    // not those of the run before.
    std::optional<vb::Error> paymentsFailed;
    try {
        in.payments = readPayments(conn);
    } catch (const vb::Error& e) {
        paymentsFailed = e;
    }
    in.financed = financing.financed;
    in.mortgageLire = financing.mortgageLire;
    in.tassoMora = s.tassoMoraPrimaData.value_or(s.tassoMora);
    in.moraPiuTasso = s.moraPiuTasso;
    in.base = s.base;
    in.situation = s.situation;
    in.lire = s.lire;
    Result res = run(in, progress);
    if (paymentsFailed && res.outcome == Outcome::NoPayment) {
        const Result stop = failed(kOperationRun, *paymentsFailed);
        res.outcome = stop.outcome;
        res.operation = stop.operation;
        res.errorNumber = stop.errorNumber;
        res.errorDescription = stop.errorDescription;
    }
    return res;
}

}  // namespace mortgage::mora
