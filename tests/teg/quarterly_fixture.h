#pragma once

// The worked quarterly account and the progress sinks that stop a quarterly run.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"
#include "teg_fixture.h"

#include <memory>

namespace tegtest {

// Stops the quarter loop after `dopo` quarters.
struct CancelAfterQuarters : engine::ProgressSink {
    explicit CancelAfterQuarters(int n) : dopo(n) {}
    int dopo, fatti = 0;
    bool trimestri = false;
    void log(const QString& line) override { trimestri = line == QStringLiteral("Elaborazione TEG Trimestrale"); }
    void progress(int value, int, const QString&) override { fatti += trimestri && value > 0; }
    bool cancelled() override { return trimestri && fatti >= dopo; }
};

struct CancelAtOnce : engine::ProgressSink {
    bool cancelled() override { return true; }
};

// The worked account of 2011: an overdraft of 10,000 from 15/02 with the first quarter's
// closing movement valued 31/03 but booked 03/04, 10 of charges, a repayment to 0, a new
// overdraft of 20,000 with its interest and CMS booked on 30/09, a part repaid in
// October. TASSO_03 as the data file has it: no value for 01/01 and 01/10/2011.
struct WorkedAccount {
    fixture::AccountFixture f;
    std::shared_ptr<const teg::MovimentiTEG> movimenti;
    teg::MediaUfficiale media;

    WorkedAccount() {
        using fixture::d;
        f.addMovement({.booked = d(2011, 2, 15), .euro = 10000});
        const long long cbx = f.addMovement({.booked = d(2011, 4, 3), .value = d(2011, 3, 31), .euro = 180, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = 150, .spese = 10, .cms = 20});
        f.addMovement({.booked = d(2011, 4, 10), .euro = 10, .tipo = 3});
        f.addMovement({.booked = d(2011, 4, 20), .euro = 10010, .segno = "A"});
        f.addMovement({.booked = d(2011, 7, 15), .euro = 20000});
        f.addMovement({.booked = d(2011, 9, 30), .euro = 600, .tipo = 2});
        f.addMovement({.booked = d(2011, 9, 30), .euro = 100, .tipo = 7});
        f.addMovement({.booked = d(2011, 10, 25), .euro = 700, .segno = "A"});
        prompt::ScriptedPrompt p;
        movimenti = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
        const int tasso = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"),
                                         {{d(2011, 4, 1), 9.09}, {d(2011, 7, 1), 9.27}, {d(2013, 7, 1), 10.19}});
        media.tabella = engine::readRateTable(tasso, {&f.interno(), nullptr, {}});
        media.elenco = std::vector<teg::DataElencata>{{d(2011, 1, 1), false}, {d(2011, 4, 1)}, {d(2011, 7, 1)},
                                                      {d(2011, 10, 1), false}, {d(2013, 7, 1)}};
    }

    teg::ContestoTEGT contesto(bool lire) const {
        teg::ContestoTEGT c;
        c.dal = d(15, 2, 2011);
        c.al = d(10, 11, 2011);
        c.opzioni.lire = lire;
        c.media = media;
        return c;
    }
};

}  // namespace tegtest
