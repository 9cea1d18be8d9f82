#include "mortgage/mora_readers.h"

#include "mortgage/late_rates.h"
#include "mortgage/mortgage_file.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/keys.h"
#include "schema/keystore.h"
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
    const QString table = QString::fromLatin1(recalculation ? schema::ZEL_RateRic::name : schema::ZEL_Rate::name);
    db::Query q = conn.query(QStringLiteral("SELECT RAT_ID, RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                            "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale FROM ") +
                             table + QStringLiteral(" ORDER BY RAT_Rata, RAT_DataScadenza, RAT_ID"));
    PlanReading r;
    while (q.next()) {
        Instalment i;
        i.id = q.getInt(0);
        i.rata = static_cast<int>(q.getInt(1));
        // Each figure through the one reader, naming the instalment: a Null stopped the
        // run as "Utilizzo non valido di Null", a text as "Tipo non corrispondente", and
        // an infinite one ran to "inf". The other currency's capital share is not summed
        // and may be absent.
        const schema::RigaLetta riga = rigaRata(i.rata);
        try {
            i.vlImporto = mortgageAmount(q, 4, riga, schema::campoImportoLire());
            i.veImporto = mortgageAmount(q, 5, riga, schema::campoImportoEuro());
        } catch (const vb::Error& e) {
            if (!r.amountError) r.amountError = e;
        }
        try {
            i.scadenza = mortgageDate(q, 2, riga, QStringLiteral("Data Scadenza"), true);
            i.tasso = mortgageRate(q, 3, riga, QStringLiteral("Tasso"));
            i.vlQCapitale = mortgageAmount(q, 6, riga, QStringLiteral("Quota Capitale Lire"), lire);
            i.veQCapitale = mortgageAmount(q, 7, riga, QStringLiteral("Quota Capitale Euro"), !lire);
        } catch (const vb::Error& e) {
            if (!r.rowError) r.rowError = e;
        }
        r.plan.push_back(i);
    }
    return r;
}

std::vector<Payment> readPayments(db::Connection& conn) {
    db::Query q = conn.query(QStringLiteral("SELECT PAG_ID, PAG_DataPagamento, PAG_VLImporto, PAG_VEImporto "
                                            "FROM ZEL_Pagamenti ORDER BY PAG_DataPagamento, PAG_ID"));
    std::vector<Payment> payments;
    while (q.next()) {
        const schema::RigaLetta riga = rigaPagamento(q.getInt(0));
        payments.push_back({q.getInt(0), mortgageDate(q, 1, riga, QStringLiteral("Data Pagamento"), true),
                            mortgageAmount(q, 2, riga, schema::campoImportoLire()),
                            mortgageAmount(q, 3, riga, schema::campoImportoEuro())});
    }
    return payments;
}

std::vector<LateRate> readLateRates(db::Connection& conn, double tassoMora) {
    std::vector<LateRate> rates;
    for (const late::Rate& r : late::readRates(conn)) {
        // The editor reads a rate without a date as day 0; the run takes none.
        if (r.data == vb::Date(0))
            throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Tasso di Mora: Data mancante"));
        rates.push_back({r.data, r.mora});
    }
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

Settings readSettings(db::Connection& conn) {
    const support::Utilita util;
    Settings s;
    s.financed = util.TestoInDouble(readKey(conn, schema::key::MUTUO01, modVORComune::KeyText).toString());
    const Settings rest = readCurrencyAndLateInterest(conn);
    s.mortgageLire = rest.mortgageLire;
    s.lire = rest.lire;
    s.tassoMora = rest.tassoMora;
    s.moraPiuTasso = rest.moraPiuTasso;
    return s;
}

Settings readCurrencyAndLateInterest(db::Connection& conn) {
    const support::Utilita util;
    Settings s;
    s.mortgageLire = readKey(conn, schema::key::MUTUO01, modVORComune::KeyBoolean).toBool();
    s.lire = s.mortgageLire;
    // The key store reads a missing key as the empty text, whatever the kind.
    const vb::Variant mora = readKey(conn, schema::key::MUTUO10, modVORComune::KeyText);
    if (mora.type() == vb::Variant::Type::String && mora.toString().isEmpty())
        return s;
    s.tassoMora = util.TestoInDouble(mora.toString());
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
    // A row that stops the run leaves the heading with this plan's count, and its figures
    // once every amount was read.
    if (plan.amountError || plan.rowError) {
        progress.finished();
        Result res = failed(kOperationRun, plan.amountError ? *plan.amountError : *plan.rowError);
        if (plan.amountError) {
            res.totals.instalments = static_cast<int>(plan.plan.size());
            res.totals.figures = false;
        } else {
            res.totals = planTotals(plan.plan, s.financed, s.mortgageLire, s.lire);
        }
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
    in.financed = s.financed;
    in.mortgageLire = s.mortgageLire;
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
