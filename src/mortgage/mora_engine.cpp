#include "mortgage/mora_engine.h"

#include "platform/currency.h"
#include "platform/error.h"

#include <algorithm>
#include <exception>

namespace mortgage::mora {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Tells the sink the run is over however it ends, so the bar never stays shown.
struct FinishOnExit {
    engine::ProgressSink& sink;
    ~FinishOnExit() { sink.finished(); }
};

class Elaboration {
public:
    Elaboration(const Inputs& in, engine::ProgressSink& progress, Result& res)
        : m_in(in), m_progress(progress), m_res(res), m_f(fields()), m_w(res.rows), m_lire(in.lire) {}

    void run();

private:
    // The running amounts, in the currency of the run.
    struct Settled {
        double mora = 0, interessi = 0, capitale = 0;
    };

    double twin(double v) const { return m_lire ? currency::LireInEuro(v) : currency::EuroInLire(v); }
    int primary(const Pair& p) const { return m_lire ? p.vl : p.ve; }
    int secondary(const Pair& p) const { return m_lire ? p.ve : p.vl; }
    double get(const Pair& p) const { return m_w.getDouble(primary(p)); }
    void setPrimary(const Pair& p, double v) { m_w.setDouble(primary(p), v); }
    void set(const Pair& p, double v) {
        m_w.setDouble(primary(p), v);
        m_w.setDouble(secondary(p), twin(v));
    }

    void newRow();
    void instalmentRows();
    void settle();
    void lateInterest(vb::Date start, vb::Date end, long long days, double contractRate);
    void allocate();

    const Inputs& m_in;
    engine::ProgressSink& m_progress;
    Result& m_res;
    const Fields& m_f;
    wa::WorkArea& m_w;
    const bool m_lire;

    std::vector<Instalment> m_plan;
    std::vector<LateRate> m_rates;
    float m_lastPlanRate = 0;
    double m_capitaleResiduo = 0, m_interessiResidui = 0;

    double m_saldoCapitale = 0, m_saldoInteressi = 0, m_saldoMora = 0;
    double m_importoDaRipartire = 0;
    // What the calls on the current row settled, together: a second call replacing the first
    // would drop what the carried credit settled from the row's figures and residuals.
    Settled m_row;
    int m_next = 0;  // the next of the rows added in one go
};

void Elaboration::newRow() { m_w.setAbsolutePosition(m_next++); }

void Elaboration::run() {
    m_plan = m_in.plan;
    std::stable_sort(m_plan.begin(), m_plan.end(), [](const Instalment& a, const Instalment& b) {
        if (a.rata != b.rata) return a.rata < b.rata;
        if (a.scadenza != b.scadenza) return a.scadenza < b.scadenza;
        return a.id < b.id;
    });
    m_rates = m_in.rates;
    std::stable_sort(m_rates.begin(), m_rates.end(),
                     [](const LateRate& a, const LateRate& b) { return a.data < b.data; });

    if (m_plan.empty()) {
        m_res.outcome = Outcome::EmptyPlan;
        return;
    }
    // Every row is known before the first is filled: add them in one go, each with the
    // row defaults.
    const bool dueOnSituation = std::any_of(m_plan.begin(), m_plan.end(),
                                            [this](const Instalment& i) { return i.scadenza == m_in.situation; });
    m_w.addNewRows(static_cast<int>(m_plan.size() + m_in.payments.size()) + (dueOnSituation ? 0 : 1), setRowDefaults);

    instalmentRows();

    // The situation row, unless an instalment falls due that day.
    if (!dueOnSituation) {
        newRow();
        m_w.setDouble(m_f.pTasso, m_lastPlanRate);
        m_w.setDate(m_f.dataScadenza, m_in.situation);
    }

    if (m_in.payments.empty()) {
        m_res.outcome = Outcome::NoPayment;
        return;
    }
    std::vector<Payment> payments = m_in.payments;
    std::stable_sort(payments.begin(), payments.end(), [](const Payment& a, const Payment& b) {
        if (a.data != b.data) return a.data < b.data;
        return a.id < b.id;
    });
    for (const Payment& p : payments) {
        newRow();
        m_w.setText(m_f.descrizione, QStringLiteral("Versamento"));
        m_w.setDate(m_f.dataScadenza, p.data);
        m_w.setDouble(m_f.importoPagamento.vl, p.vlImporto);
        m_w.setDouble(m_f.importoPagamento.ve, p.veImporto);
    }
    // Stable: rows of one date stay instalments, the situation row, then payments.
    m_w.sort({{m_f.dataScadenza}});

    settle();
    m_w.moveFirst();
    m_res.outcome = Outcome::Completed;
}

void Elaboration::instalmentRows() {
    Totals& t = m_res.totals;
    t = planTotals(m_plan, m_in.financed, m_in.mortgageLire, m_lire);
    m_capitaleResiduo = m_lire ? t.capitaleLire : t.capitaleEuro;
    m_interessiResidui = m_lire ? t.interessiLire : t.interessiEuro;

    const int n = t.instalments;
    int done = 0;
    for (const Instalment& i : m_plan) {
        newRow();
        m_w.setInt(m_f.tipo, 1);
        m_w.setText(m_f.descrizione, QStringLiteral("Scadenza Rata"));
        m_w.setText(m_f.numeroRata, QString::number(i.rata));
        m_w.setDate(m_f.dataScadenza, i.scadenza);
        m_w.setDouble(m_f.pTasso, i.tasso);
        if (m_lire) {
            set(m_f.importoCapitale, i.vlQCapitale);
            set(m_f.importoInteressi, i.vlImporto - i.vlQCapitale);
        } else {
            set(m_f.importoCapitale, i.veQCapitale);
            set(m_f.importoInteressi, i.veImporto - i.veQCapitale);
        }
        m_lastPlanRate = i.tasso;
        m_progress.progress(++done, n, QString());
    }
}

void Elaboration::settle() {
    const int n = m_w.recordCount();
    m_res.periods.resize(static_cast<std::size_t>(n));
    // The bar starts over for the settlement: a row, a step; it stops on the last one.
    m_progress.progress(0, n, QString());
    m_w.moveFirst();
    vb::Date previous = m_w.getDate(m_f.dataScadenza);
    double saldo = 0;
    // Contract rate of the latest instalment charged, added to the late rate when asked: the
    // rate of the row ending the interval would add nothing on payment rows (rate 0) and a
    // later instalment's rate to an interval it does not cover.
    double dueRate = 0;
    QString lastNumber;
    bool hasLastNumber = false;
    for (int pos = 0; pos < n; ++pos, m_w.moveNext()) {
        const vb::Date date = m_w.getDate(m_f.dataScadenza);
        m_row = {};

        // Late interest over the interval since the previous row, while something is owed.
        if (saldo > 0) {
            const int days = date - previous;
            if (days > 0) {
                m_w.setInt(m_f.stato, 2);
                m_w.setInt(m_f.giorni, days);
                lateInterest(previous, date, days, dueRate);
                if (m_w.getDouble(m_f.importoMora.ve) == 0) m_w.setInt(m_f.stato, 0);
                const double m = get(m_f.importoMora);
                saldo += m;
                set(m_f.saldo, saldo);
                setPrimary(m_f.quotaCapitale, m_saldoCapitale);
                setPrimary(m_f.quotaInteressi, m_saldoInteressi);
                m_saldoMora += m;
                // With their twins, so the statement prints right in either currency.
                set(m_f.quotaCapitaleM, m_saldoCapitale);
                set(m_f.quotaInteressiM, m_saldoInteressi);
                set(m_f.quotaMoraM, m_saldoMora);
            } else {
                m_w.setInt(m_f.stato, 0);
            }
        }

        // The instalment falls due; a carried credit settles it as far as it goes.
        if (m_w.getInt(m_f.tipo) == 1) {
            lastNumber = m_w.getText(m_f.numeroRata);
            hasLastNumber = true;
            dueRate = m_w.getDouble(m_f.pTasso);
            const double before = saldo;
            const double capitale = get(m_f.importoCapitale);
            const double interessi = get(m_f.importoInteressi);
            const double debito = interessi + capitale;
            set(m_f.debito, debito);
            m_saldoCapitale += capitale;
            m_saldoInteressi += interessi;
            setPrimary(m_f.quotaCapitale, m_saldoCapitale);
            setPrimary(m_f.quotaInteressi, m_saldoInteressi);
            saldo += debito;
            set(m_f.saldo, saldo);
            if (before < 0) {
                m_importoDaRipartire = -before;
                allocate();
            }
        }

        // The payment (0 on other rows), with any credit still carried.
        const double payment = get(m_f.importoPagamento);
        m_importoDaRipartire = payment;
        if (saldo < 0) m_importoDaRipartire += -saldo;
        allocate();
        saldo -= payment;
        set(m_f.saldo, saldo);

        // What the row settled, both allocations counted, leaves the residuals.
        m_capitaleResiduo -= m_row.capitale;
        m_interessiResidui -= m_row.interessi;
        set(m_f.capitaleResiduo, m_capitaleResiduo);
        set(m_f.interessiResiduo, m_interessiResidui);

        if (m_w.isNull(m_f.numeroRata) && hasLastNumber) m_w.setText(m_f.numeroRata, lastNumber);
        previous = date;
        if (pos + 1 < n) m_progress.progress(pos + 1, n, QString());
    }
}

void Elaboration::lateInterest(vb::Date start, vb::Date end, long long days, double contractRate) {
    const wa::WorkArea::Bookmark bookmark = m_w.bookmark();
    std::vector<Period>& periods = m_res.periods[static_cast<std::size_t>(bookmark)];
    periods.clear();

    // The rate in force: the last one dated before the start day, else the default;
    // one dated on the start day makes a first period of 0 days.
    const auto first = std::lower_bound(m_rates.begin(), m_rates.end(), start,
                                        [](const LateRate& r, vb::Date d) { return r.data < d; });
    std::size_t cursor = static_cast<std::size_t>(first - m_rates.begin());
    const double added = m_in.moraPiuTasso ? contractRate : 0.0;
    double r = (cursor > 0 ? static_cast<double>(m_rates[cursor - 1].tasso) : m_in.tassoMora) + added;

    double base = m_saldoCapitale;
    if (m_in.base != Base::Capital) base += m_saldoInteressi;
    if (m_in.base == Base::CapitalInterestLate) base += m_saldoMora;

    double total = get(m_f.importoMora);
    long long remaining = days;
    long long boundary = start.serial();
    vb::Date p = start;
    std::size_t k = 0;
    for (;;) {
        const bool more = cursor < m_rates.size();
        long long d;
        if (!more) {
            d = days;
        } else {
            d = m_rates[cursor].data.serial() - boundary;
            boundary = m_rates[cursor].data.serial();
        }
        if (d > days) d = remaining;
        vb::Date e = p + static_cast<int>(d);
        if (e > end) {
            e = end;
            d = end - p;
        }

        Period period;
        period.inizio = p;
        period.fine = e;
        period.giorni = d;
        period.tasso = static_cast<float>(r);
        const double interest = base * r / 100 * static_cast<double>(d) / 365;
        if (m_lire) {
            period.vlCapitale = base;
            period.veCapitale = currency::LireInEuro(base);
            period.vlMora = interest;
            period.veMora = currency::LireInEuro(interest);
        } else {
            period.veCapitale = base;
            period.vlCapitale = currency::EuroInLire(base);
            period.veMora = vb::Round(interest, 4);
            period.vlMora = currency::EuroInLire(period.veMora);
        }
        // Past the twentieth period the row has no group left, but the period still counts:
        // stopping there would leave the rest of the delay without late interest.
        if (k < periods.size())
            periods[k] = period;
        else
            periods.push_back(period);
        if (k < static_cast<std::size_t>(kPeriodGroups)) {
            const GroupFields& g = m_f.group[k];
            m_w.setInt(g.giorni, d);
            m_w.setDouble(g.pMora, period.tasso);
            m_w.setDouble(g.capitale.vl, period.vlCapitale);
            m_w.setDouble(g.capitale.ve, period.veCapitale);
            m_w.setDouble(g.mora.vl, period.vlMora);
            m_w.setDouble(g.mora.ve, period.veMora);
            m_w.setDate(g.dataInizio, p);
            m_w.setDate(g.dataFine, e);
        }
        if (m_w.getDouble(m_f.pMora) == 0) m_w.setDouble(m_f.pMora, period.tasso);
        const double amount = m_lire ? period.vlMora : period.veMora;
        total += amount;
        set(m_f.importoMora, total);
        // In Lire a period without late interest gives its group to the next one.
        if (!m_lire || amount != 0) ++k;

        remaining -= d;
        if (!more || remaining < 1) break;
        p = e;
        r = static_cast<double>(m_rates[cursor].tasso) + added;
        ++cursor;
    }
}

void Elaboration::allocate() {
    double settledMora = 0, settledInteressi = 0, settledCapitale = 0;
    // One step: what the amount settles of one outstanding kind.
    auto step = [this](double& outstanding, double& settled) {
        const double old = outstanding;
        outstanding -= m_importoDaRipartire;
        if (outstanding > 0) {
            settled = m_importoDaRipartire;
            m_importoDaRipartire = 0;
        } else {
            settled = old;
            outstanding = 0;
            m_importoDaRipartire -= settled;
        }
    };
    if (m_importoDaRipartire > 0) {
        step(m_saldoMora, settledMora);
        m_row.mora += settledMora;
        set(m_f.quotaMoraR, m_row.mora);
        set(m_f.importoMoraP, m_saldoMora);
    }
    if (m_importoDaRipartire > 0) {
        step(m_saldoInteressi, settledInteressi);
        m_row.interessi += settledInteressi;
        set(m_f.quotaInteressiR, m_row.interessi);
    }
    if (m_importoDaRipartire > 0) {
        step(m_saldoCapitale, settledCapitale);
        m_row.capitale += settledCapitale;
        set(m_f.quotaCapitaleR, m_row.capitale);
    }
    set(m_f.importoTotaleR, m_row.capitale + m_row.interessi + m_row.mora);
    set(m_f.quotaCapitale, m_saldoCapitale);
    set(m_f.quotaInteressi, m_saldoInteressi);
    set(m_f.quotaMora, m_saldoMora);
}

}  // namespace

Totals planTotals(const std::vector<Instalment>& plan, double financed, bool mortgageLire, bool lire) {
    Totals t;
    t.instalments = static_cast<int>(plan.size());
    if (mortgageLire != lire) financed = lire ? currency::EuroInLire(financed) : currency::LireInEuro(financed);
    for (const Instalment& i : plan) {
        t.totaleRateLire += i.vlImporto;
        t.totaleRateEuro += i.veImporto;
    }
    if (lire) {
        t.capitaleLire = financed;
        t.interessiLire = t.totaleRateLire - t.capitaleLire;
        t.capitaleEuro = currency::LireInEuro(t.capitaleLire);
        t.interessiEuro = currency::LireInEuro(t.interessiLire);
    } else {
        t.capitaleEuro = financed;
        t.interessiEuro = t.totaleRateEuro - t.capitaleEuro;
        t.capitaleLire = currency::EuroInLire(t.capitaleEuro);
        t.interessiLire = currency::EuroInLire(t.interessiEuro);
    }
    return t;
}

const std::vector<Period>& Result::periodsOf(wa::WorkArea::Bookmark row) const {
    static const std::vector<Period> none;
    if (row < 0 || static_cast<std::size_t>(row) >= periods.size()) return none;
    return periods[static_cast<std::size_t>(row)];
}

QString Result::message() const {
    switch (outcome) {
    case Outcome::Completed:
        return {};
    case Outcome::EmptyPlan:
        return QStringLiteral("Attenzione !!") + kCrLf + QStringLiteral("Piano di Ammortamento Vuoto ") + kCrLf +
               QStringLiteral("Impossibile Proseguire");
    case Outcome::NoPayment:
        return QStringLiteral("Attenzione !!") + kCrLf + QStringLiteral("Nessun Pagamento Registrato ") + kCrLf +
               QStringLiteral("Impossibile Proseguire");
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("Errore: ") + vb::Hex(errorNumber) + kCrLf + errorDescription + kCrLf +
           QStringLiteral("Operazione: ") + operation + kCrLf;
}

Result run(const Inputs& in, engine::ProgressSink& progress) {
    FinishOnExit finish{progress};
    Result res;
    res.rows = createWorkArea();
    try {
        Elaboration(in, progress, res).run();
    } catch (const vb::Error& e) {
        res.outcome = Outcome::Failed;
        res.operation = QString::fromLatin1(kOperationRun);
        res.errorNumber = e.number();
        res.errorDescription = e.description();
    } catch (const std::exception& e) {
        res.outcome = Outcome::Failed;
        res.operation = QString::fromLatin1(kOperationRun);
        res.errorDescription = QString::fromLocal8Bit(e.what());
    }
    return res;
}

}  // namespace mortgage::mora
