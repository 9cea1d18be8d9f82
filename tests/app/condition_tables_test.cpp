// The account's condition tables (credit lines, conditions, CMS bands), the withholding
// rates and the rate-table schedule through every path that reads them: a file written
// by the program's own editors and build tool at the edges of what they write is taken
// whole; one hostile value in one cell of it is refused by name by every path, nothing
// handed out and the file unchanged.

#include "common/account_fixture.h"
#include "common/hostile_cells.h"
#include "elaboration/riepilogo.h"
#include "engine/cms_rows.h"
#include "engine/progress.h"
#include "engine/quarter.h"
#include "overdraft/accordato.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "recalculation/conditions.h"
#include "recalculation/schedule_store.h"
#include "refdate/cms_table.h"
#include "reference/cms_store.h"
#include "reference/fidi_store.h"
#include "reference/parametri_store.h"
#include "reference/standard_data.h"
#include "teg/quarterly_credit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

namespace {

using fixture::d;

// The edges of what the editors write: a first and a last accepted day, 29 February, an
// amount of 0 and one entered in Lire.
struct Bordo {
    vb::Date data;
    double importo;
    // Picks which of two fields, lire or euro, takes the amount in the credit-line and CMS
    // writers; the conditions writer does not read it.
    bool lire;
};
// Three edges, so the credit-line, conditions and CMS tables get three rows each. The amount of 0
// also gives the first CMS row a second band with rate 0.
const Bordo kBordi[] = {{d(1970, 1, 1), 0, false}, {d(2024, 2, 29), 1500.5, false}, {d(2099, 12, 31), 1e9, true}};

// Each table written by its own writer, as a user leaves it: one row per edge.
void scriviFidi(db::Connection& conto) {
    auto area = fidi::newArea();
    for (const Bordo& b : kBordi) {
        fidi::appendRow(*area, b.data);
        // Only one of the two amounts is set per row: 1e9 goes to XXX_VLFido, 0 and 1500.5 go to
        // XXX_VEFido.
        area->setDouble(b.lire ? fidi::XXX_VLFido : fidi::XXX_VEFido, b.importo);
        area->setBool(fidi::Digitata, true);
    }
    fidi::save(conto, *area, false);
}

void scriviParametri(db::Connection& conto) {
    auto area = parametri::newArea();
    // Carries one row's remembered values into the next appendRow; the first row starts from an
    // empty one.
    parametri::Memoria m;
    for (const Bordo& b : kBordi) {
        parametri::appendRow(*area, m, d(2024, 5, 17));
        area->setDate(parametri::XXX_DataRuriridomento, b.data);
        // Dividing by 1e7 turns the amounts into rates from 0 to 100: 1e9 gives 100 and 1500.5
        // gives 0.00015005. The cast rounds to single precision before the value is stored as a
        // double. The rate fields are addressed as a run of kRates consecutive columns.
        for (int i = 0; i < parametri::kRates; ++i) area->setDouble(parametri::XXX_PEntroFido + i, float(b.importo / 1e7));
        for (int i = 0; i < parametri::kCharges; ++i) area->setDouble(parametri::XXX_VLSpeseOperazioni + i, b.importo);
        // Taken after the row's date, rates and charges are set, so that the next row is appended
        // with the finished values.
        m = parametri::remember(*area);
    }
    parametri::save(conto, *area);
}

void scriviCms(db::Connection& conto) {
    auto area = cms::newArea();
    for (const Bordo& b : kBordi) {
        cms::appendRow(*area, b.data);
        area->setDouble(cms::bandField(0, cms::Rate), 1.5);
        area->setDouble(cms::bandField(0, b.lire ? cms::LireLimit : cms::EuroLimit), b.importo);
        area->setDouble(cms::bandField(1, cms::Rate), b.importo == 0 ? 0 : 0.75);
        area->setInt(cms::LatoDigitato, 1);
        area->setBool(cms::Digitata, true);
    }
    cms::save(conto, *area, false);
}

// Goes through the schedule editor's own steps: load the rate tables, read the schedule, add a
// period, write it back. The tables come first because both the reading and the adding take them.
void scriviPeriodi(db::Connection& conto, db::Connection& interno, prompt::Prompt& prompt) {
    const auto tabelle = recalc::periodi::TabelleTassi_Carica(conto, interno);
    recalc::periodi::Schedule s = recalc::periodi::Periodi_Leggi(conto, interno, *tabelle, d(1970, 1, 1), prompt);
    recalc::periodi::AddNew(s, interno, *tabelle, prompt);
    recalc::periodi::Periodi_Scrivi(conto, *s.periodi);
}

// Two quarters as the granted-credit window stores them: one with its maximum's day, one
// without (stored as the zero day).
void scriviAccordato(db::Connection& conto) {
    auto w = overdraft::WorkAreaAccordato(overdraft::Layout::Accordato);
    // The first element spells out std::tuple and so gives the list its type; the second, in bare
    // braces, converts to it. The empty optional marks the quarter without a maximum's day.
    for (const auto& [inizio, fine, massimo] : {std::tuple{d(2005, 1, 1), d(2005, 3, 31), std::optional(d(2005, 2, 28))},
                                                 {d(2005, 4, 1), d(2005, 6, 30), std::optional<vb::Date>()}}) {
        w->addNew();
        // Quarter number from the first month: January gives 0 / 3 + 1 = 1, April gives 3 / 3 + 1
        // = 2.
        w->setInt(overdraft::XXX_NTrimestre, (inizio.month() - 1) / 3 + 1);
        w->setDate(overdraft::XXX_DataInizio, inizio);
        w->setDate(overdraft::XXX_DataFine, fine);
        // Both end days count, hence the + 1: 1 January to 31 March 2005 is 90 days, 1 April to 30
        // June is 91.
        w->setInt(overdraft::XXX_NGiorni, fine - inizio + 1);
        w->setInt(overdraft::XXX_NMovimenti, 3);
        for (overdraft::Campo c : {overdraft::XXX_VLScoperto, overdraft::XXX_VEScoperto, overdraft::XXX_VLTotaleD,
                                   overdraft::XXX_VETotaleD, overdraft::XXX_VLTotaleA, overdraft::XXX_VETotaleA})
            w->setDouble(c, 250.5);
        // The two quarters also differ in credit: 0 for the one with a maximum's day, 5000 for the
        // other.
        w->setDouble(overdraft::XXX_VEAccordato, massimo ? 0 : 5000);
        w->setDouble(overdraft::XXX_VLAccordato, 0);
        w->setInt(overdraft::XXX_NGiorniS, massimo ? 12 : 0);
        if (massimo) w->setDate(overdraft::XXX_DataS, *massimo);
        else w->setNull(overdraft::XXX_DataS);
        // The serial comes from the quarter's first day, the same day the quarterly TEG path below
        // passes when it asks for the quarter.
        w->setInt(overdraft::XXX_ID, engine::Trimestre_Seriale(inizio));
    }
    engine::ProgressSink nessuno;
    overdraft::Update(conto, *w, false, overdraft::Maschera_Costruisci({}), nessuno);
}

struct File {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;

    File() {
        modVORTabelle::reloadWithholdings(f.interno(), prompt);
        scriviFidi(f.conto());
        scriviParametri(f.conto());
        scriviCms(f.conto());
        scriviPeriodi(f.conto(), f.interno(), prompt);
        scriviAccordato(f.conto());
        // Paths are judged by the boxes held in this prompt, so a box left over from the writing
        // would count as a refusal.
        prompt.clear();
    }
};

// One path: what it hands out (its row count), or the refusal it raised or showed.
struct Esito {
    // Starts at -1 rather than 0, so that a refusal is distinct from a table accepted with no
    // rows.
    int righe = -1;
    QString errore;  // the raised error, or the boxes shown
};

struct Percorso {
    const char* nome;
    // Ties the path to its table: one test counts the rows of this table, the other tries the path
    // only on this table's cells.
    const char* tabella;
    std::function<Esito(File&)> leggi;
    // Left empty, it means the path is tried on every column; otherwise a hostile value in a
    // column not listed is not expected to be refused.
    std::vector<std::string> colonne = {};  // the columns it reads, when not every one
};

// Only a vb::Error counts as a refusal. Any other exception leaves this function and fails the
// test.
Esito sollevato(const std::function<int()>& run) {
    try {
        return {run(), {}};
    } catch (const vb::Error& e) {
        return {-1, e.description()};
    }
}

// A path that hands out a count and whether it went through.
struct Lista2 {
    // Gives a plain count the shape lista reads, an ok flag and rows with a size(). The default
    // for rows uses n, which is declared before it, so Lista2{true, 2} has rows.size() equal to 2.
    bool ok;
    int n;
    struct Righe {
        int n;
        std::size_t size() const { return std::size_t(n); }
    } rows{n};
};

// Takes any result with ok and rows. The boxes are gathered even when ok is true, so a path that
// accepts the table but still shows a box is caught. The prompt must be cleared before the path
// runs.
template <class L>
Esito lista(File& file, const L& l) {
    QString boxes;
    for (const auto& m : file.prompt.messages()) boxes += m.text;
    return {l.ok ? int(l.rows.size()) : -1, boxes};
}

const std::vector<Percorso>& percorsi() {
    static const std::vector<Percorso> p = {
        {"credit-line editor", "VOR_FIDI", [](File& x) { return sollevato([&] { return fidi::load(x.f.conto())->recordCount(); }); }},
        {"reference-date credit lines", "VOR_FIDI",
         [](File& x) { return lista(x, recalc::RIC_LeggiFidi(x.f.conto(), x.prompt, QStringLiteral("Lettura Tabella Fidi"))); }},
        {"conditions editor", "VOR_Parametri",
         [](File& x) { return sollevato([&] { return parametri::load(x.f.conto())->recordCount(); }); }},
        {"statement summary", "VOR_Parametri", [](File& x) {
             return sollevato([&] {
                 std::vector<riepilogo::Condizione> out;
                 riepilogo::LeggiCondizioniRiepilogo(x.f.conto(), out);
                 return int(out.size());
             });
         }},
        {"CMS band editor", "VOR_CMS", [](File& x) { return sollevato([&] { return cms::load(x.f.conto())->recordCount(); }); }},
        {"CMS recalculation bands", "VOR_CMS", [](File& x) {
             return sollevato([&] {
                 std::vector<cms::RigaCMS> out;
                 cms::readRows(x.f.conto(), out);
                 return int(out.size());
             });
         }},
        {"reference-date CMS bands", "VOR_CMS", [](File& x) { return lista(x, refdate::RICD_LeggiCMS(x.f.conto(), x.prompt)); }},
        {"granted-credit window", "VOR_Accordato",
         [](File& x) { return sollevato([&] { return overdraft::Accordato_Apri(x.f.conto(), overdraft::Layout::Accordato)->recordCount(); }); }},
        {"CMS recalculation quarters", "VOR_Accordato",
         [](File& x) { return sollevato([&] { return overdraft::Accordato_Apri(x.f.conto(), overdraft::Layout::CMS)->recordCount(); }); }},
        {"quarterly TEG's granted credit", "VOR_Accordato", [](File& x) {
             // Each quarter's credit by its serial: the refused one shows its box, the run takes 0.
             int lette = 0;
             for (const vb::Date inizio : {d(2005, 1, 1), d(2005, 4, 1)}) {
                 teg::TEGT_AccordatoTabella(x.f.conto(), inizio, inizio, x.prompt);
                 teg::TEGT_AccordatoScoperto(x.f.conto(), inizio, inizio, x.prompt);
                 // Boxes accumulate over the loop, so one shown for the first quarter keeps the
                 // second from counting too. lette reaches 2 only when neither quarter shows a
                 // box; a refusal in the second alone leaves 1, which lista turns into -1.
                 lette += x.prompt.messages().empty() ? 1 : 0;
             }
             return lista(x, Lista2{lette == 2, lette});
         },
         {"VOA_VLAccordato", "VOA_VLScoperto"}},
        {"recalculation withholdings", "VOR_Ritenute",
         [](File& x) { return lista(x, recalc::RIC_LeggiRitenute(x.f.interno(), x.prompt)); }},
        {"recalculation schedule", "VOR_Ricalcolo",
         [](File& x) { return lista(x, recalc::RIC_LeggiTassi(x.f.conto(), x.f.interno(), x.prompt)); }},
        {"schedule editor", "VOR_Ricalcolo", [](File& x) {
             return sollevato([&] {
                 const auto tabelle = recalc::periodi::TabelleTassi_Carica(x.f.conto(), x.f.interno());
                 return recalc::periodi::Periodi_Leggi(x.f.conto(), x.f.interno(), *tabelle, d(1970, 1, 1), x.prompt)
                     .periodi->recordCount();
             });
         }},
    };
    return p;
}

// The withholdings are in the internal database, the other tables in the account's. Counting the
// stored rows spares the test a fixed number per table, and a path that drops a row fails the
// comparison.
int righeScritte(File& file, const char* tabella) {
    db::Connection& conn = std::string(tabella) == "VOR_Ritenute" ? file.f.interno() : file.f.conto();
    return int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).toLongLong());
}

TEST(ConditionTables, EveryPathTakesTheFilesTheProgramWrites) {
    File file;
    for (const Percorso& p : percorsi()) {
        SCOPED_TRACE(p.nome);
        const Esito e = p.leggi(file);
        EXPECT_EQ(e.righe, righeScritte(file, p.tabella)) << e.errore.toStdString();
        EXPECT_TRUE(e.errore.isEmpty()) << e.errore.toStdString();
        // The same file and prompt serve every path, so one path's boxes must not reach the next.
        file.prompt.clear();
    }
}

TEST(ConditionTables, EveryPathRefusesAHostileCellByNameAndLeavesTheFile) {
    int cases = 0;
    for (const char* tabella :
         {"VOR_FIDI", "VOR_Parametri", "VOR_CMS", "VOR_Ritenute", "VOR_Ricalcolo", "VOR_Accordato"}) {
        // A new file for each table, so that what is done to one table's cells cannot affect the
        // next table's run.
        File file;
        const bool interno = std::string(tabella) == "VOR_Ritenute";
        cases += test::eachHostileCell(
            interno ? file.f.interno() : file.f.conto(), interno ? file.f.internoPath() : file.f.contoPath(), tabella,
            percorsi(),
            [&](const Percorso& p, const test::ConditionCase& c) {
                // The std::string makes this a comparison of text; two const char pointers would
                // be compared by address. A path takes part when it reads the table and either
                // lists no columns or lists the cell's own.
                return std::string(p.tabella) == tabella &&
                       (p.colonne.empty() || std::find(p.colonne.begin(), p.colonne.end(), c.column) != p.colonne.end());
            },
            [&](const Percorso& p) {
                // Cleared before each attempt, otherwise the box of an earlier refusal would pass
                // for this one's.
                file.prompt.clear();
                return p.leggi(file);
            });
    }
    // Guards against an empty run: if the filter matched nothing, no cell would be tried and the
    // test would otherwise pass.
    EXPECT_GT(cases, 100);
}

}  // namespace
