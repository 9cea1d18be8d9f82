// The reason codes through every path that reads them: the rows the reason-code editor
// writes at the edges of what it writes are taken whole; one hostile value in one cell is
// refused by name by every path, nothing handed out and the file unchanged.

#include "common/account_fixture.h"
#include "common/hostile_cells.h"
#include "engine/movements.h"
#include "engine/progress.h"
#include "movements/listing_data.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "reference/causali_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct File {
    fixture::AccountFixture f;
    fixture::Sample s = f.addSampleAccount();
    prompt::ScriptedPrompt prompt;

    // The editor's rows at its edges: each of its three signs, the value date ticked and
    // not, a quick code of three characters and none, a description as long as it types.
    File() {
        auto area = causali::newWorkArea();
        const struct {
            const char* segno;
            bool valuta;
            const char* breve;
            QString descrizione;
        } righe[] = {{"A", true, "BON", QStringLiteral("Bonifico")},
                     {"D", false, "", QString(32, u'è')},
                     {"=", true, "X", QStringLiteral("Giroconto")}};
        int n = 0;
        for (const auto& r : righe) {
            area->addNew();
            area->setValue(causali::Codice, QStringLiteral("24051712000%1").arg(n++));
            area->setValue(causali::Descrizione, r.descrizione);
            area->setValue(causali::TMB_Segno, QString::fromLatin1(r.segno));
            area->setValue(causali::TMB_Operazione, r.valuta);
            area->setValue(causali::TMB_Codice, QString::fromLatin1(r.breve));
        }
        causali::save(f.interno(), *area, fixture::d(2024, 5, 17));
        prompt.clear();
    }
};

struct Esito {
    int righe = -1;   // what the path hands out; -1 when refused
    QString errore;   // the raised error, or the boxes shown
};

Esito sollevato(const std::function<int()>& run) {
    try {
        return {run(), {}};
    } catch (const vb::Error& e) {
        return {-1, e.description()};
    }
}

struct Percorso {
    const char* nome;
    std::function<Esito(File&)> leggi;
    bool conta = true;  // hands out the reason codes themselves
};

const std::vector<Percorso>& percorsi() {
    static const std::vector<Percorso> p = {
        {"reason-code editor", [](File& x) { return sollevato([&] { return causali::load(x.f.interno())->recordCount(); }); }},
        {"ledger's reason list",
         [](File& x) { return sollevato([&] { return causali::loadForLedger(x.f.interno())->recordCount(); }); }},
        {"extraction", [](File& x) {
             engine::ElaborationOptions o;
             o.sPeriodoDal = x.s.periodStart;
             o.sPeriodoAl = x.s.periodEnd;
             o.nTipoElaborazione = 2;
             const engine::ExtractionResult r =
                 engine::Estrazione_Movimenti(x.f.conto(), x.f.interno(), o, engine::noProgress(), x.prompt, true);
             QString boxes;
             for (const auto& m : x.prompt.messages()) boxes += m.text;
             return Esito{r.ok() && r.rstMovimenti.recordCount() > 0 ? 1 : -1, boxes};
         }, false},
        // The listings by reason print each movement's quick code from the reason codes.
        {"listing by reason", [](File& x) {
             return sollevato([&] {
                 movimenti::Tabulato_Controlla(x.f.conto(), x.f.interno(), 1, 0, x.s.periodStart, x.s.periodEnd,
                                               QString(30, QLatin1Char('0')));
                 return 1;
             });
         }, false},
    };
    return p;
}

TEST(ReasonCodes, EveryPathTakesTheRowsTheEditorWrites) {
    File file;
    const int stored = int(file.f.interno().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Causali")).toLongLong());
    ASSERT_EQ(stored, 4);  // the sample's own and the three above
    for (const Percorso& p : percorsi()) {
        SCOPED_TRACE(p.nome);
        const Esito e = p.leggi(file);
        EXPECT_EQ(e.righe, p.conta ? stored : 1) << e.errore.toStdString();
        EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
        file.prompt.clear();
    }
}

// Older files may hold a sign the editor no longer types: blank, lower case, another letter.
// The ledger takes any of them as allowing both sides, so every path reads the row.
TEST(ReasonCodes, EveryPathTakesAnOlderBlankOrOtherSign) {
    File file;
    db::Connection& conn = file.f.interno();
    const long long id = conn.scalar(QStringLiteral("SELECT MAX(TMB_ID) FROM VOR_Causali")).toLongLong();
    const int stored = int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Causali")).toLongLong());
    for (const char* sign : {"NULL", "''", "'d'", "'X'"}) {
        test::storeRaw(conn, "VOR_Causali", "TMB_Segno", "TMB_ID", id, sign);
        for (const Percorso& p : percorsi()) {
            SCOPED_TRACE(std::string(p.nome) + ": " + sign);
            file.prompt.clear();
            const Esito e = p.leggi(file);
            EXPECT_EQ(e.righe, p.conta ? stored : 1) << e.errore.toStdString();
            EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
        }
    }
}

TEST(ReasonCodes, EveryPathRefusesAHostileCellByNameAndLeavesTheFile) {
    File file;
    const int cases = test::eachHostileCell(
        file.f.interno(), file.f.internoPath(), "VOR_Causali", percorsi(),
        [](const Percorso&, const test::ConditionCase&) { return true; },
        [&](const Percorso& p) {
            file.prompt.clear();
            return p.leggi(file);
        });
    EXPECT_GT(cases, 40);
}

}  // namespace
