/*
 * Generates two databases in a temporary folder, once per process, and hands them to the
 * benchmarks together with the options to run on them. The first call of account() builds and
 * fills everything, and readMovementsIntoVector() and recalcInputs() both go through it, so
 * whichever comes first pays for the generation. runBenchmarks() therefore calls a preparation
 * step before it starts the timings. The movements come from a fixed seed drawn in a fixed order,
 * so runs built with the same standard library work on the same data.
 */
#pragma once

// The account of realistic size the benchmarks share: 100,000 movements over 20
// years, two general rate tables changing every quarter with four bands, and a
// complex closing movement with its breakdown at every quarter's end.

#include "bench_timing.h"
#include "engine/options.h"
#include "platform/db.h"
#include "recalculation/run.h"
#include "schema/columns.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace benchdata {

namespace M = schema::VOR_Movimenti;
namespace X = schema::VOR_CBX;
namespace T = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;
namespace TM = schema::VOR_TipoMovimenti;

// Counts the 80 quarterly closings too: fill() draws 99,920 ordinary movements and adds one
// closing for each of the 20 x 4 quarters.
constexpr int kMovements = 100000;
// Lire for one euro, the fixed conversion rate. Every lire amount here is the euro amount times
// this, left unrounded: 180 euro are stored as 348528.6 lire.
constexpr double kLire = 1936.27;

inline QString n(const char* name) { return QString::fromLatin1(name); }

// Column names and question marks are built in the same pass as the parameters, so each value is
// bound at its column's position. Names go into the SQL text as they are, hence the schema
// constants. The returned id is what callers store to tie a rate row to its table or a breakdown
// to its movement.
inline long long insert(db::Connection& conn, const char* table, std::initializer_list<std::pair<const char*, vb::Variant>> values) {
    QStringList cols, marks;
    db::Params params;
    for (const auto& [col, v] : values) {
        cols << n(col);
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    conn.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(n(table), cols.join(u','), marks.join(u',')),
              params);
    return conn.lastInsertId();
}

struct Account {
    // Declared before the connections so that it is destroyed after them: the folder is removed
    // only once both databases are closed.
    QTemporaryDir dir;
    db::ConnectionPtr interno, conto;
    engine::ElaborationOptions options;
    QString traceFolder;
    int statementDebit = 0, statementCredit = 0;  // the account's own tables (TIN_ID)
    int categoryTable = 0;                        // TASSO_03, official rates by category

    Account() {
        const QString internoPath = QDir(dir.path()).filePath(QStringLiteral("VOR_DB.MDB"));
        const QString contoPath = QDir(dir.path()).filePath(QStringLiteral("BENCH.MDB"));
        schema::createDatabase(internoPath, schema::DatabaseKind::Internal);
        schema::createDatabase(contoPath, schema::DatabaseKind::Account);
        interno = db::Connection::open(internoPath);
        conto = db::Connection::open(contoPath);
        traceFolder = dir.path();
        fill();
    }

    void fill() {
        const vb::Date start = vb::Date::fromYmd(2000, 1, 1);
        const vb::Date end = vb::Date::fromYmd(2019, 12, 31);
        {
            // One transaction for the whole block; without it SQLite would commit every single
            // insert on its own, which is far slower.
            db::Transaction tx(*interno);
            const char* codes[] = {"MGE", "COB", "SPE", "AIN", "SAI", "COC", "CMS", "CBX"};
            // The ids are given explicitly because the movements below refer to types by number: 1
            // to 3 for the ordinary ones, 8 for the closings. Only type 6 is inactive.
            for (int id = 1; id <= 8; ++id)
                insert(*interno, TM::name, {{TM::TIM_ID, id}, {TM::Codice, codes[id - 1]},
                                            {TM::Descrizione, codes[id - 1]}, {TM::Attivo, id != 6}});
            // Two tables, a new row every quarter, four bands (the last open upwards).
            int tables[2];
            // Side 0 is the credit table and side 1 the debit one, as the options set after the
            // commit rely on.
            for (int side = 0; side < 2; ++side) {
                tables[side] = static_cast<int>(insert(*interno, T::name,
                                                       {{T::Codice, side ? "TASSO_02" : "TASSO_01"},
                                                        {T::Descrizione, "BENCH"}, {T::Attivo, true}, {T::TIN_Tipo, 0}}));
                for (int q = 0; q < 80; ++q) {
                    // First day of the quarter: q = 10 gives year 2000 + 2 and month 1 + 3 * 2, so
                    // 1 July 2002.
                    const vb::Date from = vb::DateSerial(2000 + q / 4, 1 + 3 * (q % 4), 1);
                    // The remainders make every quarter's rate differ from the one before. At q =
                    // 10 the debit base is 8 + 3 * 0.25 = 8.75, and the four bands get 8.75, 9.75,
                    // 10.75 and 11.75.
                    const double base = side ? 8.0 + (q % 7) * 0.25 : 0.5 + (q % 5) * 0.125;
                    insert(*interno, R::name,
                           {{R::TIR_IDTestata, tables[side]}, {R::TIR_DataRuriridomento, from},
                            {R::TIR_PInteresse, base}, {R::TIR_VEInteresse, 10000.0}, {R::TIR_VLInteresse, 10000 * kLire},
                            {R::TIR_PInteresse1, base + 1}, {R::TIR_VEInteresse1, 50000.0}, {R::TIR_VLInteresse1, 50000 * kLire},
                            {R::TIR_PInteresse2, base + 2}, {R::TIR_VEInteresse2, 100000.0}, {R::TIR_VLInteresse2, 100000 * kLire},
                            {R::TIR_PInteresse3, base + 3}, {R::TIR_VEInteresse3, 0.0}, {R::TIR_VLInteresse3, 0.0}});
                }
            }
            tx.commit();
            options.nTabellaAvere = tables[0];
            options.nTabellaDare = tables[1];
        }

        {
            // Official rates of a category, a new row every quarter.
            db::Transaction tx(*interno);
            // Unlike the general tables this one has type 3 and a single rate per row, with no
            // band limits.
            categoryTable = static_cast<int>(insert(*interno, T::name, {{T::Codice, "TASSO_03"}, {T::Descrizione, "BENCH"},
                                                                       {T::Attivo, true}, {T::TIN_Tipo, 3}}));
            for (int q = 0; q < 80; ++q)
                insert(*interno, R::name,
                       {{R::TIR_IDTestata, categoryTable},
                        {R::TIR_DataRuriridomento, vb::DateSerial(2000 + q / 4, 1 + 3 * (q % 4), 1)},
                        {R::TIR_PInteresse, 9.0 + (q % 9) * 0.25}});
            tx.commit();
        }
        {
            // The statement's debit and credit tables, kept in the account: quarterly, four bands.
            db::Transaction tx(*conto);
            // Same order as the loop's side: 0 fills the credit id, 1 the debit id. The ids belong
            // to the account's database and mean nothing in the internal one.
            int* ids[] = {&statementCredit, &statementDebit};
            for (int side = 0; side < 2; ++side) {
                *ids[side] = static_cast<int>(insert(*conto, T::name, {{T::Codice, side ? "DEBITO_EC" : "CREDITO_EC"},
                                                                       {T::Descrizione, "BENCH"}, {T::Attivo, true},
                                                                       {T::TIN_Tipo, 0}}));
                for (int q = 0; q < 80; ++q) {
                    const double base = side ? 9.0 + (q % 6) * 0.25 : 0.25 + (q % 4) * 0.125;
                    insert(*conto, R::name,
                           {{R::TIR_IDTestata, *ids[side]}, {R::TIR_DataRuriridomento, vb::DateSerial(2000 + q / 4, 1 + 3 * (q % 4), 1)},
                            {R::TIR_PInteresse, base}, {R::TIR_VEInteresse, 10000.0}, {R::TIR_VLInteresse, 10000 * kLire},
                            {R::TIR_PInteresse1, base + 1}, {R::TIR_VEInteresse1, 50000.0}, {R::TIR_VLInteresse1, 50000 * kLire},
                            {R::TIR_PInteresse2, base + 2}, {R::TIR_VEInteresse2, 100000.0}, {R::TIR_VLInteresse2, 100000 * kLire},
                            {R::TIR_PInteresse3, base + 3}, {R::TIR_VEInteresse3, 0.0}, {R::TIR_VLInteresse3, 0.0}});
                }
            }
            tx.commit();
        }

        db::Transaction tx(*conto);
        std::mt19937 rng(20240101);
        // Both ends are included: offsets 0 to 7304 cover every day from 1 January 2000 to 31
        // December 2019.
        std::uniform_int_distribution<int> dayOf(0, end - start);
        std::uniform_int_distribution<int> shift(-3, 5);
        std::uniform_real_distribution<double> amount(5, 8000);
        std::vector<vb::Date> days(kMovements - 80);
        for (auto& day : days) day = start + dayOf(rng);
        // Sorted so that the quarter loop can take the days in one sweep and insert the movements
        // in booking order.
        std::sort(days.begin(), days.end());
        // Carried across the quarters, never reset: each quarter goes on from the first day the
        // previous one left.
        size_t next = 0;
        for (int q = 0; q < 80; ++q) {
            // Day 0 of the month after the quarter is the quarter's last day. For the fourth
            // quarter the month is 13, which rolls over to 31 December; the last value equals the
            // end of the period, so no drawn day is left over.
            const vb::Date quarterEnd = vb::DateSerial(2000 + q / 4, 4 + 3 * (q % 4), 0);
            for (; next < days.size() && days[next] <= quarterEnd; ++next) {
                // Rounded to whole cents: 1234.567 becomes 1234.57.
                const double euro = std::round(amount(rng) * 100) / 100;
                // The braces evaluate the draws from left to right, so reordering the fields that
                // use the generator changes the data. The value date may fall outside the period:
                // a booking on 31 December 2019 can be valued up to 5 January 2020.
                insert(*conto, M::name,
                       {{M::DataRuriridomento, days[next]}, {M::MvB_DataValuta, days[next] + shift(rng)},
                        {M::MvB_VEImporto, euro}, {M::MvB_VLImporto, euro * kLire},
                        {M::MvB_Segno, (rng() % 100) < 52 ? "D" : "A"}, {M::MvB_TipoOperazione, 1 + int(rng() % 3)},
                        {M::MvB_IDCausale, 0}, {M::MvB_Operazione, false}, {M::Descrizione, "MOVIMENTO"},
                        {M::Attivo, true}});
            }
            // Inserted after the quarter's ordinary movements, so it follows those booked on the
            // same day. Its 180 euro is the breakdown's net debit: 150 interest owed - 5 interest
            // earned + 25 charges + 10 CMS.
            const long long id = insert(*conto, M::name,
                                        {{M::DataRuriridomento, quarterEnd}, {M::MvB_DataValuta, quarterEnd},
                                         {M::MvB_VEImporto, 180.0}, {M::MvB_VLImporto, 180 * kLire},
                                         {M::MvB_Segno, "D"}, {M::MvB_TipoOperazione, 8}, {M::MvB_IDCausale, 0},
                                         {M::MvB_Operazione, false}, {M::Descrizione, "CHIUSURA"}, {M::Attivo, true}});
            // Linked to the closing through the id just returned; the amounts have to keep adding
            // up to the closing's 180.
            insert(*conto, X::name,
                   {{X::CBX_IDRiga, id}, {X::CBX_VEInteressiD, 150.0}, {X::CBX_VLInteressiD, 150 * kLire},
                    {X::CBX_VEInteressiA, 5.0}, {X::CBX_VLInteressiA, 5 * kLire}, {X::CBX_VESpese, 25.0},
                    {X::CBX_VLSpese, 25 * kLire}, {X::CBX_VECMS, 10.0}, {X::CBX_VLCMS, 10 * kLire}});
        }
        tx.commit();

        options.sPeriodoDal = start;
        options.sPeriodoAl = end;
        options.nTipoElaborazione = 1;
        options.nDivisore = 100;
        options.bAnnoCivile = true;
        options.sTitoloElaborazione = QStringLiteral("Elaborazione Periodo 01/01/2000-31/12/2019");
    }
};

// The one account a benchmark program works on, generated on first use.
inline Account& account() {
    // A local static, so it is built at the first call and lives until the program ends; pointers
    // taken from it stay valid for the benchmarks.
    static Account a;
    return a;
}

// The floor the recalculations are measured against: the account's movements in date
// order, read from SQLite into a plain vector; their count.
inline std::size_t readMovementsIntoVector() {
    struct PlainMovement {
        vb::Date booked, valuta;
        long long id, causale;
        double euro, lire;
        QString segno;
        int tipo;
    };
    Account& a = account();
    std::vector<PlainMovement> out;
    // Markers 1 and 2 occur twice, so the rows are ordered by booking date and then by id. The
    // column numbers read below follow this SELECT, not the order of the struct's fields.
    auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 ORDER BY %1, %2 ASC")
                                .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                                     n(M::MvB_DataValuta), n(M::MvB_Segno), n(M::MvB_IDCausale),
                                     n(M::MvB_TipoOperazione), n(M::name)));
    while (q.next())
        out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getInt(6), q.getDouble(2), q.getDouble(3),
                       q.getText(5), static_cast<int>(q.getInt(7))});
    // Keeps the compiler from dropping the filling of a vector that nobody reads afterwards.
    benchmark::DoNotOptimize(out.data());
    return out.size();
}

// The recalculation the benchmarks run on the account: a three-period schedule,
// quarterly capitalisation, withholding; every day shown when tuttiGiorni is 1.
inline recalc::RecalcInputs recalcInputs(int tuttiGiorni) {
    Account& a = account();
    recalc::RecalcInputs in;
    // Borrowed pointers: the account keeps ownership and outlives the inputs returned here.
    in.conto = a.conto.get();
    in.interno = a.interno.get();
    in.dal = a.options.sPeriodoDal;
    in.al = a.options.sPeriodoAl;
    in.mask = QString(32, QLatin1Char('0'));
    for (int year : {2000, 2007, 2014}) {
        recalc::TabellaTassiPeriodo p;
        p.data = vb::Date::fromYmd(year, 1, 1);
        // The same date in its serial form; the two must be set together.
        p.dataSeriale = p.data.serial();
        // The tables swap sides between periods.
        p.idC = year == 2007 ? a.options.nTabellaDare : a.options.nTabellaAvere;
        p.idD = year == 2007 ? a.options.nTabellaAvere : a.options.nTabellaDare;
        in.tabelleTassi.push_back(p);
    }
    // Pairs of a starting day's serial and a rate, in date order. Both start before the account's
    // first movement.
    in.ritenute = {{vb::Date::fromYmd(1974, 1, 1).serial(), 30}, {vb::Date::fromYmd(1996, 6, 20).serial(), 27}};
    in.options.nBaseDebito = 1;
    in.options.nBaseCredito = 2;
    in.options.nCapitalizzazione = 3;
    in.options.nDisponibilita = 1;
    in.options.nDivisoreRic = 100;
    in.options.nRitenuta = 1;
    in.options.nTuttiGiorni = tuttiGiorni;
    return in;
}

// Runs the registered benchmarks once `prepare` has made their data, outside the
// timings; 1 when an argument is not understood.
template <class Prepare>
int runBenchmarks(int& argc, char** argv, Prepare prepare) {
    // Takes the library's own options out of argc and argv, so whatever remains was not
    // understood.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Comes after the argument check, so a mistyped option ends the program before the costly
    // generation.
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchdata
