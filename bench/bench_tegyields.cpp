// What letting the window serve its events after each day row costs the TEG runs: the
// analysis (with the numbers by booking date) and the numbers annex by value date on the
// shared bench account, each run with a sink that only yields where its steps yield of
// their own, against the same run with no sink, the two timed in turn (bench_timing.h).
// Run it offscreen and under X. The analysis window keeps its ~50 ms throttle on these
// yields, the annex yields at each.

#include "bench_account.h"
#include "bench_teg_settings.h"
#include "platform/prompt_double.h"
#include "teg/report_table.h"
#include "teg/run.h"

#include <QApplication>
#include <QProgressBar>

#include <cstdio>
#include <optional>

namespace {

using namespace benchdata;

teg::AnalysisResults tegAnalysis(engine::ProgressSink& sink) {
    Account& a = account();
    const teg::RunSettings s = tegRunSettings(a);
    prompt::ScriptedPrompt prompt;  // every question answered Yes
    teg::AnalysisResults r = teg::TEG_Elabora(s, *a.interno, *a.conto, sink, prompt);
    teg::TEG_NumeriDataOperazione(r.contesto, r, sink, prompt);
    return r;
}

void printCost(const char* what, const Paired& p) {
    std::printf("%s yielding %.1f ms, without %.1f ms: +%.1f ms (+%.0f%%; medians of %d alternate runs)\n", what,
                p.run * 1000, p.floor * 1000, (p.run - p.floor) * 1000, (p.ratio() - 1) * 100, p.rounds);
}

struct Yields : engine::ProgressSink {
    long count = 0;
    void yield() override {
        ++count;
        QCoreApplication::processEvents();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QProgressBar shown;  // a window on the screen, as in the program
    shown.show();
    QCoreApplication::processEvents();
    account();
    Yields y;
    tegAnalysis(y);
    std::printf("TEG analysis: %ld yields\n", y.count);
    printCost("TEG analysis", alternate([&] { tegAnalysis(y); }, [] { tegAnalysis(engine::noProgress()); }));
    const teg::AnalysisResults r = tegAnalysis(engine::noProgress());
    prompt::ScriptedPrompt prompt;
    y.count = 0;
    teg::TER_StampaNumeriBanca(*account().conto, r, r.opzioni.lire, y, prompt);
    std::printf("annex 003: %ld yields\n", y.count);
    db::Connection& conto = *account().conto;
    printCost("annex 003", alternate([&] { teg::TER_StampaNumeriBanca(conto, r, r.opzioni.lire, y, prompt); },
                                     [&] { teg::TER_StampaNumeriBanca(conto, r, r.opzioni.lire, engine::noProgress(), prompt); }));
    return 0;
}
