/*
 * Lets a test build a recalculation in a few calls and read the result by date. The constructor of
 * the main struct fills in defaults, the test then adds movements, rates and options, and only the
 * final run call hands them to the engine. Message boxes land in the scripted prompt kept beside
 * the inputs, so they can be checked afterwards. The free functions look up day rows by their date
 * text in the returned table.
 */
#pragma once

// A small account and the inputs of a recalculation over it: one rate table per side
// handed over in memory, the whole mask, capitalisation off unless a test sets it.

#include "common/account_fixture.h"
#include "engine/movements.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "recalculation/run.h"

#include <gtest/gtest.h>

namespace recalctest {

using fixture::d;

// The main percent and limit fill band 0 and `more` adds (percent, limit) pairs from band 1 on:
// {{4, 5000}} sets rate[1] to 4 and limit[1] to 5000. Limits are given in Euro and the Lire twin
// is converted here, so the two agree.
inline engine::RateRow rate(vb::Date from, double percent, double limit = 0, std::vector<std::pair<double, double>> more = {}) {
    engine::RateRow r;
    r.from = from;
    r.terms.rate[0] = vb::Single(percent);
    r.terms.limit[0] = limit;
    r.lireLimit[0] = currency::EuroInLire(limit);
    // Only three further bands are taken; later pairs are dropped silently.
    for (std::size_t k = 0; k < more.size() && k < 3; ++k) {
        r.terms.rate[k + 1] = vb::Single(more[k].first);
        r.terms.limit[k + 1] = more[k].second;
        r.lireLimit[k + 1] = currency::EuroInLire(more[k].second);
    }
    return r;
}

// The inputs point into this object's own account fixture, so use it where it was built: a copy's
// pointers would still lead to the first object's databases.
struct Recalc {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    recalc::RecalcInputs in;

    // Keys into `givenTables`; a test adding another in-memory table needs a different one, such
    // as -3.
    static constexpr int kCredit = -1, kDebit = -2;

    Recalc() {
        in.conto = &f.conto();
        in.interno = &f.interno();
        in.mask = QString(32, QLatin1Char('0'));
        recalc::TabellaTassiPeriodo p;
        p.data = d(1990, 1, 1);
        // The serial repeats the date, so a test that changes one must change both.
        p.dataSeriale = p.data.serial();
        p.idC = kCredit;
        p.idD = kDebit;
        p.descrizioneC = QStringLiteral("ATTIVI");
        p.descrizioneD = QStringLiteral("PASSIVI");
        in.tabelleTassi = {p};
        // Pairs of starting day and withholding percentage: 27 from 20/06/1996.
        in.ritenute = {{d(1974, 1, 1).serial(), 30}, {d(1996, 6, 20).serial(), 27}};
        period(d(2005, 1, 1), d(2005, 12, 31));
    }
    void period(vb::Date dal, vb::Date al) {
        in.dal = dal;
        in.al = al;
    }
    // Replaces the side's earlier rows instead of adding to them.
    void credit(std::vector<engine::RateRow> rows) { in.givenTables[kCredit].rows = std::move(rows); }
    void debit(std::vector<engine::RateRow> rows) { in.givenTables[kDebit].rows = std::move(rows); }
    // Capitalisation every quarter, availability option 1: the set-up most runs share.
    void quarterly() {
        in.options.nCapitalizzazione = 3;
        in.options.nDisponibilita = 1;
    }
    long long move(vb::Date when, double euro, const char* segno = "D", int tipo = 1,
                   std::optional<vb::Date> valuta = std::nullopt) {
        fixture::Movement m;
        m.booked = when;
        m.value = valuta;
        m.euro = euro;
        m.segno = QLatin1String(segno);
        m.tipo = tipo;
        return f.addMovement(m);
    }
    recalc::RecalcResults run() { return recalc::RIC_Elabora(in, engine::noProgress(), prompt); }
};

// The day row whose date text is `date` ("dd/mm/yyyy" or "TOTALI"); -1 when none.
inline int rowOf(const wa::WorkArea& t, const QString& date) {
    // With repeated dates the first row wins.
    for (int pos = 0; pos < t.recordCount(); ++pos)
        if (t.rowAt(pos).getText(recalc::Ric::XXX_DataValuta) == date) return pos;
    return -1;
}
inline double at(const wa::WorkArea& t, const QString& date, int field) {
    const int pos = rowOf(t, date);
    // A missing row fails the test here, so the 0 returned below cannot pass for a real value.
    EXPECT_GE(pos, 0) << date.toStdString();
    return pos < 0 ? 0 : t.rowAt(pos).getDouble(field);
}
inline QString textAt(const wa::WorkArea& t, const QString& date, int field) {
    const int pos = rowOf(t, date);
    EXPECT_GE(pos, 0) << date.toStdString();
    return pos < 0 ? QString() : t.rowAt(pos).getText(field);
}
inline std::vector<QString> dates(const wa::WorkArea& t) {
    std::vector<QString> out;
    for (int pos = 0; pos < t.recordCount(); ++pos) out.push_back(t.rowAt(pos).getText(recalc::Ric::XXX_DataValuta));
    return out;
}
inline std::vector<QString> marked(const wa::WorkArea& t) {
    std::vector<QString> out;
    for (int pos = 0; pos < t.recordCount(); ++pos)
        if (t.rowAt(pos).getInt(recalc::Ric::XXX_Capitalizzazione) != 0)
            out.push_back(t.rowAt(pos).getText(recalc::Ric::XXX_DataValuta));
    return out;
}

}  // namespace recalctest

// Sits in the global namespace, as QString does, so that GoogleTest finds it by argument-dependent
// lookup and prints readable text on failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
