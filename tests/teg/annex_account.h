#pragma once

// The account of the analysis window's tests, run headless for the annexes' rows.
// First half of 2005: 10,000.00 owed from 01/01, repaid on 30/06; the quarter closes on
// 31/03 with a complex movement (interest 246.58, CMS 30.00, charges 15.00). The debit
// table changes its rate on 01/04 and carries a credit line of 20,000.00.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "teg/run.h"

namespace tegtest {

struct AnnexAccount {
    fixture::AccountFixture f;
    int categoria = 0, debito = 0, credito = 0;

    AnnexAccount() {
        using fixture::d;
        f.addMovement({.booked = d(2005, 1, 1), .euro = 10000});
        const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 291.58, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = 246.58, .spese = 15, .cms = 30});
        f.addMovement({.booked = d(2005, 6, 30), .euro = 10000, .segno = "A"});
        categoria = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"), {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}});
        debito = f.addRateTable(fixture::Account, QStringLiteral("DEBITO"),
                                {{d(2005, 1, 1), 10, 20000}, {d(2005, 4, 1), 11, 20000}});
        credito = f.addRateTable(fixture::Account, QStringLiteral("CREDITO"), {{d(2005, 1, 1), 0}});
    }

    teg::RunSettings settings(bool lire) const {
        using fixture::d;
        teg::RunSettings s;
        s.valutaDal = s.contabileDal = d(2005, 1, 1);
        s.valutaAl = s.contabileAl = d(2005, 6, 30);
        s.tabellaCategoria = categoria;
        s.tabellaDebito = -debito;
        s.tabellaCredito = -credito;
        s.testoDebito = QStringLiteral("DEBITO ");
        s.testoCredito = QStringLiteral("CREDITO ");
        s.opzioni.lire = lire;
        s.AccordatoMedioE = 20000;
        s.AccordatoMedioL = 20000 * 1936.27;
        s.ritenute = {{d(1974, 1, 1).serial(), 27}};
        return s;
    }

    // A complete run, the decomposition accepted.
    teg::AnalysisResults run(const teg::RunSettings& s) {
        prompt::ScriptedPrompt p;
        for (int i = 0; i < 4; ++i) p.queueAnswer(prompt::Yes);
        return teg::TEG_Elabora(s, f.interno(), f.conto(), engine::noProgress(), p);
    }
    teg::AnalysisResults run(bool lire) { return run(settings(lire)); }
};

}  // namespace tegtest
