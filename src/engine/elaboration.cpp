#include "engine/elaboration.h"

#include "engine/bands.h"
#include "engine/error_boxes.h"
#include "platform/calendar.h"
#include "platform/currency.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <new>
#include <utility>

namespace engine {

namespace {

const QString kTitle = QStringLiteral("VOR");
const QString kCrLf = QStringLiteral("\r\n");

// Thrown by the cancel poll; ends the run without a result.
struct RunCancelled {};

// A rate table could not be read: the run ends as failed.
struct RatesNotLoaded {
    vb::Error error;
};

// The trace file "DEBUG": one line per day row, written as a sequential print writes
// numbers (a blank or the minus sign before, a blank after, the decimal comma). A file
// that cannot be created or written is a run-time error of the run.
class TraceFile {
public:
    explicit TraceFile(const QString& folder)
        : m_file(QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(QStringLiteral("DEBUG"))) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail();
    }

    void line(long long counter, const QString& date, long long days, double saldo, double numeriC,
              double numeriD) {
        QString text = number(static_cast<double>(counter)) + date + number(static_cast<double>(days)) +
                       number(saldo) + number(numeriC) + number(numeriD) + kCrLf;
        if (m_file.write(text.toLatin1()) < 0) fail();
    }

private:
    static QString number(double v) {
        if (v == 0) v = 0;  // no "-0"
        QString digits = QString::number(v, 'g', 15).toUpper();
        digits.replace(u'.', u',');
        return (v < 0 ? QString() : QStringLiteral(" ")) + digits + QLatin1Char(' ');
    }

    [[noreturn]] static void fail() {
        throw vb::Error(75, QStringLiteral("Errore di accesso al percorso/file"));
    }

    QFile m_file;
};

class Run {
public:
    Run(EngineResults& results, const ElaborationOptions& options, const RateSources& rates,
        ProgressSink& progress, prompt::Prompt& prompt, const RunSettings& settings)
        : m_results(results), m_opt(options), m_rates(rates), m_progress(progress), m_prompt(prompt),
          m_settings(settings) {}

    RunStatus exec();

private:
    bool buildDayRows();
    void dropLeadingRows();
    void interestPhase();
    void dropRowsWithoutBalance();
    void valueDays();
    void numbersPhase();
    void addTotalRow();
    void clearResults();
    void clearInterestTotals();
    void storeRows();
    void storeRowsAsTheyStood();
    void noRowsBox();
    void pollCancel() {
        if (m_progress.cancelled()) throw RunCancelled{};
    }
    // The whole run's bar: nine steps, of which a completed run takes eight (six
    // without the interest phase).
    static constexpr int kPhases = 9;
    void nextPhase() { m_progress.overall(++m_phase, kPhases); }
    int yearLengthFor(vb::Date d) const {
        const bool lastDay = d.month() == 12 && d.day() == 31;
        return calendar::Giorni_Anno(d.year() + (lastDay ? 1 : 0), m_opt.bAnnoCivile);
    }

    EngineResults& m_results;
    const ElaborationOptions& m_opt;
    const RateSources& m_rates;
    ProgressSink& m_progress;
    prompt::Prompt& m_prompt;
    const RunSettings& m_settings;

    std::vector<DayRow> m_rows;
    double m_interestC = 0, m_interestD = 0, m_interestDFF = 0;
    int m_phase = 0;
};

// Sorting, one row per calendar day, day totals and running balance, closing row.
// False when there is no movement to work on.
bool Run::buildDayRows() {
    wa::WorkArea& mov = *m_results.rstMovimenti;
    const bool byValueDate = m_opt.nTipoElaborazione == 1;
    const int keyField = byValueDate ? Mov::MvB_DataValuta : Mov::DataRuriridomento;
    const int otherField = byValueDate ? Mov::DataRuriridomento : Mov::MvB_DataValuta;

    const int count = mov.recordCount();
    m_progress.progress(0, count, QStringLiteral("Ordinamento per Data"));
    m_progress.overall(m_phase = 0, kPhases);
    mov.sort({{keyField}, {Mov::MvB_ID}});

    // Null dates sort first; a movement without a key date matches no day. Movements
    // whose key date lies after the period's end take no part: their money is not yet
    // valued (by value date) at the end, and a closing row dated before them would count
    // negative days.
    const vb::Date end = m_opt.sPeriodoAl;
    int first = 0;
    while (first < count && mov.rowAt(first).isNull(keyField)) ++first;
    int stop = count;
    while (stop > first && mov.rowAt(stop - 1).getDate(keyField) > end) --stop;
    if (first == stop) return false;
    const vb::Date firstDate = mov.rowAt(first).getDate(keyField);

    // Day rows run to the period's end, so that a change of rates after the last
    // movement still has its day (else the last balance would earn the old rate to the end).
    m_rows.resize(static_cast<size_t>(end - firstDate) + 1);
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i].date = firstDate + static_cast<int>(i);

    nextPhase();
    const QString label = QStringLiteral("Elaborazione dei Saldi");
    m_progress.progress(0, count, label);
    const QString side = m_settings.side;
    const bool takeDebits = side == u"S" || side == u"D";
    const bool takeCredits = side == u"S" || side == u"A";
    double balance = 0;
    for (int pos = first; pos < stop; ++pos) {
        pollCancel();
        const wa::RowRef m = mov.rowAt(pos);
        DayRow& row = m_rows[static_cast<size_t>(m.getDate(keyField) - firstDate)];
        row.dataOperazione = m.isNull(otherField) ? QString() : dayText(m.getDate(otherField));
        row.hasBalance = true;
        const QString& segno = m.getText(Mov::MvB_Segno);
        const double amount = m.getDouble(Mov::MvB_VEImporto);
        if (segno == u"D" && takeDebits) {
            balance -= amount;
            row[Day::XXX_VETotali] -= amount;
            row[Day::XXX_VETotaliD] += amount;
        } else if (segno == u"A" && takeCredits) {
            balance += amount;
            row[Day::XXX_VETotali] += amount;
            row[Day::XXX_VETotaliC] += amount;
        }
        row[Day::XXX_VESaldi] = balance;
        row[Day::XXX_VLSaldi] = currency::EuroInLire(balance);
        row[Day::XXX_VLTotali] = currency::EuroInLire(row[Day::XXX_VETotali]);
        row[Day::XXX_VLTotaliD] = currency::EuroInLire(row[Day::XXX_VETotaliD]);
        row[Day::XXX_VLTotaliC] = currency::EuroInLire(row[Day::XXX_VETotaliC]);
        m_progress.progress(pos + 1, count, label);
    }

    // The balance stands to the end of the period: the last row, dated the period's end,
    // is the closing row.
    DayRow& closing = m_rows.back();
    if (!closing.hasBalance) {
        closing.dataOperazione = dayText(end);
        closing[Day::XXX_VESaldi] = balance;
        closing[Day::XXX_VLSaldi] = currency::EuroInLire(balance);
        closing.hasBalance = true;
    }
    if (!m_opt.bMaturanoGiornoOperazione) m_rows.back().giorni += 1;
    nextPhase();
    return true;
}

// Rows before the account first has a balance other than 0 count for nothing, a first
// day whose movements net to 0 included; a period whose balance never leaves 0 has no row.
void Run::dropLeadingRows() {
    auto firstWithBalance = std::find_if(m_rows.begin(), m_rows.end(),
                                         [](const DayRow& r) { return r[Day::XXX_VESaldi] != 0; });
    m_rows.erase(m_rows.begin(), firstWithBalance);
    nextPhase();
}

void Run::noRowsBox() {
    if (!m_settings.bSilenzioso) {
        m_prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, kTitle,
                         QStringLiteral("Attenzione !!") + kCrLf +
                             QStringLiteral("Nessun Record Disponibile per l'Elaborazione") + kCrLf +
                             QLatin1Char('\'') + m_opt.sTitoloElaborazione.toUpper().trimmed() +
                             QLatin1Char('\'') + kCrLf + QStringLiteral("Elaborazione Impossibile"));
    }
}

namespace {

// Whether two days are under the same conditions: base rates, credit line and every
// band's rate and limit of either side (a change of a band alone must split the balance
// too, or the whole period would be computed with the old band).
bool sameTerms(const DayRow& a, const DayRow& b) {
    using Day::Stem;
    for (int f : {Day::XXX_PInteresseC, Day::XXX_PInteresseD, Day::XXX_VEFido, Day::XXX_VLFido})
        if (a[f] != b[f]) return false;
    for (QChar side : {u'C', u'D'}) {
        for (int k = 1; k <= 4; ++k) {
            for (Stem stem : {Stem::PInteresse, Stem::VELimite, Stem::VLLimite}) {
                const int f = Day::band(stem, side, k);
                if (a[f] != b[f]) return false;
            }
        }
    }
    return true;
}

}  // namespace

// Rates into the rows; a day without movements on which any condition changes takes
// the balance in force, so that the balance period splits there. A day whose movements
// bring the balance to 0 keeps its 0: taken for a day without movements, the balance
// before it would run on and earn interest on money repaid.
void Run::interestPhase() {
    // The phase is named before the tables are read, also when neither has a row to load.
    m_progress.progress(0, static_cast<int>(m_rows.size()), QStringLiteral("Elaborazione Interessi"));
    if (auto failure = Tassi_Carica(m_rows, m_opt, m_rates, m_progress, m_prompt, m_settings.bSilenzioso))
        throw RatesNotLoaded{*failure};
    nextPhase();
    if (m_rows.empty()) return;

    const QString label = QStringLiteral("Elaborazione Interessi");
    const int total = static_cast<int>(m_rows.size());
    // The scan's own count, from 0 again after the rate tables' loops: a step per row
    // after the first.
    m_progress.progress(0, total, label);
    double balanceInForce = m_rows[0][Day::XXX_VESaldi];
    for (int i = 1; i < total; ++i) {
        DayRow& row = m_rows[static_cast<size_t>(i)];
        if (!row.hasBalance && !sameTerms(row, m_rows[static_cast<size_t>(i - 1)])) {
            row[Day::XXX_VESaldi] = balanceInForce;
            row[Day::XXX_VLSaldi] = currency::EuroInLire(balanceInForce);
            row.hasBalance = true;
        }
        if (row.hasBalance) balanceInForce = row[Day::XXX_VESaldi];
        m_progress.progress(i, total, label);
    }
    nextPhase();
}

// Days on which no balance stands take no part; a day brought to 0 by its movements
// stays (see interestPhase: the balance before it would earn interest past the repayment).
void Run::dropRowsWithoutBalance() {
    std::erase_if(m_rows, [](const DayRow& r) { return !r.hasBalance; });
    nextPhase();
}

void Run::valueDays() {
    // The phase's name alone: the bar stays where the interest phase left it.
    m_progress.label(QStringLiteral("Calcolo Giorni di Valuta"));
    for (size_t i = 0; i + 1 < m_rows.size(); ++i) m_rows[i].giorni = m_rows[i + 1].date - m_rows[i].date;
    // The last row keeps its own days (0, or the extra day).
    nextPhase();
}

void Run::numbersPhase() {
    TraceFile trace(m_settings.traceFolder);
    const QString label = QStringLiteral("Calcolo Numeri");
    const int total = static_cast<int>(m_rows.size());
    m_progress.progress(0, total, label);
    EngineResults& r = m_results;
    r.tVENumeriC = r.tVLNumeriC = r.tVENumeriD = r.tVLNumeriD = r.tVENumeriDFF = r.tVLNumeriDFF = 0;
    m_interestC = m_interestD = m_interestDFF = 0;
    const double divisor = m_opt.nDivisore;
    long long counter = 1;
    for (int i = 0; i < total; ++i) {
        pollCancel();
        DayRow& row = m_rows[static_cast<size_t>(i)];
        const int days = yearLengthFor(row.date);
        const double saldo = row[Day::XXX_VESaldi];
        if (saldo > 0) {
            Fasce_Calcola(row, u'C', days, divisor);
            r.tVLNumeriC += row[Day::XXX_VLNumeriC];
            r.tVENumeriC += row[Day::XXX_VENumeriC];
            m_interestC += row[Day::XXX_VEInteresseC];
        } else if (saldo < 0) {
            Fasce_Calcola(row, u'D', days, divisor);
            m_interestD += row[Day::XXX_VEInteresseD];
            m_interestDFF += row[Day::XXX_VEInteresseDFF];
            r.tVLNumeriD += row[Day::XXX_VLNumeriD];
            r.tVENumeriD += row[Day::XXX_VENumeriD];
            r.tVLNumeriDFF += row[Day::XXX_VLNumeriDFF];
            r.tVENumeriDFF += row[Day::XXX_VENumeriDFF];
        }
        row[Day::XXX_VENumeriS] = r.tVENumeriC - r.tVENumeriD;
        row[Day::XXX_VLNumeriS] = r.tVLNumeriC - r.tVLNumeriD;
        trace.line(counter++, dayText(row.date), row.giorni, saldo, r.tVENumeriC, r.tVENumeriD);
        row[Day::XXX_PInteresseDFF] += row[Day::XXX_PInteresseD];
        m_progress.progress(i + 1, total, label);
    }
}

void Run::addTotalRow() {
    const EngineResults& r = m_results;
    DayRow t;
    t.isTotal = true;
    t[Day::XXX_VENumeriD] = r.tVENumeriD;
    t[Day::XXX_VLNumeriD] = r.tVLNumeriD;
    t[Day::XXX_VENumeriC] = r.tVENumeriC;
    t[Day::XXX_VLNumeriC] = r.tVLNumeriC;
    t[Day::XXX_VENumeriDFF] = r.tVENumeriDFF;
    t[Day::XXX_VLNumeriDFF] = r.tVLNumeriDFF;
    t[Day::XXX_VEInteresseD] = m_interestD;
    t[Day::XXX_VLInteresseD] = currency::EuroInLire(m_interestD);
    t[Day::XXX_VEInteresseC] = m_interestC;
    t[Day::XXX_VLInteresseC] = currency::EuroInLire(m_interestC);
    t[Day::XXX_VEInteresseDFF] = m_interestDFF;
    t[Day::XXX_VLInteresseDFF] = currency::EuroInLire(m_interestDFF);
    t[Day::XXX_VENumeriS] = t[Day::XXX_VENumeriC] - t[Day::XXX_VENumeriD];
    t[Day::XXX_VLNumeriS] = t[Day::XXX_VLNumeriC] - t[Day::XXX_VLNumeriD];
    m_rows.push_back(t);
    EngineResults& out = m_results;
    out.tVEInteresseD = t[Day::XXX_VEInteresseD];
    out.tVLInteresseD = t[Day::XXX_VLInteresseD];
    out.tVEInteresseC = t[Day::XXX_VEInteresseC];
    out.tVLInteresseC = t[Day::XXX_VLInteresseC];
    out.tVEInteresseDFF = t[Day::XXX_VEInteresseDFF];
    out.tVLInteresseDFF = t[Day::XXX_VLInteresseDFF];
}

// An empty work area and no totals: where every run starts and a cancelled one ends.
void Run::clearResults() {
    EngineResults& r = m_results;
    r.rstWorkArea = CreaWorkArea();
    r.dateGiorni.clear();
    r.tVENumeriC = r.tVLNumeriC = r.tVENumeriD = r.tVLNumeriD = r.tVENumeriDFF = r.tVLNumeriDFF = 0;
    clearInterestTotals();
}

void Run::clearInterestTotals() {
    EngineResults& r = m_results;
    r.tVEInteresseC = r.tVLInteresseC = r.tVEInteresseD = r.tVLInteresseD = 0;
    r.tVEInteresseDFF = r.tVLInteresseDFF = 0;
}

// The rows computed so far into the work area, with their dates.
void Run::storeRows() {
    EngineResults& r = m_results;
    r.rstWorkArea = CreaWorkArea();
    r.dateGiorni.clear();
    writeDayRows(m_rows, *r.rstWorkArea);
    for (const DayRow& row : m_rows)
        if (!row.isTotal) r.dateGiorni.push_back(row.date);
}

RunStatus Run::exec() {
    EngineResults& r = m_results;
    // Emptied first, also for a run that finds no movement or is refused: left as they
    // were, the last run's rows and totals would be shown and printed as this run's.
    clearResults();
    r.errorNumber = 0;
    r.errorDescription.clear();

    auto finish = [&](RunStatus status) {
        r.status = status;
        m_progress.finished();
        return status;
    };
    auto noMovements = [&] {
        if (!m_settings.bSilenzioso) {
            m_prompt.message(prompt::Icon::Information, prompt::Buttons::OK, kTitle,
                             QStringLiteral("Nessun Movimento Estratto nel Periodo ") + dayText(m_opt.sPeriodoDal) +
                                 QLatin1Char('-') + dayText(m_opt.sPeriodoAl) + kCrLf +
                                 QStringLiteral("Elaborazione Impossibile"));
        }
        r.status = RunStatus::NoMovements;
        return r.status;
    };

    if (!divisoreAccettato(m_opt.nDivisore, m_prompt)) {
        const vb::Error e = erroreDivisore(m_opt.nDivisore);  // the box's own words
        r.errorNumber = e.number();
        r.errorDescription = e.description();
        return finish(RunStatus::Failed);
    }
    try {
        if (!r.rstMovimenti || r.rstMovimenti->recordCount() == 0) return noMovements();
        if (!buildDayRows()) return noMovements();
        dropLeadingRows();
        if (!m_opt.bSoloNumeri) {
            pollCancel();
            interestPhase();
        }
        if (m_rows.empty()) {
            noRowsBox();
            return finish(RunStatus::NoRows);
        }
        dropRowsWithoutBalance();
        valueDays();
        numbersPhase();
        addTotalRow();
        storeRows();
        nextPhase();
        return finish(RunStatus::Completed);
    } catch (const RunCancelled&) {
        // Nothing half-done may pass for a result.
        clearResults();
        return finish(RunStatus::Cancelled);
    } catch (const RatesNotLoaded& failure) {
        // Tassi_Carica has shown its own box; rates of 0 are no result.
        r.errorNumber = failure.error.number();
        r.errorDescription = failure.error.description();
        storeRowsAsTheyStood();
        return finish(RunStatus::Failed);
    } catch (const vb::Error& e) {
        r.errorNumber = e.number();
        r.errorDescription = e.description();
    } catch (const std::bad_alloc&) {
        r.errorNumber = 7;
        r.errorDescription = QStringLiteral("Memoria insufficiente");
    } catch (const std::exception& e) {
        r.errorNumber = vb::ErrorCode::InvalidArgument;
        r.errorDescription = QString::fromLocal8Bit(e.what());
    }
    showStandardError(m_prompt, vb::Error(r.errorNumber, r.errorDescription),
                      QStringLiteral("Elaborazione Movimenti"));
    storeRowsAsTheyStood();
    return finish(RunStatus::Failed);
}

// After an error: the rows as they stood, without a total row or its interest totals.
void Run::storeRowsAsTheyStood() {
    std::erase_if(m_rows, [](const DayRow& row) { return row.isTotal; });
    clearInterestTotals();
    try {
        storeRows();
    } catch (...) {
        m_results.rstWorkArea = CreaWorkArea();
        m_results.dateGiorni.clear();
    }
}

}  // namespace

bool extractForRun(EngineResults& results, db::Connection& conto, db::Connection& interno,
                   const ElaborationOptions& options, ProgressSink& progress, prompt::Prompt& prompt,
                   bool bSilenzioso) {
    ExtractionResult extracted = Estrazione_Movimenti(conto, interno, options, progress, prompt, bSilenzioso);
    // A failed or stopped extraction leaves the last one in place: the day rows still shown
    // were computed from it, and their date buttons and the analytic statement would list
    // the broken extraction's movements under them.
    if (!extracted.ok()) return false;
    results.setExtraction(std::move(extracted));
    results.rstMovimenti->setFilter([](const wa::RowRef& r) { return r.getBool(Mov::MvB_Status); });
    // The totals and the windows' filters take views of every row in the run's order many
    // times over, between writes of flags only: one sort serves them all.
    results.rstMovimenti->keepSortedOrders(true);
    return true;
}

RunStatus Elaborazione_Movimenti(EngineResults& results, const ElaborationOptions& options,
                                 const RateSources& rates, ProgressSink& progress, prompt::Prompt& prompt,
                                 const RunSettings& settings) {
    Run run(results, options, rates, progress, prompt, settings);
    return run.exec();
}

}  // namespace engine
