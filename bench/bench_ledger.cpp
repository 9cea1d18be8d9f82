// The ledger's month on the shared 100,000-movement account, with a month of 2,000
// movements (a tenth of them complex, with their breakdowns): reading it into the work
// areas and a bound grid model, and saving it with every row changed, each against a
// bare SQLite floor (a SELECT of the month's movements, one of their breakdowns and one
// of the balance brought forward, into vectors; an UPDATE of the same rows and
// breakdowns in one transaction plus those SELECTs), each pair timed in turn
// (bench_timing.h). Bars: both within 3x.

#include "bench_account.h"

#include "engine/movement_types.h"
#include "movements/ledger_store.h"
#include "platform/grid_model.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace movimenti;

constexpr int kMonthRows = 2000;
constexpr int kAnno = 2020, kMese = 6;

benchdata::Account* g_account = nullptr;
Tipi g_tipi;

void prepare() {
    g_account = new benchdata::Account();
    db::Connection& c = *g_account->conto;
    {
        db::Transaction t(c);
        for (int i = 0; i < kMonthRows; ++i) {
            const bool cbx = i % 10 == 0;
            const vb::Date day = vb::DateSerial(kAnno, kMese, 1 + i % 30);
            const double euro = 10 + i % 500;
            const long long id = benchdata::insert(
                c, benchdata::M::name,
                {{benchdata::M::DataRuriridomento, day}, {benchdata::M::MvB_DataValuta, day},
                 {benchdata::M::MvB_VEImporto, euro}, {benchdata::M::MvB_VLImporto, euro * benchdata::kLire},
                 {benchdata::M::MvB_Segno, i % 2 ? "A" : "D"}, {benchdata::M::MvB_TipoOperazione, cbx ? 8 : 1},
                 {benchdata::M::MvB_IDCausale, 0}, {benchdata::M::MvB_Operazione, false},
                 {benchdata::M::Descrizione, "MOVIMENTO"}, {benchdata::M::Attivo, true}});
            if (cbx)
                // Every amount, as the program writes a breakdown: a Null one is refused by every reader.
                benchdata::insert(c, benchdata::X::name,
                                  {{benchdata::X::CBX_IDRiga, id}, {benchdata::X::CBX_VEInteressiD, euro},
                                   {benchdata::X::CBX_VLInteressiD, euro * benchdata::kLire},
                                   {benchdata::X::CBX_VEInteressiA, 0.0}, {benchdata::X::CBX_VLInteressiA, 0.0},
                                   {benchdata::X::CBX_VESpese, 0.0}, {benchdata::X::CBX_VLSpese, 0.0},
                                   {benchdata::X::CBX_VECMS, 0.0}, {benchdata::X::CBX_VLCMS, 0.0}});
        }
        t.commit();
    }
    schema::Movimenti_IndiceData(c);
    schema::Movimenti_RuriridoSaldi(c, vb::Date::fromYmd(2000, 1, 1), vb::Date::fromYmd(2020, 5, 31));
    wa::WorkArea lista = engine::TipoMovimenti_Carica(*g_account->interno);
    g_tipi = tipiDaLista(lista);
}

struct BareRow {
    long long id;
    vb::Date data, valuta;
    QString segno, descrizione;
    double vl, ve;
    long long tipo;
};

struct BareBreakdown {
    long long id, riga;
    double amounts[8];
};

struct BareMonth {
    std::vector<BareRow> rows;
    std::vector<BareBreakdown> breakdowns;
    double brought[4] = {};
};

// The month as the ledger shows it: its movements, their breakdowns and the totals
// brought forward.
BareMonth bareSelect(db::Connection& c) {
    BareMonth month;
    std::vector<BareRow>& rows = month.rows;
    auto q = c.query(QStringLiteral("SELECT MvB_ID, DataRuriridomento, MvB_DataValuta, MvB_Segno, Descrizione, "
                                    "MvB_VLImporto, MvB_VEImporto, MvB_TipoOperazione FROM VOR_Movimenti "
                                    "WHERE DataRuriridomento>=? AND DataRuriridomento<=? ORDER BY DataRuriridomento, MvB_ID"),
                     {primoGiorno(kAnno, kMese), ultimoGiorno(kAnno, kMese)});
    while (q.next())
        rows.push_back({q.getInt(0), q.getDate(1), q.getDate(2), q.getText(3), q.getText(4), q.getDouble(5),
                        q.getDouble(6), q.getInt(7)});
    auto x = c.query(QStringLiteral("SELECT CBX_ID, CBX_IDRiga, CBX_VEInteressiD, CBX_VLInteressiD, CBX_VEInteressiA, "
                                    "CBX_VLInteressiA, CBX_VESpese, CBX_VLSpese, CBX_VECMS, CBX_VLCMS FROM VOR_Movimenti "
                                    "JOIN VOR_CBX ON CBX_IDRiga = MvB_ID WHERE DataRuriridomento>=? AND "
                                    "DataRuriridomento<=? ORDER BY CBX_ID"),
                     {primoGiorno(kAnno, kMese), ultimoGiorno(kAnno, kMese)});
    while (x.next()) {
        BareBreakdown& b = month.breakdowns.emplace_back();
        b.id = x.getInt(0);
        b.riga = x.getInt(1);
        for (int k = 0; k < 8; ++k) b.amounts[k] = x.getDouble(2 + k);
    }
    auto s = c.query(QStringLiteral("SELECT SAL_VEDare, SAL_VEAvere, SAL_VLDare, SAL_VLAvere FROM VOR_Saldi "
                                    "WHERE DataRuriridomento<?"),
                     {primoGiorno(kAnno, kMese)});
    while (s.next())
        for (int k = 0; k < 4; ++k) month.brought[k] += s.getDouble(k);
    return month;
}

std::vector<grid::Column> columns() {
    std::vector<grid::Column> cols;
    for (const char* f : {"XXX_Giorno", "XXX_GiornoV", "XXX_MeseV", "XXX_AnnoV", "XXX_VLTotaleD", "XXX_VLTotaleA",
                          "XXX_VETotaleD", "XXX_VETotaleA", "XXX_TipoM", "XXX_CauDescrizione", "XXX_CausaleID",
                          "XXX_Operazione", "Descrizione", "XXX_ID"}) {
        grid::Column c;
        c.field = QString::fromLatin1(f);
        cols.push_back(c);
    }
    return cols;
}

Mese readBound(grid::WorkAreaModel& model) {
    Mese m = Movimenti_Leggi(*g_account->conto, g_tipi, kAnno, kMese);
    model.setWorkArea(std::make_shared<wa::WorkArea>(m.rstMovi));
    return m;
}

// The floor of the save: an UPDATE of the same rows and breakdowns in one transaction,
// then the bare select.
void bareUpdate(const std::vector<BareRow>& rows) {
    db::Connection& c = *g_account->conto;
    {
        db::Transaction t(c);
        db::Statement mov(c, QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento=?, MvB_DataValuta=?, "
                                            "MvB_VLImporto=?, MvB_VEImporto=?, MvB_Segno=?, Descrizione=?, "
                                            "MvB_TipoOperazione=? WHERE MvB_ID=?"));
        db::Statement cbx(c, QStringLiteral("UPDATE VOR_CBX SET CBX_VEInteressiD=? WHERE CBX_IDRiga=?"));
        for (const BareRow& r : rows) {
            mov.exec({r.data, r.valuta, r.vl, r.ve, r.segno, r.descrizione, r.tipo, r.id});
            if (r.tipo == 8)
                cbx.exec({r.ve, r.id});
        }
        t.commit();
    }
    benchmark::DoNotOptimize(bareSelect(c));
}

// Every row of the month marked changed (not timed), then the save and the month read
// again; the seconds of those two.
benchdata::Seconds ledgerSave(grid::WorkAreaModel& model, Mese& m) {
    for (int i = 0; i < m.rstMovi.recordCount(); ++i)
        m.rstMovi.setStatusAt(i, wa::StatusChanged);
    return {benchdata::secondsOf([&] {
        Movimenti_Salva(*g_account->conto, g_tipi, m, {});
        m = readBound(model);
    })};
}

void BM_BareSelect(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(bareSelect(*g_account->conto));
}

void BM_LedgerRead(benchmark::State& state) {
    grid::WorkAreaModel model;
    model.setColumns(columns());
    for (auto _ : state) benchmark::DoNotOptimize(readBound(model));
}

void BM_BareUpdate(benchmark::State& state) {
    const std::vector<BareRow> rows = bareSelect(*g_account->conto).rows;
    for (auto _ : state) bareUpdate(rows);
}

void BM_LedgerSave(benchmark::State& state) {
    grid::WorkAreaModel model;
    model.setColumns(columns());
    Mese m = readBound(model);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < m.rstMovi.recordCount(); ++i)
            m.rstMovi.setStatusAt(i, wa::StatusChanged);
        state.ResumeTiming();
        Movimenti_Salva(*g_account->conto, g_tipi, m, {});
        m = readBound(model);
        if (m.rstMovi.recordCount() != kMonthRows)
            state.SkipWithError("the month lost rows");
    }
}

BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LedgerRead)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LedgerSave)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Made once, outside the timings.
    if (benchdata::runBenchmarks(argc, argv, [] { prepare(); })) return 1;
    grid::WorkAreaModel model;
    model.setColumns(columns());
    benchdata::compare("read", [&] { benchmark::DoNotOptimize(readBound(model)); }, "bare select",
                       [] { benchmark::DoNotOptimize(bareSelect(*g_account->conto)); }, 3, 21);
    Mese m = readBound(model);
    const std::vector<BareRow> rows = bareSelect(*g_account->conto).rows;
    benchdata::compare("save", [&] { return ledgerSave(model, m); }, "bare update+select", [&] { bareUpdate(rows); },
                       3, 11);
    return 0;
}
