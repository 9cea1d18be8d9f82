#pragma once

// What the printout benchmarks share: the floor of a report table's fill (a plain
// prepared-insert loop of as many rows and values into VOR_Elaborazione, in one
// transaction) and a template rendered to PDF with its pages a second.

#include "bench_account.h"
#include "platform/report.h"

#include <QDir>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchdata {

// One row per day row of `t`, every column but the key and the booking date filled with
// the day row's doubles from `firstDouble` on: the call that writes them.
inline std::function<void()> plainElaborazioneInsert(db::Connection& conto, const wa::WorkArea& t, int firstDouble) {
    QStringList cols;
    {
        db::Query q = conto.query(QStringLiteral("PRAGMA table_info(VOR_Elaborazione)"));
        while (q.next()) {
            const QString name = q.value(1).toString();
            if (name != u"VOE_ID" && name != u"VOE_DataOperazione") cols << name;
        }
    }
    const QString sql = QStringLiteral("INSERT INTO VOR_Elaborazione (%1) VALUES (%2)")
                            .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','));
    return [&conto, &t, firstDouble, cols, sql] {
        db::Transaction tx(conto);
        conto.exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement insert(conto, sql);
        db::Params p(std::size_t(cols.size()));
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            p[0] = vb::Date::fromYmd(2000, 1, 1) + pos;
            for (int c = 1; c < cols.size(); ++c) p[std::size_t(c)] = t.doubleAt(pos, firstDouble + c % 20);
            insert.exec(p);
        }
        tx.commit();
    };
}

// Renders reports/<code>.RPT over the header row (one made for `code` when there is
// none) and the account's tables to a PDF file, counting its pages.
inline void reportToPdf(benchmark::State& state, Account& a, const QString& code,
                        QHash<QString, report::ColumnFunction> functions = {}) {
    if (!a.interno->query(QStringLiteral("SELECT 1 FROM VOR_HReports")).next())
        a.interno->exec(QStringLiteral("INSERT INTO VOR_HReports (CodiceReport) VALUES (?)"), {code});
    report::Sources s;
    s.internal = a.interno.get();
    s.account = a.conto.get();
    s.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    s.headerTable = QStringLiteral("VOR_HReports");
    s.functions = std::move(functions);
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = QDir(a.dir.path()).filePath(code + QStringLiteral(".pdf"));
    int pages = 0;
    for (auto _ : state) {
        const report::Result r = report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/") + code + QStringLiteral(".RPT"), s, d);
        if (!r.ok()) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace benchdata
